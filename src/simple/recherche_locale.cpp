// The intra-tour local search written straight from its description: every
// try copies the tour, applies the move, re-evaluates the copy from scratch and
// keeps it when its cost is strictly below the tour's stored cost.
#include "model/execution.h"
#include "simple/simple.h"

namespace {

// One pair: the permutation, then the inversion of the same pair if it fails.
// Counted as the fast search counts: the inversion of two adjacent positions is
// the swap just refused, so it is tried but not counted (and cannot succeed).
bool tenterPaire(const Instance& instance, int p1, int p2, SolutionTSP& tour) {
    ++statistiques.permutationsEssayees;
    if (simple::tenterPermutation(instance, p1, p2, tour)) {
        ++statistiques.permutationsAcceptees;
        return true;
    }
    if (maximum(p1, p2) - minimum(p1, p2) >= 2) ++statistiques.inversionsEssayees;
    if (!simple::tenterInversion(instance, p1, p2, tour)) return false;
    ++statistiques.inversionsAcceptees;
    return true;
}

}  // namespace

namespace simple {

bool tenterPermutation(const Instance& instance, int p1, int p2, SolutionTSP& tour) {
    SolutionTSP solutionTSPtemp;
    creerSolutionTSP(solutionTSPtemp);
    solutionTSPtemp.nom = tour.nom;
    solutionTSPtemp.coutTotal = tour.coutTotal;
    solutionTSPtemp.quantiteCollectee = tour.quantiteCollectee;
    solutionTSPtemp.nbrSommets = tour.nbrSommets;
    solutionTSPtemp.sommets = tour.sommets;
    echangerPositions(solutionTSPtemp, p1, p2);
    evaluerSolutionTSP(instance, solutionTSPtemp, false);
    bool ameliore = solutionTSPtemp.coutTotal < tour.coutTotal;
    if (ameliore) tour = solutionTSPtemp;
    libererSolutionTSP(solutionTSPtemp);
    return ameliore;
}

bool tenterInversion(const Instance& instance, int p1, int p2, SolutionTSP& tour) {
    SolutionTSP solutionTSPtemp = tour;
    int lo = minimum(p2, p1);
    int hi = maximum(p1, p2);
    for (int k = lo; k <= hi; ++k) solutionTSPtemp.sommets[hi + lo - k] = tour.sommets[k];
    evaluerSolutionTSP(instance, solutionTSPtemp, false);
    bool ameliore = solutionTSPtemp.coutTotal < tour.coutTotal;
    if (ameliore) tour = solutionTSPtemp;
    return ameliore;
}

void rechercheLocaleTSP(const Instance& instance, SolutionTSP& tour) {
    int n = tour.nbrSommets;
    if (n < 2) return;
    bool continuer = true;
    while (continuer) {
        int echecs = 0;
        while (echecs <= n && !arretDemande()) {
            int p1 = 0, p2 = 0;
            do {
                p1 = tirage() % n + 1;
                p2 = tirage() % n + 1;
            } while (p1 == p2);
            bool succes = tenterPaire(instance, p1, p2, tour);
            ++echecs;
            if (succes) echecs = 0;
        }
        continuer = false;
        for (int i = 1; i < n && !continuer && !arretDemande(); ++i)
            for (int j = i + 1; j <= n && !continuer; ++j)
                if (tenterPaire(instance, i, j, tour)) continuer = true;
    }
}

}  // namespace simple
