// Recursive regression: a bounded tree of perturbed solutions. Every node takes
// its parent's solution, applies one random regression, re-optimises it
// completely and compares it with the best solution known; until some node
// improves on the best, nodes above the last level open their children.
#include <cmath>
#include <iostream>
#include <vector>

#include "cycle1/cycle1.h"
#include "cycle2/cycle2.h"
#include "model/execution.h"
#include "model/parametres.h"
#include "tsp/tsp.h"

void optimiserSolutionVRP(const Instance& instance, SolutionVRP& solution) {
    ++statistiques.optimisationsCompletes;
    fusionTournees(instance, solution);
    do {
        for (int i = 0; i < solution.nbrTournees; ++i) rechercheLocaleTSP(instance, solution.tournees[i]);
        evaluerSolutionVRP(instance, solution, false);
        optiInterVRP(instance, solution);
        optiDeplacementVRP(instance, solution);
    } while (fusionTournees(instance, solution));
}

// The draws of a progress number: one bit each, of which the last 32 stay.
constexpr int TIRAGESPROGRESSION = 50;

std::int32_t tirerNombreProgression() {
    // Shifted unsigned, so that the bits leaving at the top are simply lost.
    std::uint32_t x = 0;
    for (int i = 0; i < TIRAGESPROGRESSION; ++i) x = (x << 1) + static_cast<std::uint32_t>(tirage() % 2);
    return static_cast<std::int32_t>(x);
}

// 4 to the power 2.6 in single precision, truncated: 36, so that about one
// leaf in 36 prints its message.
int diviseurProgression() {
    static const int diviseur = static_cast<int>(std::pow(4.0f, 2.6f));
    return diviseur;
}

namespace {

// What every node of one tree shares. The node solutions are one per level of
// the tree: a node's solution is needed only until its last child returns, and
// the next node of the same level starts after that.
struct Arbre {
    const Instance& instance;
    const Parametres& parametres;
    SolutionVRP& meilleure;
    bool& continuer;
    int profondeurRacine;
    std::vector<SolutionVRP> solutionsParNiveau;
};

void visiterNoeud(Arbre& arbre, const SolutionVRP& depart, int profondeur) {
    ++nbrNoeudsRegression;
    SolutionVRP& solutionVRPtemp = arbre.solutionsParNiveau[profondeur - arbre.profondeurRacine];
    copierSolutionVRP(solutionVRPtemp, depart);
    regressionAleatoire(arbre.instance, solutionVRPtemp);
    optimiserSolutionVRP(arbre.instance, solutionVRPtemp);
    if (solutionVRPtemp.coutTotal < arbre.meilleure.coutTotal) {
        copierSolutionVRP(arbre.meilleure, solutionVRPtemp);
        noterSolution(solutionVRPtemp.coutTotal);
        rapport() << "\t\t";
        afficherSolutionVRP(solutionVRPtemp);
        arbre.continuer = false;
    }
    if (arbre.continuer && profondeur < arbre.parametres.profondeurRegressionRecursive) {
        // Once started, all the children are visited: the flag is not read between them.
        // A stop request is the one thing that ends them early.
        for (int b = 0; b < arbre.parametres.nbrBranchesRegressionRecursive && !arretDemande(); ++b)
            visiterNoeud(arbre, solutionVRPtemp, profondeur + 1);
    } else {
        if (tirerNombreProgression() % diviseurProgression() == 0) rapport() << "\t\tPatience ...\n";
    }
}

}  // namespace

void regressionRecursive(const Instance& instance, const Parametres& parametres, const SolutionVRP& depart,
                         SolutionVRP& meilleure, int profondeur, bool& continuer) {
    const int niveaux =
        (profondeur < parametres.profondeurRegressionRecursive ? parametres.profondeurRegressionRecursive - profondeur
                                                               : 0) +
        1;
    Arbre arbre{instance, parametres, meilleure, continuer, profondeur, std::vector<SolutionVRP>(niveaux)};
    for (SolutionVRP& solution : arbre.solutionsParNiveau) creerSolutionVRP(solution);
    visiterNoeud(arbre, depart, profondeur);
    for (SolutionVRP& solution : arbre.solutionsParNiveau) libererSolutionVRP(solution);
}
