#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <numeric>
#include <string>
#include <tuple>

#include "differentiel.h"
#include "support.h"
#include "tsp/tsp.h"

namespace {

// A random order of all customers of the instance.
SolutionTSP tourMelange(const Instance& instance, unsigned graine) {
    std::vector<int> clients(instance.nbrNoeuds);
    std::iota(clients.begin(), clients.end(), 1);
    unsigned etat = graine;
    for (int i = instance.nbrNoeuds - 1; i > 0; --i) {
        etat = etat * 1664525u + 1013904223u;
        std::swap(clients[i], clients[(etat >> 8) % (i + 1)]);
    }
    return test::tourDe(instance, clients, "geant");
}

// Added to the stored cost: exact for the first seed, then stale by turns,
// too high and too low; the moves are judged against the stored cost.
int decalageCout(unsigned graine) {
    const int decalages[] = {-40, 0, 7};
    return graine == 1 ? 0 : decalages[graine % 3];
}

// A case on one of the search's paths, skipped where the processor lacks it.
using CasEtChemin = std::tuple<test::CasDifferentiel, CheminRecherche>;
std::string nomCasEtChemin(const ::testing::TestParamInfo<CasEtChemin>& info) {
    return test::nomDuCas(std::get<0>(info.param)) + "_" + nomChemin(std::get<1>(info.param));
}

class RechercheLocaleDifferentielle : public ::testing::TestWithParam<CasEtChemin> {};

TEST_P(RechercheLocaleDifferentielle, MemesDecisionsEtMemesTiragesQueLaVersionSimple) {
    const auto& [cas, chemin] = GetParam();
    VRP_PRENDRE_CHEMIN(chemin);
    ASSERT_NO_FATAL_FAILURE(test::comparerSurLesGraines(
        cas,
        [](const Instance& instance, unsigned graine) {
            SolutionTSP tour = tourMelange(instance, graine);
            tour.coutTotal += decalageCout(graine);
            return tour;
        },
        [](const Instance& instance, SolutionTSP& t) { rechercheLocaleTSP(instance, t); },
        [](const Instance& instance, SolutionTSP& t) { simple::rechercheLocaleTSP(instance, t); }));
}

// At the loader's bound (2n edges of the largest distance fill an int), where
// the search's 32-bit sums are at their widest, and with stored costs at the
// ends of the int range: a limit of INT_MAX accepts the first try, one of
// INT_MIN none, as the plain search's full re-evaluations decide.
// The cases of two customers or more: below, a search tries nothing.
class RechercheLocaleALaBorne : public ::testing::TestWithParam<CasEtChemin> {};

TEST_P(RechercheLocaleALaBorne, ALaBorneDuChargeurCommeLaVersionSimple) {
    const auto& [cas, chemin] = GetParam();
    VRP_PRENDRE_CHEMIN(chemin);
    const int borne = std::numeric_limits<int>::max() / (2 * cas.clients);
    const int stockes[] = {0, std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), 1};
    for (unsigned graine = 1; graine <= cas.graines; ++graine) {
        Instance instance = test::instanceAleatoire(cas.clients, graine, cas.symetrique, 10, 30, borne);
        for (int& d : instance.distances)
            if (d > 0) d = borne - d + 1;  // long edges, up to the bound itself
        ASSERT_EQ(validerInstance(instance), "");
        SolutionTSP rapide = tourMelange(instance, graine);
        const int stocke = stockes[graine % 4];
        if (stocke != 0) rapide.coutTotal = stocke;
        SolutionTSP simple = rapide;
        ASSERT_NO_FATAL_FAILURE(test::attendreCommeLaVersionSimple(
            graine, rapide, simple, [&](SolutionTSP& t) { rechercheLocaleTSP(instance, t); },
            [&](SolutionTSP& t) { simple::rechercheLocaleTSP(instance, t); }));
    }
}

// The proof that a search returns: a tour it leaves unchanged is left unchanged
// by any later search from its true cost, whose draws and counts the replay
// makes alone; a tour it changes is not called proven.
TEST_P(RechercheLocaleDifferentielle, LaPreuveRendueValaitPourToutAutreTirage) {
    const auto& [cas, chemin] = GetParam();
    VRP_PRENDRE_CHEMIN(chemin);
    for (unsigned graine = 1; graine <= cas.graines; ++graine) {
        Instance instance = test::instanceDuCas(cas, graine);
        SolutionTSP tour = tourMelange(instance, graine);
        initialiserGenerateur(graine);
        const std::vector<int> depart = test::sommetsDe(tour);
        const bool premiere = rechercheLocaleTSP(instance, tour);
        if (premiere) {
            EXPECT_EQ(test::sommetsDe(tour), depart);
        }
        // The order it reached: once evaluated, a new search proves it.
        evaluerSolutionTSP(instance, tour, false);
        SolutionTSP prouve = tour;
        initialiserGenerateur(graine + 100);
        ASSERT_TRUE(rechercheLocaleTSP(instance, prouve));
        test::attendreMemeResultat(prouve, tour);
        // Under another seed, the replay against the plain search of that order.
        SolutionTSP rejoue = tour, simple = tour;
        ASSERT_NO_FATAL_FAILURE(test::attendreCommeLaVersionSimple(
            graine + 200, rejoue, simple, [&](SolutionTSP& t) { rejouerRechercheSansChangement(t.nbrSommets); },
            [&](SolutionTSP& t) { simple::rechercheLocaleTSP(instance, t); }));
    }
}

// Evaluation and search in one: the stored figures, however stale, are replaced
// first, as by evaluerSolutionTSP.
TEST_P(RechercheLocaleDifferentielle, EvaluerEtRechercherCommeEvaluerPuisLaVersionSimple) {
    const auto& [cas, chemin] = GetParam();
    VRP_PRENDRE_CHEMIN(chemin);
    ASSERT_NO_FATAL_FAILURE(test::comparerSurLesGraines(
        cas,
        [](const Instance& instance, unsigned graine) {
            SolutionTSP tour = tourMelange(instance, graine);
            tour.coutTotal = graine % 2 == 0 ? -5 : 1 << 30;
            tour.quantiteCollectee = -1;
            return tour;
        },
        [](const Instance& instance, SolutionTSP& t) { evaluerEtRechercherTSP(instance, t); },
        [](const Instance& instance, SolutionTSP& t) {
            evaluerSolutionTSP(instance, t, false);
            simple::rechercheLocaleTSP(instance, t);
        }));
}

// The proof by the stored cost a search of a local optimum starts from: the
// true cost proves it; a cost above it lets the search accept a move that does
// not gain; one below it lets nothing through and proves nothing, since it
// only shows that no move gains more than the difference.
TEST(RechercheLocaleTSP, PreuveSelonLeCoutStocke) {
    Instance instance = test::instanceAleatoire(25, 3, true, 10, 1000);
    SolutionTSP optimum = tourMelange(instance, 9);
    initialiserGenerateur(4);
    ASSERT_FALSE(rechercheLocaleTSP(instance, optimum));  // it moved customers
    struct CasPreuve {
        int decalage;  // added to the true cost
        bool prouve;
    };
    for (CasPreuve c : {CasPreuve{0, true}, CasPreuve{-1, false}, CasPreuve{1 << 20, false}}) {
        SolutionTSP tour = optimum;
        tour.coutTotal += c.decalage;
        initialiserGenerateur(5);
        EXPECT_EQ(rechercheLocaleTSP(instance, tour), c.prouve) << "décalage " << c.decalage;
        if (c.decalage <= 0) {
            EXPECT_EQ(test::sommetsDe(tour), test::sommetsDe(optimum));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cas, RechercheLocaleDifferentielle,
                         ::testing::Combine(::testing::ValuesIn(test::casDifferentiels), test::cheminsRecherche),
                         nomCasEtChemin);
INSTANTIATE_TEST_SUITE_P(Cas, RechercheLocaleALaBorne,
                         ::testing::Combine(::testing::ValuesIn(test::casDifferentielsDe(2, NBRMAXCLIENTS)),
                                            test::cheminsRecherche),
                         nomCasEtChemin);

TEST(RechercheLocaleTSP, MoinsDeDeuxClientsNeTirePasEtNeChangeRien) {
    Instance instance = test::instanceAleatoire(3, 5, false);
    for (std::vector<int> clients : {std::vector<int>{}, std::vector<int>{2}}) {
        SolutionTSP tour = test::tourDe(instance, clients);
        SolutionTSP avantRecherche = tour;
        std::uint64_t tirages = nbrTirages();
        rechercheLocaleTSP(instance, tour);
        EXPECT_EQ(nbrTirages(), tirages);
        EXPECT_EQ(tour.coutTotal, avantRecherche.coutTotal);
        EXPECT_EQ(tour.sommets, avantRecherche.sommets);
    }
}

// Two customers: only the reversal exists, kept exactly when it is strictly cheaper.
TEST(RechercheLocaleTSP, DeuxClientsInversesSeulementSiStrictementMoinsCher) {
    struct CasDeux {
        int aller;   // 0 -> 1 -> 2 -> 0 costs 3 * aller
        int retour;  // 0 -> 2 -> 1 -> 0 costs 3 * retour
        bool inverse;
    };
    for (CasDeux c : {CasDeux{5, 3, true}, CasDeux{3, 5, false}, CasDeux{4, 4, false}}) {
        Instance instance =
            test::instanceDe({{0, c.aller, c.retour}, {c.retour, 0, c.aller}, {c.aller, c.retour, 0}}, {0, 1, 1}, 10);
        SolutionTSP tour = test::tourDe(instance, {1, 2});
        rechercheLocaleTSP(instance, tour);
        EXPECT_EQ(tour.sommets[1], c.inverse ? 2 : 1);
        EXPECT_EQ(tour.coutTotal, 3 * (c.inverse ? c.retour : c.aller));
        EXPECT_EQ(tour.nom, "t");
        EXPECT_EQ(tour.quantiteCollectee, 2);
    }
}

// At the end no swap and no reversal lowers the cost strictly.
TEST(RechercheLocaleTSP, OptimumLocalAtteint) {
    Instance instance = test::instanceAleatoire(25, 3, false, 10, 1000);
    SolutionTSP tour = tourMelange(instance, 9);
    initialiserGenerateur(4);
    rechercheLocaleTSP(instance, tour);
    SolutionTSP verif = tour;
    evaluerSolutionTSP(instance, verif, false);
    ASSERT_EQ(verif.coutTotal, tour.coutTotal);
    for (int i = 1; i < tour.nbrSommets; ++i)
        for (int j = i + 1; j <= tour.nbrSommets; ++j) {
            SolutionTSP essai = tour;
            EXPECT_FALSE(tenterPermutation(instance, i, j, essai));
            EXPECT_FALSE(tenterInversion(instance, i, j, essai));
        }
}

TEST(RechercheLocaleTSP, EssaisIsolesCommeUneReevaluationComplete) {
    Instance instance = test::instanceAleatoire(12, 11, false, 10, 1000);
    for (unsigned graine = 0; graine < 30; ++graine) {
        SolutionTSP tour = tourMelange(instance, graine);
        int p1 = 1 + graine % 12, p2 = 1 + (graine * 5 + 3) % 12;
        if (p1 == p2) continue;
        SolutionTSP a = tour, b = tour, c = tour, e = tour;
        EXPECT_EQ(tenterPermutation(instance, p1, p2, a), simple::tenterPermutation(instance, p1, p2, b));
        EXPECT_EQ(a.sommets, b.sommets);
        EXPECT_EQ(a.coutTotal, b.coutTotal);
        EXPECT_EQ(tenterInversion(instance, p1, p2, c), simple::tenterInversion(instance, p1, p2, e));
        EXPECT_EQ(c.sommets, e.sommets);
        EXPECT_EQ(c.coutTotal, e.coutTotal);
    }
}

}  // namespace
