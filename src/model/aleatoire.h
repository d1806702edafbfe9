// The run's single pseudo-random generator. Every draw of every stage goes
// through tirage(), so that the order of the draws is the order of the calls
// and the number of draws can be reported. The generator is part of the run's
// state (model/execution.h): one per thread, reseeded by each run.
//
// tirage() yields exactly the sequence of std::rand() after std::srand() as
// the GNU C library computes it (the additive feedback generator x[i] =
// x[i-3] + x[i-31] mod 2^32, returned shifted right by one bit), inlined and
// without the lock that std::rand() takes on every call. On another C library
// std::rand() gives other numbers: build with -DVRP_STD_RAND=ON to draw from it.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <memory>

#ifdef VRP_STD_RAND

inline thread_local std::uint64_t compteurTirages = 0;
inline std::uint64_t nbrTirages() { return compteurTirages; }
inline void initialiserGenerateur(unsigned int graine) { std::srand(graine); }
inline int tirage() {
    ++compteurTirages;
    return std::rand();
}

#else

// The generator's state: the last 31 values of the sequence, then values
// computed ahead in blocks, so that a draw is a load and an increment.
struct GenerateurAdditif {
    static constexpr int RETARD = 31, BLOC = 255;
    std::uint32_t valeurs[RETARD + BLOC] = {};
    int suivante = RETARD + BLOC;  // next value to hand out; the block is spent at the end
    std::uint64_t blocs = 0;       // blocks computed since the seeding

    // x[i] = x[i-31] + x[i-3] mod 2^32, three at a time: the three latest
    // values stay in registers, so each sum waits on an addition, not a store.
    constexpr void calculerBloc() {
        std::copy_n(valeurs + BLOC, RETARD, valeurs);
        std::uint32_t a = valeurs[RETARD - 3], b = valeurs[RETARD - 2], c = valeurs[RETARD - 1];
        for (int i = RETARD; i < RETARD + BLOC; i += 3) {
            valeurs[i] = a += valeurs[i - RETARD];
            valeurs[i + 1] = b += valeurs[i + 1 - RETARD];
            valeurs[i + 2] = c += valeurs[i + 2 - RETARD];
        }
        suivante = RETARD;
        ++blocs;
    }

    // Values handed out since the seeding.
    constexpr std::uint64_t consommees() const {
        return blocs * BLOC - static_cast<std::uint64_t>(RETARD + BLOC - suivante);
    }
};

constexpr int tirageBrut(GenerateurAdditif& g) {
    if (g.suivante == GenerateurAdditif::RETARD + GenerateurAdditif::BLOC) g.calculerBloc();
    return static_cast<int>(g.valeurs[g.suivante++] >> 1);
}

constexpr GenerateurAdditif genererEtat(unsigned int graine) {
    // The C library's seeding: 31 words from 16807 * w mod (2^31 - 1) by
    // Schrage's method in 32-bit arithmetic (seeds from 2^31 on start from a
    // negative word), then 310 values discarded.
    std::int32_t etat[31] = {};
    if (graine == 0) graine = 1;
    etat[0] = static_cast<std::int32_t>(graine);
    std::int32_t mot = static_cast<std::int32_t>(graine);
    for (int i = 1; i < 31; ++i) {
        std::int64_t haut = mot / 127773, bas = mot % 127773;
        mot = static_cast<std::int32_t>(16807 * bas - 2836 * haut);
        if (mot < 0) mot += 2147483647;
        etat[i] = mot;
    }
    // The library's first sum adds words 3 and 0, so x[-31..-1] are the words
    // read from word 3 on, round the ring.
    GenerateurAdditif g;
    for (int j = 0; j < 31; ++j)
        g.valeurs[GenerateurAdditif::BLOC + j] = static_cast<std::uint32_t>(etat[(3 + j) % 31]);
    for (int i = 0; i < 310; ++i) tirageBrut(g);
    return g;
}

// Before any seeding the sequence is that of seed 1, as for std::rand(). The
// state is computed at compile time, so that a draw reads the thread's own
// generator directly, with no first-use check. The library
// (VRP_GENERATEUR_SUR_LE_TAS) keeps it on the heap instead, made by the
// thread's first run and reached through a thread-local pointer: its
// thread-local block then stays small enough for the static TLS of a process
// that loads it late, as Python loads a module (CMakeLists.txt).
#ifndef VRP_GENERATEUR_SUR_LE_TAS
inline constinit thread_local GenerateurAdditif generateur = genererEtat(1);
inline GenerateurAdditif& generateurDuFil() { return generateur; }
inline void preparerGenerateur() {}
#else
inline constinit thread_local GenerateurAdditif* generateurAlloue = nullptr;
inline GenerateurAdditif& generateurDuFil() { return *generateurAlloue; }
inline void preparerGenerateur() {
    static thread_local std::unique_ptr<GenerateurAdditif> possede;  // freed when the thread ends
    if (generateurAlloue) return;
    possede = std::make_unique<GenerateurAdditif>(genererEtat(1));
    generateurAlloue = possede.get();
}
#endif
// The seeding's own 310 values, and the draws made before the last seeding.
inline constexpr std::uint64_t valeursDeGraine = genererEtat(1).consommees();
inline constinit thread_local std::uint64_t tiragesAnterieurs = 0;

// Draws made so far, counted from the generator's position rather than by an
// increment on every draw.
inline std::uint64_t nbrTirages() { return tiragesAnterieurs + generateurDuFil().consommees() - valeursDeGraine; }

inline void initialiserGenerateur(unsigned int graine) {
    preparerGenerateur();
    tiragesAnterieurs = nbrTirages();
    generateurDuFil() = genererEtat(graine);
}

inline int tirage() { return tirageBrut(generateurDuFil()); }

#endif

// The constants of Modulo below for the divisors under MODULOSTABULES (the
// sizes of tours and solutions), computed at compile time: a modulo by a size
// that changes from draw to draw costs a load, not a 64-bit division.
inline constexpr int MODULOSTABULES = 512;
inline constexpr auto inversesModulo = [] {
    std::array<std::uint64_t, MODULOSTABULES> inverses{};
    for (std::uint32_t n = 1; n < MODULOSTABULES; ++n) inverses[n] = ~std::uint64_t{0} / n + 1;
    return inverses;
}();

// x % n for 0 <= x < 2^31 and 0 < n < 2^31, by two multiplications instead of a
// division (Lemire's exact method).
struct Modulo {
    std::uint64_t inverse;
    std::uint32_t n;
    explicit Modulo(int diviseur)
        : inverse(diviseur < MODULOSTABULES ? inversesModulo[static_cast<std::size_t>(diviseur)]
                                            : ~std::uint64_t{0} / static_cast<std::uint32_t>(diviseur) + 1),
          n(static_cast<std::uint32_t>(diviseur)) {}
    int operator()(int x) const {
        std::uint64_t bas = inverse * static_cast<std::uint32_t>(x);
        return static_cast<int>((static_cast<unsigned __int128>(bas) * n) >> 64);
    }
};

// x % n for 0 <= x < 2^31 and 0 < n < 2^31 in the form vector lanes compute
// it: floor(x / n) is floor(x * magique / 2^decalage) for decalage = 31 + l
// and magique = ceil(2^decalage / n), n <= 2^l (Granlund and Montgomery: the
// product's error, magique * n - 2^decalage, is below n <= 2^l), and magique
// fits 32 bits, so one 32 x 32 -> 64-bit product per value. The magic numbers
// of the divisors under MODULOSTABULES are computed at compile time.
inline constexpr auto magiquesModulo = [] {
    std::array<std::uint32_t, MODULOSTABULES> magiques{};
    for (std::uint32_t n = 1; n < MODULOSTABULES; ++n) {
        const int decalage = 31 + static_cast<int>(std::bit_width(n - 1));
        magiques[n] = static_cast<std::uint32_t>(((std::uint64_t{1} << decalage) + n - 1) / n);
    }
    return magiques;
}();

struct ModuloVectoriel {
    std::uint32_t magique;
    int decalage;
    std::uint32_t n;
    explicit ModuloVectoriel(int diviseur)
        : decalage(31 + static_cast<int>(std::bit_width(static_cast<std::uint32_t>(diviseur) - 1))),
          n(static_cast<std::uint32_t>(diviseur)) {
        magique = diviseur < MODULOSTABULES ? magiquesModulo[static_cast<std::size_t>(diviseur)]
                                            : static_cast<std::uint32_t>(((std::uint64_t{1} << decalage) + n - 1) / n);
    }
    int operator()(int x) const {
        const std::uint64_t quotient = (static_cast<std::uint64_t>(x) * magique) >> decalage;
        return x - static_cast<int>(quotient * n);
    }
};

// A draw modulo n (0 < n < 2^31), as tirage() % n.
inline int tirageModulo(int n) { return Modulo(n)(tirage()); }
