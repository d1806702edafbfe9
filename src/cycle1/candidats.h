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

// A candidate evaluated and searched, or, when `preuve` says its order is
// proven, evaluated and only its draws made; `preuve` receives the proof.
inline void rechercherSaufPreuve(const Instance& instance, SolutionTSP& candidat, bool* preuve) {
    if (preuve != nullptr && *preuve) {
        evaluerSolutionTSP(instance, candidat, false);
        rejouerRechercheSansChangement(candidat.nbrSommets);
    } else {
        const bool prouve = evaluerEtRechercherTSP(instance, candidat);
        if (preuve != nullptr) *preuve = prouve;
    }
}

// The rule of both moves between two tours: the candidates, built from tourA
// and tourB, are evaluated and re-optimised by the intra-tour search, and
// replace the tours when their stored costs sum strictly below the tours' (an
// equal total is refused; the sums in 64 bits, as two tour costs may pass 32
// bits together) and, with a duration limit, both keep within it; `acceptes`
// counts the replacements. The limit is judged on the re-optimised candidates,
// which are what would replace the tours (the search only shortens a tour, so
// it can bring a candidate back within the limit), and only once the costs
// would keep them: a refused try never reads it.
//
// `preuveA` and `preuveB`, when given, say whether that candidate's order is
// already known to be one that the search leaves unchanged (rechercheLocaleTSP
// returned true for it): its search then only makes its draws. Each receives
// what its search proves. The caller keeps a proof for one order only.
inline bool garderSiMoinsCher(const Instance& instance, SolutionTSP& tourA, SolutionTSP& tourB, SolutionTSP& candidatA,
                              SolutionTSP& candidatB, std::uint64_t& acceptes, bool* preuveA = nullptr,
                              bool* preuveB = nullptr) {
    rechercherSaufPreuve(instance, candidatA, preuveA);
    rechercherSaufPreuve(instance, candidatB, preuveB);
    if (std::int64_t{candidatA.coutTotal} + candidatB.coutTotal >= std::int64_t{tourA.coutTotal} + tourB.coutTotal)
        return false;
    if (!tourneeDansLaLimite(instance, candidatA) || !tourneeDansLaLimite(instance, candidatB)) return false;
    copierTournee(tourA, candidatA);
    copierTournee(tourB, candidatB);
    ++acceptes;
    return true;
}
