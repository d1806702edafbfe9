// Run driver: the command line, the run frame and the files it writes on request.
#pragma once

#include <string>

#include "model/types.h"

// Runs the solver as the command line asks; returns the process exit status.
int lancerProgramme(int argc, char** argv);

// "Route #k: ..." for every tour with customers, then "Cost N".
std::string texteSolutionCVRPLIB(const Instance& instance, const SolutionVRP& solution);
// Why no route map can be drawn for this instance (no coordinates, or an
// extent too large for a number), or an empty text: checked before any stage.
std::string raisonCarteImpossible(const Instance& instance);
// A route map (requires coordinates that raisonCarteImpossible accepts): one
// path per route; the title may hold any bytes.
std::string texteCarteSVG(const Instance& instance, const SolutionVRP& solution, const std::string& titre);
// The files, written as ecrireFichierEntier does; false with the reason.
bool ecrireSolutionCVRPLIB(const std::string& chemin, const Instance& instance, const SolutionVRP& solution,
                           std::string& raison);
bool ecrireCarteSVG(const std::string& chemin, const Instance& instance, const SolutionVRP& solution,
                    const std::string& titre, std::string& raison);
