// The five constructive giant-tour heuristics built by swaps or by drawing:
// increasing index, nearest and farthest neighbour, randomized nearest
// neighbours and random order.
#include <vector>

#include "model/execution.h"
#include "tsp/tsp.h"

int indicePlusProcheVoisin(const Instance& instance, const SolutionTSP& tour, int p) {
    const int* ligne = ligneDistances(instance, tour.sommets[p]);
    int meilleur = p + 1;
    int meilleureDistance = ligne[tour.sommets[p + 1]];
    for (int q = p + 2; q <= tour.nbrSommets; ++q) {
        if (ligne[tour.sommets[q]] < meilleureDistance) {
            meilleur = q;
            meilleureDistance = ligne[tour.sommets[q]];
        }
    }
    return meilleur;
}

int indicePlusLointainVoisin(const Instance& instance, const SolutionTSP& tour, int p) {
    const int* ligne = ligneDistances(instance, tour.sommets[p]);
    int meilleur = p + 1;
    int meilleureDistance = ligne[tour.sommets[p + 1]];
    for (int q = p + 2; q <= tour.nbrSommets; ++q) {
        if (ligne[tour.sommets[q]] > meilleureDistance) {
            meilleur = q;
            meilleureDistance = ligne[tour.sommets[q]];
        }
    }
    return meilleur;
}

void construireTSPindiceCroissant(const Instance& instance, SolutionTSP& tour) {
    tour.nom = "solutionTSPavecTousLesSommetsIndiceCroissant";
    tour.nbrSommets = 0;
    tour.sommets[0] = 0;
    for (int i = 1; i <= instance.nbrNoeuds; ++i) {
        tour.sommets[i] = i;
        ++tour.nbrSommets;
    }
    tour.sommets[tour.nbrSommets + 1] = 0;
    evaluerSolutionTSP(instance, tour, false);
}

// Positions 1..j hold the customers placed; each step pulls the chosen one of
// the unplaced rest to position j+1. The last customer stays by elimination.
template <class Choix>
static void construireParVoisins(const Instance& instance, SolutionTSP& tour, Choix choix) {
    for (int j = 0; j < tour.nbrSommets - 1; ++j) {
        int q = choix(instance, tour, j);
        echangerPositions(tour, q, j + 1);
    }
    evaluerSolutionTSP(instance, tour, false);
}

void construireTSPplusProcheVoisin(const Instance& instance, SolutionTSP& tour) {
    construireTSPindiceCroissant(instance, tour);
    tour.nom = "solutionTSPplusProcheVoisin";
    construireParVoisins(instance, tour, indicePlusProcheVoisin);
}

void construireTSPplusLointainVoisin(const Instance& instance, SolutionTSP& tour) {
    construireTSPindiceCroissant(instance, tour);
    tour.nom = "solutionTSPplusLointainVoisin";
    construireParVoisins(instance, tour, indicePlusLointainVoisin);
}

// A chain of nearest neighbours grows by one vertex while a draw of
// 1..TIRAGEMAXCHAINE falls above SEUILCHAINE, one chance in five, up to
// LONGUEURMAXCHAINE vertices: the tour stays mostly greedy, with short jumps.
constexpr int TIRAGEMAXCHAINE = 100, SEUILCHAINE = 80, LONGUEURMAXCHAINE = 5;

void construireTSPplusProchesVoisinsRandomized(const Instance& instance, SolutionTSP& tour) {
    construireTSPindiceCroissant(instance, tour);
    tour.nom = "solutionTSPplusProchesVoisinsRandomized";
    for (int i = 0; i < tour.nbrSommets - 1; ++i) {
        // The first draw is always made: the start value lies above the threshold.
        int valeurTirage = TIRAGEMAXCHAINE;
        int k = 0;
        while (valeurTirage > SEUILCHAINE && k < minimum(LONGUEURMAXCHAINE, tour.nbrSommets - i)) {
            valeurTirage = tirage() % TIRAGEMAXCHAINE + 1;
            ++k;
        }
        for (int l = 0; l < k; ++l) {
            int q = indicePlusProcheVoisin(instance, tour, i + l);
            echangerPositions(tour, q, i + l + 1);
        }
        // The chain's last vertex comes next; its first takes the freed position.
        if (k > 1) echangerPositions(tour, i + k, i + 1);
    }
    evaluerSolutionTSP(instance, tour, false);
}

void construireTSPrandom(const Instance& instance, SolutionTSP& tour) {
    tour.nom = "solutionTSPrandom";
    // The customers not yet drawn, packed at the front in increasing order.
    std::vector<int> sommetsRestants(static_cast<std::size_t>(instance.nbrNoeuds));
    for (int i = 0; i < instance.nbrNoeuds; ++i) sommetsRestants[i] = i + 1;
    int restants = instance.nbrNoeuds;
    tour.sommets[0] = 0;
    int p = 1;
    while (restants > 0) {
        int t = tirage() % restants;
        tour.sommets[p] = sommetsRestants[t];
        ++p;
        for (int k = t; k < restants - 1; ++k) sommetsRestants[k] = sommetsRestants[k + 1];
        --restants;
    }
    tour.sommets[p] = 0;
    tour.nbrSommets = p - 1;
    evaluerSolutionTSP(instance, tour, false);
}
