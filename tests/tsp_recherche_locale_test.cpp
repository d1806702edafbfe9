#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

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

class RechercheLocaleDifferentielle : public ::testing::TestWithParam<test::CasDifferentiel> {};

TEST_P(RechercheLocaleDifferentielle, MemesDecisionsEtMemesTiragesQueLaVersionSimple) {
    const test::CasDifferentiel& cas = GetParam();
    for (unsigned graine = 1; graine <= cas.graines; ++graine) {
        Instance instance = test::instanceDuCas(cas, graine);
        SolutionTSP rapide = tourMelange(instance, graine);
        rapide.coutTotal += decalageCout(graine);
        SolutionTSP simple = rapide;
        ASSERT_NO_FATAL_FAILURE(test::attendreCommeLaVersionSimple(
            graine, rapide, simple, [&](SolutionTSP& t) { rechercheLocaleTSP(instance, t); },
            [&](SolutionTSP& t) { simple::rechercheLocaleTSP(instance, t); }));
    }
}

INSTANTIATE_TEST_SUITE_P(Cas, RechercheLocaleDifferentielle, ::testing::ValuesIn(test::casDifferentiels),
                         test::nomDuParametre);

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
