// Tour fusion: tours sorted by load, from the two lightest upward, each tour
// appended to its predecessor while the vehicle carries both loads.
#include <algorithm>

#include "cycle1/cycle1.h"

namespace {

// Customers of `absorbee` appended before the closing depot of `absorbante`:
// absorbante's closing depot is overwritten by absorbee's first customer, and
// absorbee's closing depot closes the merged tour.
void absorber(const Instance& instance, SolutionTSP& absorbante, SolutionTSP& absorbee) {
    const int n = absorbante.nbrSommets;
    std::copy_n(absorbee.sommets.begin() + 1, absorbee.nbrSommets + 1, absorbante.sommets.begin() + n + 1);
    absorbante.quantiteCollectee += absorbee.quantiteCollectee;
    absorbante.nbrSommets += absorbee.nbrSommets;
    evaluerSolutionTSP(instance, absorbante, false);
    // An absorbed tour is marked by its load alone; the final sort moves it out.
    absorbee.quantiteCollectee = 0;
}

// The merged tour, closing depot included, must fit the absorbing tour's
// storage. Tours of one solution share no customer, so this holds for every
// valid instance; it only refuses what would write past the array.
bool tientDansLeTableau(const SolutionTSP& absorbante, const SolutionTSP& absorbee) {
    return static_cast<std::size_t>(absorbante.nbrSommets) + absorbee.nbrSommets + 2 <= absorbante.sommets.size();
}

}  // namespace

bool fusionTournees(const Instance& instance, SolutionVRP& solution) {
    bool fusion = false;
    trierTourneesParQuantite(solution);
    const int ancienNbrTournees = solution.nbrTournees;
    int nbrVivantes = ancienNbrTournees;
    // Downward, so that a tour that has just absorbed its successor is tested
    // against its own predecessor with its new load: merges chain in one pass.
    for (int d = ancienNbrTournees - 1; d >= 1; --d) {
        SolutionTSP& absorbee = solution.tournees[d];
        SolutionTSP& absorbante = solution.tournees[d - 1];
        if (absorbee.quantiteCollectee + absorbante.quantiteCollectee > instance.capacityVehicle) continue;
        if (!tientDansLeTableau(absorbante, absorbee)) continue;
        fusion = true;
        absorber(instance, absorbante, absorbee);
        --nbrVivantes;
    }
    trierTourneesParQuantite(solution);  // over the old count: the absorbed tours, at load 0, go last
    solution.nbrTournees = nbrVivantes;
    evaluerSolutionVRP(instance, solution, false);
    return fusion;
}
