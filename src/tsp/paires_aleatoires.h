// The random pairs of the intra-tour search: two positions drawn in 1..n, both
// drawn again while they are equal, the pair taken as lo < hi.
//
// A search's random phase ends after n + 1 failures in a row, so it can always
// draw that many pairs less the failures already counted: they are drawn
// together here, from the generator's block, in a loop without a branch, and
// the search then tries them one by one. The values are those of tirage() in
// the same order, and only the values of the pairs handed out are drawn: an
// equal pair after the last one is left to the next draw.
#pragma once

#include <algorithm>
#include <cstdint>

#include "model/aleatoire.h"

class PairesAleatoires {
public:
    static constexpr int LOT = 32;  // pairs drawn at most at once

    explicit PairesAleatoires(int n) : modulo(n) {}

    // Draws at least one pair and at most `voulues` (>= 1); returns their number.
    int tirer(int voulues);

    int lo(int k) const { return static_cast<int>(paires[k] & 0xffffu); }
    int hi(int k) const { return static_cast<int>(paires[k] >> 16); }
    // Pairs of the last draw whose positions are at least two apart.
    int nonAdjacentes() const { return nbrNonAdjacentes; }

private:
    // lo in the low half, hi in the high one: n < 65536, as the loader requires.
    // In arithmetic, as the compiler would branch on which one is the lower.
    static std::uint32_t paire(int p1, int p2) {
        const int ecart = (p2 - p1) & ((p2 - p1) >> 31);  // p2 - p1 when negative, else 0
        return static_cast<std::uint32_t>(p1 + ecart) | static_cast<std::uint32_t>(p2 - ecart) << 16;
    }
    static bool nonAdjacente(int p1, int p2) { return static_cast<unsigned>(p1 - p2 + 1) > 2u; }  // |p1 - p2| >= 2

    // One pair drawn as the search describes it.
    int tirerUne() {
        int p1, p2;
        do {
            p1 = modulo(tirage()) + 1;
            p2 = modulo(tirage()) + 1;
        } while (p1 == p2);
        paires[0] = paire(p1, p2);
        nbrNonAdjacentes = nonAdjacente(p1, p2);
        return 1;
    }

    Modulo modulo;
    std::uint32_t paires[LOT + 1];  // one more: an equal pair is written, then written over
    int nbrNonAdjacentes = 0;
};

#ifdef VRP_STD_RAND

// The C library's generator cannot be read ahead: one pair at a time.
inline int PairesAleatoires::tirer(int) { return tirerUne(); }

#else

inline int PairesAleatoires::tirer(int voulues) {
    GenerateurAdditif& g = generateur;
    constexpr int FIN = GenerateurAdditif::RETARD + GenerateurAdditif::BLOC;
    voulues = std::min(voulues, LOT);
    for (;;) {
        if (g.suivante == FIN) g.calculerBloc();
        // A pair whose values lie in two blocks is drawn on its own.
        if (g.suivante == FIN - 1) return tirerUne();
        int i = g.suivante, nbr = 0, nonAdjacentes = 0, apres = i;
        do {  // again while equal pairs leave some wanted and the block has values
            const int fin = i + 2 * std::min(voulues - nbr, (FIN - i) / 2);
            for (; i < fin; i += 2) {
                const int p1 = modulo(static_cast<int>(g.valeurs[i] >> 1)) + 1;
                const int p2 = modulo(static_cast<int>(g.valeurs[i + 1] >> 1)) + 1;
                const bool distinctes = p1 != p2;
                paires[nbr] = paire(p1, p2);
                nbr += distinctes;
                nonAdjacentes += nonAdjacente(p1, p2);  // equal positions are adjacent
                apres = distinctes ? i + 2 : apres;
            }
        } while (nbr < voulues && FIN - i >= 2);
        // With none distinct, the values are all redraws of the next pair.
        g.suivante = nbr > 0 ? apres : i;
        if (nbr > 0) {
            nbrNonAdjacentes = nonAdjacentes;
            return nbr;
        }
    }
}

#endif
