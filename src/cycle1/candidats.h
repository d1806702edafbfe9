// The candidate tours of the exchange and relocation tries (tamponCandidat, in
// the run's state) and how an accepted candidate goes back into its tour.
#pragma once

#include <algorithm>
#include <cstdint>

#include "model/execution.h"
#include "model/model.h"
#include "tsp/tsp.h"

// Copies a candidate back into the tour it came from: its name is already the
// tour's, and only the tour's own entries (depots included) carry meaning.
inline void copierTournee(SolutionTSP& destination, const SolutionTSP& source) {
    destination.coutTotal = source.coutTotal;
    destination.quantiteCollectee = source.quantiteCollectee;
    destination.nbrSommets = source.nbrSommets;
    std::copy_n(source.sommets.begin(), source.nbrSommets + 2, destination.sommets.begin());
}

// The rule of both moves between two tours: the candidates, built from tourA
// and tourB, are evaluated and re-optimised by the intra-tour search, and
// replace the tours when their stored costs sum strictly below the tours' (an
// equal total is refused; the sums in 64 bits, as two tour costs may pass 32
// bits together); `acceptes` counts the replacements.
//
// `preuveA`, when given, says whether candidatA's order is already known to be
// one that the search leaves unchanged (rechercheLocaleTSP returned true for
// it): its search then only makes its draws. It receives what this search
// proves. The caller keeps it for one order of candidatA only.
inline bool garderSiMoinsCher(const Instance& instance, SolutionTSP& tourA, SolutionTSP& tourB, SolutionTSP& candidatA,
                              SolutionTSP& candidatB, std::uint64_t& acceptes, bool* preuveA = nullptr) {
    if (preuveA != nullptr && *preuveA) {
        evaluerSolutionTSP(instance, candidatA, false);
        rejouerRechercheSansChangement(candidatA.nbrSommets);
    } else {
        const bool prouve = evaluerEtRechercherTSP(instance, candidatA);
        if (preuveA != nullptr) *preuveA = prouve;
    }
    evaluerEtRechercherTSP(instance, candidatB);
    if (std::int64_t{candidatA.coutTotal} + candidatB.coutTotal >= std::int64_t{tourA.coutTotal} + tourB.coutTotal)
        return false;
    copierTournee(tourA, candidatA);
    copierTournee(tourB, candidatB);
    ++acceptes;
    return true;
}
