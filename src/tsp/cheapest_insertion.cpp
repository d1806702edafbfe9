// The cheapest-insertion giant tour: from one drawn customer, insert at each
// step the customer and edge of smallest relative detour
// (d[a][v] + d[b][v]) / d[a][b], kept in a table updated incrementally.
#include <vector>

#include "model/execution.h"
#include "tsp/tsp.h"

// Relative cost of inserting v into the edge a -> b, in single precision. A
// zero-length edge gives an infinite ratio, or not-a-number with a zero
// numerator; both are left to the floating-point rules on purpose.
static float coutRelatif(const Instance& instance, int a, int b, int v) {
    int numerateur = distance(instance, a, v) + distance(instance, b, v);
    return static_cast<float>(numerateur) / static_cast<float>(distance(instance, a, b));
}

void construireTSPcheapestInsertion(const Instance& instance, SolutionTSP& tour) {
    const int n = instance.nbrNoeuds;
    tour.nom = "solutionTSPcheapestInsertion";
    tour.sommets[0] = 0;
    tour.sommets[1] = tirage() % n + 1;
    tour.sommets[2] = 0;
    tour.nbrSommets = 1;

    std::vector<unsigned char> sommetsRestants(static_cast<std::size_t>(n) + 1, 1);
    sommetsRestants[0] = 0;
    sommetsRestants[tour.sommets[1]] = 0;
    int aInserer = n - 1;

    // Row v, column j: cost of v into edge j. Edges run up to n once all are in.
    const std::size_t colonnes = static_cast<std::size_t>(n) + 2;
    std::vector<float> tableauCoutsRelatifs((static_cast<std::size_t>(n) + 1) * colonnes);
    auto entree = [&](int v, int j) -> float& { return tableauCoutsRelatifs[v * colonnes + j]; };

    for (int v = 0; v <= n; ++v) {
        if (!sommetsRestants[v]) continue;
        for (int j = 0; j <= tour.nbrSommets; ++j)
            entree(v, j) = coutRelatif(instance, tour.sommets[j], tour.sommets[j + 1], v);
    }

    while (aInserer > 0) {
        // Strictly smaller wins: ties to the lowest vertex, then the lowest edge;
        // a not-a-number starting entry is never beaten.
        int v0 = 1;
        while (!sommetsRestants[v0]) ++v0;
        int choisi = v0;
        int arete = 0;
        float meilleurCout = entree(v0, 0);
        for (int v = v0; v <= n; ++v) {
            if (!sommetsRestants[v]) continue;
            for (int j = 0; j <= tour.nbrSommets; ++j) {
                if (meilleurCout > entree(v, j)) {
                    meilleurCout = entree(v, j);
                    choisi = v;
                    arete = j;
                }
            }
        }

        // Positions arete+1 .. nbrSommets+1 (closing depot included) move right.
        for (int p = tour.nbrSommets + 1; p >= arete + 1; --p) tour.sommets[p + 1] = tour.sommets[p];
        tour.sommets[arete + 1] = choisi;
        ++tour.nbrSommets;
        sommetsRestants[choisi] = 0;
        --aInserer;

        // The split edge becomes two new edges; the edges after it move one
        // column right, their costs unchanged.
        const int nApres = tour.nbrSommets;
        for (int v = 0; v <= n; ++v) {
            if (!sommetsRestants[v]) continue;
            for (int j = nApres - 1; j >= arete + 1; --j) entree(v, j + 1) = entree(v, j);
            entree(v, arete) = coutRelatif(instance, tour.sommets[arete], choisi, v);
            entree(v, arete + 1) = coutRelatif(instance, choisi, tour.sommets[arete + 2], v);
        }
    }

    evaluerSolutionTSP(instance, tour, false);
}
