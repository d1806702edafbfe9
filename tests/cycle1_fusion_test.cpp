#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cycle1/cycle1.h"
#include "support.h"

namespace {

// Every distance 1 except to itself: costs are n + 1 per tour, so every merge
// changes the cost visibly and an unevaluated tour shows.
Instance instanceQuantites(const std::vector<int>& quantites, int capacite) {
    return test::instanceMatrice(static_cast<int>(quantites.size()) - 1, 1, {}, quantites, capacite);
}

struct CasFusion {
    const char* nom;
    std::vector<int> quantites;  // index 0 is the depot
    int capacite;
    std::vector<std::vector<int>> tours;
    bool resultat;
    std::vector<std::vector<int>> attendu;  // customers of the live tours, in order
    std::vector<std::string> noms;          // names of the live tours
};

// Expected results derived by hand from the downward pass over the tours
// sorted by load, largest first.
const CasFusion casFusion[] = {
    // Loads 10, 50, 20, 30 sort to 50, 30, 20, 10: 10 into 20 (30), that into the
    // 30 (60), 60 + 50 too much; the absorbed tours follow in decreasing load.
    {"chaine", {0, 50, 20, 10, 15, 5, 10}, 60, {{6}, {1}, {4, 5}, {2, 3}}, true, {{2, 3, 4, 5, 6}, {1}}, {"t3", "t1"}},
    {"videAbsorbee", {0, 20, 5}, 30, {{}, {1, 2}}, true, {{1, 2}}, {"t1"}},
    {"deuxVides", {0, 20}, 30, {{}, {1}, {}}, true, {{1}}, {"t1"}},
    {"capaciteExacte", {0, 30, 30}, 60, {{1}, {2}}, true, {{1, 2}}, {"t0"}},
    {"uneUniteDeTrop", {0, 31, 30}, 60, {{2}, {1}}, false, {{1}, {2}}, {"t1", "t0"}},
    {"uneSeuleTournee", {0, 5, 5}, 60, {{2, 1}}, false, {{2, 1}}, {"t0"}},
    {"aucuneTournee", {0, 5}, 60, {}, false, {}, {}},
    // 70 is above the capacity: 5 goes into 10, and 15 + 70 is refused.
    {"horsCapaciteJamaisFusionnee", {0, 70, 10, 5}, 60, {{3}, {1}, {2}}, true, {{1}, {2, 3}}, {"t1", "t2"}},
    // An empty tour behind an over-full one stays: 0 + 70 is above the capacity.
    {"videDerriereHorsCapacite", {0, 70}, 60, {{}, {1}}, false, {{1}, {}}, {"t1", "t0"}},
};

class Fusion : public ::testing::TestWithParam<CasFusion> {};

TEST_P(Fusion, FusionneLesVoisinsParChargeDecroissante) {
    const CasFusion& cas = GetParam();
    Instance instance = instanceQuantites(cas.quantites, cas.capacite);
    SolutionVRP solution = test::solutionDe(instance, cas.tours);
    solution.coutTotal = -1;  // must be re-totalled in every case

    EXPECT_EQ(fusionTournees(instance, solution), cas.resultat);

    ASSERT_EQ(solution.nbrTournees, static_cast<int>(cas.attendu.size()));
    int cout = 0, quantite = 0;
    for (int t = 0; t < solution.nbrTournees; ++t) {
        const SolutionTSP& tour = solution.tournees[t];
        EXPECT_EQ(test::clientsDe(tour), cas.attendu[t]) << "tour " << t;
        EXPECT_EQ(tour.nom, cas.noms[t]) << "tour " << t;
        EXPECT_EQ(tour.sommets[0], 0);
        EXPECT_EQ(tour.sommets[tour.nbrSommets + 1], 0);
        SolutionTSP recalcul = tour;
        evaluerSolutionTSP(instance, recalcul, false);
        EXPECT_EQ(tour.coutTotal, recalcul.coutTotal) << "tour " << t;
        EXPECT_EQ(tour.quantiteCollectee, recalcul.quantiteCollectee) << "tour " << t;
        if (t > 0) {
            EXPECT_GE(solution.tournees[t - 1].quantiteCollectee, tour.quantiteCollectee);
        }
        cout += tour.coutTotal;
        quantite += tour.quantiteCollectee;
    }
    EXPECT_EQ(solution.coutTotal, cout);
    EXPECT_EQ(solution.quantiteCollectee, quantite);
}

INSTANTIATE_TEST_SUITE_P(Cas, Fusion, ::testing::ValuesIn(casFusion),
                         [](const auto& info) { return std::string(info.param.nom); });

TEST(Fusion, LesTourneesAbsorbeesRestentMarqueesDerriereLeCompte) {
    Instance instance = instanceQuantites({0, 50, 20, 10, 15, 5, 10}, 60);
    SolutionVRP solution = test::solutionDe(instance, {{6}, {1}, {4, 5}, {2, 3}});
    ASSERT_TRUE(fusionTournees(instance, solution));
    ASSERT_EQ(solution.nbrTournees, 2);
    // The two absorbed tours keep their customers but carry load 0.
    for (int t = 2; t < 4; ++t) EXPECT_EQ(solution.tournees[t].quantiteCollectee, 0);
    EXPECT_EQ(solution.tournees[2].nbrSommets + solution.tournees[3].nbrSommets, 4);  // {4, 5, 6} and {6}
}

// Two tours holding together more customers than a tour's storage can take
// (tours made by hand, larger than their instance's run would make them) are
// never merged: nothing is written past the absorbing tour's entries.
TEST(Fusion, UneFusionQuiDepasseraitLeTableauEstRefusee) {
    const int parTournee = nbrEntreesTournee / 2;
    std::vector<int> quantites(2 * parTournee + 1, 0);
    Instance instance = instanceQuantites(quantites, 1000);
    std::vector<int> a, b;
    for (int v = 1; v <= parTournee; ++v) a.push_back(v);
    for (int v = parTournee + 1; v <= 2 * parTournee; ++v) b.push_back(v);
    SolutionVRP solution = test::solutionDe(instance, {a, b});

    EXPECT_FALSE(fusionTournees(instance, solution));
    ASSERT_EQ(solution.nbrTournees, 2);
    EXPECT_EQ(solution.tournees[0].nbrSommets, parTournee);
    EXPECT_EQ(solution.tournees[1].nbrSommets, parTournee);
    EXPECT_EQ(test::verifierSolution(instance, solution), "");
}

// A merge of exactly as many customers as a tour holds still fits and is made.
TEST(Fusion, UneFusionQuiRemplitLeTableauEstFaite) {
    const int total = nbrEntreesTournee - 2;
    std::vector<int> quantites(total + 1, 0);
    Instance instance = instanceQuantites(quantites, 1000);
    std::vector<int> a, b;
    for (int v = 1; v <= total / 2; ++v) a.push_back(v);
    for (int v = total / 2 + 1; v <= total; ++v) b.push_back(v);
    SolutionVRP solution = test::solutionDe(instance, {a, b});

    EXPECT_TRUE(fusionTournees(instance, solution));
    ASSERT_EQ(solution.nbrTournees, 1);
    EXPECT_EQ(solution.tournees[0].nbrSommets, total);
    EXPECT_EQ(test::verifierSolution(instance, solution), "");
}

}  // namespace
