// Intra-tour local search by permutation (swap of two positions) and inversion
// (reversal of the stretch between two positions).
//
// A try never builds its candidate: its cost is the true cost of the current
// order plus the move's cost difference, and it is compared, as a candidate's
// full re-evaluation would be, with the tour's stored coutTotal. Reversals read
// prefix sums of the forward and backward edge costs, so the difference is O(1)
// on an asymmetric matrix as well; the sums are refreshed only after an accepted
// move, from its first changed position on.
#include <algorithm>

#include "model/controle.h"
#include "model/execution.h"
#include "tsp/tsp.h"

namespace {

using Cout = long long;

struct Recherche {
    const Instance& instance;
    SolutionTSP& tour;
    const int* D;  // distance rows, D[a * dim + b]
    int dim;
    int* s;     // the tour's vertices, positions 0..n+1
    int n;      // customers
    Cout cout;  // true cost of the current order
    // What a candidate must gain at least, strictly: its true cost is compared
    // with the stored cost, which equals the true one after the first accepted move.
    Cout limite;
    int quantite = -1;  // the tour's quantity, computed at the first accepted move
    // The run's buffers (model/execution.h), with room for the tour's n + 2 entries.
    TamponsRecherche& tampons = tamponsRecherche(n + 2);
    int* arete = tampons.aretes.data();  // arete[k]: cost of the edge from position k to k+1
    Cout* avant = tampons.avant.data();  // avant[k]: cost of the edges before position k, forward
    Cout* ecart = tampons.ecart.data();  // ecart[k]: the same edges travelled backward, minus avant[k]

    Recherche(const Instance& inst, SolutionTSP& t)
        : instance(inst), tour(t), D(inst.distances.data()), dim(inst.dimension), s(t.sommets.data()), n(t.nbrSommets) {
        avant[0] = 0;
        ecart[0] = 0;
        rafraichirDepuis(0);
        cout = avant[n + 1];
        limite = Cout{t.coutTotal} - cout;
    }

    int d(int a, int b) const { return D[a * dim + b]; }

    // Edge costs and prefix sums from position `debut` on (those before are unchanged).
    void rafraichirDepuis(int debut) {
        for (int k = debut; k <= n; ++k) {
            arete[k] = d(s[k], s[k + 1]);
            avant[k + 1] = avant[k] + arete[k];
            ecart[k + 1] = ecart[k] + d(s[k + 1], s[k]) - arete[k];
        }
    }

    // Swap of positions p < q. Edges (p-1,p), (p,p+1), (q-1,q), (q,q+1) become
    // (p-1,q), (q,p+1), (q-1,p), (p,q+1); for q = p+1 the middle edge turns round.
    Cout differencePermutation(int p, int q) const {
        int a = s[p - 1], x = s[p], b = s[p + 1];
        int c = s[q - 1], y = s[q], e = s[q + 1];
        if (q == p + 1) return Cout{d(a, y)} + d(y, x) + d(x, e) - arete[p - 1] - arete[p] - arete[q];
        return Cout{d(a, y)} + d(y, b) + d(c, x) + d(x, e) - arete[p - 1] - arete[p] - arete[q - 1] - arete[q];
    }

    // Reversal of positions lo < hi: (lo-1,lo) and (hi,hi+1) become (lo-1,hi) and
    // (lo,hi+1), and the edges between lo and hi are travelled backward.
    Cout differenceInversion(int lo, int hi) const {
        return Cout{d(s[lo - 1], s[hi])} + d(s[lo], s[hi + 1]) - arete[lo - 1] - arete[hi] + (ecart[hi] - ecart[lo]);
    }

    void accepter(Cout difference, int premierePositionChangee) {
        cout += difference;
        rafraichirDepuis(premierePositionChangee - 1);
        tour.coutTotal = static_cast<int>(cout);
        limite = 0;
        if (quantite < 0) {
            quantite = 0;
            for (int i = 0; i <= n; ++i) quantite += instance.quantites[s[i]];
        }
        tour.quantiteCollectee = quantite;
    }

    void appliquerPermutation(int p, int q, Cout difference) {
        ++statistiques.permutationsAcceptees;
        std::swap(s[p], s[q]);
        accepter(difference, p);
    }

    void appliquerInversion(int lo, int hi, Cout difference) {
        ++statistiques.inversionsAcceptees;
        std::reverse(s + lo, s + hi + 1);
        accepter(difference, lo);
    }

    // The permutation first; the inversion of the same pair only if it fails.
    // For adjacent positions the inversion is the swap that has just failed.
    bool tenterPaire(int p1, int p2) {
        int lo = minimum(p2, p1), hi = maximum(p1, p2);
        Cout difference = differencePermutation(lo, hi);
        ++statistiques.permutationsEssayees;
        if (difference < limite) {
            appliquerPermutation(lo, hi, difference);
            return true;
        }
        if (hi - lo < 2) return false;
        ++statistiques.inversionsEssayees;
        difference = differenceInversion(lo, hi);
        if (difference < limite) {
            appliquerInversion(lo, hi, difference);
            return true;
        }
        return false;
    }

    void phaseAleatoire() {
        const Modulo modulo(n);
        int echecs = 0;
        while (echecs <= n && !arretDemande()) {
            int p1, p2;
            do {
                p1 = modulo(tirage()) + 1;
                p2 = modulo(tirage()) + 1;
            } while (p1 == p2);
            bool succes = tenterPaire(p1, p2);
            ++echecs;
            if (succes) echecs = 0;
        }
    }

    // The scan counts its tries once per row rather than once per pair.
    static void compterEssais(int permutations, int inversions) {
        statistiques.permutationsEssayees += static_cast<std::uint64_t>(permutations);
        statistiques.inversionsEssayees += static_cast<std::uint64_t>(inversions);
    }

    // First improvement over the pairs (i, j), i < j, in lexicographic order;
    // for each i the terms that do not depend on j are taken out of the loop:
    // the differences are those of differencePermutation and differenceInversion
    // plus the row's constant (checked in the builds with VRP_CONTROLES).
    bool parcoursSystematique() {
        for (int i = 1; i < n && !arretDemande(); ++i) {
            if (tenterPaire(i, i + 1)) return true;
            int a = s[i - 1], x = s[i], b = s[i + 1];
            const int* Da = D + a * dim;
            const int* Dx = D + x * dim;
            Cout limitePermutation = limite + arete[i - 1] + arete[i];
            Cout limiteInversion = limite + arete[i - 1] + ecart[i];
            for (int j = i + 2; j <= n; ++j) {
                int c = s[j - 1], y = s[j], e = s[j + 1];
                Cout permutation = Cout{Da[y]} + D[y * dim + b] + D[c * dim + x] + Dx[e] - arete[j - 1] - arete[j];
                CONTROLE(permutation - arete[i - 1] - arete[i] == differencePermutation(i, j));
                if (permutation < limitePermutation) {
                    compterEssais(j - i - 1, j - i - 2);
                    appliquerPermutation(i, j, permutation - arete[i - 1] - arete[i]);
                    return true;
                }
                Cout inversion = Cout{Da[y]} + Dx[e] - arete[j] + ecart[j];
                CONTROLE(inversion - arete[i - 1] - ecart[i] == differenceInversion(i, j));
                if (inversion < limiteInversion) {
                    compterEssais(j - i - 1, j - i - 1);
                    appliquerInversion(i, j, inversion - arete[i - 1] - ecart[i]);
                    return true;
                }
            }
            compterEssais(n - i - 1, n - i - 1);
        }
        return false;
    }
};

}  // namespace

void rechercheLocaleTSP(const Instance& instance, SolutionTSP& tour) {
    if (tour.nbrSommets < 2) return;
    Recherche recherche(instance, tour);
    do {
        recherche.phaseAleatoire();
    } while (!arretDemande() && recherche.parcoursSystematique());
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
