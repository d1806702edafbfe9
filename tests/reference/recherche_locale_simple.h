// The intra-tour local search written straight from its description: every
// try copies the tour, applies the move, re-evaluates the copy from scratch and
// keeps it when its cost is strictly below the tour's stored cost. The fast
// search must take exactly the same decisions and make the same draws.
#pragma once

#include "model/execution.h"
#include "model/model.h"

namespace simple {

inline bool tenterPermutation(const Instance& instance, int p1, int p2, SolutionTSP& tour) {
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

inline bool tenterInversion(const Instance& instance, int p1, int p2, SolutionTSP& tour) {
    SolutionTSP solutionTSPtemp = tour;
    int lo = minimum(p2, p1);
    int hi = maximum(p1, p2);
    for (int k = lo; k <= hi; ++k) solutionTSPtemp.sommets[hi + lo - k] = tour.sommets[k];
    evaluerSolutionTSP(instance, solutionTSPtemp, false);
    bool ameliore = solutionTSPtemp.coutTotal < tour.coutTotal;
    if (ameliore) tour = solutionTSPtemp;
    return ameliore;
}

inline void rechercheLocaleTSP(const Instance& instance, SolutionTSP& tour) {
    int n = tour.nbrSommets;
    if (n < 2) return;
    bool continuer = true;
    while (continuer) {
        int echecs = 0;
        while (echecs <= n) {
            int p1 = 0, p2 = 0;
            do {
                p1 = tirage() % n + 1;
                p2 = tirage() % n + 1;
            } while (p1 == p2);
            bool succes = simple::tenterPermutation(instance, p1, p2, tour);
            if (!succes) succes = simple::tenterInversion(instance, p1, p2, tour);
            ++echecs;
            if (succes) echecs = 0;
        }
        continuer = false;
        for (int i = 1; i < n && !continuer; ++i)
            for (int j = i + 1; j <= n && !continuer; ++j)
                if (simple::tenterPermutation(instance, i, j, tour) || simple::tenterInversion(instance, i, j, tour))
                    continuer = true;
    }
}

}  // namespace simple
