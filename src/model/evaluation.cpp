/*
 * Recomputes a tour's length and load from the instance, and totals the tours of a solution. Only
 * a verbose solution evaluation recomputes its tours; otherwise their stored totals are added as
 * they stand, so they must be current beforehand.
 */
#include <iostream>

#include "model/execution.h"
#include "model/model.h"

void evaluerSolutionTSP(const Instance& instance, SolutionTSP& tour, bool afficher) {
    const int* s = tour.sommets.data();
    int cout = 0;
    int quantite = 0;
    // Reads nbrSommets + 2 entries: three customers give four edges, the last one back to the
    // closing depot entry.
    for (int i = 0; i <= tour.nbrSommets; ++i) {
        cout += distance(instance, s[i], s[i + 1]);
        quantite += instance.quantites[s[i]];
    }
    tour.coutTotal = cout;
    tour.quantiteCollectee = quantite;
    if (afficher) afficherSolutionTSP(tour);
}

void evaluerSolutionVRP(const Instance& instance, SolutionVRP& solution, bool verbeux) {
    solution.coutTotal = 0;
    solution.quantiteCollectee = 0;
    if (verbeux) rapport() << "!! " << solution.nom << " !!\n----------------------------------\n";
    for (int t = 0; t < solution.nbrTournees; ++t) {
        SolutionTSP& tour = solution.tournees[t];
        if (verbeux) evaluerSolutionTSP(instance, tour, true);
        solution.coutTotal += tour.coutTotal;
        solution.quantiteCollectee += tour.quantiteCollectee;
    }
    if (verbeux) {
        rapport() << "----------------------------------\n";
        afficherSolutionVRP(solution);
    }
}
