// The candidate tours of the exchange and relocation tries (tamponCandidat, in
// the run's state) and how an accepted candidate goes back into its tour.
#pragma once

#include <algorithm>

#include "model/execution.h"
#include "model/model.h"

// Copies a candidate back into the tour it came from: its name is already the
// tour's, and only the tour's own entries (depots included) carry meaning.
inline void copierTournee(SolutionTSP& destination, const SolutionTSP& source) {
    destination.coutTotal = source.coutTotal;
    destination.quantiteCollectee = source.quantiteCollectee;
    destination.nbrSommets = source.nbrSommets;
    std::copy_n(source.sommets.begin(), source.nbrSommets + 2, destination.sommets.begin());
}
