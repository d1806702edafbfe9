// VRP construction: SPLIT of a giant tour, the direct construction and the
// stage that produces the solutions of the first optimisation cycle.
#pragma once

#include "model/model.h"

// Cuts the giant tour, in its order, into consecutive tours within the capacity.
void split(const Instance& instance, const SolutionTSP& tourGeant, SolutionVRP& solution);
// Builds tours one after the other from a seed by weighted cheapest insertion.
void construireVRPsommetsLointainsPuisCheapestInsertion(const Instance& instance, SolutionVRP& solution);
// SPLIT of every giant tour at its index, then the direct construction after them.
void produireSolutionsVRP(const ContenantSolutionsTSP& toursGeants, ContenantSolutionsVRP& solutions,
                          const Instance& instance);
