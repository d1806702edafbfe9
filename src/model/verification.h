// The feasibility checker, the ground truth of every test and of the
// `verifier` tool: every customer exactly once, every tour from the depot back
// to the depot within the capacity, and every stored or stated figure equal to
// the one recomputed from the instance. It lists every violation, not only the
// first, in French. It checks solutions held in memory and solutions as a
// CVRPLIB solution file gives them (formats/solution_cvrplib.h reads those),
// so that tools can check what a run wrote.
//
// Two conventions of cost meet in those files. A cost written as an integer is
// the length on the instance's own distances (for coordinates, Euclidean
// distances rounded as the file says). A cost written with decimals, as the
// CMT, Golden and Taillard families publish theirs, is the length on the
// unrounded Euclidean distances of the coordinates: it is checked on those,
// within its printing precision.
#pragma once

#include <string>
#include <vector>

#include "model/types.h"

// What the checker found. The instance is taken as valid (validerInstance).
struct Verification {
    std::vector<std::string> violations;  // every violation found, one sentence each, in French
    long long coutRecalcule = 0;          // length of the tours as read, from the instance's distances
    bool nonArrondi = false;              // the stated cost was checked on unrounded Euclidean distances
    double coutRecalculeNonArrondi = 0;   // then: the length of the tours on those distances
    // Each tour's load, length and duration (length and service times) as read
    // (0 for a tour with a vertex outside the instance).
    std::vector<long long> charges, couts, durees;
};

// One "Route ...: c1 c2 ..." line of a CVRPLIB solution file.
struct RouteCVRPLIB {
    int ligne = 0;                   // line number in the file, from 1
    std::string etiquette;           // the text between "Route" and ':', such as "#2"
    std::vector<long long> numeros;  // the customers as written, numbered as by numeroSolution
};

// A CVRPLIB solution file as written, before any check against an instance.
struct SolutionCVRPLIB {
    std::vector<RouteCVRPLIB> routes;     // in the order of the file
    bool routesEntieres = true;           // every route line was read whole
    int ligneCout = 0;                    // line of the last "Cost" line, readable or not; 0 without one
    bool coutDonne = false;               // that line states a cost, integer or with decimals
    long long coutAnnonce = 0;            // the cost it states, when an integer
    bool coutNonEntier = false;           // the cost is written with decimals: the unrounded convention
    double coutAnnonceReel = 0;           // the cost it states, whichever way it is written
    int decimales = 0;                    // digits after its decimal point
    std::vector<std::string> illisibles;  // what could not be read, one French sentence per fault
};

// The checks on a solution held in memory: slot and tour sizes, the depot at
// both ends of every tour in use and nowhere else, vertices of the instance,
// each customer exactly once, loads within the capacity, durations (length on
// the instance's distances and service times) within the limit, stored tour
// costs and quantities, and the solution's totals, equal to the recomputed ones.
// Customers are named by their vertex number.
Verification verifierSolutionVRP(const Instance& instance, const SolutionVRP& solution);

// The checks on a solution file as read: its unreadable lines, customer
// numbers of the instance, no empty route, each customer exactly once, loads
// within the capacity, and a "Cost" line stating the recomputed cost: exactly
// for an integer, within toleranceCoutNonEntier of the unrounded length for a
// cost with decimals (which needs the instance's coordinates). Durations are
// within the limit on the same convention: on the instance's distances, or on
// unrounded ones within toleranceDureeNonArrondie. Customers are named by their
// number in the file.
Verification verifierSolutionCVRPLIB(const Instance& instance, const SolutionCVRPLIB& solution);

// The checks on routes given as lists of customers numbered as in solution
// files, each from the depot back to it: those of a solution file, its cost
// line aside. Tours are named by their rank from 1; an unknown number is left
// out of its tour's figures.
Verification verifierRoutes(const Instance& instance, const std::vector<std::vector<int>>& routes);

// How far a cost written with `decimales` digits after its point may be from
// the recomputed unrounded length: 0.01, or half a unit of its last digit when
// that is larger.
double toleranceCoutNonEntier(int decimales);
// How far the duration of a tour of `aretes` edges may pass the limit on
// unrounded distances: half a thousandth an edge, what counting each distance
// to the nearest thousandth (--distances exact) can hide.
double toleranceDureeNonArrondie(int aretes);

// Whether the instance has coordinates, from which unrounded lengths are computed.
inline bool aDesCoordonnees(const Instance& instance) {
    return !instance.x.empty() && instance.x.size() == instance.y.size();
}
// Length of the walk through `sommets` (vertex indices, in order) on the
// unrounded Euclidean distances of the coordinates (aDesCoordonnees).
double longueurNonArrondie(const Instance& instance, const std::vector<int>& sommets);
// The length of the solution's tours in use, depot to depot, on those distances.
double coutNonArrondi(const Instance& instance, const SolutionVRP& solution);
// The same on Euclidean distances rounded to the nearest integer (TSPLIB's
// nint), the convention of the integer best known costs.
long long coutArrondi(const Instance& instance, const SolutionVRP& solution);

// A cost as a user reads it, in the instance's units: on the file's own
// distances the solver's integer; on thousandths (--distances exact) the
// length of the same tours on unrounded distances, to three decimals, as the
// .sol file states it (the sum of the thousandths can differ from it by half a
// thousandth an edge).
double coutEnUnites(const Instance& instance, const SolutionVRP& solution);
double coutEnUnites(const Instance& instance, const SolutionTSP& tour);
// Such a cost written out: an integer, or three decimals on thousandths.
std::string texteCoutEnUnites(const Instance& instance, double cout);

// The violations, one a line, each line ended; empty for a sound solution.
std::string texteViolations(const Verification& verification);
