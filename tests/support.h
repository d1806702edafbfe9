// Helpers shared by the tests: small instances, captured console output, the
// location of the public benchmark instances, a temporary folder per test,
// and the child processes of processus.h.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "formats/chargement.h"
#include "formats/solution_cvrplib.h"
#include "model/execution.h"
#include "model/model.h"
#include "model/verification.h"
#include "processus.h"

namespace test {

// An instance from a full (N+1) x (N+1) matrix and quantities 0..N (quantites[0] == 0).
inline Instance instanceDe(const std::vector<std::vector<int>>& matrice, const std::vector<int>& quantites,
                           int capacite) {
    Instance instance;
    instance.nbrNoeuds = static_cast<int>(matrice.size()) - 1;
    instance.dimension = static_cast<int>(matrice.size());
    instance.capacityVehicle = capacite;
    for (const auto& ligne : matrice) instance.distances.insert(instance.distances.end(), ligne.begin(), ligne.end());
    instance.quantites = quantites;
    instance.symetrique = matriceSymetrique(instance);  // as the loaders set it
    return instance;
}

// A random instance: distances in 1..maxDistance (symmetric or not), quantities in 1..maxQuantite.
inline Instance instanceAleatoire(int n, unsigned graine, bool symetrique, int maxQuantite = 10, int capacite = 30,
                                  int maxDistance = 100) {
    std::vector<std::vector<int>> m(n + 1, std::vector<int>(n + 1, 0));
    unsigned etat = graine * 2654435761u + 1;
    auto suivant = [&etat]() {
        etat = etat * 1103515245u + 12345u;
        return (etat >> 8) & 0xffffff;
    };
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j)
            if (i != j) m[i][j] = 1 + static_cast<int>(suivant() % maxDistance);
    if (symetrique)
        for (int i = 0; i <= n; ++i)
            for (int j = 0; j < i; ++j) m[i][j] = m[j][i];
    std::vector<int> q(n + 1, 0);
    for (int v = 1; v <= n; ++v) q[v] = 1 + static_cast<int>(suivant() % maxQuantite);
    return instanceDe(m, q, capacite);
}

// Captures what std::cout receives while alive.
class CaptureSortie {
public:
    CaptureSortie() : ancien_(std::cout.rdbuf(flux_.rdbuf())) {}
    ~CaptureSortie() { std::cout.rdbuf(ancien_); }
    std::string texte() const { return flux_.str(); }

private:
    std::ostringstream flux_;
    std::streambuf* ancien_;
};

// Folder of the public benchmark instances: VRP_CVRPLIB when set, else the
// copy kept in instances/cvrplib.
inline std::filesystem::path dossierCVRPLIB() {
    if (const char* env = std::getenv("VRP_CVRPLIB"); env != nullptr && *env != '\0') return env;
    return std::filesystem::path(VRP_SOURCE_DIR) / "instances" / "cvrplib";
}

// A tour 0, v1, ..., vn, 0 with its storage, its figures left at 0.
inline SolutionTSP tourNonEvalue(const std::vector<int>& clients, const std::string& nom = "t") {
    SolutionTSP tour;
    creerSolutionTSP(tour);
    tour.nom = nom;
    tour.nbrSommets = static_cast<int>(clients.size());
    tour.sommets[0] = 0;
    for (std::size_t i = 0; i < clients.size(); ++i) tour.sommets[i + 1] = clients[i];
    tour.sommets[clients.size() + 1] = 0;
    return tour;
}

// A tour 0, v1, ..., vn, 0 with its storage and evaluation.
inline SolutionTSP tourDe(const Instance& instance, const std::vector<int>& clients, const std::string& nom = "t") {
    SolutionTSP tour = tourNonEvalue(clients, nom);
    evaluerSolutionTSP(instance, tour, false);
    return tour;
}

// The customers of a tour, depots left out.
inline std::vector<int> clientsDe(const SolutionTSP& tour) {
    return std::vector<int>(tour.sommets.begin() + 1, tour.sommets.begin() + 1 + tour.nbrSommets);
}

// The whole tour, depot to depot.
inline std::vector<int> sommetsDe(const SolutionTSP& tour) {
    return std::vector<int>(tour.sommets.begin(), tour.sommets.begin() + tour.nbrSommets + 2);
}

// A solution of the given tours, all evaluated; tour k is named "t<k>".
inline SolutionVRP solutionDe(const Instance& instance, const std::vector<std::vector<int>>& tours,
                              const std::string& nom = "s") {
    SolutionVRP solution;
    creerSolutionVRP(solution);
    solution.nom = nom;
    solution.nbrTournees = static_cast<int>(tours.size());
    assurerTournees(solution, solution.nbrTournees);
    for (std::size_t t = 0; t < tours.size(); ++t) {
        std::string nomTour = "t";
        nomTour += std::to_string(t);
        solution.tournees[t] = tourDe(instance, tours[t], nomTour);
    }
    evaluerSolutionVRP(instance, solution, false);
    return solution;
}

// A container holding copies of the given solutions.
inline ContenantSolutionsVRP contenantDe(const std::vector<SolutionVRP>& solutions, const std::string& nom) {
    ContenantSolutionsVRP contenant;
    creerContenantVRP(contenant, static_cast<int>(solutions.size()));
    contenant.nom = nom;
    contenant.nbrSolutions = static_cast<int>(solutions.size());
    for (std::size_t i = 0; i < solutions.size(); ++i) copierSolutionVRP(contenant.solutions[i], solutions[i]);
    return contenant;
}

// An instance whose off-diagonal distances are all `defaut` except the listed
// entries {i, j, d} (one direction each).
inline Instance instanceMatrice(int n, int defaut, const std::vector<std::vector<int>>& entrees,
                                const std::vector<int>& quantites, int capacite) {
    std::vector<std::vector<int>> m(n + 1, std::vector<int>(n + 1, defaut));
    for (int i = 0; i <= n; ++i) m[i][i] = 0;
    for (const auto& e : entrees) m[e[0]][e[1]] = e[2];
    return instanceDe(m, quantites, capacite);
}

// A random feasible solution of the instance as it is: customers shuffled and
// packed into tours that close at random or when full; up to two empty tours
// are added at random places.
inline SolutionVRP solutionAleatoire(const Instance& instance, unsigned graine, const std::string& nom = "s") {
    std::mt19937 gen(graine);
    std::vector<int> clients(instance.nbrNoeuds);
    std::iota(clients.begin(), clients.end(), 1);
    std::shuffle(clients.begin(), clients.end(), gen);
    std::vector<std::vector<int>> tours(1);
    int charge = 0;
    for (int v : clients) {
        bool fermer = charge + instance.quantites[v] > instance.capacityVehicle || gen() % 4 == 0;
        if (fermer && !tours.back().empty()) {
            tours.emplace_back();
            charge = 0;
        }
        tours.back().push_back(v);
        charge += instance.quantites[v];
    }
    int vides = static_cast<int>(gen() % 3);
    for (int i = 0; i < vides; ++i) tours.insert(tours.begin() + gen() % (tours.size() + 1), std::vector<int>{});
    return solutionDe(instance, tours, nom);
}

// Exactly `nbrTournees` random tours, and a capacity drawn to leave them some
// room (written into the instance); tour 0 stays empty when `avecVide`.
inline SolutionVRP solutionEtCapaciteAleatoires(Instance& instance, int nbrTournees, unsigned graine, bool avecVide) {
    unsigned etat = graine * 2246822519u + 7;
    auto suivant = [&etat]() {
        etat = etat * 1664525u + 1013904223u;
        return etat >> 8;
    };
    std::vector<int> clients(instance.nbrNoeuds);
    std::iota(clients.begin(), clients.end(), 1);
    for (int i = instance.nbrNoeuds - 1; i > 0; --i) std::swap(clients[i], clients[suivant() % (i + 1)]);
    int premiere = avecVide ? 1 : 0;
    int utiles = nbrTournees - premiere;
    int total = 0;
    for (int v = 1; v <= instance.nbrNoeuds; ++v) total += instance.quantites[v];
    instance.capacityVehicle = (total + utiles - 1) / utiles + 10 + static_cast<int>(suivant() % 12);
    std::vector<std::vector<int>> tours(nbrTournees);
    std::vector<int> charge(nbrTournees, 0);
    for (int v : clients) {
        int t = premiere + static_cast<int>(suivant() % utiles);
        if (charge[t] + instance.quantites[v] > instance.capacityVehicle)
            t = static_cast<int>(std::min_element(charge.begin() + premiere, charge.end()) - charge.begin());
        tours[t].push_back(v);
        charge[t] += instance.quantites[v];
    }
    return solutionDe(instance, tours);
}

// The first draws the run's generator gives after this seed.
inline std::vector<int> tiragesApres(unsigned graine, int nombre) {
    initialiserGenerateur(graine);
    std::vector<int> tirages(nombre);
    for (int& t : tirages) t = tirage();
    return tirages;
}

// Same content where it has a meaning: names, counts, figures and the tours up
// to their closing depot (entries past it carry no meaning).
inline void attendreMemeSolution(const SolutionVRP& a, const SolutionVRP& b) {
    ASSERT_EQ(a.nom, b.nom);
    ASSERT_EQ(a.nbrTournees, b.nbrTournees);
    ASSERT_EQ(a.coutTotal, b.coutTotal);
    ASSERT_EQ(a.quantiteCollectee, b.quantiteCollectee);
    for (int t = 0; t < a.nbrTournees; ++t) {
        const SolutionTSP& x = a.tournees[t];
        const SolutionTSP& y = b.tournees[t];
        ASSERT_EQ(x.nom, y.nom) << "tour " << t;
        ASSERT_EQ(x.nbrSommets, y.nbrSommets) << "tour " << t;
        ASSERT_EQ(x.coutTotal, y.coutTotal) << "tour " << t;
        ASSERT_EQ(x.quantiteCollectee, y.quantiteCollectee) << "tour " << t;
        ASSERT_TRUE(std::equal(x.sommets.begin(), x.sommets.begin() + x.nbrSommets + 2, y.sommets.begin()))
            << "tour " << t;
    }
}

// A console report without its lines of dates and times, which differ from run to run.
inline std::string sansHeures(const std::string& texte) {
    std::istringstream lignes(texte);
    std::string ligne, resultat;
    while (std::getline(lignes, ligne))
        if (ligne.rfind("Exécution lancée ", 0) != 0 && ligne.rfind("Exécution achevée ", 0) != 0 &&
            ligne.rfind("Compilation ", 0) != 0 && ligne.find("a donc été exécuté") == std::string::npos)
            resultat += ligne + "\n";
    return resultat;
}

// A refused command line says its reason and where the whole usage is (the
// reason may run on a few lines), not the usage itself.
inline bool refusCourt(const std::string& erreurs) {
    const std::string renvoi = "\nvrp --help donne l'usage complet.\n";
    return erreurs.rfind("vrp : ", 0) == 0 && erreurs.size() > renvoi.size() &&
           erreurs.compare(erreurs.size() - renvoi.size(), renvoi.size(), renvoi) == 0 &&
           erreurs.find("Usage : vrp") == std::string::npos;
}

// A fresh folder for each test, `dossier_`, removed with its content at the
// end (its permissions given back first, for the tests that take them away).
class DossierTemporaire : public ::testing::Test {
protected:
    void SetUp() override {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string nom =
            std::string("vrp_") + info->test_suite_name() + "_" + info->name() + "_" + std::to_string(::getpid());
        std::replace(nom.begin(), nom.end(), '/', '_');  // parameterised names
        dossier_ = std::filesystem::temp_directory_path() / nom;
        std::filesystem::create_directories(dossier_);
    }
    void TearDown() override {
        std::error_code code;
        std::filesystem::permissions(dossier_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     code);
        std::filesystem::remove_all(dossier_, code);
    }

    std::filesystem::path dossier_;
};

// While alive, tours are made as a run on `instance` makes them, with its
// N + 2 vertex entries, for a stage called on its own; then again as outside a run.
struct TailleDesToursDe {
    explicit TailleDesToursDe(const Instance& instance) { dimensionnerExecution(instance.nbrNoeuds); }
    ~TailleDesToursDe() { fixerNbrEntreesTournee(NBRENTREESTOURNEEPARDEFAUT); }
    TailleDesToursDe(const TailleDesToursDe&) = delete;
    TailleDesToursDe& operator=(const TailleDesToursDe&) = delete;
};

// The violations the library's checker finds in a VRP solution, one a line;
// empty when it is sound.
inline std::string verifierSolution(const Instance& instance, const SolutionVRP& solution) {
    return texteViolations(verifierSolutionVRP(instance, solution));
}

}  // namespace test
