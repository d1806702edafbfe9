// Inter-tour exchange: customer pA of tour A swapped with customer pB of tour
// B, both tours re-optimised, kept when their summed cost drops strictly.
#include <algorithm>
#include <cstdint>

#include "cycle1/candidats.h"
#include "cycle1/cycle1.h"
#include "model/execution.h"
#include "tsp/tsp.h"
#ifdef VRP_PLAIN_KERNELS
#include "reference/cycle1_simple.h"
#endif

#ifdef VRP_PLAIN_KERNELS
// The plain try, for comparison with the fast one.
bool tenterEchangeInterTournees(const Instance& instance, SolutionTSP& tourA, SolutionTSP& tourB, int pA, int pB) {
    return simple::tenterEchangeInterTournees(instance, tourA, tourB, pA, pB);
}
#else

bool tenterEchangeInterTournees(const Instance& instance, SolutionTSP& tourA, SolutionTSP& tourB, int pA, int pB) {
    const int a = tourA.sommets[pA];
    const int b = tourB.sommets[pB];
    const int* q = instance.quantites.data();
    // Capacity before any work; a tour may become exactly full.
    const int margeA = instance.capacityVehicle - (tourA.quantiteCollectee - q[a]) - q[b];
    const int margeB = instance.capacityVehicle - (tourB.quantiteCollectee - q[b]) - q[a];
    if (margeA < 0 || margeB < 0) return false;
    ++statistiques.echangesEssayes;

    SolutionTSP& candidat1 = tamponCandidat(0);
    SolutionTSP& candidat2 = tamponCandidat(1);
    copierTournee(candidat1, tourA);
    copierTournee(candidat2, tourB);
    candidat1.sommets[pA] = b;
    candidat2.sommets[pB] = a;
    evaluerSolutionTSP(instance, candidat1, false);
    evaluerSolutionTSP(instance, candidat2, false);
    rechercheLocaleTSP(instance, candidat1);
    rechercheLocaleTSP(instance, candidat2);
    // Stored sums, strictly: an equal total is refused.
    if (std::int64_t{candidat1.coutTotal} + candidat2.coutTotal >= std::int64_t{tourA.coutTotal} + tourB.coutTotal)
        return false;
    copierTournee(tourA, candidat1);
    copierTournee(tourB, candidat2);
    ++statistiques.echangesAcceptes;
    return true;
}

#endif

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
            t1 = tirage() % nbrTournees;
            t2 = tirage() % nbrTournees;
        }
        SolutionTSP& tour1 = solution.tournees[t1];
        SolutionTSP& tour2 = solution.tournees[t2];
        if (tour1.nbrSommets == 0 || tour2.nbrSommets == 0) continue;
        const int pA = tirage() % tour1.nbrSommets + 1;
        const int pB = tirage() % tour2.nbrSommets + 1;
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
