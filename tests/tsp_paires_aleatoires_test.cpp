#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "differentiel.h"
#include "model/aleatoire.h"
#include "tsp/paires_aleatoires.h"

namespace {

// The pairs as the search describes them: two draws modulo n, both drawn
// again while equal.
std::pair<int, int> paireUneAUne(int n) {
    int p1, p2;
    do {
        p1 = tirage() % n + 1;
        p2 = tirage() % n + 1;
    } while (p1 == p2);
    return {std::min(p1, p2), std::max(p1, p2)};
}

struct Tirage {
    std::vector<std::pair<int, int>> paires;
    std::vector<std::size_t> aTenter;  // ranks listed by draws given a first pair
    int nonAdjacentes = 0;             // pairs of positions at least two apart
    std::uint64_t tirages = 0;
    int suivant = 0;  // the generator's next value afterwards
};

// `lots` draws of at most `voulues` pairs on the path `chemin`, after
// `decalage` values: with every offset of the first draw in the generator's
// block, a pair's values come in turn from the start, the middle, the end, or
// both sides of a block. With `premiere`, the draws list the pairs to try.
Tirage parLots(CheminRecherche chemin, int n, unsigned graine, int decalage, int voulues, int lots,
               std::uint32_t premiere = 0) {
    initialiserGenerateur(graine);
    for (int i = 0; i < decalage; ++i) tirage();
    const std::uint64_t avant = nbrTirages();
    Tirage t;
    PairesAleatoires tirees(n);
    for (int l = 0; l < lots; ++l) {
        const int nbr = tirerSelonChemin(chemin, tirees, voulues, premiere);
        EXPECT_GE(nbr, 1);
        EXPECT_LE(nbr, voulues);
        for (int c = 0; premiere > 0 && c < tirees.nbrATenter(); ++c)
            t.aTenter.push_back(t.paires.size() + static_cast<std::size_t>(tirees.aTenter(c)));
        for (int k = 0; k < nbr; ++k) t.paires.emplace_back(tirees.lo(k), tirees.hi(k));
        t.nonAdjacentes += tirees.nonAdjacentesTirees();
    }
    t.tirages = nbrTirages() - avant;
    t.suivant = tirage();
    return t;
}

// The same pairs one by one, as many as the lots gave.
Tirage uneAUne(int n, unsigned graine, int decalage, std::size_t nbrPaires) {
    initialiserGenerateur(graine);
    for (int i = 0; i < decalage; ++i) tirage();
    const std::uint64_t avant = nbrTirages();
    Tirage t;
    while (t.paires.size() < nbrPaires) {
        t.paires.push_back(paireUneAUne(n));
        t.nonAdjacentes += t.paires.back().second - t.paires.back().first >= 2;
    }
    t.tirages = nbrTirages() - avant;
    t.suivant = tirage();
    return t;
}

// The same pairs drawn at once without being handed out (PairesAleatoires::passer).
Tirage passees(CheminRecherche chemin, int n, unsigned graine, int decalage, std::size_t nbrPaires) {
    initialiserGenerateur(graine);
    for (int i = 0; i < decalage; ++i) tirage();
    const std::uint64_t avant = nbrTirages();
    Tirage t;
    PairesAleatoires tirees(n);
    t.nonAdjacentes = passerSelonChemin(chemin, tirees, static_cast<int>(nbrPaires));
    t.tirages = nbrTirages() - avant;
    t.suivant = tirage();
    return t;
}

class TiragesParChemin : public ::testing::TestWithParam<CheminRecherche> {};

// Small n makes equal pairs frequent, among them those drawn just after the last
// pair handed out, which must be left to the next draw. The vector paths draw
// by windows of 8 or 16 pairs: lots on either side of a window, and of two.
TEST_P(TiragesParChemin, LesMemesPairesEtLesMemesTiragesQueUneAUne) {
    const CheminRecherche chemin = GetParam();
    if (!cheminDisponible(chemin)) GTEST_SKIP() << "chemin " << nomChemin(chemin) << " absent de ce processeur";
    for (int n : {2, 3, 4, 10, 258}) {
        for (int voulues : {1, 2, 5, 7, 8, 9, 15, 16, 17, PairesAleatoires::LOT, PairesAleatoires::LOT + 9}) {
            for (int decalage = 0; decalage < 2 * GenerateurAdditif::BLOC; decalage += 1 + decalage % 3) {
                const unsigned graine = static_cast<unsigned>(n * 1000 + decalage);
                const Tirage lots = parLots(chemin, n, graine, decalage, voulues, 3);
                const Tirage simple = uneAUne(n, graine, decalage, lots.paires.size());
                SCOPED_TRACE(::testing::Message() << "n " << n << ", voulues " << voulues << ", décalage " << decalage);
                ASSERT_EQ(lots.paires, simple.paires);
                ASSERT_EQ(lots.nonAdjacentes, simple.nonAdjacentes);
                ASSERT_EQ(lots.tirages, simple.tirages);
                ASSERT_EQ(lots.suivant, simple.suivant);

                // Listing the pairs to try changes no draw, and lists exactly
                // those at or after the first pair in the scan's order.
                const int lo = 1 + decalage % n, hi = std::min(lo + 1 + decalage / 7 % n, n);
                const std::uint32_t premiere = PairesAleatoires::cle(lo, hi);
                const Tirage listees = parLots(chemin, n, graine, decalage, voulues, 3, premiere);
                ASSERT_EQ(listees.paires, lots.paires);
                ASSERT_EQ(listees.tirages, lots.tirages);
                ASSERT_EQ(listees.suivant, lots.suivant);
                std::vector<std::size_t> attendus;
                for (std::size_t k = 0; k < lots.paires.size(); ++k)
                    if (lots.paires[k] >= std::make_pair(lo, hi)) attendus.push_back(k);
                ASSERT_EQ(listees.aTenter, attendus);

                const Tirage passe = passees(chemin, n, graine, decalage, lots.paires.size());
                ASSERT_EQ(passe.nonAdjacentes, simple.nonAdjacentes);
                ASSERT_EQ(passe.tirages, simple.tirages);
                ASSERT_EQ(passe.suivant, simple.suivant);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Chemins, TiragesParChemin, test::cheminsRecherche, test::nomDuChemin);

}  // namespace
