// The cheapest-insertion giant tour straight from its description: the whole
// table of relative detours (d[a][v] + d[b][v]) / d[a][b], in single
// precision, recomputed from the tour before every selection.
#include <vector>

#include "model/execution.h"
#include "simple/simple.h"

namespace simple {

void construireTSPcheapestInsertion(const Instance& instance, SolutionTSP& tour) {
    const int n = instance.nbrNoeuds;
    const int premier = tirage() % n + 1;
    std::vector<int> ordre{0, premier, 0};
    std::vector<bool> restant(n + 1, true);
    restant[0] = false;
    restant[premier] = false;
    auto cout = [&](int v, int j) {
        int a = ordre[j], b = ordre[j + 1];
        return static_cast<float>(distance(instance, a, v) + distance(instance, b, v)) /
               static_cast<float>(distance(instance, a, b));
    };
    for (int etape = 1; etape < n; ++etape) {
        // Strictly smaller wins, from the lowest remaining vertex and edge 0 on.
        int v0 = 1;
        while (!restant[v0]) ++v0;
        int choisi = v0, arete = 0;
        float meilleur = cout(v0, 0);
        for (int v = v0; v <= n; ++v) {
            if (!restant[v]) continue;
            for (int j = 0; j + 1 < static_cast<int>(ordre.size()); ++j)
                if (meilleur > cout(v, j)) meilleur = cout(v, j), choisi = v, arete = j;
        }
        ordre.insert(ordre.begin() + arete + 1, choisi);
        restant[choisi] = false;
    }
    tour.nom = "solutionTSPcheapestInsertion";
    tour.nbrSommets = n;
    for (std::size_t p = 0; p < ordre.size(); ++p) tour.sommets[p] = ordre[p];
    evaluerSolutionTSP(instance, tour, false);
}

}  // namespace simple
