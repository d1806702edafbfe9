// The VRP production stage: every giant tour cut at its index, the direct
// construction after them.
#include <algorithm>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "support.h"
#include "vrp/vrp.h"

namespace {

// Giant tours of the instance: increasing index, its reversal and shuffled orders.
ContenantSolutionsTSP toursGeants(const Instance& instance, int g) {
    ContenantSolutionsTSP contenant;
    creerContenantTSP(contenant, g);
    contenant.nom = "contenantTableauMeilleuresSolutionsTSPpourSPLIT";
    // Customers are numbered 1 to nbrNoeuds; 0 stands for the depot and stays out of the orders.
    std::vector<int> ordre(instance.nbrNoeuds);
    std::iota(ordre.begin(), ordre.end(), 1);
    for (int i = 0; i < g; ++i) {
        std::vector<int> o = ordre;
        if (i == 1) std::reverse(o.begin(), o.end());
        // From i = 2 on the order is shuffled by fixed arithmetic, not by a random generator, so
        // every run cuts the same tours. The remainder by p + 1 keeps the swap index between 0 and
        // p, hence inside the vector.
        if (i >= 2)
            for (int p = static_cast<int>(o.size()) - 1; p > 0; --p)
                std::swap(o[p], o[(p * 7919 + i * 104729) % (p + 1)]);
        contenant.solutions[i] = test::tourDe(instance, o, "solutionTSPordre" + std::to_string(i));
    }
    contenant.nbrSolutions = g;
    return contenant;
}

// Runs the stage on g giant tours and checks the count, the names, the customer order and the
// validity of what it built; `ou` labels the failures. A failed ASSERT leaves only this function,
// so the caller's loop still goes on to its next case.
void verifierEtage(const Instance& instance, int g, const std::string& ou) {
    const test::TailleDesToursDe taille(instance);  // the tours of a run on it, whatever its size
    ContenantSolutionsTSP geants = toursGeants(instance, g);
    const ContenantSolutionsTSP avant = geants;
    ContenantSolutionsVRP solutions;
    // 13 matches the largest case the tests below pass: 12 giant tours plus the direct
    // construction.
    creerContenantVRP(solutions, 13);
    solutions.nbrSolutions = 7;  // whatever the container held before, the stage sets its count
    produireSolutionsVRP(geants, solutions, instance);

    EXPECT_EQ(solutions.nom, "contenantTableauSolutionsVRPpour1erCycle") << ou;
    // Fatal, because the loops below index the solutions up to g.
    ASSERT_EQ(solutions.nbrSolutions, g + 1) << ou;
    for (int i = 0; i < g; ++i) {
        const SolutionVRP& s = solutions.solutions[i];
        EXPECT_EQ(s.nom, "solutionVRPordre" + std::to_string(i)) << ou;
        // Read back in order, the tours of solution i give giant tour i.
        std::vector<int> relus;
        // Position 0 of a tour is the depot and nbrSommets counts customers only, so they occupy
        // positions 1 to nbrSommets.
        for (int t = 0; t < s.nbrTournees; ++t)
            relus.insert(relus.end(), s.tournees[t].sommets.begin() + 1,
                         s.tournees[t].sommets.begin() + 1 + s.tournees[t].nbrSommets);
        EXPECT_EQ(relus, std::vector<int>(geants.solutions[i].sommets.begin() + 1,
                                          geants.solutions[i].sommets.begin() + 1 + instance.nbrNoeuds))
            << ou << " solution " << i;
    }
    EXPECT_EQ(solutions.solutions[g].nom, "solutionVRPsommetsLointainsPuisCheapestInsertion") << ou;
    // The bound is inclusive: the direct solution at index g has no giant tour to be compared
    // with, so this is its main check.
    for (int i = 0; i <= g; ++i)
        EXPECT_EQ(test::verifierSolution(instance, solutions.solutions[i]), "") << ou << " solution " << i;

    // The giant tours are only read.
    EXPECT_EQ(geants.nom, avant.nom);
    ASSERT_EQ(geants.nbrSolutions, avant.nbrSolutions);
    for (int i = 0; i < g; ++i) {
        EXPECT_EQ(geants.solutions[i].nom, avant.solutions[i].nom);
        EXPECT_EQ(geants.solutions[i].coutTotal, avant.solutions[i].coutTotal);
        EXPECT_EQ(geants.solutions[i].sommets, avant.solutions[i].sommets);
    }
}

TEST(ProductionVRP, GPlusUneSolutionsLaDirecteALIndiceG) {
    // With g = 0 the direct construction is the only solution and lands at index 0.
    for (int g : {0, 1, 5, 12}) {
        Instance instance = test::instanceAleatoire(20, 9 + g, g % 2 == 0, 10, 25);
        verifierEtage(instance, g, "aleatoire g=" + std::to_string(g));
    }
}

TEST(ProductionVRP, InstancesPubliquesRealisables) {
    const std::filesystem::path dossier = test::dossierCVRPLIB();
    ASSERT_TRUE(std::filesystem::is_directory(dossier)) << "no benchmark instances in " << dossier;
    std::vector<std::filesystem::path> fichiers;
    for (const auto& e : std::filesystem::directory_iterator(dossier))
        if (e.path().extension() == ".vrp") fichiers.push_back(e.path());
    // Directory iteration has no specified order; sorting makes the instances run, and fail, in
    // the same sequence everywhere.
    std::sort(fichiers.begin(), fichiers.end());
    int essayees = 0;
    for (const auto& f : fichiers) {
        Instance instance;
        std::string erreur;
        ASSERT_EQ(chargerInstance(f.string(), instance, erreur), 0) << erreur;
        ++essayees;
        verifierEtage(instance, 12, f.filename().string());
    }
    // Without this, a directory that exists but holds no .vrp file would pass with nothing
    // checked.
    EXPECT_GT(essayees, 0) << "no benchmark instance in " << dossier;
}

}  // namespace
