// The seven parameters of a run, printed in its summary. The defaults are the
// solver's own values; a run receives them as one value and hands each stage
// the ones it uses.
#pragma once

struct Parametres {
    bool grosseOptiTspInitiale = false;        // GROSSEOPTI_TSP_INITIALE: relocation search on the giant tours
    int nbrPremierCycle = 3;                   // NBRPREMIERCYCLE: runs of the first cycle
    int nbrDeuxiemeCycle = 2;                  // NBRDEUXIEMECYCLE: runs of the second cycle
    int nbrSolutionsVRPpourDeuxiemeCycle = 5;  // NBRSOLUTIONSVRPPOURDEUXIEMECYCLE: first-cycle results kept
    int nbrDeRunsRegressionRecursive = 5;      // NBRDERUNSREGRESSIONRECURSIVE: regression trees per solution
    int profondeurRegressionRecursive = 3;     // PROFONDEURREGRESSIONRECURSIVE: depth of a tree
    int nbrBranchesRegressionRecursive = 4;    // NBRBRANCHESREGRESSIONRECURSIVE: children of a node
};

// The constructions of giant tours, and the capacity of their container: each
// construction and its reversed copy.
inline constexpr int NBRCONSTRUCTIONSTSP = 6;
inline constexpr int NBRTOURSGEANTS = 2 * NBRCONSTRUCTIONSTSP;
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

// ---- The seven by name: --param NAME=VALUE, the summary and the run record ----
#include <string>
#include <vector>

// One parameter: its summary name (its name for --param and its key in the
// run record as well), its field, the values it accepts and what it governs.
// Its default is its field's initial value above.
struct DescriptionParametre {
    const char* nom;
    bool Parametres::*interrupteur;  // the switch's field, else null
    int Parametres::*compte;         // a count's field, else null
    int minimum, maximum;            // for the switch: 0 and 1 (false, true)
    const char* role;
};
// The seven, in the order of the summary.
const std::vector<DescriptionParametre>& descriptionsParametres();
// Its value as the summary prints it: true or false for the switch, a decimal integer otherwise.
std::string texteParametre(const Parametres& parametres, const DescriptionParametre& description);
// Sets the parameter named `nom` from its text ("true"/"false" for the switch,
// a decimal integer in range otherwise). Returns an empty text, or why it is refused.
std::string fixerParametre(Parametres& parametres, const std::string& nom, const std::string& valeur);
// A regression tree has up to 1 + B + ... + B^P nodes (B branches, depth P);
// the two together are bounded so that one tree stays within this many.
inline constexpr long long NOEUDSMAXPARARBRE = 2'000'000;
long long noeudsParArbre(const Parametres& parametres);
// Checks the parameters together; returns an empty text, or why they are refused.
std::string validerParametres(const Parametres& parametres);
