// The kernel entry points of the solver defined by their plain versions:
// vrp-simple is linked with this file in place of the kernel files
// (vrp_noyaux in CMakeLists.txt), and nothing else changes.
#include "cycle1/cycle1.h"
#include "cycle2/cycle2.h"
#include "simple/simple.h"
#include "tsp/paires_aleatoires.h"
#include "tsp/tsp.h"
#include "vrp/vrp.h"

// ---- src/tsp/recherche_locale.cpp ---------------------------------------------------
bool tenterPermutation(const Instance& instance, int p1, int p2, SolutionTSP& tour) {
    // The simple:: prefix is essential in these forwarders: without it the call would resolve to
    // the function itself and recurse without end.
    return simple::tenterPermutation(instance, p1, p2, tour);
}
bool tenterInversion(const Instance& instance, int p1, int p2, SolutionTSP& tour) {
    return simple::tenterInversion(instance, p1, p2, tour);
}
// The plain search proves nothing: its callers never skip a search.
bool rechercheLocaleTSP(const Instance& instance, SolutionTSP& tour) {
    simple::rechercheLocaleTSP(instance, tour);
    return false;
}
bool evaluerEtRechercherTSP(const Instance& instance, SolutionTSP& tour) {
    // The search accepts a try by comparing it with the stored cost, so the tour must be evaluated
    // first. The caller need only have set its vertices and their number.
    evaluerSolutionTSP(instance, tour, false);
    simple::rechercheLocaleTSP(instance, tour);
    return false;
}
// The plain search has no vector path.
CheminRecherche cheminRecherche() { return CheminRecherche::scalaire; }
// The path argument is ignored, so the draws are handled by the same call whatever path is passed.
int passerSelonChemin(CheminRecherche, PairesAleatoires& tirees, int nbr) { return tirees.passer(nbr); }

// ---- src/tsp/cheapest_insertion.cpp -----------------------------------------------------
void construireTSPcheapestInsertion(const Instance& instance, SolutionTSP& tour) {
    // The definition in src/tsp/cheapest_insertion.cpp has this same signature, so only one of the
    // two can be linked into a program.
    simple::construireTSPcheapestInsertion(instance, tour);
}

// ---- src/vrp/construction_directe.cpp ---------------------------------------------------
void construireVRPsommetsLointainsPuisCheapestInsertion(const Instance& instance, SolutionVRP& solution) {
    simple::construireVRPsommetsLointainsPuisCheapestInsertion(instance, solution);
}

// ---- src/cycle1/echange.cpp ---------------------------------------------------------------
bool tenterEchangeInterTournees(const Instance& instance, SolutionTSP& tourA, SolutionTSP& tourB, int pA, int pB) {
    // On true both tours have been replaced by their improved versions; on false both are
    // unchanged.
    return simple::tenterEchangeInterTournees(instance, tourA, tourB, pA, pB);
}
void optiInterVRP(const Instance& instance, SolutionVRP& solution) { simple::optiInterVRP(instance, solution); }

// ---- src/cycle1/deplacement.cpp -------------------------------------------------------------
bool tenterDeplacementIntraTournee(const Instance& instance, SolutionTSP& tour, int source, int destination) {
    // Both positions lie between 1 and nbrSommets and should differ; destination is where the
    // customer stands after the move.
    return simple::tenterDeplacementIntraTournee(instance, tour, source, destination);
}
bool tenterDeplacementInterTournees(const Instance& instance, SolutionTSP& tourSource, SolutionTSP& tourDestination,
                                    int source, int destination) {
    // Here destination may reach nbrSommets + 1 of the receiving tour. False covers a lack of
    // capacity or room as well as a move that does not pay.
    return simple::tenterDeplacementInterTournees(instance, tourSource, tourDestination, source, destination);
}
void optiDeplacementVRP(const Instance& instance, SolutionVRP& solution) {
    simple::optiDeplacementVRP(instance, solution);
}
void rechercheLocaleDeplacementTSP(const Instance& instance, SolutionTSP& tour) {
    simple::rechercheLocaleDeplacementTSP(instance, tour);
}

// ---- src/cycle2/regression.cpp ----------------------------------------------------------------
void tirerSommets(const Instance& instance, const SolutionVRP& solution, int& tirageTournee1, int& tirageTournee2,
                  int& tirageIndiceSommetTournee1, int& tirageIndiceSommetTournee2) {
    // When no exchange is possible all four outputs are -1, so a caller must test them before
    // using them as indices.
    simple::tirerSommets(instance, solution, tirageTournee1, tirageTournee2, tirageIndiceSommetTournee1,
                         tirageIndiceSommetTournee2);
}
void regressionAleatoire(const Instance& instance, SolutionVRP& solution) {
    // Returns with the solution untouched when no customer can be relocated, for instance with a
    // single tour of one customer. Otherwise the result may cost more than before, as no cost
    // comparison is made.
    simple::regressionAleatoire(instance, solution);
}
