// Intra-tour local search by permutation (swap of two positions) and inversion
// (reversal of the stretch between two positions).
//
// A try never builds its candidate: its cost is the true cost of the current
// order plus the move's cost difference, and it is compared, as a candidate's
// full re-evaluation would be, with the tour's stored coutTotal. Reversals read
// prefix sums of the backward-minus-forward edge costs, so the difference is
// O(1) on an asymmetric matrix as well; after an accepted move the sums are
// recomputed over the changed stretch only, those after it shifting by a constant.
//
// 32-bit arithmetic: the loader's bound (validerInstance) keeps 2n edges of the
// largest distance within an int, and every quantity below is a signed sum of
// at most n + 3 edges (at most 2n for n >= 3). Only the limit a try is compared
// with comes from the stored cost, which may be stale: it is computed in 64
// bits and clamped to the int range, which decides every comparison as the
// 64-bit one would (a difference never reaches either end of the range).
#include <algorithm>
#include <climits>
#include <cstdint>

#include "model/controle.h"
#include "model/execution.h"
#include "tsp/tsp.h"

namespace {

// A 64-bit limit clamped to the int range: `x < limiteEntiere(l)` is `x < l`
// for every x strictly inside that range.
int limiteEntiere(long long limite) { return static_cast<int>(std::clamp<long long>(limite, INT_MIN, INT_MAX)); }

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
    const int** ligne = tampons.lignes.data();  // ligne[k]: the distance row of s[k], d(s[k], v) = ligne[k][v]
    int* arete = tampons.aretes.data();         // arete[k]: cost of the edge from position k to k+1
    int* ecart = tampons.ecart.data();        // ecart[k]: the edges before position k travelled backward minus forward
    int* voisines = tampons.voisines.data();  // voisines[j] = arete[j-1] + arete[j], the edges a swap at j removes
    int* retour = tampons.retour.data();      // retour[j] = ecart[j] - arete[j], the j-terms of a reversal ending at j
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
        for (int k = 0; k <= n + 1; ++k) ligne[k] = D + s[k] * dim;
        ecart[0] = 0;
        cout = 0;
        for (int k = 0; k <= n; ++k) {
            arete[k] = ligne[k][s[k + 1]];
            cout += arete[k];
            ecart[k + 1] = ecart[k] + ligne[k + 1][s[k]] - arete[k];
        }
        for (int j = 1; j <= n; ++j) {
            voisines[j] = arete[j - 1] + arete[j];
            retour[j] = ecart[j] - arete[j];
        }
        if (evaluer) {
            quantite = 0;
            for (int i = 0; i <= n; ++i) quantite += quantites[s[i]];
            t.coutTotal = cout;
            t.quantiteCollectee = quantite;
        }
        limite = (long long)(t.coutTotal) - cout;
        limite32 = limiteEntiere(limite);
    }

    ~Recherche() { compterEssais(); }

    void compterEssais() {
        statistiques.permutationsEssayees += permutations;
        statistiques.inversionsEssayees += inversions;
        permutations = inversions = 0;
    }

    // Edge costs and sums over the edges debut..fin (0 <= debut <= fin <= n),
    // those outside being unchanged: the sums after the stretch shift by the
    // change. The rows of the positions are already those of the new order.
    void rafraichir(int debut, int fin) {
        const int ancien = ecart[fin + 1];
        for (int k = debut; k <= fin; ++k) {
            arete[k] = ligne[k][s[k + 1]];
            ecart[k + 1] = ecart[k] + ligne[k + 1][s[k]] - arete[k];
        }
        const int decalage = ecart[fin + 1] - ancien;
        for (int k = fin + 2; k <= n + 1; ++k) ecart[k] += decalage;
        for (int j = maximum(debut, 1); j <= minimum(fin + 1, n); ++j) {
            voisines[j] = arete[j - 1] + arete[j];
            retour[j] = ecart[j] - arete[j];
        }
        for (int j = fin + 2; j <= n; ++j) retour[j] += decalage;
    }

    // Swap of positions p < q. Edges (p-1,p), (p,p+1), (q-1,q), (q,q+1) become
    // (p-1,q), (q,p+1), (q-1,p), (p,q+1); for q = p+1 the middle edge turns
    // round. Both forms are computed and one is selected, without a branch.
    int differencePermutation(int p, int q) const {
        const int* La = ligne[p - 1];
        const int* Lx = ligne[p];
        const int* Lc = ligne[q - 1];
        const int* Ly = ligne[q];
        const int x = s[p], b = s[p + 1], y = s[q], e = s[q + 1];
        const int milieu = q == p + 1 ? Ly[x] : Ly[b] + Lc[x] - arete[q - 1];
        return La[y] + Lx[e] - arete[p - 1] - arete[q] - arete[p] + milieu;
    }

    // Reversal of positions lo < hi: (lo-1,lo) and (hi,hi+1) become (lo-1,hi) and
    // (lo,hi+1), and the edges between lo and hi are travelled backward.
    int differenceInversion(int lo, int hi) const {
        return ligne[lo - 1][s[hi]] + ligne[lo][s[hi + 1]] - arete[lo - 1] - arete[hi] + (ecart[hi] - ecart[lo]);
    }

    void accepter(int difference, int debut, int fin) {
        cout += difference;
        change = true;
        rafraichir(debut, fin);
        tour.coutTotal = cout;
        limite = 0;
        limite32 = 0;
        if (quantite < 0) {
            quantite = 0;
            for (int i = 0; i <= n; ++i) quantite += quantites[s[i]];
        }
        tour.quantiteCollectee = quantite;
    }

    void appliquerPermutation(int p, int q, int difference) {
        ++statistiques.permutationsAcceptees;
        std::swap(s[p], s[q]);
        std::swap(ligne[p], ligne[q]);
        accepter(difference, p - 1, q);
    }

    void appliquerInversion(int lo, int hi, int difference) {
        ++statistiques.inversionsAcceptees;
        std::reverse(s + lo, s + hi + 1);
        std::reverse(ligne + lo, ligne + hi + 1);
        accepter(difference, lo - 1, hi);
    }

    // The permutation first; the inversion of the same pair only if it fails.
    // For adjacent positions the inversion is the swap that has just failed:
    // neither tried nor counted. Both differences are computed before either
    // test, so that the common path (both fail) takes one branch. The caller
    // counts the tries: a permutation, and an inversion unless the positions
    // are adjacent or the permutation is kept (PERMUTATION_GARDEE).
    enum Issue { ECHEC, PERMUTATION_GARDEE, INVERSION_GARDEE };
    Issue tenterPaire(int p1, int p2) {
        const int lo = minimum(p2, p1), hi = maximum(p1, p2);
        const bool adjacentes = hi - lo < 2;
        const int permutation = differencePermutation(lo, hi);
        const int inversion = differenceInversion(lo, hi);
        CONTROLE(permutation == differencePermutation64(lo, hi));
        CONTROLE(adjacentes || inversion == differenceInversion64(lo, hi));
        // & and | rather than && and ||: no branch on the adjacency.
        const bool echec = (permutation >= limite32) & (adjacentes | (inversion >= limite32));
        if (echec) [[likely]]
            return ECHEC;
        if (permutation < limite32) {
            appliquerPermutation(lo, hi, permutation);
            return PERMUTATION_GARDEE;
        }
        appliquerInversion(lo, hi, inversion);
        return INVERSION_GARDEE;
    }

    // The tries are counted in registers and added once at the end.
    void phaseAleatoire() {
        const Modulo modulo(n);
        TiragesEnSerie tirer;
        std::uint64_t paires = 0, nonAdjacentes = 0;
        int echecs = 0;
        while (echecs <= n && !arretDemande()) {
            int p1, p2;
            do {
                p1 = modulo(tirer()) + 1;
                p2 = modulo(tirer()) + 1;
            } while (p1 == p2);
            ++echecs;
            ++paires;
            const bool nonAdjacente = static_cast<unsigned>(p1 - p2 + 1) > 2u;  // |p1 - p2| >= 2
            nonAdjacentes += nonAdjacente;
            const Issue issue = tenterPaire(p1, p2);
            if (issue != ECHEC) [[unlikely]] {
                echecs = 0;
                if (issue == PERMUTATION_GARDEE) nonAdjacentes -= nonAdjacente;
            }
        }
        permutations += paires;
        inversions += nonAdjacentes;
    }

    // First improvement over the pairs (i, j), i < j, in lexicographic order.
    // For each i the terms that do not depend on j join the limit, and the
    // terms that depend on j alone are read from voisines and retour: the
    // differences are those of differencePermutation and differenceInversion
    // plus the row's constant (checked in the builds with VRP_CONTROLES).
    bool parcoursSystematique() {
        for (int i = 1; i < n && !arretDemande(); ++i) {
            ++permutations;
            if (tenterPaire(i, i + 1) != ECHEC) return true;
            const int x = s[i], b = s[i + 1];
            const int* Da = ligne[i - 1];
            const int* Dx = ligne[i];
            const int limitePermutation = limiteEntiere(limite + arete[i - 1] + arete[i]);
            const int limiteInversion = limiteEntiere(limite + arete[i - 1] + ecart[i]);
            for (int j = i + 2; j <= n; ++j) {
                const int y = s[j], e = s[j + 1];
                const int ae = Da[y] + Dx[e];
                const int permutation = ae + ligne[j][b] + ligne[j - 1][x] - voisines[j];
                CONTROLE(permutation - arete[i - 1] - arete[i] == differencePermutation64(i, j));
                if (permutation < limitePermutation) [[unlikely]] {
                    permutations += static_cast<std::uint64_t>(j - i - 1);
                    inversions += static_cast<std::uint64_t>(j - i - 2);
                    appliquerPermutation(i, j, permutation - arete[i - 1] - arete[i]);
                    return true;
                }
                const int inversion = ae + retour[j];
                CONTROLE(inversion - arete[i - 1] - ecart[i] == differenceInversion64(i, j));
                if (inversion < limiteInversion) [[unlikely]] {
                    permutations += static_cast<std::uint64_t>(j - i - 1);
                    inversions += static_cast<std::uint64_t>(j - i - 1);
                    appliquerInversion(i, j, inversion - arete[i - 1] - ecart[i]);
                    return true;
                }
            }
            permutations += static_cast<std::uint64_t>(n - i - 1);
            inversions += static_cast<std::uint64_t>(n - i - 1);
        }
        return false;
    }

#ifdef VRP_CONTROLES
    // The differences in 64 bits straight from the matrix, for the checks.
    int d(int a, int b) const { return D[a * dim + b]; }
    long long differencePermutation64(int p, int q) const {
        int a = s[p - 1], x = s[p], b = s[p + 1];
        int c = s[q - 1], y = s[q], e = s[q + 1];
        if (q == p + 1) return (long long)d(a, y) + d(y, x) + d(x, e) - arete[p - 1] - arete[p] - arete[q];
        return (long long)d(a, y) + d(y, b) + d(c, x) + d(x, e) - arete[p - 1] - arete[p] - arete[q - 1] - arete[q];
    }
    long long differenceInversion64(int lo, int hi) const {
        long long difference = (long long)d(s[lo - 1], s[hi]) + d(s[lo], s[hi + 1]) - arete[lo - 1] - arete[hi];
        for (int k = lo; k < hi; ++k) difference += d(s[k + 1], s[k]) - arete[k];
        return difference;
    }
#endif
};

// The search from the construction of its state on: true when it ran to its
// end without accepting a move.
bool rechercher(const Instance& instance, SolutionTSP& tour, bool evaluer) {
    Recherche recherche(instance, tour, evaluer);
    do {
        recherche.phaseAleatoire();
    } while (!arretDemande() && recherche.parcoursSystematique());
    return !recherche.change && !arretDemande();
}

}  // namespace

bool rechercheLocaleTSP(const Instance& instance, SolutionTSP& tour) {
    if (tour.nbrSommets < 2) return !arretDemande();
    return rechercher(instance, tour, false);
}

bool evaluerEtRechercherTSP(const Instance& instance, SolutionTSP& tour) {
    if (tour.nbrSommets < 2) {
        evaluerSolutionTSP(instance, tour, false);
        return !arretDemande();
    }
    return rechercher(instance, tour, true);
}

// True cost of the tour's current order.
static long long coutOrdre(const Instance& instance, const SolutionTSP& tour) {
    long long total = 0;
    for (int k = 0; k <= tour.nbrSommets; ++k) total += distance(instance, tour.sommets[k], tour.sommets[k + 1]);
    return total;
}

// Single tries on their own, applied in place and undone when refused: the
// same decision as a candidate evaluated from scratch.
bool tenterPermutation(const Instance& instance, int p1, int p2, SolutionTSP& tour) {
    int* s = tour.sommets.data();
    std::swap(s[p1], s[p2]);
    if (coutOrdre(instance, tour) < tour.coutTotal) {
        evaluerSolutionTSP(instance, tour, false);
        return true;
    }
    std::swap(s[p1], s[p2]);
    return false;
}

bool tenterInversion(const Instance& instance, int p1, int p2, SolutionTSP& tour) {
    int lo = minimum(p2, p1), hi = maximum(p1, p2);
    int* s = tour.sommets.data();
    std::reverse(s + lo, s + hi + 1);
    if (coutOrdre(instance, tour) < tour.coutTotal) {
        evaluerSolutionTSP(instance, tour, false);
        return true;
    }
    std::reverse(s + lo, s + hi + 1);
    return false;
}
