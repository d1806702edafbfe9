// Candidate tours of the exchange and relocation tries: buffers made once per
// thread, so that a try allocates nothing and a refused try touches only them.
#pragma once

#include <algorithm>

#include "model/model.h"

inline SolutionTSP& tamponCandidat(int numero) {
    static thread_local SolutionTSP tampons[2];
    SolutionTSP& t = tampons[numero];
    if (t.sommets.empty()) creerSolutionTSP(t);
    return t;
}

// Copies a candidate back into the tour it came from: its name is already the
// tour's, and only the tour's own entries (depots included) carry meaning.
inline void copierTournee(SolutionTSP& destination, const SolutionTSP& source) {
    destination.coutTotal = source.coutTotal;
    destination.quantiteCollectee = source.quantiteCollectee;
    destination.nbrSommets = source.nbrSommets;
    std::copy_n(source.sommets.begin(), source.nbrSommets + 2, destination.sommets.begin());
}
