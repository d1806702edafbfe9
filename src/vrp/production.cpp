// The VRP production stage: every giant tour cut at its own index, then the
// direct constructions after them. No random draw.
#include "vrp/vrp.h"

namespace {

using ConstructionDirecte = void (*)(const Instance&, SolutionVRP&);
// The direct constructions, in the order of their slots after the cut tours.
constexpr ConstructionDirecte constructionsDirectes[] = {&construireVRPsommetsLointainsPuisCheapestInsertion};
constexpr int NBRCONSTRUCTIONSDIRECTES = sizeof(constructionsDirectes) / sizeof(constructionsDirectes[0]);

}  // namespace

void produireSolutionsVRP(const ContenantSolutionsTSP& toursGeants, ContenantSolutionsVRP& solutions,
                          const Instance& instance) {
    solutions.nom = "contenantTableauSolutionsVRPpour1erCycle";
    solutions.nbrSolutions = 0;
    const int g = toursGeants.nbrSolutions;
    for (int i = 0; i < g; ++i) split(instance, toursGeants.solutions[i], solutions.solutions[i]);
    for (int d = 0; d < NBRCONSTRUCTIONSDIRECTES; ++d) constructionsDirectes[d](instance, solutions.solutions[g + d]);
    solutions.nbrSolutions += g + NBRCONSTRUCTIONSDIRECTES;
}
