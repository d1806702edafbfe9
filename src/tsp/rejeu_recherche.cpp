// The draws and counts of an intra-tour search that accepts nothing, without
// its tries: shared by the solver and its plain version, as it only replays
// what rechercheLocaleTSP is proven to do.
#include <cstdint>

#include "model/execution.h"
#include "tsp/tsp.h"

void rejouerRechercheSansChangement(int n) {
    if (n < 2) return;
    const Modulo modulo(n);
    std::uint64_t permutations = 0, inversions = 0;
    {
        TiragesEnSerie tirer;
        int echecs = 0;
        while (echecs <= n && !arretDemande()) {
            int p1, p2;
            do {
                p1 = modulo(tirer()) + 1;
                p2 = modulo(tirer()) + 1;
            } while (p1 == p2);
            ++echecs;
            ++permutations;
            inversions += static_cast<unsigned>(p1 - p2 + 1) > 2u;  // |p1 - p2| >= 2, without a branch
        }
    }
    // The scan's rows: the adjacent pair, then n - i - 1 pairs of each kind.
    if (!arretDemande())
        for (int i = 1; i < n && !arretDemande(); ++i) {
            permutations += static_cast<std::uint64_t>(n - i);
            inversions += static_cast<std::uint64_t>(n - i - 1);
        }
    statistiques.permutationsEssayees += permutations;
    statistiques.inversionsEssayees += inversions;
}
