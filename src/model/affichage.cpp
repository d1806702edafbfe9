/*
 * Prints tours, solutions and their containers to the stream that rapport() gives. The container
 * functions indent and reuse the one-line summary of each element, while afficherSommetsTSP and
 * afficherDetailVRP share afficherSequence for the visits.
 */
#include <iostream>

#include "model/execution.h"
#include "model/model.h"

// Blanks that align the numbers of successive summary lines; the name's length
// is counted in bytes of its UTF-8 text.
std::string espace(const std::string& nom) {
    // A name of 50 bytes gets 6 blanks. The test also keeps the unsigned subtraction from wrapping
    // round on names longer than 56.
    return nom.size() < 56 ? std::string(56 - nom.size(), ' ') : std::string();
}

void afficherSolutionTSP(const SolutionTSP& tour) {
    rapport() << "Coût total " << tour.nom << " : " << espace(tour.nom) << tour.coutTotal
              << "; nbr sommets : " << tour.nbrSommets << "; quantités : " << tour.quantiteCollectee << "\n";
}

void afficherSolutionVRP(const SolutionVRP& solution) {
    rapport() << "Coût total " << solution.nom << " : " << espace(solution.nom) << solution.coutTotal
              << "; nbr tournées : " << solution.nbrTournees << "; quantités : " << solution.quantiteCollectee << "\n";
}

void afficherContenantTSP(const ContenantSolutionsTSP& contenant) {
    rapport() << "Voici " << contenant.nom << " : \n";
    // Goes by nbrSolutions and prints in the container's present order, sorted or not.
    for (int i = 0; i < contenant.nbrSolutions; ++i) {
        rapport() << "\t";
        afficherSolutionTSP(contenant.solutions[i]);
    }
    rapport() << "\n";
}

void afficherContenantVRP(const ContenantSolutionsVRP& contenant) {
    rapport() << "Voici " << contenant.nom << " : \n";
    for (int i = 0; i < contenant.nbrSolutions; ++i) {
        rapport() << "\t";
        afficherSolutionVRP(contenant.solutions[i]);
    }
    rapport() << "\n";
}

static void afficherSequence(const SolutionTSP& tour) {
    // Prints nbrSommets + 2 entries, the two ends included: 3 customers take indices 0 to 4, and
    // an empty tour still prints two. `sommets` must be filled that far.
    for (int j = 0; j <= tour.nbrSommets + 1; ++j) rapport() << tour.sommets[j] << " ";
}

void afficherSommetsTSP(const SolutionTSP& tour) {
    rapport() << "Voici les sommets de " << tour.nom << "\n";
    afficherSequence(tour);
    rapport() << "\n";
}

void afficherDetailVRP(const SolutionVRP& solution) {
    // Tours without customers are printed too, and `t` is the index in `tournees`, counted from 0.
    for (int t = 0; t < solution.nbrTournees; ++t) {
        const SolutionTSP& tour = solution.tournees[t];
        rapport() << "Tournée d'indice " << t << " --> Nombre de sommets = " << tour.nbrSommets
                  << "; Coût Total = " << tour.coutTotal << " et Quantité Collectée = " << tour.quantiteCollectee
                  << "\n\t";
        afficherSequence(tour);
        rapport() << "\n\n";
    }
}
