// What the relocations' proof of a source candidate saves: the draws and
// counts of a search that accepts nothing, replayed without its tries, against
// that search (recherche_locale_bench's rapide_sur_optimum).
#include <benchmark/benchmark.h>

#include "model/aleatoire.h"
#include "tsp/tsp.h"

namespace {

void BM_rejeu(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    initialiserGenerateur(1);
    for (auto _ : state) {
        rejouerRechercheSansChangement(n);
        benchmark::DoNotOptimize(nbrTirages());
    }
}
BENCHMARK(BM_rejeu)->Name("rejeu_sans_changement")->Arg(4)->Arg(10)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
