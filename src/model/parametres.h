// Compile-time parameters of the solver; the run prints them in its summary.
#pragma once

inline constexpr bool GROSSEOPTI_TSP_INITIALE = false;      // relocation search on the giant tours
inline constexpr int NBRPREMIERCYCLE = 3;                   // runs of the first cycle
inline constexpr int NBRDEUXIEMECYCLE = 2;                  // runs of the second cycle
inline constexpr int NBRSOLUTIONSVRPPOURDEUXIEMECYCLE = 5;  // first-cycle results kept
inline constexpr int NBRDERUNSREGRESSIONRECURSIVE = 5;      // regression trees per solution
inline constexpr int PROFONDEURREGRESSIONRECURSIVE = 3;     // depth of a tree
inline constexpr int NBRBRANCHESREGRESSIONRECURSIVE = 4;    // children of a node
