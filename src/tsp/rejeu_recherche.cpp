// The draws and counts of an intra-tour search that accepts nothing, without
// its tries: shared by the solver and its plain version, as it only replays
// what rechercheLocaleTSP is proven to do.
#include <cstdint>

#include "model/execution.h"
#include "tsp/paires_aleatoires.h"
#include "tsp/tsp.h"

void rejouerRechercheSansChangement(int n) {
    if (n < 2) return;
    std::uint64_t permutations = 0, inversions = 0;
    // The random phase: its n + 1 pairs drawn, by the search's own path.
    if (arretDemande()) return;
    PairesAleatoires tirees(n);
    permutations += static_cast<std::uint64_t>(n) + 1;
    inversions += static_cast<std::uint64_t>(passerSelonChemin(cheminRecherche(), tirees, n + 1));
    // The scan: row i tries the adjacent pair, then n - i - 1 pairs of each kind.
    if (!arretDemande()) {
        const std::uint64_t m = static_cast<std::uint64_t>(n);
        permutations += m * (m - 1) / 2;
        inversions += (m - 1) * (m - 2) / 2;
    }
    statistiques.permutationsEssayees += permutations;
    statistiques.inversionsEssayees += inversions;
}
