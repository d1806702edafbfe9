// The giant-tour stage: six constructions, their intra-tour improvement, the
// optional relocation search, then duplicates dropped and reversed copies added.
#include <iostream>

#include "model/execution.h"
#include "model/parametres.h"
#include "tsp/tsp.h"

// The container must arrive with its solution slots allocated, since they are written by index
// here. Each construction fills its own slot, the searches then improve those slots in place, and
// the last step rewrites the container with the distinct tours and their reversals. A null
// rechercheDeplacement skips the relocation pass.
void produireToursGeants(ContenantSolutionsTSP& contenant, const Instance& instance,
                         RechercheDeplacementTSP rechercheDeplacement) {
    rapport() << "\tRun de la contruction initiales des tours géants (solutionTSP)\n";
    contenant.nom = "contenantTableauSolutionsTSPpourSPLIT";
    contenant.nbrSolutions = 0;
    construireTSPplusProcheVoisin(instance, contenant.solutions[0]);
    construireTSPplusProchesVoisinsRandomized(instance, contenant.solutions[1]);
    construireTSPcheapestInsertion(instance, contenant.solutions[2]);
    construireTSPindiceCroissant(instance, contenant.solutions[3]);
    construireTSPplusLointainVoisin(instance, contenant.solutions[4]);
    construireTSPrandom(instance, contenant.solutions[5]);
    // The loops below run on this count, so it must match the slots filled above, 0 to 5.
    contenant.nbrSolutions += NBRCONSTRUCTIONSTSP;

    rapport() << "\tRun de l'optimisation de ces tours géants : \n\t\tRecherche locale par permutation ou inversion\n";
    for (int i = 0; i < contenant.nbrSolutions; ++i) rechercheLocaleTSP(instance, contenant.solutions[i]);

    if (rechercheDeplacement == nullptr) {
        rapport() << "\t\tPas de recherche locale par déplacement --> économie de temps d'exécution.\n";
    } else {
        rapport() << "\t\tRecherche locale par déplacement :\n";
        for (int i = 0; i < contenant.nbrSolutions; ++i) {
            rapport() << "\t\t\tTour géant d'indice " << i << ", plus que " << contenant.nbrSolutions - 1 - i
                      << " (procédure assez longue)\n";
            rechercheDeplacement(instance, contenant.solutions[i]);
        }
    }

    // This comes after the searches because tours built differently can become identical once
    // improved.
    ajouterToursInverses(instance, contenant);
}

// The result is assembled in a temporary container, so the tours of contenant stay readable until
// the final copy. NBRTOURSGEANTS must be at least twice the number of distinct tours.
void ajouterToursInverses(const Instance& instance, ContenantSolutionsTSP& contenant) {
    ContenantSolutionsTSP contenantTableauSolutionsTSPtemp;
    creerContenantTSP(contenantTableauSolutionsTSPtemp, NBRTOURSGEANTS);
    contenantTableauSolutionsTSPtemp.nom = contenant.nom;
    contenantTableauSolutionsTSPtemp.nbrSolutions = 0;

    for (int j = 0; j < contenant.nbrSolutions; ++j) {
        bool doublon = false;
        // Only tours already kept are compared, so the first of a group of duplicates survives,
        // under its own name.
        for (int k = 0; k < contenantTableauSolutionsTSPtemp.nbrSolutions && !doublon; ++k)
            doublon = estDoublonTSP(contenant.solutions[j], contenantTableauSolutionsTSPtemp.solutions[k]);
        if (!doublon) {
            copierSolutionTSP(contenantTableauSolutionsTSPtemp.solutions[contenantTableauSolutionsTSPtemp.nbrSolutions],
                              contenant.solutions[j]);
            ++contenantTableauSolutionsTSPtemp.nbrSolutions;
        }
    }

    const int m = contenantTableauSolutionsTSPtemp.nbrSolutions;
    SolutionTSP solutionTSPinversee;
    creerSolutionTSP(solutionTSPinversee);
    // Reversals go after the m originals in the same order: with m = 4, the reversal of tour 1
    // lands in slot 5.
    for (int p = 0; p < m; ++p) {
        const SolutionTSP& source = contenantTableauSolutionsTSPtemp.solutions[p];
        copierSolutionTSP(solutionTSPinversee, source);
        solutionTSPinversee.nom += "_inverse";
        // Both end positions are included: with 3 customers, position 0 takes entry 4 and position
        // 1 takes entry 3.
        for (int l = 0; l <= source.nbrSommets + 1; ++l)
            solutionTSPinversee.sommets[l] = source.sommets[source.nbrSommets + 1 - l];
        // On an asymmetric matrix the reversed order has its own cost.
        evaluerSolutionTSP(instance, solutionTSPinversee, false);
        copierSolutionTSP(contenantTableauSolutionsTSPtemp.solutions[p + m], solutionTSPinversee);
    }
    libererSolutionTSP(solutionTSPinversee);
    contenantTableauSolutionsTSPtemp.nbrSolutions = 2 * m;

    copierContenantTSP(contenant, contenantTableauSolutionsTSPtemp);
    libererContenantTSP(contenantTableauSolutionsTSPtemp, NBRTOURSGEANTS);
}

// Two tours are duplicates when their stored costs match and one order equals the other read
// forward or backward. Thus 0 1 2 3 0 and 0 3 2 1 0 match at equal cost, while a reversal with a
// different cost is kept.
bool estDoublonTSP(const SolutionTSP& a, const SolutionTSP& b) {
    if (a.nbrSommets != b.nbrSommets || a.coutTotal != b.coutTotal) return false;
    const int n = a.nbrSommets;
    bool memeOrdre = true;
    bool ordreInverse = true;
    // The loop stops once both readings have failed.
    for (int i = 0; i <= n + 1 && (memeOrdre || ordreInverse); ++i) {
        if (a.sommets[i] != b.sommets[i]) memeOrdre = false;
        if (a.sommets[i] != b.sommets[n + 1 - i]) ordreInverse = false;
    }
    // A tour equal to its own reversal (at most one customer) is never a duplicate.
    return memeOrdre != ordreInverse;
}
