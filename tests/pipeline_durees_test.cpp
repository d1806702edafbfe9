// The duration limit in every stage that builds or changes tours: for each
// move, a small instance where the capacity allows it and the limit, one unit
// under what the move needs, does not; at that very duration it is made.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "cycle1/cycle1.h"
#include "cycle2/cycle2.h"
#include "support.h"
#include "vrp/vrp.h"

namespace {

using Tournees = std::vector<std::vector<int>>;

// Four customers about a depot: 10 from the depot to each, 5 |i - j| between
// customers i and j; quantities 1 and a capacity of 100, so that the capacity
// never binds. The tour through all four in order is 35 long.
Instance instanceEtoile(const std::vector<int>& service) {
    std::vector<std::vector<int>> m(5, std::vector<int>(5, 0));
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 4; ++j)
            if (i != j) m[i][j] = i == 0 || j == 0 ? 10 : 5 * std::abs(i - j);
    Instance instance = test::instanceDe(m, {0, 1, 1, 1, 1}, 100);
    instance.durees.service = service;
    return instance;
}

void limiter(Instance& instance, int limite) {
    instance.durees.limitee = true;
    instance.durees.limite = limite;
    instance.durees.limiteUnites = limite;
}

Tournees tourneesDe(const SolutionVRP& solution) {
    Tournees tournees;
    for (int t = 0; t < solution.nbrTournees; ++t) tournees.push_back(test::clientsDe(solution.tournees[t]));
    return tournees;
}

struct CasLimite {
    const char* nom;
    std::vector<int> service;                           // by vertex, empty for none
    int duree;                                          // what the move needs
    std::function<SolutionVRP(const Instance&)> etape;  // the stage or the move, on its own input
    Tournees sansLimite, sousLaDuree;                   // the tours it leaves
};

SolutionVRP decoupe(const Instance& instance) {
    SolutionVRP solution;
    creerSolutionVRP(solution);
    split(instance, test::tourDe(instance, {1, 2, 3, 4}, "solutionTSPordre"), solution);
    return solution;
}

const CasLimite casLimite[] = {
    // 0-1-2-3-4-0 is 35 long; 0-1-2-3-0 30.
    {"decoupe", {}, 35, decoupe, {{1, 2, 3, 4}}, {{1, 2, 3}, {4}}},
    // With 2 of service each, 0-1-2-3-4-0 takes 43 and 0-1-2-3-0 36.
    {"decoupeAvecLesServices", {0, 2, 2, 2, 2}, 43, decoupe, {{1, 2, 3, 4}}, {{1, 2, 3}, {4}}},
    // Seed 1, then 2, 3 and 4 inserted in front: 0-4-3-2-1-0 is 35 long; under
    // it no slot admits 4 after 0-3-2-1-0 (30), which opens the next tour.
    {"constructionDirecte",
     {},
     35,
     [](const Instance& instance) {
         SolutionVRP solution;
         creerSolutionVRP(solution);
         construireVRPsommetsLointainsPuisCheapestInsertion(instance, solution);
         return solution;
     },
     {{4, 3, 2, 1}},
     {{3, 2, 1}, {4}}},
    // The loads fit; the merged tour 0-1-2-3-4-0 is 35 long.
    {"fusion",
     {},
     35,
     [](const Instance& instance) {
         SolutionVRP solution = test::solutionDe(instance, {{1, 2}, {3, 4}});
         fusionTournees(instance, solution);
         return solution;
     },
     {{1, 2, 3, 4}},
     {{1, 2}, {3, 4}}},
    // 3 and 4 take 10 of service. (1, 3) and (2, 4), 30 long and 40 long with
    // the service, become (1, 2) and (3, 4): 25 each, but 45 for the second.
    {"echange",
     {0, 0, 0, 10, 10},
     45,
     [](const Instance& instance) {
         SolutionVRP solution = test::solutionDe(instance, {{1, 3}, {2, 4}});
         initialiserGenerateur(3);
         tenterEchangeInterTournees(instance, solution.tournees[0], solution.tournees[1], 2, 1);
         return solution;
     },
     {{1, 2}, {3, 4}},
     {{1, 3}, {2, 4}}},
    // 2 and 3 take 10 of service. 3 leaves (1, 3), 30 long and 40 with it, for
    // (2), which becomes (2, 3): 25 long, 45 with the service.
    {"deplacementEntreTournees",
     {0, 0, 10, 10, 0},
     45,
     [](const Instance& instance) {
         SolutionVRP solution = test::solutionDe(instance, {{1, 3}, {2}, {4}});
         initialiserGenerateur(3);
         tenterDeplacementInterTournees(instance, solution.tournees[0], solution.tournees[1], 2, 2);
         return solution;
     },
     {{1}, {2, 3}, {4}},
     {{1, 3}, {2}, {4}}},
};

void PrintTo(const CasLimite& cas, std::ostream* sortie) { *sortie << cas.nom; }

class DureeLimitee : public ::testing::TestWithParam<CasLimite> {};

TEST_P(DureeLimitee, LeMouvementSeFaitALaDureeQuIlDemandeEtPasEnDessous) {
    const CasLimite& cas = GetParam();
    Instance instance = instanceEtoile(cas.service);
    test::TailleDesToursDe taille(instance);
    EXPECT_EQ(tourneesDe(cas.etape(instance)), cas.sansLimite);
    limiter(instance, cas.duree);
    ASSERT_EQ(validerInstance(instance), "");
    EXPECT_EQ(tourneesDe(cas.etape(instance)), cas.sansLimite);
    limiter(instance, cas.duree - 1);
    ASSERT_EQ(validerInstance(instance), "");
    const SolutionVRP sous = cas.etape(instance);
    EXPECT_EQ(tourneesDe(sous), cas.sousLaDuree);
    EXPECT_EQ(test::verifierSolution(instance, sous), "");
}

INSTANTIATE_TEST_SUITE_P(Etapes, DureeLimitee, ::testing::ValuesIn(casLimite),
                         [](const auto& info) { return std::string(info.param.nom); });

// Without a limit a tour of load 0 is always absorbed; with one it may stay,
// and must stay in the solution while the tour it could not join does. Here
// (2) absorbs (1) but not (3, 4), whose customers have no quantity.
TEST(DureeLimitee, UneTourneeDeChargeNulleQuiResteGardeSesClients) {
    Instance instance = instanceEtoile({});
    instance.quantites = {0, 1, 1, 0, 0};
    limiter(instance, 29);
    test::TailleDesToursDe taille(instance);
    SolutionVRP solution = test::solutionDe(instance, {{1}, {2}, {3, 4}});
    EXPECT_TRUE(fusionTournees(instance, solution));
    EXPECT_EQ(tourneesDe(solution), (Tournees{{1, 2}, {3, 4}}));
    EXPECT_EQ(test::verifierSolution(instance, solution), "");
}

// The random regression on tours at the limit: over many draws, without a
// limit some regressions lengthen a tour beyond it; with it, none does, and
// the regressions still move customers.
TEST(DureeLimitee, LaRegressionGardeChaqueTourneeDansLaLimite) {
    Instance instance = instanceEtoile({0, 1, 2, 3, 4});
    test::TailleDesToursDe taille(instance);
    const SolutionVRP depart = test::solutionDe(instance, {{1, 2}, {3, 4}});
    int plusLongue = 0;
    for (int t = 0; t < depart.nbrTournees; ++t)
        plusLongue = std::max(
            plusLongue, depart.tournees[t].coutTotal + static_cast<int>(serviceTournee(instance, depart.tournees[t])));
    int auDelaSansLimite = 0, changees = 0;
    for (unsigned graine = 1; graine <= 200; ++graine) {
        for (bool limitee : {false, true}) {
            instance.durees.limitee = false;
            if (limitee) limiter(instance, plusLongue);
            SolutionVRP solution = depart;
            initialiserGenerateur(graine);
            regressionAleatoire(instance, solution);
            instance.durees.limitee = true;
            instance.durees.limiteUnites = plusLongue;
            const bool dedans = test::verifierSolution(instance, solution).empty();
            if (limitee) {
                EXPECT_TRUE(dedans) << "graine " << graine << "\n" << test::verifierSolution(instance, solution);
                changees += tourneesDe(solution) != tourneesDe(depart);
            } else {
                auDelaSansLimite += !dedans;
            }
        }
    }
    EXPECT_GT(auDelaSansLimite, 0);
    EXPECT_GT(changees, 0);
}

}  // namespace
