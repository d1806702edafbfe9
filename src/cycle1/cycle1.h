// First optimisation cycle: tour fusion, inter-tour exchange, relocation and
// the cycle with its stage.
#pragma once

#include "model/model.h"
#include "model/parametres.h"

// Customer a, leaving a tour of load quantiteA, exchanged with customer b,
// leaving a tour of load quantiteB (the same tour or not): both tours must stay
// within the capacity, and may become exactly full.
inline bool echangeTientLaCapacite(const Instance& instance, int quantiteA, int a, int quantiteB, int b) {
    const int c = instance.capacityVehicle;
    const int* q = instance.quantites.data();
    return c - (quantiteA - q[a]) - q[b] >= 0 && c - (quantiteB - q[b]) - q[a] >= 0;
}

// Appends tours to their predecessor (sorted by load) while both loads fit.
bool fusionTournees(const Instance& instance, SolutionVRP& solution);

// Exchange of customer pA of tour A with customer pB of tour B, kept when both
// re-optimised tours cost strictly less together.
bool tenterEchangeInterTournees(const Instance& instance, SolutionTSP& tourA, SolutionTSP& tourB, int pA, int pB);
void optiInterVRP(const Instance& instance, SolutionVRP& solution);

// Relocation of the customer at `source` to `destination` within one tour, or
// from tour S into tour D (destination 1..D.nbrSommets + 1).
bool tenterDeplacementIntraTournee(const Instance& instance, SolutionTSP& tour, int source, int destination);
bool tenterDeplacementInterTournees(const Instance& instance, SolutionTSP& tourSource, SolutionTSP& tourDestination,
                                    int source, int destination);
void optiDeplacementVRP(const Instance& instance, SolutionVRP& solution);
// Detour filter of that search: the customer between p and s is tried when
// d(p,v) + d(v,s), taken in single precision, exceeds 1.4 * d(p,s) in double.
inline bool estDetourCandidat(int distancePV, int distanceVS, int distancePS) {
    return static_cast<double>(static_cast<float>(distancePV + distanceVS)) > 1.4 * static_cast<double>(distancePS);
}
// Relocation local search on a giant tour, with the 1.4 detour filter.
void rechercheLocaleDeplacementTSP(const Instance& instance, SolutionTSP& tour);

// One run of the cycle on a working copy of `entree`; `sortie` has room for
// entree.nbrSolutions and receives the results and the grown name.
void premierCycleOptimisation(const Instance& instance, const ContenantSolutionsVRP& entree,
                              ContenantSolutionsVRP& sortie);
// The stage: NBRPREMIERCYCLE runs saved by index into `sauvegarde` (created
// here), sorted, cut to NBRSOLUTIONSVRPPOURDEUXIEMECYCLE.
void executerPremierCycle(const Instance& instance, const Parametres& parametres,
                          const ContenantSolutionsVRP& solutionsPour1erCycle, ContenantSolutionsVRP& sauvegarde);
