// CVRPLIB solution files: "Route #k: c1 c2 ..." for every route with
// customers, numbered as by numeroSolution (model/model.h), then "Cost N".
// The writer gives the best solution of a run so; the reader takes any such
// file as it is written, for the checker (model/verification.h) to judge.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/types.h"
#include "model/verification.h"

// The routes of a solution that have customers, numbered as in the file.
std::vector<std::vector<int>> routesSolution(const Instance& instance, const SolutionVRP& solution);
// The file's text: "Route #k: ..." for every route with customers, then "Cost N".
std::string texteSolutionCVRPLIB(const Instance& instance, const SolutionVRP& solution);

// A cost as a CVRPLIB file writes it: an integer, or digits, a point and digits.
struct CoutEcrit {
    double valeur = 0;
    bool nonEntier = false;  // written with decimals: the unrounded convention
    long long entier = 0;    // the value, when an integer
    int decimales = 0;       // digits after the point
};
// False when the word is neither.
bool lireCoutEcrit(std::string_view mot, CoutEcrit& cout);

// Reads the text of a CVRPLIB solution file. Lines that are neither a route
// nor a cost are ignored; a fault never stops the reading but is kept in
// `illisibles`.
SolutionCVRPLIB lireSolutionCVRPLIB(const std::string& texte);

// Reads a solution file of at most TAILLEMAXSOLUTION bytes. Returns false with
// a French message in `erreur` when it cannot be opened, cannot be read or is
// larger than that.
inline constexpr long long TAILLEMAXSOLUTION = 16LL << 20;
bool chargerSolutionCVRPLIB(const std::string& chemin, SolutionCVRPLIB& solution, std::string& erreur);
