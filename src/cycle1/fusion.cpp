// Tour fusion: tours sorted by load, from the two lightest upward, each tour
// appended to its predecessor while the vehicle carries both loads and, with a
// duration limit, the merged tour keeps within it.
#include <algorithm>
#include <cstdint>

#include "cycle1/cycle1.h"

namespace {

// The load that marks an absorbed tour for the final sort, which moves it out.
// Without a duration limit every tour of load 0 is absorbed (its predecessor
// can always take it), so 0 marks it. With one a tour of load 0 (of customers
// of no quantity) may stay: the mark is then below every load, and becomes 0
// once the tour is out.
int marqueAbsorbee(const Instance& instance) { return instance.durees.limitee ? -1 : 0; }

// Customers of `absorbee` appended before the closing depot of `absorbante`:
// absorbante's closing depot is overwritten by absorbee's first customer, and
// absorbee's closing depot closes the merged tour.
void absorber(const Instance& instance, SolutionTSP& absorbante, SolutionTSP& absorbee) {
    const int n = absorbante.nbrSommets;
    std::copy_n(absorbee.sommets.begin() + 1, absorbee.nbrSommets + 1, absorbante.sommets.begin() + n + 1);
    absorbante.quantiteCollectee += absorbee.quantiteCollectee;
    absorbante.nbrSommets += absorbee.nbrSommets;
    evaluerSolutionTSP(instance, absorbante, false);
    // An absorbed tour is marked by its load alone.
    absorbee.quantiteCollectee = marqueAbsorbee(instance);
}

// The merged tour, closing depot included, must fit the absorbing tour's
// storage. Tours of one solution share no customer, so this holds for every
// valid instance; it only refuses what would write past the array.
bool tientDansLeTableau(const SolutionTSP& absorbante, const SolutionTSP& absorbee) {
    return static_cast<std::size_t>(absorbante.nbrSommets) + absorbee.nbrSommets + 2 <= absorbante.sommets.size();
}

// With a duration limit, the merged tour must keep within it: both tours'
// durations, the absorbing tour's return to the depot and the absorbed tour's
// way out of it replaced by the link between them.
bool fusionTientLaDuree(const Instance& instance, const SolutionTSP& absorbante, const SolutionTSP& absorbee) {
    if (!instance.durees.limitee) return true;
    if (absorbee.nbrSommets == 0) return tourneeDansLaLimite(instance, absorbante);
    if (absorbante.nbrSommets == 0) return tourneeDansLaLimite(instance, absorbee);
    const int dernier = absorbante.sommets[absorbante.nbrSommets];
    const int premier = absorbee.sommets[1];
    const std::int64_t longueur = std::int64_t{absorbante.coutTotal} + absorbee.coutTotal -
                                  distance(instance, dernier, 0) - distance(instance, 0, premier) +
                                  distance(instance, dernier, premier);
    return dureeDansLaLimite(instance, longueur,
                             serviceTournee(instance, absorbante) + serviceTournee(instance, absorbee));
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
        if (!fusionTientLaDuree(instance, absorbante, absorbee)) continue;
        fusion = true;
        absorber(instance, absorbante, absorbee);
        --nbrVivantes;
    }
    trierTourneesParQuantite(solution);  // over the old count: the absorbed tours, at their mark, go last
    for (int t = nbrVivantes; t < ancienNbrTournees; ++t) solution.tournees[t].quantiteCollectee = 0;
    solution.nbrTournees = nbrVivantes;
    evaluerSolutionVRP(instance, solution, false);
    return fusion;
}
