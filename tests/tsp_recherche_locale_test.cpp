#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "reference/recherche_locale_simple.h"
#include "support.h"
#include "tsp/tsp.h"

namespace {

struct Cas {
    int taille;
    bool symetrique;
    int decalageCout;  // added to the stored cost: 0 exact, otherwise stale
};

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

// "n30_asym_coutHaut_11": size, matrix, stored cost (exact, too low, too high), index.
std::string nomDuCas(const Cas& c, std::size_t indice) {
    std::string nom("n");
    nom += std::to_string(c.taille);
    nom += c.symetrique ? "_sym" : "_asym";
    if (c.decalageCout != 0) nom += c.decalageCout < 0 ? "_coutBas" : "_coutHaut";
    nom += '_';
    nom += std::to_string(indice);
    return nom;
}

void PrintTo(const Cas& c, std::ostream* sortie) {
    *sortie << c.taille << " clients, " << (c.symetrique ? "symétrique" : "asymétrique") << ", coût stocké "
            << (c.decalageCout >= 0 ? "+" : "") << c.decalageCout;
}

class RechercheLocaleDifferentielle : public ::testing::TestWithParam<Cas> {};

TEST_P(RechercheLocaleDifferentielle, MemesDecisionsEtMemesTiragesQueLaVersionSimple) {
    const Cas cas = GetParam();
    for (unsigned graine = 1; graine <= (cas.taille > 100 ? 2u : 12u); ++graine) {
        Instance instance = test::instanceAleatoire(cas.taille, graine * 7 + cas.taille, cas.symetrique, 10, 1000);
        SolutionTSP rapide = tourMelange(instance, graine);
        rapide.coutTotal += cas.decalageCout;
        SolutionTSP simple = rapide;

        initialiserGenerateur(graine);
        std::uint64_t avant = nbrTirages();
        rechercheLocaleTSP(instance, rapide);
        std::uint64_t tiragesRapide = nbrTirages() - avant;
        int suivantRapide = tirage();

        initialiserGenerateur(graine);
        avant = nbrTirages();
        simple::rechercheLocaleTSP(instance, simple);
        std::uint64_t tiragesSimple = nbrTirages() - avant;
        int suivantSimple = tirage();

        ASSERT_EQ(tiragesRapide, tiragesSimple) << "taille " << cas.taille << " graine " << graine;
        ASSERT_EQ(suivantRapide, suivantSimple);
        ASSERT_EQ(rapide.coutTotal, simple.coutTotal);
        ASSERT_EQ(rapide.quantiteCollectee, simple.quantiteCollectee);
        ASSERT_EQ(rapide.nbrSommets, simple.nbrSommets);
        ASSERT_TRUE(
            std::equal(rapide.sommets.begin(), rapide.sommets.begin() + rapide.nbrSommets + 2, simple.sommets.begin()));
    }
}

INSTANTIATE_TEST_SUITE_P(TaillesEtCouts, RechercheLocaleDifferentielle,
                         ::testing::Values(Cas{0, true, 0}, Cas{1, false, 0}, Cas{2, false, 0}, Cas{2, true, 0},
                                           Cas{3, false, 0}, Cas{5, true, 0}, Cas{8, false, 0}, Cas{16, false, 0},
                                           Cas{16, true, 0}, Cas{30, false, 0}, Cas{30, true, -40}, Cas{30, false, 25},
                                           Cas{60, false, 0}, Cas{120, true, 0}, Cas{258, false, 0}, Cas{258, true, 7}),
                         [](const ::testing::TestParamInfo<Cas>& info) { return nomDuCas(info.param, info.index); });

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
