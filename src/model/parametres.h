// The seven parameters of a run, printed in its summary. The defaults are the
// solver's own values; a run receives them as one value and hands each stage
// the ones it uses.
#pragma once

struct Parametres {
    bool grosseOptiTspInitiale = false;       // GROSSEOPTI_TSP_INITIALE: relocation search on the giant tours
    int nbrPremierCycle = 3;                  // NBRPREMIERCYCLE: runs of the first cycle
    int nbrDeuxiemeCycle = 2;                 // NBRDEUXIEMECYCLE: runs of the second cycle
    int nbrSolutionsVRPpourDeuxiemeCycle = 5;  // NBRSOLUTIONSVRPPOURDEUXIEMECYCLE: first-cycle results kept
    int nbrDeRunsRegressionRecursive = 5;     // NBRDERUNSREGRESSIONRECURSIVE: regression trees per solution
    int profondeurRegressionRecursive = 3;    // PROFONDEURREGRESSIONRECURSIVE: depth of a tree
    int nbrBranchesRegressionRecursive = 4;   // NBRBRANCHESREGRESSIONRECURSIVE: children of a node
};

// Capacity of the giant-tour container: six constructions and their reversed copies.
inline constexpr int NBRTOURSGEANTS = 12;
// Capacity of the container of the first cycle's starting solutions: one per
// giant tour and the direct construction.
inline constexpr int NBRSOLUTIONSVRPPOURPREMIERCYCLE = NBRTOURSGEANTS + 1;
// Capacities of the two cycles' save containers.
inline int capacitePremierCycle(const Parametres& p, int nbrSolutionsDepart) {
    return p.nbrPremierCycle * nbrSolutionsDepart;
}
inline int capaciteDeuxiemeCycle(const Parametres& p) {
    return p.nbrDeuxiemeCycle * p.nbrSolutionsVRPpourDeuxiemeCycle;
}
