// Run driver: the command line, the run frame and the files it writes on request.
#pragma once

#include <string>

#include "model/types.h"

// Runs the solver as the command line asks; returns the process exit status.
int lancerProgramme(int argc, char** argv);

// "Route #k: ..." for every tour with customers, then "Cost N".
std::string texteSolutionCVRPLIB(const Instance& instance, const SolutionVRP& solution);
// A route map (requires the instance's coordinates): one path per route.
std::string texteCarteSVG(const Instance& instance, const SolutionVRP& solution, const std::string& titre);
// Writes a whole text file; false when it could not be written.
bool ecrireTexte(const std::string& chemin, const std::string& contenu);
bool ecrireSolutionCVRPLIB(const std::string& chemin, const Instance& instance, const SolutionVRP& solution);
bool ecrireCarteSVG(const std::string& chemin, const Instance& instance, const SolutionVRP& solution,
                    const std::string& titre);
