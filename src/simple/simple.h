// The plain versions of the solver's kernels, under the names of the fast ones:
// each try copies its candidate, applies the move with its literal loops,
// re-evaluates the copy from scratch and compares. They make the same draws,
// take the same decisions and count the same tries in `statistiques` as the
// fast versions, which the tests check against them; the executable
// vrp-simple runs them in place of the fast ones (src/simple/renvois.cpp).
// They state each rule on their own, apart from the fast code's shared
// helpers, so that a fault in one of those shows as a difference.
#pragma once

#include "model/model.h"

namespace simple {

// A tour's duration, its length and its customers' service times recomputed
// from the instance, within the limit; true without one.
inline bool dansLaLimite(const Instance& instance, const SolutionTSP& tour) {
    if (!instance.durees.limitee) return true;
    long long duree = 0;
    for (int i = 0; i <= tour.nbrSommets; ++i) duree += distance(instance, tour.sommets[i], tour.sommets[i + 1]);
    if (!instance.durees.service.empty())
        for (int i = 1; i <= tour.nbrSommets; ++i) duree += instance.durees.service[tour.sommets[i]];
    return duree <= instance.durees.limiteUnites;
}

// ---- Giant tours ----------------------------------------------------------------
bool tenterPermutation(const Instance& instance, int p1, int p2, SolutionTSP& tour);
bool tenterInversion(const Instance& instance, int p1, int p2, SolutionTSP& tour);
void rechercheLocaleTSP(const Instance& instance, SolutionTSP& tour);
void construireTSPcheapestInsertion(const Instance& instance, SolutionTSP& tour);

// ---- VRP construction --------------------------------------------------------------
void construireVRPsommetsLointainsPuisCheapestInsertion(const Instance& instance, SolutionVRP& solution);

// ---- First optimisation cycle ---------------------------------------------------------
// Customer a (leaving a tour of load quantiteA) exchanged with customer b (leaving
// a tour of load quantiteB): both tours must stay within the capacity.
inline bool echangeTientLaCapacite(const Instance& instance, int quantiteA, int a, int quantiteB, int b) {
    int margeA = instance.capacityVehicle - (quantiteA - instance.quantites[a]) - instance.quantites[b];
    int margeB = instance.capacityVehicle - (quantiteB - instance.quantites[b]) - instance.quantites[a];
    return margeA >= 0 && margeB >= 0;
}
bool tenterEchangeInterTournees(const Instance& instance, SolutionTSP& tourA, SolutionTSP& tourB, int pA, int pB);
void optiInterVRP(const Instance& instance, SolutionVRP& solution);
bool tenterDeplacementIntraTournee(const Instance& instance, SolutionTSP& tour, int source, int destination);
bool tenterDeplacementInterTournees(const Instance& instance, SolutionTSP& tourSource, SolutionTSP& tourDestination,
                                    int source, int destination);
void optiDeplacementVRP(const Instance& instance, SolutionVRP& solution);
void rechercheLocaleDeplacementTSP(const Instance& instance, SolutionTSP& tour);

// ---- Second optimisation cycle ----------------------------------------------------------
void tirerSommets(const Instance& instance, const SolutionVRP& solution, int& tirageTournee1, int& tirageTournee2,
                  int& tirageIndiceSommetTournee1, int& tirageIndiceSommetTournee2);
void regressionAleatoire(const Instance& instance, SolutionVRP& solution);

}  // namespace simple
