// The first optimisation cycle stage, from the solutions the run gives it: the
// giant tours and the VRP solutions are produced once per instance with a
// fixed seed, then every iteration reseeds and runs the whole stage.
//
// Instances: a generated one of 100 customers (the file named by
// VRP_BENCH_INSTANCE, else written at start by the generator built beside this
// benchmark) and X-n101-k25 from the public instances (VRP_CVRPLIB, else
// instances/cvrplib); a missing one is skipped.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <streambuf>
#include <string>

#include "formats/chargement.h"
#include "model/execution.h"
#include "model/parametres.h"
#include "pipeline/pipeline.h"

namespace {

// The solver's own parameters.
const Parametres parametres;

namespace fs = std::filesystem;

constexpr unsigned GRAINEPREPARATION = 1;
constexpr unsigned GRAINECYCLE = 2;
const std::string COMMANDEGENEREE =
    "--graine 100 --clients 100 --depot centre --placement mixte --demandes uniformes --par-tournee 10";

// The stage prints its progress; the benchmark keeps the console quiet.
class SortieMuette {
public:
    SortieMuette() : ancien_(std::cout.rdbuf(&vide_)) {}
    ~SortieMuette() { std::cout.rdbuf(ancien_); }

private:
    struct Vide : std::streambuf {
        int overflow(int c) override { return traits_type::not_eof(c); }
        std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
    } vide_;
    std::streambuf* ancien_;
};

fs::path dossierCVRPLIB() {
    if (const char* env = std::getenv("VRP_CVRPLIB"); env != nullptr && *env != '\0') return env;
    return fs::path(VRP_SOURCE_DIR) / "instances" / "cvrplib";
}

// The generator sits at the top of the build folder, one level above this benchmark.
fs::path instanceGeneree(std::string& raison) {
    if (const char* env = std::getenv("VRP_BENCH_INSTANCE")) return env;
    std::error_code erreur;
    const fs::path exe = fs::read_symlink("/proc/self/exe", erreur);
    const fs::path generateur = exe.parent_path().parent_path() / "generateur";
    if (erreur || !fs::exists(generateur)) {
        raison = "no VRP_BENCH_INSTANCE and no generator at " + generateur.string() + " (build target generateur)";
        return {};
    }
    const fs::path sortie = fs::temp_directory_path() / ("premier_cycle_bench_" + std::to_string(getpid()) + ".txt");
    std::string commande = "\"";
    commande += generateur.string();
    commande += "\" ";
    commande += COMMANDEGENEREE;
    commande += " --sortie \"";
    commande += sortie.string();
    commande += "\"";
    if (std::system(commande.c_str()) != 0) {
        raison = "the generator failed: ";
        raison += commande;
        return {};
    }
    return sortie;
}

struct Preparation {
    Instance instance;
    ContenantsExecution contenants;  // the giant tours and the first cycle's starting solutions
    std::string raison;              // why the instance is missing, when it is
};

Preparation preparer(const fs::path& chemin) {
    Preparation p;
    std::string erreur;
    creerInstance(p.instance);
    if (chemin.empty()) return p;
    if (int statut = chargerInstance(chemin.string(), p.instance, erreur); statut != 0) {
        p.raison = chemin.string() + ": " + erreur;
        return p;
    }
    SortieMuette muette;
    commencerExecution(GRAINEPREPARATION, std::cout);
    executerEtape(Etape::toursGeants, p.instance, parametres, p.contenants);
    executerEtape(Etape::productionVRP, p.instance, parametres, p.contenants);
    return p;
}

void executer(benchmark::State& state, const Preparation& p) {
    if (!p.raison.empty() || p.instance.nbrNoeuds == 0) {
        state.SkipWithError(p.raison.empty() ? "instance missing" : p.raison.c_str());
        return;
    }
    SortieMuette muette;
    std::uint64_t tirages = 0, essais = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ContenantsExecution contenants;
        contenants.contenantTableauSolutionsVRPpour1erCycle = p.contenants.contenantTableauSolutionsVRPpour1erCycle;
        commencerExecution(GRAINECYCLE, std::cout);
        state.ResumeTiming();
        executerEtape(Etape::premierCycle, p.instance, parametres, contenants);
        benchmark::DoNotOptimize(
            contenants.contenantTableauSauvegardeMeilleuresSolutionsVRPpour2emeCycle.solutions[0].coutTotal);
        tirages += nbrTirages();
        essais += essaisTotaux(statistiques);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["clients"] = p.instance.nbrNoeuds;
    state.counters["tirages"] = static_cast<double>(tirages) / iterations;
    state.counters["essais"] = static_cast<double>(essais) / iterations;
    // Seconds per tried move, shown by the library in its own unit (ns).
    state.counters["par_essai"] =
        benchmark::Counter(static_cast<double>(essais), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_premierCycleGenere(benchmark::State& state) {
    static const Preparation p = [] {
        std::string raison;
        const fs::path chemin = instanceGeneree(raison);
        Preparation q = preparer(chemin);
        if (q.raison.empty()) q.raison = raison;
        if (!std::getenv("VRP_BENCH_INSTANCE") && !chemin.empty()) fs::remove(chemin);
        return q;
    }();
    executer(state, p);
}

void BM_premierCycleXn101k25(benchmark::State& state) {
    static const Preparation p = [] {
        const fs::path chemin = dossierCVRPLIB() / "X-n101-k25.vrp";
        if (!fs::exists(chemin)) {
            Preparation q;
            q.raison = "X-n101-k25.vrp not found in " + dossierCVRPLIB().string() + " (set VRP_CVRPLIB)";
            return q;
        }
        return preparer(chemin);
    }();
    executer(state, p);
}

BENCHMARK(BM_premierCycleGenere)->Name("premier_cycle/genere_100")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_premierCycleXn101k25)->Name("premier_cycle/X-n101-k25")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
