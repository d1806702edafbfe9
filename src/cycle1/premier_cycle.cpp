// The first optimisation cycle: fusion, then passes of intra-tour search,
// exchange, relocation and fusion over every solution of a working copy, for
// as long as a closing fusion still merges tours somewhere; and its stage.
#include <iostream>
#include <string>

#include "cycle1/cycle1.h"
#include "model/execution.h"
#include "model/parametres.h"
#include "tsp/tsp.h"

void premierCycleOptimisation(const Instance& instance, const ContenantSolutionsVRP& entree,
                              ContenantSolutionsVRP& sortie) {
    const int nbr = entree.nbrSolutions;
    noterAvancement(avancement.nbrSolutions, nbr);
    ContenantSolutionsVRP contenantTableauSolutionsVRPtemp;
    creerContenantVRP(contenantTableauSolutionsVRPtemp, nbr);
    copierContenantVRP(contenantTableauSolutionsVRPtemp, entree);
    std::vector<SolutionVRP>& solutions = contenantTableauSolutionsVRPtemp.solutions;
    std::string& nom = contenantTableauSolutionsVRPtemp.nom;

    nom += "_fusionTournees";
    for (int i = 0; i < nbr; ++i) fusionTournees(instance, solutions[i]);

    // Only the closing fusion decides, and for the whole container.
    bool continuer = true;
    while (continuer) {
        continuer = false;
        nom += "_optiVRP";
        for (int i = 0; i < nbr; ++i) {
            noterAvancement(avancement.solution, i + 1);
            SolutionVRP& solution = solutions[i];
            for (int t = 0; t < solution.nbrTournees; ++t) rechercheLocaleTSP(instance, solution.tournees[t]);
            evaluerSolutionVRP(instance, solution, false);
        }
        nom += "_optiInterVRP";
        for (int i = 0; i < nbr; ++i) {
            noterAvancement(avancement.solution, i + 1);
            optiInterVRP(instance, solutions[i]);
        }
        nom += "_optiDeplacementVRP";
        for (int i = 0; i < nbr; ++i) {
            noterAvancement(avancement.solution, i + 1);
            optiDeplacementVRP(instance, solutions[i]);
        }
        nom += "_fusionTournees";
        for (int i = 0; i < nbr; ++i)
            if (fusionTournees(instance, solutions[i])) continuer = true;
    }

    copierContenantVRP(sortie, contenantTableauSolutionsVRPtemp);
    libererContenantVRP(contenantTableauSolutionsVRPtemp, nbr);
}

void executerPremierCycle(const Instance& instance, const Parametres& parametres,
                          const ContenantSolutionsVRP& solutionsPour1erCycle, ContenantSolutionsVRP& sauvegarde) {
    const int nbr = solutionsPour1erCycle.nbrSolutions;
    const int capacite = capacitePremierCycle(parametres, nbr);
    creerContenantVRP(sauvegarde, capacite);
    sauvegarde.nom = "contenantTableauSauvegardeMeilleuresSolutionsVRPpour2emeCycle";
    sauvegarde.nbrSolutions = 0;

    rapport() << "Entrée dans la boucle qui lance NBRPREMIERCYCLE = " << parametres.nbrPremierCycle
              << " fois le 1er cycle d'optimisation sur les solutions VRP fraîchement splitées (ou directement "
                 "construites)\n";
    for (int r = 0; r < parametres.nbrPremierCycle; ++r) {
        // A stopped run still makes one run, whose searches end at once, so
        // that the later stages have solutions.
        if (r > 0 && arretDemande()) break;
        noterAvancement(avancement.execution, r + 1);
        rapport() << "\tRun numéro " << r + 1 << " du 1er cycle d'optimisation, plus que "
                  << parametres.nbrPremierCycle - (r + 1) << "\n";
        ContenantSolutionsVRP meilleuresSolutionsVRPtrouvees;
        creerContenantVRP(meilleuresSolutionsVRPtrouvees, nbr);
        meilleuresSolutionsVRPtrouvees.nom = "MeilleuresSolutionsVRPtrouvees1erCycle_Run" + std::to_string(r);
        meilleuresSolutionsVRPtrouvees.nbrSolutions = 0;
        premierCycleOptimisation(instance, solutionsPour1erCycle, meilleuresSolutionsVRPtrouvees);
        // Saved by index: run r's solution k comes from starting solution k.
        for (int k = 0; k < nbr; ++k) {
            copierSolutionVRP(sauvegarde.solutions[r * nbr + k], meilleuresSolutionsVRPtrouvees.solutions[k]);
            ++sauvegarde.nbrSolutions;
            noterSolution(meilleuresSolutionsVRPtrouvees.solutions[k].coutTotal);
        }
        libererContenantVRP(meilleuresSolutionsVRPtrouvees, nbr);
    }
    trierContenantVRP(sauvegarde);
    // A start with fewer solutions than are kept keeps them all: the count never
    // passes the results the container holds.
    sauvegarde.nbrSolutions = minimum(parametres.nbrSolutionsVRPpourDeuxiemeCycle, sauvegarde.nbrSolutions);
}
