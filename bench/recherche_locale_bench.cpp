// The intra-tour local search, fast and plain, on the same seeded tours.
#include <benchmark/benchmark.h>

#include <numeric>

#include "model/aleatoire.h"
#include "simple/simple.h"
#include "tsp/paires_aleatoires.h"
#include "tsp/tsp.h"

namespace {

// Distances drawn in 1..1000; with `symetrique` the upper triangle is mirrored,
// as on the public instances, and the search takes its symmetric path.
Instance instanceBanc(int n, bool symetrique = false) {
    Instance instance;
    instance.nbrNoeuds = n;
    instance.dimension = n + 1;
    instance.capacityVehicle = 1000000;
    instance.distances.resize(static_cast<std::size_t>(n + 1) * (n + 1));
    unsigned etat = 12345u + n;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            etat = etat * 1103515245u + 12345u;
            instance.distances[static_cast<std::size_t>(i) * (n + 1) + j] = i == j ? 0 : 1 + (etat >> 8) % 1000;
        }
    if (symetrique)
        for (int i = 0; i <= n; ++i)
            for (int j = 0; j < i; ++j)
                instance.distances[static_cast<std::size_t>(i) * (n + 1) + j] =
                    instance.distances[static_cast<std::size_t>(j) * (n + 1) + i];
    instance.symetrique = matriceSymetrique(instance);
    instance.quantites.assign(n + 1, 1);
    instance.quantites[0] = 0;
    return instance;
}

SolutionTSP tourBanc(const Instance& instance, unsigned graine) {
    SolutionTSP tour;
    creerSolutionTSP(tour);
    tour.nbrSommets = instance.nbrNoeuds;
    std::iota(tour.sommets.begin() + 1, tour.sommets.begin() + 1 + instance.nbrNoeuds, 1);
    unsigned etat = graine;
    for (int i = instance.nbrNoeuds; i > 1; --i) {
        etat = etat * 1664525u + 1013904223u;
        std::swap(tour.sommets[i], tour.sommets[1 + (etat >> 8) % i]);
    }
    tour.sommets[0] = tour.sommets[instance.nbrNoeuds + 1] = 0;
    evaluerSolutionTSP(instance, tour, false);
    return tour;
}

template <void (*Recherche)(const Instance&, SolutionTSP&)>
void BM_rechercheLocale(benchmark::State& state) {
    Instance instance = instanceBanc(static_cast<int>(state.range(0)));
    std::vector<SolutionTSP> depart;
    for (unsigned graine = 0; graine < 8; ++graine) depart.push_back(tourBanc(instance, graine));
    SolutionTSP tour = depart[0];
    unsigned graine = 0;
    for (auto _ : state) {
        ++graine;
        copierSolutionTSP(tour, depart[graine % 8]);
        initialiserGenerateur(graine % 8);
        Recherche(instance, tour);
        benchmark::DoNotOptimize(tour.coutTotal);
    }
}

// The search's path of the second argument (CheminRecherche: 0 scalar, 1
// AVX2, 2 AVX-512), the run skipped where the processor lacks it.
bool prendreChemin(benchmark::State& state) {
    const auto chemin = static_cast<CheminRecherche>(state.range(1));
    state.SetLabel(nomChemin(chemin));
    if (imposerCheminRecherche(chemin)) return true;
    state.SkipWithError("chemin absent de ce processeur");
    return false;
}

// Every size of the first argument on every path.
void tailles(benchmark::internal::Benchmark* b, std::initializer_list<int> clients) {
    for (int n : clients)
        for (int chemin = 0; chemin < 3; ++chemin) b->Args({n, chemin});
}

// The search as the exchange and relocation tries run it: on a candidate just
// evaluated, from a random order; tours of 4 and 10 customers are those of
// X-n101-k25 and of the default instance.
template <bool SYMETRIQUE>
void BM_rapide(benchmark::State& state) {
    if (!prendreChemin(state)) return;
    Instance instance = instanceBanc(static_cast<int>(state.range(0)), SYMETRIQUE);
    std::vector<SolutionTSP> depart;
    for (unsigned graine = 0; graine < 8; ++graine) depart.push_back(tourBanc(instance, graine));
    SolutionTSP tour = depart[0];
    unsigned graine = 0;
    initialiserGenerateur(1);  // once: a seeding costs more than a small search
    for (auto _ : state) {
        copierSolutionTSP(tour, depart[++graine % 8]);
        rechercheLocaleTSP(instance, tour);
        benchmark::DoNotOptimize(tour.coutTotal);
    }
}
BENCHMARK(BM_rapide<false>)->Name("rapide")->Apply([](auto* b) {
                                               tailles(b, {4, 10, 16, 24, 255});
                                           }) -> Unit(benchmark::kMicrosecond);
BENCHMARK(BM_rapide<true>)->Name("rapide_symetrique")->Apply([](auto* b) {
                                                         tailles(b, {4, 10, 16, 24});
                                                     }) -> Unit(benchmark::kMicrosecond);

// The search of an order it leaves unchanged: the last search of every
// candidate, and of every relocation's source candidate once proven.
template <bool SYMETRIQUE>
void BM_rapideSurOptimum(benchmark::State& state) {
    if (!prendreChemin(state)) return;
    Instance instance = instanceBanc(static_cast<int>(state.range(0)), SYMETRIQUE);
    SolutionTSP optimum = tourBanc(instance, 1);
    rechercheLocaleTSP(instance, optimum);
    evaluerSolutionTSP(instance, optimum, false);
    SolutionTSP tour = optimum;
    initialiserGenerateur(1);
    for (auto _ : state) {
        rechercheLocaleTSP(instance, tour);
        benchmark::DoNotOptimize(tour.coutTotal);
    }
}
BENCHMARK(BM_rapideSurOptimum<false>)->Name("rapide_sur_optimum")->Apply([](auto* b) {
                                                                     tailles(b, {4, 10, 16, 24});
                                                                 }) -> Unit(benchmark::kMicrosecond);
BENCHMARK(BM_rapideSurOptimum<true>)
    ->Name("rapide_sur_optimum_symetrique")
    ->Apply([](auto* b) {
        tailles(b, {4, 10, 16, 24});
    }) -> Unit(benchmark::kMicrosecond);
BENCHMARK(BM_rechercheLocale<simple::rechercheLocaleTSP>)
    ->Name("simple")
    ->Arg(16)
    ->Arg(255)
    ->Unit(benchmark::kMicrosecond);

// The draws of a random phase of a tour of n customers on their own: a lot of
// n + 1 pairs, and n + 1 pairs drawn without being handed out.
void BM_tirer(benchmark::State& state) {
    if (!prendreChemin(state)) return;
    const int n = static_cast<int>(state.range(0));
    initialiserGenerateur(1);
    PairesAleatoires tirees(n);
    for (auto _ : state) benchmark::DoNotOptimize(tirerSelonChemin(cheminRecherche(), tirees, n + 1, 0));
}
BENCHMARK(BM_tirer)->Name("tirer")->Apply([](auto* b) { tailles(b, {4, 10, 16, 24}); });
void BM_passer(benchmark::State& state) {
    if (!prendreChemin(state)) return;
    const int n = static_cast<int>(state.range(0));
    initialiserGenerateur(1);
    PairesAleatoires tirees(n);
    for (auto _ : state) benchmark::DoNotOptimize(passerSelonChemin(cheminRecherche(), tirees, n + 1));
}
BENCHMARK(BM_passer)->Name("passer")->Apply([](auto* b) { tailles(b, {4, 10, 16, 24}); });

}  // namespace

BENCHMARK_MAIN();
