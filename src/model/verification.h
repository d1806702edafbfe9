// The feasibility checker, the ground truth of every test and of the
// `verifier` tool: every customer exactly once, every tour from the depot back
// to the depot within the capacity, and every stored or stated figure equal to
// the one recomputed from the instance. It lists every violation, not only the
// first, in French. It also reads CVRPLIB solution files ("Route #k: ..."
// lines, then "Cost N"), so that tools can check what a run wrote.
#pragma once

#include <string>
#include <vector>

#include "model/types.h"

// What the checker found. The instance is taken as valid (validerInstance).
struct Verification {
    std::vector<std::string> violations;  // every violation found, one sentence each, in French
    long long coutRecalcule = 0;          // length of the tours as read, from the instance's distances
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
    bool coutDonne = false;               // that line states a cost
    long long coutAnnonce = 0;            // the cost it states
    std::vector<std::string> illisibles;  // what could not be read, one French sentence per fault
};

// The checks on a solution held in memory: slot and tour sizes, the depot at
// both ends of every tour in use and nowhere else, vertices of the instance,
// each customer exactly once, loads within the capacity, stored tour costs and
// quantities, and the solution's totals, equal to the recomputed ones.
// Customers are named by their vertex number.
Verification verifierSolutionVRP(const Instance& instance, const SolutionVRP& solution);

// The checks on a solution file as read: its unreadable lines, customer
// numbers of the instance, no empty route, each customer exactly once, loads
// within the capacity, and a "Cost" line stating the recomputed cost.
// Customers are named by their number in the file.
Verification verifierSolutionCVRPLIB(const Instance& instance, const SolutionCVRPLIB& solution);

// The violations, one a line, each line ended; empty for a sound solution.
std::string texteViolations(const Verification& verification);

// Reads the text of a CVRPLIB solution file. Lines that are neither a route
// nor a cost are ignored; a fault never stops the reading but is kept in
// `illisibles`.
SolutionCVRPLIB lireSolutionCVRPLIB(const std::string& texte);

// Reads a solution file of at most TAILLEMAXSOLUTION bytes. Returns false with
// a French message in `erreur` when it cannot be opened, cannot be read or is
// larger than that.
inline constexpr long long TAILLEMAXSOLUTION = 16LL << 20;
bool chargerSolutionCVRPLIB(const std::string& chemin, SolutionCVRPLIB& solution, std::string& erreur);
