// Second optimisation cycle: NBRDERUNSREGRESSIONRECURSIVE regression trees per
// input solution, each starting from the best solution found so far for it,
// and the stage that runs the cycle NBRDEUXIEMECYCLE times on the same inputs.
#include <iostream>
#include <string>

#include "cycle2/cycle2.h"
#include "model/execution.h"
#include "model/parametres.h"

void deuxiemeCycleOptimisation(const Instance& instance, const Parametres& parametres,
                               const ContenantSolutionsVRP& entree, ContenantSolutionsVRP& sortie) {
    noterAvancement(avancement.nbrSolutions, entree.nbrSolutions);
    for (int i = 0; i < entree.nbrSolutions; ++i) {
        noterAvancement(avancement.solution, i + 1);
        rapport() << "\n\tRun 2ème cycle optimisation sur la solution VRP d'indice " << i << " (ça va jusqu'à l'indice "
                  << entree.nbrSolutions - 1 << ") de la sélection des " << parametres.nbrSolutionsVRPpourDeuxiemeCycle
                  << " meilleures solutions VRP trouvées par le 1er cycle d'optimisation\n\t";
        afficherSolutionVRP(entree.solutions[i]);

        SolutionVRP solutionVRPcourante;
        SolutionVRP solutionVRPmeilleureTrouvee;
        creerSolutionVRP(solutionVRPcourante);
        creerSolutionVRP(solutionVRPmeilleureTrouvee);
        copierSolutionVRP(solutionVRPcourante, entree.solutions[i]);
        copierSolutionVRP(solutionVRPmeilleureTrouvee, solutionVRPcourante);

        for (int j = 0; j < parametres.nbrDeRunsRegressionRecursive && !arretDemande(); ++j) {
            noterAvancement(avancement.arbre, j + 1);
            rapport() << "\n\t\tRun ayant pour objectif de trouver la " << j + 1
                      << " ième régression améliorante, on veut minimum " << parametres.nbrDeRunsRegressionRecursive
                      << " régressions améliorantes\n";
            bool continuer = true;
            regressionRecursive(instance, parametres, solutionVRPcourante, solutionVRPmeilleureTrouvee, 0, continuer);
            // Every tree starts from the best solution found so far, improved or not.
            copierSolutionVRP(solutionVRPcourante, solutionVRPmeilleureTrouvee);
        }

        copierSolutionVRP(sortie.solutions[i], solutionVRPmeilleureTrouvee);
        ++sortie.nbrSolutions;
        libererSolutionVRP(solutionVRPcourante);
        libererSolutionVRP(solutionVRPmeilleureTrouvee);
    }
}

// `meilleuresPremierCycle` holds at most NBRSOLUTIONSVRPPOURDEUXIEMECYCLE
// solutions (the first-cycle stage cuts it so), which the save container's
// capacity assumes.
void executerDeuxiemeCycle(const Instance& instance, const Parametres& parametres,
                           const ContenantSolutionsVRP& meilleuresPremierCycle, ContenantSolutionsVRP& sauvegarde) {
    const int k = meilleuresPremierCycle.nbrSolutions;
    creerContenantVRP(sauvegarde, capaciteDeuxiemeCycle(parametres));
    sauvegarde.nom = "contenantTableauSauvegardeSolutionsVRPtrouveesAvecTousLes2emeCycle";
    sauvegarde.nbrSolutions = 0;

    for (int r = 0; r < parametres.nbrDeuxiemeCycle; ++r) {
        // A stopped run still makes one cycle, without trees, so that the
        // report has its results.
        if (r > 0 && arretDemande()) break;
        noterAvancement(avancement.execution, r + 1);
        noterAvancement(avancement.arbre, 0);
        rapport() << "\n\nRun numéro " << r + 1 << " du 2ème cycle d'optimisation, plus que "
                  << parametres.nbrDeuxiemeCycle - r - 1 << "\n";
        ContenantSolutionsVRP meilleuresSolutionsVRPtrouvees;
        creerContenantVRP(meilleuresSolutionsVRPtrouvees, k);
        meilleuresSolutionsVRPtrouvees.nom = "MeilleuresSolutionsVRPtrouveesAvec2emeCycle_Run" + std::to_string(r);
        meilleuresSolutionsVRPtrouvees.nbrSolutions = 0;
        deuxiemeCycleOptimisation(instance, parametres, meilleuresPremierCycle, meilleuresSolutionsVRPtrouvees);
        // Saved in the order of the inputs, before the run's own sort.
        for (int m = 0; m < k; ++m) {
            copierSolutionVRP(sauvegarde.solutions[r * k + m], meilleuresSolutionsVRPtrouvees.solutions[m]);
            ++sauvegarde.nbrSolutions;
        }
        rapport() << "\n";
        trierContenantVRP(meilleuresSolutionsVRPtrouvees);
        afficherContenantVRP(meilleuresSolutionsVRPtrouvees);
        libererContenantVRP(meilleuresSolutionsVRPtrouvees, k);
    }
}
