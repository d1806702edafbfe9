// Random regression: the draws, the moves, the capacity rules and the cases
// where no move exists. The plain version (a full working copy per attempt,
// copied back at the end) is the reference for the fast one.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "cycle2/cycle2.h"
#include "differentiel.h"
#include "support.h"

namespace {

// ---- Fixtures -------------------------------------------------------------------

// Entries past the closing depot carry no meaning: a move must not rely on them.
SolutionVRP finsBrouillees(SolutionVRP solution) {
    for (int t = 0; t < solution.nbrTournees; ++t) {
        SolutionTSP& tour = solution.tournees[t];
        std::fill(tour.sommets.begin() + tour.nbrSommets + 2, tour.sommets.end(), 1);
    }
    return solution;
}

// Both versions from the same seed: the same draws (their number in `tirages`),
// the same result, and a sound one.
void regresserCommeLaVersionSimple(const Instance& instance, SolutionVRP& rapide, SolutionVRP& simple, unsigned graine,
                                   std::uint64_t& tirages) {
    ASSERT_NO_FATAL_FAILURE(test::attendreCommeLaVersionSimple(
        graine, rapide, simple, [&](SolutionVRP& s) { regressionAleatoire(instance, s); },
        [&](SolutionVRP& s) { simple::regressionAleatoire(instance, s); }, &tirages));
    ASSERT_EQ(test::verifierSolution(instance, rapide), "") << "graine " << graine;
}

Instance instanceQuantites(const std::vector<int>& quantites, int capacite) {
    int n = static_cast<int>(quantites.size()) - 1;
    Instance instance = test::instanceAleatoire(n, 11, false, 10, capacite);
    instance.quantites = quantites;
    return instance;
}

// Tours on an instance of the given quantities.
struct CasTournees {
    const char* nom;
    std::vector<int> quantites;
    int capacite;
    std::vector<std::vector<int>> tours;
};

// ---- No move, no draw ---------------------------------------------------------------

TEST(RegressionAleatoire, SansMovePossibleRienNestTireNiChange) {
    Instance instance = instanceQuantites({0, 3, 4, 5}, 20);
    struct Cas {
        const char* nom;
        std::vector<std::vector<int>> tours;
    } cas[] = {
        {"aucune tournée", {}},
        {"une tournée vide", {{}}},
        {"une tournée d'un client", {{2}}},
        {"plusieurs tournées toutes vides", {{}, {}, {}}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        SolutionVRP solution = finsBrouillees(test::solutionDe(instance, c.tours));
        SolutionVRP avant = solution;
        std::uint64_t tirages = nbrTirages();
        initialiserGenerateur(1);
        regressionAleatoire(instance, solution);
        EXPECT_EQ(nbrTirages(), tirages);
        test::attendreMemeSolution(solution, avant);
    }
}

// ---- One tour of two customers --------------------------------------------------------

// Whatever the kind, the two customers come out exchanged. With free capacity
// below the difference of their quantities kind 0 can never succeed: its
// attempts end at once and the call still ends through kinds 1 and 2.
TEST(RegressionAleatoire, UneTourneeDeDeuxClientsEstEchangee) {
    struct Cas {
        int capacite;
        bool permutationPossible;
    } cas[] = {{10, true}, {9, false}};  // quantities 3 and 5: free 2 then 1 against a difference of 2
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.capacite);
        Instance instance = instanceQuantites({0, 3, 5}, c.capacite);
        bool premierTypeVu[3] = {false, false, false};
        for (unsigned graine = 1; graine <= 60; ++graine) {
            int premierType = test::tiragesApres(graine, 1)[0] % 3;
            premierTypeVu[premierType] = true;
            SolutionVRP solution = finsBrouillees(test::solutionDe(instance, {{1, 2}}));
            initialiserGenerateur(graine);
            std::uint64_t tirages = nbrTirages();
            regressionAleatoire(instance, solution);
            const std::uint64_t tires = nbrTirages() - tirages;
            ASSERT_EQ(test::clientsDe(solution.tournees[0]), (std::vector<int>{2, 1})) << "graine " << graine;
            ASSERT_EQ(test::verifierSolution(instance, solution), "");
            if (premierType == 0 && c.permutationPossible) {
                // Kind 0 then draws t1, t2 (both 0), then positions until different.
                std::vector<int> t = test::tiragesApres(graine, 40);
                std::uint64_t attendus = 3;
                for (std::size_t i = 3; t[i] % 2 == t[i + 1] % 2; i += 2) attendus += 2;
                EXPECT_EQ(tires, attendus + 2) << "graine " << graine;
            }
            if (premierType == 0 && !c.permutationPossible) {
                // The failed kind-0 attempt draws nothing more: the next draw is a kind again.
                int second = test::tiragesApres(graine, 2)[1] % 3;
                if (second == 1) {
                    std::vector<int> t = test::tiragesApres(graine, 40);
                    std::uint64_t attendus = 5;  // kind 0, kind 1, tour, p, q
                    for (std::size_t i = 3; t[i] % 2 == t[i + 1] % 2; i += 2) attendus += 2;
                    EXPECT_EQ(tires, attendus) << "graine " << graine;
                }
            }
        }
        EXPECT_TRUE(premierTypeVu[0] && premierTypeVu[1] && premierTypeVu[2]);
    }
}

// ---- Relocation between tours -------------------------------------------------------

// The first graine >= `depuis` whose first attempt is a relocation from tour a to tour b (two tours).
unsigned graineDeplacement(unsigned depuis, int a, int b) {
    for (unsigned g = depuis;; ++g) {
        std::vector<int> t = test::tiragesApres(g, 3);
        if (t[0] % 3 == 2 && t[1] % 2 == a && t[2] % 2 == b) return g;
    }
}

TEST(RegressionAleatoire, DeplacementVersTourneePleineFinitSansChangement) {
    // Loads 9 and 10 with capacity 10: no relocation between the tours fits.
    Instance instance = instanceQuantites({0, 4, 5, 10}, 10);
    for (auto [a, b] : {std::pair{0, 1}, std::pair{1, 0}}) {
        unsigned graine = graineDeplacement(1, a, b);
        SolutionVRP solution = finsBrouillees(test::solutionDe(instance, {{1, 2}, {3}}));
        SolutionVRP avant = solution;
        solution.coutTotal = -1;  // stale totals are re-summed all the same
        solution.quantiteCollectee = -1;
        initialiserGenerateur(graine);
        std::uint64_t tirages = nbrTirages();
        regressionAleatoire(instance, solution);
        EXPECT_EQ(nbrTirages() - tirages, 5u);  // kind, a, b, p, q
        test::attendreMemeSolution(solution, avant);
    }
}

TEST(RegressionAleatoire, DeplacementPeutViderUneTournee) {
    Instance instance = instanceQuantites({0, 2, 3, 4}, 20);
    for (unsigned depuis : {1u, 200u, 900u}) {
        unsigned graine = graineDeplacement(depuis, 0, 1);
        std::vector<int> t = test::tiragesApres(graine, 5);
        int q = t[4] % 3 + 1;  // p is 1: tour 0 holds one customer
        std::vector<int> attendu = {2, 3};
        attendu.insert(attendu.begin() + (q - 1), 1);
        SolutionVRP solution = finsBrouillees(test::solutionDe(instance, {{1}, {2, 3}}));
        initialiserGenerateur(graine);
        regressionAleatoire(instance, solution);
        ASSERT_EQ(solution.nbrTournees, 2);
        EXPECT_EQ(solution.tournees[0].nbrSommets, 0);
        EXPECT_EQ(solution.tournees[0].sommets[1], 0);
        EXPECT_EQ(solution.tournees[0].quantiteCollectee, 0);
        EXPECT_EQ(solution.tournees[0].coutTotal, 0);  // d[0][0]
        EXPECT_EQ(test::clientsDe(solution.tournees[1]), attendu) << "q " << q;
        ASSERT_EQ(test::verifierSolution(instance, solution), "");
    }
}

// ---- The pair draw ------------------------------------------------------------------------

// Two tours exactly full: an exchange between them passes only for equal quantities,
// and inside a full tour only for equal quantities too.
TEST(TirerSommets, ToujoursUnePaireQuiTientLaCapacite) {
    Instance instance = instanceQuantites({0, 4, 6, 6, 4}, 10);
    SolutionVRP solution = finsBrouillees(test::solutionDe(instance, {{1, 2}, {3, 4}}));
    for (unsigned graine = 1; graine <= 200; ++graine) {
        initialiserGenerateur(graine);
        int t1, t2, p1, p2;
        tirerSommets(instance, solution, t1, t2, p1, p2);
        ASSERT_NE(t1, t2);
        int v1 = solution.tournees[t1].sommets[p1], v2 = solution.tournees[t2].sommets[p2];
        ASSERT_EQ(instance.quantites[v1], instance.quantites[v2]);
    }
}

TEST(TirerSommets, SansPaireAcceptableNeTireRien) {
    const CasTournees cas[] = {
        {"tournées vides", {0, 1, 2}, 10, {{}, {}}},
        {"un seul client", {0, 1, 2}, 10, {{1}, {}}},
        {"une tournée trop chargée pour échanger", {0, 3, 5}, 9, {{1, 2}}},
        {"tournées pleines de quantités toutes différentes", {0, 4, 6, 3, 7}, 10, {{1, 2}, {3, 4}}},
    };
    for (const CasTournees& c : cas) {
        SCOPED_TRACE(c.nom);
        Instance instance = instanceQuantites(c.quantites, c.capacite);
        SolutionVRP solution = finsBrouillees(test::solutionDe(instance, c.tours));
        std::uint64_t tirages = nbrTirages();
        int t1 = 0, t2 = 0, p1 = 0, p2 = 0;
        tirerSommets(instance, solution, t1, t2, p1, p2);
        EXPECT_EQ(nbrTirages(), tirages);
        EXPECT_EQ(t1, -1);
        EXPECT_EQ(p2, -1);
    }
}

// Solutions on which some kinds can never move: the call still ends, through
// the kinds that can, with the same result and draws as the plain version.
TEST(RegressionAleatoire, CasLimitesFinissentCommeLaVersionSimple) {
    const CasTournees cas[] = {
        {"tournées pleines, aucune paire échangeable", {0, 4, 6, 3, 7}, 10, {{1, 2}, {3, 4}}},
        {"deux clients seuls, aucune inversion possible", {0, 4, 6}, 10, {{1}, {2}}},
        {"deux clients seuls et pleins, tout déplacement refusé", {0, 10, 10}, 10, {{1}, {2}}},
        {"un client parmi des tournées vides", {0, 4}, 10, {{}, {1}, {}}},
        {"une tournée trop chargée pour échanger", {0, 3, 5}, 9, {{1, 2}}},
    };
    for (const CasTournees& c : cas) {
        SCOPED_TRACE(c.nom);
        Instance instance = instanceQuantites(c.quantites, c.capacite);
        for (unsigned graine = 1; graine <= 100; ++graine) {
            SolutionVRP rapide = finsBrouillees(test::solutionDe(instance, c.tours));
            SolutionVRP simple = rapide;
            std::uint64_t tirages = 0;
            ASSERT_NO_FATAL_FAILURE(regresserCommeLaVersionSimple(instance, rapide, simple, graine, tirages));
            ASSERT_GT(tirages, 0u);
        }
    }
}

// ---- Against the plain version on random solutions ------------------------------------------

class RegressionDifferentielle : public ::testing::TestWithParam<test::CasDifferentiel> {};

TEST_P(RegressionDifferentielle, IdentiqueALaVersionSimpleEtToujoursValide) {
    const test::CasDifferentiel& cas = GetParam();
    unsigned appels = 0;
    // Several regressions in a row, so later calls start from moved solutions.
    ASSERT_NO_FATAL_FAILURE(test::comparerSurLesGraines(
        cas,
        [&cas](Instance& instance, unsigned graine) {
            SolutionVRP solution = finsBrouillees(test::solutionAleatoire(instance, graine * 31 + cas.clients));
            test::limiterDurees(cas, instance, solution, graine);
            return solution;
        },
        [&appels](const Instance& instance, SolutionVRP& s) {
            regressionAleatoire(instance, s);
            ++appels;
        },
        [](const Instance& instance, SolutionVRP& s) { simple::regressionAleatoire(instance, s); }, 20));
    EXPECT_EQ(appels, cas.graines * 20);
}

INSTANTIATE_TEST_SUITE_P(Cas, RegressionDifferentielle, ::testing::ValuesIn(test::casDifferentielsDe(0, 40)),
                         test::nomDuParametre);

// The plain pair draw: the same pair and the same draws as the fast one, or
// -1 everywhere and no draw where no pair passes the capacity test.
TEST(TirerSommets, CommeLaVersionSimple) {
    for (const test::CasDifferentiel& cas : test::casDifferentielsDe(0, 40)) {
        SCOPED_TRACE(test::nomDuCas(cas));
        for (unsigned g = 1; g <= cas.graines; ++g) {
            Instance instance = test::instanceDuCas(cas, g);
            SolutionVRP solution = finsBrouillees(test::solutionAleatoire(instance, g * 31 + cas.clients));
            test::limiterDurees(cas, instance, solution, g);
            int rapide[4], simple[4];
            ASSERT_NO_FATAL_FAILURE(test::attendreCommeLaVersionSimple(
                g, solution, solution,
                [&](const SolutionVRP& s) { tirerSommets(instance, s, rapide[0], rapide[1], rapide[2], rapide[3]); },
                [&](const SolutionVRP& s) {
                    simple::tirerSommets(instance, s, simple[0], simple[1], simple[2], simple[3]);
                }));
            EXPECT_TRUE(std::equal(rapide, rapide + 4, simple)) << "graine " << g;
        }
    }
}

}  // namespace
