// The random pairs of the intra-tour search: two positions drawn in 1..n, both
// drawn again while they are equal, the pair taken as lo < hi.
//
// A search's random phase ends after n + 1 failures in a row, so it can always
// draw that many pairs less the failures already counted: they are drawn
// together here, from the generator's block, in a loop without a branch, and
// the search then tries them one by one. The values are those of tirage() in
// the same order, and only the values of the pairs handed out are drawn: an
// equal pair after the last one is left to the next draw.
//
// A draw can also be told that the pairs before a given one, in the scan's
// order (lo, then hi), are known to fail: it then lists the others, the pairs
// to try.
//
// The vector paths draw the same lots by windows of several pairs at once
// (PairesParFenetres, at the end of this file).
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

#include "model/aleatoire.h"
#include "model/execution.h"
#include "tsp/noyaux_vectoriels.h"
#include "tsp/tsp.h"

template <class V>
class PairesParFenetres;

class PairesAleatoires {
public:
    static constexpr int LOT = 32;  // pairs drawn at most at once

    explicit PairesAleatoires(int n) : modulo(n) {}

    // The pair (lo, hi) as one number, in the scan's order.
    static constexpr std::uint32_t cle(int lo, int hi) {
        return static_cast<std::uint32_t>(lo) << 16 | static_cast<std::uint32_t>(hi);
    }

    // Draws at least one pair and at most `voulues` (>= 1); returns their number.
    int tirer(int voulues) { return tirerLot<false>(voulues, 0); }
    // The same, listing the pairs of key cle(lo, hi) >= premiere.
    int tirer(int voulues, std::uint32_t premiere) { return tirerLot<true>(voulues, premiere); }

    int lo(int k) const { return static_cast<int>(paires[k] >> 16); }
    int hi(int k) const { return static_cast<int>(paires[k] & 0xffffu); }
    // The pair of rank k is of positions at least two apart.
    bool nonAdjacenteAuRang(int k) const { return hi(k) - lo(k) >= 2; }
    // How many of the last draw's pairs are of positions at least two apart.
    int nonAdjacentesTirees() const { return nbrNonAdjacentes; }
    // Draws `nbr` pairs without handing them out; returns how many are of
    // positions at least two apart.
    int passer(int nbr);

    // The pairs to try of the last draw with a first pair: their ranks, increasing.
    int nbrATenter() const { return nbrTenter; }
    int aTenter(int c) const { return tenter[c]; }

private:
    template <class V>
    friend class PairesParFenetres;

    // lo in the high half, hi in the low one: n < 65536, as the loader requires.
    // The lower of the two orders, the other being the first turned by half
    // its width: a conditional move, where the compiler would branch on which
    // position is the lower.
    static std::uint32_t paire(int p1, int p2) {
        const std::uint32_t ordre = cle(p1, p2);
        return std::min(ordre, std::rotl(ordre, 16));
    }
    static bool nonAdjacente(int p1, int p2) { return static_cast<unsigned>(p1 - p2 + 1) > 2u; }  // |p1 - p2| >= 2

    // Inlined, so that a lot stays out of memory the caller can see.
    template <bool LISTER>
    [[gnu::always_inline]] inline int tirerLot(int voulues, std::uint32_t premiere);

    // One pair drawn as the search describes it.
    int tirerUne(std::uint32_t premiere) {
        int p1, p2;
        do {
            p1 = modulo(tirage()) + 1;
            p2 = modulo(tirage()) + 1;
        } while (p1 == p2);
        paires[0] = paire(p1, p2);
        tenter[0] = 0;
        nbrTenter = paires[0] >= premiere;
        nbrNonAdjacentes = nonAdjacente(p1, p2);
        return 1;
    }

    Modulo modulo;
    // Room past the lot: an equal pair is written, then written over, and a
    // window writes all its lanes (Avx512::PAIRES) from the first free entry.
    static constexpr int MARGE = 16;
    std::uint32_t paires[LOT + MARGE];
    int tenter[LOT + MARGE];
    int nbrTenter = 0;
    int nbrNonAdjacentes = 0;
};

#ifdef VRP_STD_RAND

// The C library's generator cannot be read ahead: one pair at a time.
template <bool LISTER>
inline int PairesAleatoires::tirerLot(int, std::uint32_t premiere) {
    return tirerUne(premiere);
}

inline int PairesAleatoires::passer(int nbr) {
    int nonAdjacentes = 0;
    for (int k = 0; k < nbr; ++k) {
        tirerUne(0);
        nonAdjacentes += nonAdjacenteAuRang(0);
    }
    return nonAdjacentes;
}

#else

template <bool LISTER>
inline int PairesAleatoires::tirerLot(int voulues, std::uint32_t premiere) {
    GenerateurAdditif& g = generateurDuFil();
    constexpr int FIN = GenerateurAdditif::RETARD + GenerateurAdditif::BLOC;
    voulues = std::min(voulues, LOT);
    for (;;) {
        if (g.suivante == FIN) g.calculerBloc();
        // A pair whose values lie in two blocks is drawn on its own.
        if (g.suivante == FIN - 1) return tirerUne(premiere);
        int i = g.suivante, nbr = 0, apres = i, aTenter = 0, nonAdjacentes = 0;
        do {  // again while equal pairs leave some wanted and the block has values
            const int fin = i + 2 * std::min(voulues - nbr, (FIN - i) / 2);
            for (; i < fin; i += 2) {
                const int p1 = modulo(static_cast<int>(g.valeurs[i] >> 1)) + 1;
                const int p2 = modulo(static_cast<int>(g.valeurs[i + 1] >> 1)) + 1;
                const bool distinctes = p1 != p2;
                const std::uint32_t tiree = paire(p1, p2);
                paires[nbr] = tiree;
                if constexpr (LISTER) {
                    tenter[aTenter] = nbr;
                    aTenter += distinctes & (tiree >= premiere);
                }
                nbr += distinctes;
                nonAdjacentes += nonAdjacente(p1, p2);  // equal positions are adjacent
                apres = distinctes ? i + 2 : apres;
            }
        } while (nbr < voulues && FIN - i >= 2);
        // With none distinct, the values are all redraws of the next pair.
        g.suivante = nbr > 0 ? apres : i;
        if (nbr > 0) {
            nbrTenter = aTenter;
            nbrNonAdjacentes = nonAdjacentes;
            return nbr;
        }
    }
}

inline int PairesAleatoires::passer(int nbr) {
    GenerateurAdditif& g = generateurDuFil();
    constexpr int FIN = GenerateurAdditif::RETARD + GenerateurAdditif::BLOC;
    int nonAdjacentes = 0;
    while (nbr > 0) {
        if (g.suivante == FIN) g.calculerBloc();
        if (g.suivante == FIN - 1) {  // a pair whose values lie in two blocks
            tirerUne(0);
            nonAdjacentes += nonAdjacenteAuRang(0);
            --nbr;
            continue;
        }
        int i = g.suivante;
        // Stops right after the last pair: an equal pair after it is the next draw's.
        for (; nbr > 0 && i < FIN - 1; i += 2) {
            const int p1 = modulo(static_cast<int>(g.valeurs[i] >> 1));
            const int p2 = modulo(static_cast<int>(g.valeurs[i + 1] >> 1));
            nbr -= p1 != p2;
            nonAdjacentes += nonAdjacente(p1, p2);  // equal positions are adjacent
        }
        g.suivante = i;
    }
    return nonAdjacentes;
}

#endif

// The draws of a path on their own: tirer (listing the pairs from `premiere`
// unless it is 0) and passer of `tirees`, by the path's windows; the tests
// take them, and the replay of a proven search passes its phase's pairs so.
int tirerSelonChemin(CheminRecherche chemin, PairesAleatoires& tirees, int voulues, std::uint32_t premiere);
int passerSelonChemin(CheminRecherche chemin, PairesAleatoires& tirees, int nbr);

#if defined(VRP_CIBLE) && defined(VRP_VECTORIEL)

VRP_DEBUT_CIBLE(VRP_CIBLE)

// The draws of a lot by windows of V::PAIRES pairs (tsp/noyaux_vectoriels.h),
// the values of a window reduced together: the same pairs, the same listing
// and the same position of the generator after the draw as
// PairesAleatoires::tirer and passer. The lot holds the pairs drawn.
template <class V>
class PairesParFenetres {
public:
    explicit PairesParFenetres(PairesAleatoires& lot) : lot(lot), modulo(static_cast<int>(lot.modulo.n)) {}

    // Inlined, as the lot's own draws are.
    [[gnu::always_inline]] int tirer(int voulues) { return tirerLot<false>(voulues, 0); }
    [[gnu::always_inline]] int tirer(int voulues, std::uint32_t premiere) { return tirerLot<true>(voulues, premiere); }
    [[gnu::always_inline]] inline int passer(int nbr);

private:
    template <bool LISTER>
    [[gnu::always_inline]] inline int tirerLot(int voulues, std::uint32_t premiere);

    PairesAleatoires& lot;
    ModuloVectoriel modulo;
};

#ifdef VRP_STD_RAND

template <class V>
template <bool LISTER>
inline int PairesParFenetres<V>::tirerLot(int voulues, std::uint32_t premiere) {
    return LISTER ? lot.tirer(voulues, premiere) : lot.tirer(voulues);
}

template <class V>
inline int PairesParFenetres<V>::passer(int nbr) {
    return lot.passer(nbr);
}

#else

template <class V>
template <bool LISTER>
inline int PairesParFenetres<V>::tirerLot(int voulues, std::uint32_t premiere) {
    GenerateurAdditif& g = generateurDuFil();
    constexpr int FIN = GenerateurAdditif::RETARD + GenerateurAdditif::BLOC;
    voulues = std::min(voulues, PairesAleatoires::LOT);
    for (;;) {
        if (g.suivante == FIN) g.calculerBloc();
        if (g.suivante == FIN - 1) return lot.tirerUne(premiere);
        int i = g.suivante, nbr = 0, apres = i, aTenter = 0, nonAdjacentes = 0;
        while (nbr < voulues && FIN - i >= 2) {
            const int dispo = std::min(V::PAIRES, (FIN - i) / 2);
            const typename V::Fenetre f = V::fenetre(g.valeurs + i, dispo, modulo);
            // The window ends right after the pair that completes the lot.
            std::uint32_t distinctes = f.distinctes;
            int tirees = dispo;
            if (std::popcount(distinctes) >= voulues - nbr) {
                tirees = V::rangDuBit(distinctes, voulues - nbr - 1) + 1;
                distinctes &= (2u << (tirees - 1)) - 1;
            }
            nonAdjacentes += std::popcount(f.eloignees & distinctes);
            if (distinctes != 0) apres = i + 2 * std::bit_width(distinctes);
            V::compresser(lot.paires + nbr, f.cles, distinctes);
            const int nouvelles = std::popcount(distinctes);
            if constexpr (LISTER) {
                const std::uint32_t listees = V::aPartirDe(lot.paires + nbr, nouvelles, premiere);
                V::compresserRangs(lot.tenter + aTenter, nbr, listees);
                aTenter += std::popcount(listees);
            }
            nbr += nouvelles;
            i += 2 * tirees;
        }
        // With none distinct, the values are all redraws of the next pair.
        g.suivante = nbr > 0 ? apres : i;
        if (nbr > 0) {
            lot.nbrTenter = aTenter;
            lot.nbrNonAdjacentes = nonAdjacentes;
            return nbr;
        }
    }
}

template <class V>
inline int PairesParFenetres<V>::passer(int nbr) {
    GenerateurAdditif& g = generateurDuFil();
    constexpr int FIN = GenerateurAdditif::RETARD + GenerateurAdditif::BLOC;
    int nonAdjacentes = 0;
    while (nbr > 0) {
        if (g.suivante == FIN) g.calculerBloc();
        if (g.suivante == FIN - 1) {  // a pair whose values lie in two blocks
            lot.tirerUne(0);
            nonAdjacentes += lot.nonAdjacenteAuRang(0);
            --nbr;
            continue;
        }
        int i = g.suivante;
        while (nbr > 0 && i < FIN - 1) {
            const int dispo = std::min(V::PAIRES, (FIN - i) / 2);
            const typename V::Fenetre p = V::fenetre(g.valeurs + i, dispo, modulo);
            // Stops right after the last pair: an equal pair after it is the next draw's.
            int tirees = dispo;
            if (std::popcount(p.distinctes) >= nbr) tirees = V::rangDuBit(p.distinctes, nbr - 1) + 1;
            const std::uint32_t lues = (2u << (tirees - 1)) - 1;
            nonAdjacentes += std::popcount(p.eloignees & lues);
            nbr -= std::popcount(p.distinctes & lues);
            i += 2 * tirees;
        }
        g.suivante = i;
    }
    return nonAdjacentes;
}

#endif

VRP_FIN_CIBLE

#endif
