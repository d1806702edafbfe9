// Inter-tour exchange: customer pA of tour A swapped with customer pB of tour
// B, both tours re-optimised, kept when their summed cost drops strictly.
#include <algorithm>

#include "cycle1/candidats.h"
#include "cycle1/cycle1.h"
#include "model/execution.h"

bool tenterEchangeInterTournees(const Instance& instance, SolutionTSP& tourA, SolutionTSP& tourB, int pA, int pB) {
    const int a = tourA.sommets[pA];
    const int b = tourB.sommets[pB];
    // Capacity before any work.
    if (!echangeTientLaCapacite(instance, tourA.quantiteCollectee, a, tourB.quantiteCollectee, b)) return false;
    ++statistiques.echangesEssayes;

    SolutionTSP& candidat1 = tamponCandidat(0);
    SolutionTSP& candidat2 = tamponCandidat(1);
    copierTournee(candidat1, tourA);
    copierTournee(candidat2, tourB);
    candidat1.sommets[pA] = b;
    candidat2.sommets[pB] = a;
    return garderSiMoinsCher(instance, tourA, tourB, candidat1, candidat2, statistiques.echangesAcceptes);
}

namespace {

// Random pairs of positions in two different tours until total + 1 attempts
// in a row are rejected. A tour without customers has no position to draw:
// an attempt on one counts as rejected once its two tours are drawn.
void phaseAleatoireEchange(const Instance& instance, SolutionVRP& solution, int total) {
    const int nbrTournees = solution.nbrTournees;
    int echecs = 0;
    while (echecs <= total && !arretDemande()) {
        ++echecs;
        int t1 = 0, t2 = 0;
        while (t1 == t2) {
            t1 = tirageModulo(nbrTournees);
            t2 = tirageModulo(nbrTournees);
        }
        SolutionTSP& tour1 = solution.tournees[t1];
        SolutionTSP& tour2 = solution.tournees[t2];
        if (tour1.nbrSommets == 0 || tour2.nbrSommets == 0) continue;
        const int pA = tirageModulo(tour1.nbrSommets) + 1;
        const int pB = tirageModulo(tour2.nbrSommets) + 1;
        if (tenterEchangeInterTournees(instance, tour1, tour2, pA, pB)) echecs = 0;
    }
}

// First improvement over (tour j, position k, tour l > j, position m).
bool parcoursEchange(const Instance& instance, SolutionVRP& solution) {
    const int nbrTournees = solution.nbrTournees;
    for (int j = 0; j < nbrTournees - 1 && !arretDemande(); ++j)
        for (int k = 1; k <= solution.tournees[j].nbrSommets; ++k)
            for (int l = j + 1; l < nbrTournees; ++l)
                for (int m = 1; m <= solution.tournees[l].nbrSommets; ++m)
                    if (tenterEchangeInterTournees(instance, solution.tournees[j], solution.tournees[l], k, m))
                        return true;
    return false;
}

}  // namespace

void optiInterVRP(const Instance& instance, SolutionVRP& solution) {
    int total = 0;
    for (int t = 0; t < solution.nbrTournees; ++t) total += solution.tournees[t].nbrSommets;
    if (solution.nbrTournees >= 2) {
        do {
            phaseAleatoireEchange(instance, solution, total);
        } while (!arretDemande() && parcoursEchange(instance, solution));
    }
    evaluerSolutionVRP(instance, solution, false);
}
