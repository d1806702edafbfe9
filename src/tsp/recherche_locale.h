// The intra-tour local search by permutation (swap of two positions) and
// inversion (reversal of the stretch between two positions): its state and its
// passes, compiled once for each path (tsp.h, CheminRecherche). The scalar path
// is compiled with recherche_locale.cpp; a vector path's file
// (recherche_locale_avx2.cpp, recherche_locale_avx512.cpp) defines VRP_CIBLE
// before including this header, which then compiles the search for that
// instruction set, with its draws by windows (PairesParFenetres).
//
// A try never builds its candidate: its cost is the true cost of the current
// order plus the move's cost difference, and it is compared, as a candidate's
// full re-evaluation would be, with the tour's stored coutTotal. Reversals read
// prefix sums of the backward-minus-forward edge costs, so the difference is
// O(1) on an asymmetric matrix as well; after an accepted move the sums are
// recomputed over the changed stretch only, those after it shifting by a constant.
//
// On a symmetric matrix (Instance::symetrique) every backward-minus-forward
// term is zero: the search is compiled a second time without them.
//
// 32-bit arithmetic: the loader's bound (validerInstance) keeps 2n edges of the
// largest distance within an int, and every quantity below is a signed sum of
// at most n + 3 edges (at most 2n for n >= 3). Only the limit a try is compared
// with comes from the stored cost, which may be stale: it is computed in 64
// bits and clamped to the int range, which decides every comparison as the
// 64-bit one would (a difference never reaches either end of the range).
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>

#include "model/controle.h"
#include "model/execution.h"
#include "tsp/noyaux_vectoriels.h"
#include "tsp/paires_aleatoires.h"
#include "tsp/tsp.h"

// The searches of the vector paths, as rechercheLocaleTSP makes them (with
// `evaluer`, as evaluerEtRechercherTSP), and their draws on their own for the
// tests (PairesParFenetres on the lot `tirees`; premiere 0 lists nothing).
bool rechercherAvx2(const Instance& instance, SolutionTSP& tour, bool evaluer);
bool rechercherAvx512(const Instance& instance, SolutionTSP& tour, bool evaluer);
int tirerAvx2(PairesAleatoires& tirees, int voulues, std::uint32_t premiere);
int tirerAvx512(PairesAleatoires& tirees, int voulues, std::uint32_t premiere);
int passerAvx2(PairesAleatoires& tirees, int nbr);
int passerAvx512(PairesAleatoires& tirees, int nbr);

#if defined(VRP_CIBLE) && defined(VRP_VECTORIEL)
VRP_DEBUT_CIBLE(VRP_CIBLE)
#endif

namespace {

// The scalar path: the lot's own draws, and no vector kernel.
struct Scalaire {};

struct TiragesScalaires {
    PairesAleatoires& lot;
    int tirer(int voulues) { return lot.tirer(voulues); }
    int tirer(int voulues, std::uint32_t premiere) { return lot.tirer(voulues, premiere); }
    int passer(int nbr) { return lot.passer(nbr); }
};

template <class V>
struct TiragesDuChemin {
    using Type = PairesParFenetres<V>;
};
template <>
struct TiragesDuChemin<Scalaire> {
    using Type = TiragesScalaires;
};

// A random phase of a tour of n customers whose pairs all fail: its n + 1 pairs
// drawn by the path, and its tries added to the counts, as the search makes them.
template <class V>
void tirerPhaseEchouee(int n, std::uint64_t& permutations, std::uint64_t& inversions) {
    if (arretDemande()) return;
    PairesAleatoires tirees(n);
    typename TiragesDuChemin<V>::Type tirages(tirees);
    permutations += static_cast<std::uint64_t>(n) + 1;
    inversions += static_cast<std::uint64_t>(tirages.passer(n + 1));
}

// A 64-bit limit clamped to the int range: `x < limiteEntiere(l)` is `x < l`
// for every x strictly inside that range.
int limiteEntiere(long long limite) { return static_cast<int>(std::clamp<long long>(limite, INT_MIN, INT_MAX)); }

// The search's terms of each position k are one record (PositionRecherche,
// in the run's buffers): a try reads those of four to six positions through a
// single base pointer, neighbouring positions sharing cache lines. The vertex
// is the tour's own, copied and moved with it. The loops copy the
// pointer into a local: a store through one of the search's own pointers could
// otherwise change it, as far as the compiler knows, and every try would load
// it again. An accepted move changes what the records hold, never where they are.
//   ligne: the distance row of the vertex, d(sommet, v) = ligne[v];
//   sommet: the vertex, as in the tour (positions 0..n+1);
//   arete: cost of the edge from position k to k+1;
//   ecart: the edges before position k travelled backward minus forward;
//   voisines = arete[k-1] + arete[k], the edges a swap at k removes;
//   retour = ecart[k] - arete[k], the k-terms of a reversal ending at k.
using Positions = const PositionRecherche*;

// Swap of positions p < q. Edges (p-1,p), (p,p+1), (q-1,q), (q,q+1) become
// (p-1,q), (q,p+1), (q-1,p), (p,q+1); for q = p+1 the middle edge turns
// round.
[[gnu::always_inline]] inline int differencePermutation(Positions P, int p, int q) {
    const int* La = P[p - 1].ligne;
    const int* Lx = P[p].ligne;
    const int* Lc = P[q - 1].ligne;
    const int* Ly = P[q].ligne;
    const int x = P[p].sommet, b = P[p + 1].sommet, y = P[q].sommet, e = P[q + 1].sommet;
    // Without a branch: for adjacent positions b is y, the row's entry read is
    // d(y, x) and the other middle terms are masked out.
    const int adjacentes = -static_cast<int>(q == p + 1);
    const int milieu = Ly[b ^ ((b ^ x) & adjacentes)] + ((Lc[x] - P[q - 1].arete) & ~adjacentes);
    return La[y] + Lx[e] - P[p - 1].arete - P[q].arete - P[p].arete + milieu;
}

// Reversal of positions lo < hi: (lo-1,lo) and (hi,hi+1) become (lo-1,hi) and
// (lo,hi+1), and the edges between lo and hi are travelled backward.
template <bool SYMETRIQUE>
[[gnu::always_inline]] inline int differenceInversion(Positions P, int lo, int hi) {
    const int bouts = P[lo - 1].ligne[P[hi].sommet] + P[lo].ligne[P[hi + 1].sommet] - P[lo - 1].arete - P[hi].arete;
    if constexpr (SYMETRIQUE) return bouts;
    return bouts + (P[hi].ecart - P[lo].ecart);
}

// The common path of a pair lo < hi: true when its permutation fails and so does
// its inversion, which adjacent positions do not try (it would be the same
// swap). Both differences are computed before either test, and & and | stand
// for && and ||, so that this path takes one branch.
template <bool SYMETRIQUE>
[[gnu::always_inline]] inline bool paireEchoue(Positions P, int lo, int hi, int limite) {
    const bool adjacentes = hi - lo < 2;
    return (differencePermutation(P, lo, hi) >= limite) &
           (adjacentes | (differenceInversion<SYMETRIQUE>(P, lo, hi) >= limite));
}

template <bool SYMETRIQUE, class V>
struct Recherche {
    SolutionTSP& tour;
    const int* D;  // distance rows, D[a * dim + b]
    const int* quantites;
    int dim;
    int* s;    // the tour's vertices, positions 0..n+1
    int n;     // customers
    int cout;  // true cost of the current order
    // What a candidate must gain at least, strictly: its true cost is compared
    // with the stored cost, which equals the true one after the first accepted move.
    long long limite;
    int limite32;       // limite clamped to the int range
    int quantite = -1;  // the tour's quantity, computed at the first accepted move
    // The run's buffers (model/execution.h), with room for the tour's n + 2 entries.
    TamponsRecherche& tampons = tamponsRecherche(n + 2);
    PositionRecherche* P = tampons.positions.data();
    std::uint64_t permutations = 0, inversions = 0;  // tries not yet added to the run's counters
    bool change = false;                             // a move has been accepted

    // With `evaluer` the tour's stored cost and quantity are first set as
    // evaluerSolutionTSP sets them.
    Recherche(const Instance& inst, SolutionTSP& t, bool evaluer)
        : tour(t),
          D(inst.distances.data()),
          quantites(inst.quantites.data()),
          dim(inst.dimension),
          s(t.sommets.data()),
          n(t.nbrSommets) {
        const int* const S = s;
        PositionRecherche* const Q = P;
        const int taille = n;
        // One pass, as in rafraichir.
        Q[0].ligne = D + S[0] * dim;
        Q[0].sommet = S[0];
        Q[0].ecart = 0;
        int total = 0, somme = 0, precedente = 0;
        for (int k = 0; k <= taille; ++k) {
            Q[k + 1].ligne = D + S[k + 1] * dim;
            Q[k + 1].sommet = S[k + 1];
            total += poserArete(Q, k, somme, precedente);
        }
        cout = total;
        if (evaluer) {
            quantite = quantiteOrdre();
            t.coutTotal = cout;
            t.quantiteCollectee = quantite;
        }
        limite = (long long)(t.coutTotal) - cout;
        limite32 = limiteEntiere(limite);
    }

    ~Recherche() { compterEssais(); }

    int quantiteOrdre() const {
        const int* const S = s;
        int total = 0;
        for (int i = 0; i <= n; ++i) total += quantites[S[i]];
        return total;
    }

    void compterEssais() {
        statistiques.permutationsEssayees += permutations;
        statistiques.inversionsEssayees += inversions;
        permutations = inversions = 0;
    }

    // Edge k of the order and the terms it completes: arete[k], ecart[k + 1],
    // and for k > 0 voisines[k] and retour[k]. `somme` is ecart[k] and
    // `precedente` arete[k - 1] on entry, the next ones on return, so that a
    // pass keeps its running sum in a register. Returns the edge's cost.
    [[gnu::always_inline]] static int poserArete(PositionRecherche* Q, int k, int& somme, int& precedente) {
        const int a = Q[k].ligne[Q[k + 1].sommet];
        if (k > 0) {
            Q[k].voisines = precedente + a;
            Q[k].retour = somme - a;
        }
        Q[k].arete = a;
        if constexpr (!SYMETRIQUE) somme += Q[k + 1].ligne[Q[k].sommet] - a;
        Q[k + 1].ecart = somme;
        precedente = a;
        return a;
    }

    // Edge costs and sums over the edges debut..fin (0 <= debut <= fin <= n),
    // those outside being unchanged: the sums after the stretch shift by the
    // change (none on a symmetric matrix). The rows of the positions are
    // already those of the new order.
    void rafraichir(int debut, int fin) {
        PositionRecherche* const Q = P;
        const int taille = n;
        const int ancien = Q[fin + 1].ecart;
        int somme = Q[debut].ecart;
        int precedente = debut > 0 ? Q[debut - 1].arete : 0;
        for (int k = debut; k <= fin; ++k) poserArete(Q, k, somme, precedente);
        if (fin + 1 <= taille) {
            Q[fin + 1].voisines = precedente + Q[fin + 1].arete;
            Q[fin + 1].retour = somme - Q[fin + 1].arete;
        }
        if constexpr (SYMETRIQUE) return;
        const int decalage = somme - ancien;
        for (int k = fin + 2; k <= taille; ++k) {
            Q[k].ecart += decalage;
            Q[k].retour += decalage;
        }
        if (fin + 2 <= taille + 1) Q[taille + 1].ecart += decalage;
    }

    void accepter(int difference, int debut, int fin) {
        cout += difference;
        change = true;
        rafraichir(debut, fin);
        tour.coutTotal = cout;
        limite = 0;
        limite32 = 0;
        if (quantite < 0) quantite = quantiteOrdre();
        tour.quantiteCollectee = quantite;
    }

    // The accepting paths are kept out of the loops, so that the loops' registers
    // hold what the common path needs rather than what a kept move would.
    [[gnu::noinline]] void appliquerPermutation(int p, int q, int difference) {
        ++statistiques.permutationsAcceptees;
        std::swap(s[p], s[q]);
        std::swap(P[p], P[q]);
        accepter(difference, p - 1, q);
    }

    [[gnu::noinline]] void appliquerInversion(int lo, int hi, int difference) {
        ++statistiques.inversionsAcceptees;
        std::reverse(s + lo, s + hi + 1);
        std::reverse(P + lo, P + hi + 1);
        accepter(difference, lo - 1, hi);
    }

    // A pair lo < hi whose tries do not both fail (paireEchoue): the permutation
    // if it is kept, the inversion otherwise. True for the permutation.
    [[gnu::noinline]] bool garderPaire(int lo, int hi) {
        const int permutation = differencePermutation(P, lo, hi);
        if (permutation < limite32) {
            appliquerPermutation(lo, hi, permutation);
            return true;
        }
        const int inversion = differenceInversion<SYMETRIQUE>(P, lo, hi);
        CONTROLE(hi - lo >= 2 && inversion < limite32);
        appliquerInversion(lo, hi, inversion);
        return false;
    }

    // Pairs drawn by lots until n + 1 fail in a row. A permutation is counted for
    // every pair, an inversion for every pair of positions at least two apart
    // unless its permutation is kept; the counts are added once at the end.
    // The pairs before `premiere` in the scan's order (PairesAleatoires::cle)
    // are known to fail until a move is accepted, and are not tried: with
    // TOUTESECHOUENT the phase only makes its draws. True when it accepted a move.
    static constexpr std::uint32_t TOUTESECHOUENT = ~std::uint32_t{0};
    bool phaseAleatoire(std::uint32_t premiere) {
        if (premiere == TOUTESECHOUENT) {
            tirerPhaseEchouee<V>(n, permutations, inversions);
            return false;
        }
        const Positions Q = P;
        const int taille = n;
        PairesAleatoires tirees(taille);
        typename TiragesDuChemin<V>::Type tirages(tirees);
        int limiteCourante = limite32;
        std::uint64_t paires = 0, nonAdjacentes = 0;
        int restantes = taille + 1;  // pairs the phase still draws if they all fail
        bool accepte = false;
        // The lambdas are inlined, so that what they change stays in registers.
        const auto tirer = [&](std::uint32_t avant) __attribute__((always_inline)) {
            const int nbr = avant > 0 ? tirages.tirer(restantes, avant) : tirages.tirer(restantes);
            restantes -= nbr;
            paires += static_cast<std::uint64_t>(nbr);
            // Every pair drawn is tried or known to fail: an inversion counted
            // for each of positions two apart, taken back for a kept permutation.
            nonAdjacentes += static_cast<std::uint64_t>(tirees.nonAdjacentesTirees());
            return nbr;
        };
        // The pair of rank k of a draw of nbr: false when it fails, else its move is kept.
        const auto essayer = [&](int k, int nbr) __attribute__((always_inline)) {
            const int lo = tirees.lo(k), hi = tirees.hi(k);
            CONTROLE(differencesExactes(lo, hi));
            if (paireEchoue<SYMETRIQUE>(Q, lo, hi, limiteCourante)) [[likely]]
                return false;
            if (garderPaire(lo, hi)) nonAdjacentes -= hi - lo >= 2;
            limiteCourante = limite32;
            restantes = taille + 1 - (nbr - 1 - k);
            accepte = true;
            return true;
        };
        int k = 0, nbr = 0;  // the pairs k..nbr-1 of the last draw are still to try
        while (premiere > 0 && restantes > 0 && !arretDemande()) {
            nbr = tirer(premiere);
            k = nbr;
            for (int c = 0; c < tirees.nbrATenter(); ++c) {
                if (essayer(tirees.aTenter(c), nbr)) [[unlikely]] {
                    k = tirees.aTenter(c) + 1;
                    premiere = 0;
                    break;
                }
            }
        }
        for (;;) {
            for (; k < nbr; ++k) essayer(k, nbr);
            if (restantes <= 0 || arretDemande()) break;
            nbr = tirer(0);
            k = 0;
        }
        permutations += paires;
        inversions += nonAdjacentes;
        return accepte;
    }

    // What a scan finds: its first improving pair (i, j), or none (i = 0), with
    // the tries it makes up to it.
    struct Trouvaille {
        int i = 0, j = 0;
        bool inversion = false;
        int difference = 0;
        std::uint64_t permutations = 0, inversions = 0;
        // The pairs before it are known to fail; with none found, all of them.
        std::uint32_t premiere() const { return i > 0 ? PairesAleatoires::cle(i, j) : TOUTESECHOUENT; }
    };

    // First improvement over the pairs (i, j), i < j, in lexicographic order,
    // found without being applied. For each i the terms that do not depend on j
    // join the limit, and the terms that depend on j alone are read from
    // voisines and retour: the differences are those of differencePermutation
    // and differenceInversion plus the row's constant (checked in the builds
    // with VRP_CONTROLES).
    Trouvaille parcourir() const { return limite == 0 ? parcourirSelonLimite<true>() : parcourirSelonLimite<false>(); }

    // With limiteNulle (the stored cost is the true one, as after an accepted
    // move), the limits of a row are its constants, which fit an int.
    template <bool limiteNulle>
    Trouvaille parcourirSelonLimite() const {
        const Positions Q = P;
        const int taille = n;
        const long long limiteParcours = limite;
        Trouvaille t;
        const auto trouve = [&](int i, int j, bool inversion, int difference, std::uint64_t p, std::uint64_t v) {
            t.i = i, t.j = j, t.inversion = inversion, t.difference = difference;
            t.permutations += p;
            t.inversions += v;
            return t;
        };
        const int limiteCourante = limite32;
        for (int i = 1; i < taille && !arretDemande(); ++i) {
            ++t.permutations;
            CONTROLE(differencesExactes(i, i + 1));
            const int x = Q[i].sommet, b = Q[i + 1].sommet;
            const int* Da = Q[i - 1].ligne;
            const int* Dx = Q[i].ligne;
            const int* Db = Q[i + 1].ligne;
            // The adjacent pair tries its swap alone (its reversal is the same
            // move): (a, b), (b, x) and (x, e) in place of (a, x), (x, b) and (b, e).
            const int adjacente = Da[b] + Db[x] + Dx[Q[i + 2].sommet] - Q[i - 1].arete - Q[i].arete - Q[i + 1].arete;
            CONTROLE(adjacente == differencePermutation(Q, i, i + 1));
            if (adjacente < limiteCourante) [[unlikely]]
                return trouve(i, i + 1, false, adjacente, 0, 0);
            const int constantePermutation = Q[i - 1].arete + Q[i].arete;
            const int constanteInversion = Q[i - 1].arete + Q[i].ecart;
            const int limitePermutation =
                limiteNulle ? constantePermutation : limiteEntiere(limiteParcours + constantePermutation);
            const int limiteInversion =
                limiteNulle ? constanteInversion : limiteEntiere(limiteParcours + constanteInversion);
            // On a symmetric matrix d(y, b) and d(c, x) are read from the rows
            // of b and x, which stay the same along the row.
            for (int j = i + 2; j <= taille; ++j) {
                const int y = Q[j].sommet, e = Q[j + 1].sommet;
                const int ae = Da[y] + Dx[e];
                const int milieu = SYMETRIQUE ? Db[y] + Dx[Q[j - 1].sommet] : Q[j].ligne[b] + Q[j - 1].ligne[x];
                const int permutation = ae + milieu - Q[j].voisines;
                CONTROLE(permutation - constantePermutation == differencePermutation64(i, j));
                if (permutation < limitePermutation) [[unlikely]]
                    return trouve(i, j, false, permutation - constantePermutation,
                                  static_cast<std::uint64_t>(j - i - 1), static_cast<std::uint64_t>(j - i - 2));
                const int inversion = ae + Q[j].retour;
                CONTROLE(inversion - constanteInversion == differenceInversion64(i, j));
                if (inversion < limiteInversion) [[unlikely]]
                    return trouve(i, j, true, inversion - constanteInversion, static_cast<std::uint64_t>(j - i - 1),
                                  static_cast<std::uint64_t>(j - i - 1));
            }
            t.permutations += static_cast<std::uint64_t>(taille - i - 1);
            t.inversions += static_cast<std::uint64_t>(taille - i - 1);
        }
        return t;
    }

    // The scan that found `t` ends: its tries counted, its move applied. True
    // when it found one.
    bool terminerParcours(const Trouvaille& t) {
        permutations += t.permutations;
        inversions += t.inversions;
        if (t.i == 0) return false;
        if (t.inversion) appliquerInversion(t.i, t.j, t.difference);
        else appliquerPermutation(t.i, t.j, t.difference);
        return true;
    }

#ifdef VRP_CONTROLES
    // The differences in 64 bits straight from the matrix, for the checks.
    int d(int a, int b) const { return D[a * dim + b]; }
    long long differencePermutation64(int p, int q) const {
        int a = s[p - 1], x = s[p], b = s[p + 1];
        int c = s[q - 1], y = s[q], e = s[q + 1];
        if (q == p + 1) return (long long)d(a, y) + d(y, x) + d(x, e) - P[p - 1].arete - P[p].arete - P[q].arete;
        return (long long)d(a, y) + d(y, b) + d(c, x) + d(x, e) - P[p - 1].arete - P[p].arete - P[q - 1].arete -
               P[q].arete;
    }
    long long differenceInversion64(int lo, int hi) const {
        long long difference = (long long)d(s[lo - 1], s[hi]) + d(s[lo], s[hi + 1]) - P[lo - 1].arete - P[hi].arete;
        for (int k = lo; k < hi; ++k) difference += d(s[k + 1], s[k]) - P[k].arete;
        return difference;
    }
    // The 32-bit differences of the pair lo < hi are the 64-bit ones (the
    // inversion's only where it is tried).
    bool differencesExactes(int lo, int hi) const {
        return differencePermutation(P, lo, hi) == differencePermutation64(lo, hi) &&
               (hi - lo < 2 || differenceInversion<SYMETRIQUE>(P, lo, hi) == differenceInversion64(lo, hi));
    }
#endif
};

// The search from the construction of its state on: random phases each
// followed by a scan, until a scan finds nothing; true when it ran to its end
// without accepting a move. The scan after a phase is made ahead of it, except
// after the first phase (which mostly accepts a move): when the phase accepts
// nothing it is that scan, and the phase need not try the pairs the scan has
// shown to fail.
template <bool SYMETRIQUE, class V>
bool rechercher(const Instance& instance, SolutionTSP& tour, bool evaluer) {
    Recherche<SYMETRIQUE, V> recherche(instance, tour, evaluer);
    recherche.phaseAleatoire(0);
    auto parcours = recherche.parcourir();
    while (!arretDemande() && recherche.terminerParcours(parcours)) {
        parcours = recherche.parcourir();
        if (recherche.phaseAleatoire(parcours.premiere())) parcours = recherche.parcourir();
    }
    // From a stored cost below the true one, a scan that finds nothing only
    // shows that no move gains more than the difference: no proof.
    return !recherche.change && recherche.limite >= 0 && !arretDemande();
}

// The search of a path, on the instance's kind of matrix.
template <class V>
bool rechercherSelonMatrice(const Instance& instance, SolutionTSP& tour, bool evaluer) {
    return instance.symetrique ? rechercher<true, V>(instance, tour, evaluer)
                               : rechercher<false, V>(instance, tour, evaluer);
}

}  // namespace

#if defined(VRP_CIBLE) && defined(VRP_VECTORIEL)
VRP_FIN_CIBLE
#endif
