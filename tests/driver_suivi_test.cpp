// Runs that can be watched, bounded and repeated: the report can be read as it
// is printed, a time limit or a signal ends the search with a complete report
// and a feasible solution, the run record says what the report says, and the
// summary line gives the seed that repeats the run. Margins are wide: a loaded
// two-core machine with the sanitizers passes them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "support.h"

namespace fs = std::filesystem;

namespace {

const std::string INSTANCEPARDEFAUT = std::string(VRP_SOURCE_DIR) + "/instances/plus de 200 villes/VRP_DLP_18.txt";

using test::Execution;

// The solver started with its standard output on a pipe read as it comes.
test::Lancement solveur(const std::vector<std::string>& arguments) {
    test::Lancement l;
    l.arguments = {VRP_BINARY};
    l.arguments.insert(l.arguments.end(), arguments.begin(), arguments.end());
    return l;
}

class Suivi : public test::DossierTemporaire {
protected:
    void SetUp() override {
        test::DossierTemporaire::SetUp();
        ::alarm(600);  // a run that hangs ends the test rather than the suite's time
    }
    void TearDown() override {
        ::alarm(0);
        test::DossierTemporaire::TearDown();
    }

    test::Execution lancer(const std::vector<std::string>& arguments) { return test::lancer(solveur(arguments)); }
    // The checker's verdict on a solution file: feasible, with its true cost.
    ::testing::AssertionResult faisable(const std::string& instance, const fs::path& solution) {
        const fs::path sortie = dossier_ / "verdict.txt";
        std::string commande = std::string("'") + VRP_TOOLS_DIR + "/verifier' '" + instance + "' '" +
                               solution.string() + "' > '" + sortie.string() + "' 2>&1";
        const int brut = std::system(commande.c_str());
        if (WIFEXITED(brut) && WEXITSTATUS(brut) == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << test::lireTout(sortie);
    }
    fs::path petiteInstance() {
        const fs::path chemin = dossier_ / "petite.txt";
        std::ofstream(chemin) << "6 10 0\n0 4 5 6 7 8 9\n4 0 3 4 5 6 7\n5 3 0 2 3 4 5\n6 4 2 0 6 2 3\n"
                                 "7 5 3 6 0 3 2\n8 6 4 2 3 0 2\n9 7 5 3 2 2 0\n1 3\n2 4\n3 5\n4 3\n5 2\n6 6\n";
        return chemin;
    }
};

// The sections every report has, complete or stopped, in their order.
void attendreRapportComplet(const std::string& sortie) {
    const char* const sections[] = {
        "Run production de tours géants pour SPLIT\n",
        "Run production de VRP pour 1er cycle",
        "Entrée dans la boucle qui lance NBRPREMIERCYCLE",
        "Run numéro 1 du 2ème cycle d'optimisation",
        "avec les paramètres suivants :\n\n",
        "Voici contenantTableauSolutionsTSPpourSPLIT : \n",
        "Voici contenantTableauSolutionsVRPpour1erCycle : \n",
        "Voici contenantTableauSauvegardeMeilleuresSolutionsVRPpour2emeCycle : \n",
        "Voici contenantTableauSauvegardeSolutionsVRPtrouveesAvecTousLes2emeCycle : \n",
        "Voici le détail de la meilleure solution VRP trouvée",
        "Tournée d'indice 0 --> ",
        "\nLe programme a donc été exécuté en ",
    };
    std::size_t position = 0;
    for (const char* section : sections) {
        std::size_t trouve = sortie.find(section, position);
        ASSERT_NE(trouve, std::string::npos) << "absent ou hors d'ordre : " << section;
        position = trouve;
    }
}

TEST_F(Suivi, LesLignesArriventAuFurEtAMesure) {
    test::Processus p(solveur({"--seed", "1", INSTANCEPARDEFAUT}));
    ASSERT_TRUE(p.attendre("Run production de VRP pour 1er cycle d'optimisation"));
    EXPECT_TRUE(p.enCours()) << "le rapport n'est arrivé qu'à la fin";
    EXPECT_NE(p.lu().find("Run de l'optimisation de ces tours géants"), std::string::npos);
}

TEST_F(Suivi, LaLimiteDeTempsRendUnRapportCompletEtUneSolutionRealisable) {
    const fs::path solution = dossier_ / "s.sol", record = dossier_ / "r.json";
    Execution e = lancer(
        {"--seed", "1", "--time-limit", "2", "--sol", solution.string(), "--json", record.string(), INSTANCEPARDEFAUT});
    ASSERT_EQ(e.statut, 0) << e.erreurs;
    attendreRapportComplet(e.sortie);
    EXPECT_TRUE(faisable(INSTANCEPARDEFAUT, solution));
    const nlohmann::json r = nlohmann::json::parse(std::ifstream(record));
    EXPECT_TRUE(r["stopped_early"].get<bool>());
    EXPECT_EQ(r["stop_reason"], "limite de temps");
    EXPECT_EQ(r["stop_id"], "time_limit");
    EXPECT_EQ(r["time_limit"], 2.0);
    // The stopped run is far from the two minutes of a complete one.
    EXPECT_LT(r["seconds"].get<double>(), 60.0);
    EXPECT_NE(e.erreurs.find(", arrêtée : limite de temps\n"), std::string::npos) << e.erreurs;
    // The report says it too, once, after the parameters: its numbers are those of a shorter search.
    const std::string arret =
        "  NBRBRANCHESREGRESSIONRECURSIVE = 4\nExécution arrêtée avant son terme : limite de temps\n\n\n";
    EXPECT_NE(e.sortie.find(arret), std::string::npos);
    EXPECT_EQ(e.sortie.find("avant son terme"), e.sortie.rfind("avant son terme"));
}

TEST_F(Suivi, UneLimiteLongueNeChangeRien) {
    const std::string instance = petiteInstance().string();
    Execution sans = lancer({"--seed", "4", instance});
    Execution avec = lancer({"--seed", "4", "--time-limit", "100000", instance});
    ASSERT_EQ(sans.statut, 0);
    ASSERT_EQ(avec.statut, 0);
    EXPECT_EQ(test::sansHeures(avec.sortie), test::sansHeures(sans.sortie));
    EXPECT_EQ(avec.sortie.find("avant son terme"), std::string::npos) << "a complete run says nothing of a stop";
}

// SIGINT, SIGTERM and SIGHUP stop the search with a complete report and a
// feasible solution, each with its status.
TEST_F(Suivi, UnSignalArreteLaRechercheEtEcritLaSolution) {
    const std::vector<std::tuple<int, const char*, const char*, int>> signaux = {
        {SIGINT, "SIGINT", "sigint", 130}, {SIGTERM, "SIGTERM", "sigterm", 143}, {SIGHUP, "SIGHUP", "sighup", 129}};
    for (const auto& [numero, nom, identifiant, statut] : signaux) {
        SCOPED_TRACE(nom);
        const fs::path solution = dossier_ / "s.sol", record = dossier_ / "r.json";
        std::error_code code;
        fs::remove(solution, code);
        fs::remove(record, code);
        test::Processus p(
            solveur({"--seed", "2", "--sol", solution.string(), "--json", record.string(), INSTANCEPARDEFAUT}));
        ASSERT_TRUE(p.attendre("Run numéro 1 du 1er cycle"));
        p.signaler(numero);
        const test::Execution e = p.terminer();
        EXPECT_EQ(e.statut, statut);
        attendreRapportComplet(e.sortie);
        EXPECT_TRUE(faisable(INSTANCEPARDEFAUT, solution));
        const nlohmann::json r = nlohmann::json::parse(std::ifstream(record));
        EXPECT_EQ(r["stop_reason"], "signal " + std::string(nom));
        EXPECT_EQ(r["stop_id"], identifiant);
        EXPECT_NE(e.erreurs.find(", arrêtée : signal " + std::string(nom) + "\n"), std::string::npos);
        EXPECT_NE(e.sortie.find("\nExécution arrêtée avant son terme : signal " + std::string(nom) + "\n"),
                  std::string::npos);
    }
}

// A second signal while the files are written ends the process at once with
// a status of its own: the files already written are whole, no temporary is
// left. The solution goes to a pipe that no one opens for reading, so that the
// run waits there, after its record, for as long as the test wants.
TEST_F(Suivi, UnSecondSignalPendantLesEcrituresFinitAussitot) {
    const fs::path tube = dossier_ / "tube", compteRendu = dossier_ / "r.json";
    ASSERT_EQ(::mkfifo(tube.c_str(), 0600), 0);
    test::Processus p(
        solveur({"--seed", "2", "--json", compteRendu.string(), "--sol", tube.string(), INSTANCEPARDEFAUT}));
    ASSERT_TRUE(p.attendre("Run numéro 1 du 1er cycle"));
    p.signaler(SIGINT);
    // The record is written before the solution, whose opening then waits.
    ASSERT_TRUE(p.attendre("Voici le détail de la meilleure solution"));
    while (!fs::exists(compteRendu)) ::usleep(10000);
    p.signaler(SIGTERM);
    EXPECT_EQ(p.terminer().statut, 6);
    EXPECT_EQ(nlohmann::json::parse(test::lireTout(compteRendu))["stop_reason"], "signal SIGINT");
    for (const auto& entree : fs::directory_iterator(dossier_))
        EXPECT_NE(entree.path().filename().string()[0], '.') << entree.path();
}

TEST_F(Suivi, LeCompteRenduDitCeQueDisentLeRapportEtLaSolution) {
    const std::string instance = petiteInstance().string();
    const fs::path solution = dossier_ / "s.sol", record = dossier_ / "r.json";
    Execution e = lancer({"--sol", solution.string(), "--json", record.string(), instance});
    ASSERT_EQ(e.statut, 0) << e.erreurs;
    const nlohmann::json r = nlohmann::json::parse(std::ifstream(record));

    // The routes and cost of the .sol file.
    std::ostringstream sol;
    int numero = 0;
    for (const auto& route : r["best"]["routes"]) {
        sol << "Route #" << ++numero << ":";
        for (int client : route) sol << " " << client;
        sol << "\n";
    }
    sol << "Cost " << r["best"]["cost"].get<int>() << "\n";
    EXPECT_EQ(sol.str(), test::lireTout(solution));
    EXPECT_EQ(r["best"]["route_count"], numero);
    // The best solution of the report, and the summary of the instance.
    EXPECT_NE(e.sortie.find("successives :\n\nCoût total "), std::string::npos);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(e.sortie, m, std::regex("successives :\n\nCoût total [^:]*: *(\\d+);")));
    EXPECT_EQ(std::stoi(m[1]), r["best"]["cost"].get<int>());
    EXPECT_EQ(r["instance"]["customers"], 6);
    EXPECT_EQ(r["instance"]["capacity"], 10);
    EXPECT_EQ(r["instance"]["name"], "petite");
    // The stages and the stop reason named for programs beside their French labels.
    const std::pair<const char*, const char*> etapes[] = {{"giant_tours", "tours géants"},
                                                          {"vrp_production", "production VRP"},
                                                          {"first_cycle", "1er cycle"},
                                                          {"second_cycle", "2ème cycle"}};
    ASSERT_EQ(r["stages"].size(), std::size(etapes));
    for (std::size_t k = 0; k < std::size(etapes); ++k) {
        EXPECT_EQ(r["stages"][k]["id"], etapes[k].first);
        EXPECT_EQ(r["stages"][k]["name"], etapes[k].second);
    }
    for (const auto& a : r["improvements"])
        EXPECT_TRUE(std::any_of(std::begin(etapes), std::end(etapes), [&a](const auto& e) {
            return a["stage_id"] == e.first && a["stage"] == e.second;
        })) << a;
    EXPECT_TRUE(r["stop_id"].is_null());
    EXPECT_EQ(r["parameters"].size(), 7u);
    EXPECT_EQ(r["parameters"]["NBRPREMIERCYCLE"], 3);
    EXPECT_FALSE(r["stopped_early"].get<bool>());
    EXPECT_TRUE(r["seed_from_clock"].get<bool>());
    // Each improvement is cheaper than the one before, and the last is the best.
    const auto& ameliorations = r["improvements"];
    ASSERT_FALSE(ameliorations.empty());
    for (std::size_t i = 1; i < ameliorations.size(); ++i)
        EXPECT_LT(ameliorations[i]["cost"].get<int>(), ameliorations[i - 1]["cost"].get<int>());
    EXPECT_EQ(ameliorations.back()["cost"], r["best"]["cost"]);
    // The summary line ends standard error and names the seed, and the version as the record does.
    EXPECT_TRUE(std::regex_search(e.erreurs, std::regex("^petite : 6 clients, coût \\d+, \\d+ tournées, [0-9.]+ s, "
                                                        "graine " +
                                                        std::to_string(r["seed"].get<unsigned>()) + ", version " +
                                                        r["version"].get<std::string>() + "\n$")))
        << e.erreurs;

    // The clock's seed, given back, repeats the run.
    Execution encore = lancer({"--seed", std::to_string(r["seed"].get<unsigned>()), instance});
    EXPECT_EQ(test::sansHeures(encore.sortie), test::sansHeures(e.sortie));
}

TEST_F(Suivi, LInstanceLueSurLEntreeStandard) {
    const std::string cvrplib = std::string(VRP_SOURCE_DIR) + "/instances/cvrplib/P-n16-k8.vrp";
    for (const std::string& instance : {petiteInstance().string(), cvrplib}) {
        Execution fichier = lancer({"--seed", "5", instance});
        const fs::path sortie = dossier_ / "entree.txt";
        const std::string commande =
            std::string("'") + VRP_BINARY + "' --quiet --seed 5 - < '" + instance + "' > '" + sortie.string() + "'";
        const int brut = std::system(commande.c_str());
        ASSERT_TRUE(WIFEXITED(brut) && WEXITSTATUS(brut) == 0) << instance;
        std::string attendu = test::sansHeures(fichier.sortie), obtenu = test::sansHeures(test::lireTout(sortie));
        // The path printed is "-"; everything else is the same.
        for (const std::string& chemin : {std::string("Fichier ") + instance, "'" + instance + "'"})
            attendu.replace(attendu.find(chemin), chemin.size(), chemin[0] == 'F' ? "Fichier -" : "'-'");
        EXPECT_EQ(obtenu, attendu) << instance;
    }
}

TEST_F(Suivi, SilencieuxRienSurLaSortieDErreur) {
    Execution e = lancer({"--quiet", "--seed", "1", petiteInstance().string()});
    ASSERT_EQ(e.statut, 0);
    EXPECT_EQ(e.erreurs, "");
}

}  // namespace
