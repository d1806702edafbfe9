#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>
#include <vector>

#include "differentiel.h"
#include "support.h"
#include "tsp/tsp.h"

namespace {

using Construction = void (*)(const Instance&, SolutionTSP&);

struct Heuristique {
    const char* libelle;
    Construction construire;
    const char* nom;  // name the finished tour carries
};

const Heuristique kCinqHeuristiques[] = {
    {"indiceCroissant", construireTSPindiceCroissant, "solutionTSPavecTousLesSommetsIndiceCroissant"},
    {"plusProcheVoisin", construireTSPplusProcheVoisin, "solutionTSPplusProcheVoisin"},
    {"plusLointainVoisin", construireTSPplusLointainVoisin, "solutionTSPplusLointainVoisin"},
    {"randomized", construireTSPplusProchesVoisinsRandomized, "solutionTSPplusProchesVoisinsRandomized"},
    {"random", construireTSPrandom, "solutionTSPrandom"},
};
const Heuristique kCheapest = {"cheapestInsertion", construireTSPcheapestInsertion, "solutionTSPcheapestInsertion"};

// A tour with its storage and stale content: nothing may be read before written.
SolutionTSP tourAncien() {
    SolutionTSP tour;
    creerSolutionTSP(tour);
    std::fill(tour.sommets.begin(), tour.sommets.end(), -7);
    tour.nom = "ancien";
    tour.nbrSommets = 99;
    return tour;
}

// Runs a construction on a fresh tour and returns it with the draws it made.
SolutionTSP construire(Construction construction, const Instance& instance, std::uint64_t& tirages) {
    SolutionTSP tour = tourAncien();
    std::uint64_t avant = nbrTirages();
    construction(instance, tour);
    tirages = nbrTirages() - avant;
    return tour;
}

// A seed whose first draw satisfies the condition.
template <class Condition>
unsigned graineTelleQue(Condition condition) {
    for (unsigned graine = 1;; ++graine)
        if (condition(test::tiragesApres(graine, 1)[0])) return graine;
}

// ---- Edge sizes -----------------------------------------------------------------

TEST(ConstructionsSansClient, TourDepotDepotSansTirage) {
    Instance instance = test::instanceDe({{0}}, {0}, 10);
    for (const Heuristique& h : kCinqHeuristiques) {
        initialiserGenerateur(3);
        std::uint64_t tirages = 0;
        SolutionTSP tour = construire(h.construire, instance, tirages);
        EXPECT_EQ(test::sommetsDe(tour), (std::vector<int>{0, 0})) << h.libelle;
        EXPECT_EQ(tour.nbrSommets, 0) << h.libelle;
        EXPECT_EQ(tour.coutTotal, 0) << h.libelle;
        EXPECT_EQ(tour.nom, h.nom) << h.libelle;
        EXPECT_EQ(tirages, 0u) << h.libelle;
    }
}

TEST(ConstructionsUnClient, TourZeroUnZeroEtTiragesAttendus) {
    // Asymmetric, so that the cost shows both edges are counted in their direction.
    Instance instance = test::instanceDe({{0, 3}, {5, 0}}, {0, 4}, 10);
    struct Attendu {
        Heuristique heuristique;
        std::uint64_t tirages;
    };
    const Attendu cas[] = {{kCinqHeuristiques[0], 0}, {kCinqHeuristiques[1], 0}, {kCinqHeuristiques[2], 0},
                           {kCinqHeuristiques[3], 0}, {kCinqHeuristiques[4], 1}, {kCheapest, 1}};
    for (const Attendu& c : cas) {
        initialiserGenerateur(5);
        std::uint64_t tirages = 0;
        SolutionTSP tour = construire(c.heuristique.construire, instance, tirages);
        EXPECT_EQ(test::sommetsDe(tour), (std::vector<int>{0, 1, 0})) << c.heuristique.libelle;
        EXPECT_EQ(tour.coutTotal, 8) << c.heuristique.libelle;
        EXPECT_EQ(tour.quantiteCollectee, 4) << c.heuristique.libelle;
        EXPECT_EQ(tour.nom, c.heuristique.nom) << c.heuristique.libelle;
        EXPECT_EQ(tirages, c.tirages) << c.heuristique.libelle;
    }
}

// ---- Deterministic heuristics on hand-made fixtures ---------------------------------

struct CasDeterministe {
    const char* libelle;
    Construction construire;
    std::vector<std::vector<int>> matrice;
    std::vector<int> attendu;
    int cout;
};

TEST(ConstructionsDeterministes, OrdreEtEgalitesALaPlusPetitePosition) {
    const CasDeterministe cas[] = {
        // Customers 2 and 3 equally near the depot: the lower number, at the lower position, first.
        {"proche, egalite au depart",
         construireTSPplusProcheVoisin,
         {{0, 9, 2, 2}, {4, 0, 1, 1}, {4, 3, 0, 5}, {4, 1, 5, 0}},
         {0, 2, 1, 3, 0},
         2 + 3 + 1 + 4},
        // After the first swap the unplaced part reads 2, 3, 1: the tie between 3 and 1
        // from vertex 4 goes to 3, the lower position, not to 1, the lower number.
        {"proche, egalite apres echange",
         construireTSPplusProcheVoisin,
         {{0, 5, 9, 9, 1}, {6, 0, 3, 3, 3}, {6, 3, 0, 3, 3}, {6, 4, 4, 0, 3}, {6, 2, 7, 2, 0}},
         {0, 4, 3, 2, 1, 0},
         1 + 2 + 4 + 3 + 6},
        {"lointain, egalite au depart",
         construireTSPplusLointainVoisin,
         {{0, 1, 7, 7}, {4, 0, 1, 1}, {4, 3, 0, 5}, {4, 1, 5, 0}},
         {0, 2, 3, 1, 0},
         7 + 5 + 1 + 4},
        {"lointain, egalite apres echange",
         construireTSPplusLointainVoisin,
         {{0, 5, 2, 2, 9}, {6, 0, 3, 3, 3}, {6, 3, 0, 3, 3}, {1, 6, 6, 0, 1}, {1, 8, 3, 8, 0}},
         {0, 4, 3, 2, 1, 0},
         9 + 8 + 6 + 3 + 6},
        {"indice croissant",
         construireTSPindiceCroissant,
         {{0, 5, 9, 9, 1}, {6, 0, 3, 3, 3}, {6, 3, 0, 3, 3}, {6, 4, 4, 0, 3}, {6, 2, 7, 2, 0}},
         {0, 1, 2, 3, 4, 0},
         5 + 3 + 3 + 3 + 6},
    };
    for (const CasDeterministe& c : cas) {
        std::vector<int> quantites(c.matrice.size(), 1);
        quantites[0] = 0;
        Instance instance = test::instanceDe(c.matrice, quantites, 10);
        std::uint64_t tirages = 0;
        SolutionTSP tour = construire(c.construire, instance, tirages);
        EXPECT_EQ(test::sommetsDe(tour), c.attendu) << c.libelle;
        EXPECT_EQ(tour.coutTotal, c.cout) << c.libelle;
        EXPECT_EQ(tour.quantiteCollectee, static_cast<int>(c.matrice.size()) - 1) << c.libelle;
        EXPECT_EQ(tirages, 0u) << c.libelle;
    }
}

TEST(VoisinsLesPlusProches, LaFermetureDuTourNEstJamaisCandidate) {
    // From position 1 the closing depot (distance 0) would be nearest: only position 2 counts.
    Instance instance = test::instanceDe({{0, 4, 6}, {0, 0, 9}, {0, 2, 0}}, {0, 1, 1}, 10);
    SolutionTSP tour = test::tourDe(instance, {1, 2});
    EXPECT_EQ(indicePlusProcheVoisin(instance, tour, 1), 2);
    EXPECT_EQ(indicePlusLointainVoisin(instance, tour, 1), 2);
    EXPECT_EQ(indicePlusProcheVoisin(instance, tour, 0), 1);
    EXPECT_EQ(indicePlusLointainVoisin(instance, tour, 0), 2);
}

// ---- Randomized nearest neighbours -----------------------------------------------------

TEST(PlusProchesVoisinsRandomized, DeuxClientsSelonLePremierTirage) {
    // Customer 2 is nearest to the depot.
    Instance instance = test::instanceDe({{0, 5, 1}, {3, 0, 2}, {3, 2, 0}}, {0, 1, 1}, 10);
    struct Cas {
        bool sautPremierTirage;  // first draw in 81..100
        std::vector<int> attendu;
        std::uint64_t tirages;
    };
    const Cas cas[] = {{false, {0, 2, 1, 0}, 1}, {true, {0, 1, 2, 0}, 2}};
    for (const Cas& c : cas) {
        unsigned graine = graineTelleQue([&](int r) { return (r % 100 + 1 > 80) == c.sautPremierTirage; });
        initialiserGenerateur(graine);
        std::uint64_t tirages = 0;
        SolutionTSP tour = construire(construireTSPplusProchesVoisinsRandomized, instance, tirages);
        EXPECT_EQ(test::sommetsDe(tour), c.attendu) << "graine " << graine;
        EXPECT_EQ(tirages, c.tirages) << "graine " << graine;
    }
}

// The heuristic described on sets of customers, valid when no row of the matrix
// has two equal distances: each step draws the chain length, follows the greedy
// nearest-neighbour chain among the unplaced customers and moves to its last vertex.
std::vector<int> modeleRandomized(const Instance& instance, const std::vector<int>& tirages, std::size_t& utilises) {
    const int n = instance.nbrNoeuds;
    std::set<int> nonPlaces;
    for (int v = 1; v <= n; ++v) nonPlaces.insert(v);
    std::vector<int> tour{0};
    int courant = 0;
    utilises = 0;
    for (int i = 0; i < n - 1; ++i) {
        int plafond = std::min(5, n - i);
        int valeur = 100, k = 0;
        while (valeur > 80 && k < plafond) {
            valeur = tirages.at(utilises++) % 100 + 1;
            ++k;
        }
        std::set<int> candidats = nonPlaces;
        int c = courant;
        for (int l = 0; l < k; ++l) {
            int meilleur = *std::min_element(candidats.begin(), candidats.end(), [&](int a, int b) {
                return distance(instance, c, a) < distance(instance, c, b);
            });
            candidats.erase(meilleur);
            c = meilleur;
        }
        tour.push_back(c);
        nonPlaces.erase(c);
        courant = c;
    }
    if (!nonPlaces.empty()) tour.push_back(*nonPlaces.begin());
    tour.push_back(0);
    return tour;
}

TEST(PlusProchesVoisinsRandomized, ChaineDeduiteDesTiragesObserves) {
    int sautsLongs = 0;  // steps with a chain of 3 or more, to be sure they were exercised
    for (int n : {3, 6, 12, 30}) {
        for (unsigned graine = 1; graine <= 15; ++graine) {
            Instance instance = test::instanceAleatoire(n, graine + 100 * n, false, 10, 30, 1000000);
            for (int u = 0; u <= n; ++u) {
                std::set<int> ligne(ligneDistances(instance, u), ligneDistances(instance, u) + n + 1);
                ASSERT_EQ(static_cast<int>(ligne.size()), n + 1) << "fixture with a tie, row " << u;
            }
            std::vector<int> tirages = test::tiragesApres(graine, 5 * n);
            std::size_t utilises = 0;
            std::vector<int> attendu = modeleRandomized(instance, tirages, utilises);
            for (int i = 0, pos = 0; i < n - 1; ++i) {
                int k = 0, valeur = 100;
                while (valeur > 80 && k < std::min(5, n - i)) valeur = tirages[pos++] % 100 + 1, ++k;
                if (k >= 3) ++sautsLongs;
            }

            initialiserGenerateur(graine);
            std::uint64_t nbr = 0;
            SolutionTSP tour = construire(construireTSPplusProchesVoisinsRandomized, instance, nbr);
            EXPECT_EQ(test::sommetsDe(tour), attendu) << "n " << n << " graine " << graine;
            EXPECT_EQ(nbr, utilises) << "n " << n << " graine " << graine;
        }
    }
    EXPECT_GT(sautsLongs, 0);
}

// ---- Random order -------------------------------------------------------------------------

TEST(OrdreAleatoire, ChaqueTiragePrendLeTiemeClientRestant) {
    for (int n : {2, 5, 40}) {
        for (unsigned graine = 1; graine <= 5; ++graine) {
            Instance instance = test::instanceAleatoire(n, graine, true);
            std::vector<int> tirages = test::tiragesApres(graine, n);
            std::vector<int> restants(n);
            std::iota(restants.begin(), restants.end(), 1);
            std::vector<int> attendu{0};
            for (int r : tirages) {
                int t = r % static_cast<int>(restants.size());
                attendu.push_back(restants[t]);
                restants.erase(restants.begin() + t);
            }
            attendu.push_back(0);

            initialiserGenerateur(graine);
            std::uint64_t nbr = 0;
            SolutionTSP tour = construire(construireTSPrandom, instance, nbr);
            EXPECT_EQ(test::sommetsDe(tour), attendu);
            EXPECT_EQ(nbr, static_cast<std::uint64_t>(n));
        }
    }
}

// ---- Every construction gives a giant tour -----------------------------------------------

TEST(Constructions, ChaqueTourEstUnePermutationEvalueeDesClients) {
    std::vector<Heuristique> six(std::begin(kCinqHeuristiques), std::end(kCinqHeuristiques));
    six.push_back(kCheapest);
    for (int n : {1, 2, 3, 7, 25, 80, NBRENTREESTOURNEEPARDEFAUT - 2}) {
        for (bool symetrique : {true, false}) {
            Instance instance = test::instanceAleatoire(n, 11u * n + symetrique, symetrique);
            for (const Heuristique& h : six) {
                initialiserGenerateur(n + 3);
                std::uint64_t tirages = 0;
                SolutionTSP tour = construire(h.construire, instance, tirages);
                std::vector<int> s = test::sommetsDe(tour);
                ASSERT_EQ(tour.nbrSommets, n) << h.libelle;
                EXPECT_EQ(s.front(), 0);
                EXPECT_EQ(s.back(), 0);
                std::vector<int> clients(s.begin() + 1, s.end() - 1);
                std::sort(clients.begin(), clients.end());
                std::vector<int> tous(n);
                std::iota(tous.begin(), tous.end(), 1);
                EXPECT_EQ(clients, tous) << h.libelle << " n " << n;
                EXPECT_EQ(tour.nom, h.nom);
                SolutionTSP evalue = tour;
                evaluerSolutionTSP(instance, evalue, false);
                EXPECT_EQ(tour.coutTotal, evalue.coutTotal) << h.libelle;
                EXPECT_EQ(tour.quantiteCollectee, evalue.quantiteCollectee) << h.libelle;
                // Draws: none for the deterministic three, n for random order, one for
                // cheapest insertion, one to five per step for randomized nearest neighbours.
                std::string libelle = h.libelle;
                if (libelle == "random") EXPECT_EQ(tirages, static_cast<std::uint64_t>(n));
                else if (libelle == "cheapestInsertion") EXPECT_EQ(tirages, 1u);
                else if (libelle == "randomized") {
                    EXPECT_GE(tirages, static_cast<std::uint64_t>(n - 1));
                    EXPECT_LE(tirages, static_cast<std::uint64_t>(5 * std::max(n - 1, 0)));
                } else EXPECT_EQ(tirages, 0u) << h.libelle;
            }
        }
    }
}

// ---- Cheapest insertion -----------------------------------------------------------------------

// The construction against its plain version (the whole table of ratios
// recomputed before every selection), from a fresh tour and the same seed.
void attendreCommeCheapestInsertionSimple(const Instance& instance, unsigned graine) {
    SolutionTSP rapide = tourAncien(), simple = tourAncien();
    std::uint64_t tirages = 0;
    ASSERT_NO_FATAL_FAILURE(test::attendreCommeLaVersionSimple(
        graine, rapide, simple, [&](SolutionTSP& t) { construireTSPcheapestInsertion(instance, t); },
        [&](SolutionTSP& t) { simple::construireTSPcheapestInsertion(instance, t); }, &tirages));
    EXPECT_EQ(tirages, 1u);
}

TEST(CheapestInsertion, MemeTourQueLaVersionSimpleAvecDistancesNulles) {
    int nbrNulles = 0;
    for (int n : {2, 3, 5, 9, 20, 60}) {
        for (unsigned graine = 1; graine <= 20; ++graine) {
            // Small distances for many ties; about one entry in six set to zero.
            Instance instance = test::instanceAleatoire(n, graine * 31 + n, graine % 2 == 0, 10, 30, 4);
            unsigned etat = graine;
            for (int& d : instance.distances) {
                etat = etat * 1103515245u + 12345u;
                if ((etat >> 16) % 6 == 0) d = 0, ++nbrNulles;
            }
            instance.symetrique = matriceSymetrique(instance);
            SCOPED_TRACE(::testing::Message() << "n " << n);
            ASSERT_NO_FATAL_FAILURE(attendreCommeCheapestInsertionSimple(instance, graine));
        }
    }
    EXPECT_GT(nbrNulles, 0);
}

// A seed whose single draw makes `premier` the first customer of n.
unsigned graineDuPremier(int premier, int n) {
    return graineTelleQue([&](int r) { return r % n + 1 == premier; });
}

struct CasInsertion {
    const char* libelle;
    std::vector<std::vector<int>> matrice;
    int premier;
    std::vector<int> attendu;
};

TEST(CheapestInsertion, CasConstruitsALaMain) {
    const CasInsertion cas[] = {
        // Insertion of 2 into 0->1 costs (1+1)/10, into 1->0 (1+1)/20. With the
        // distances toward the tour (d[2][1] = 1, d[2][0] = 100) it would go first.
        {"numerateur d[b][v]", {{0, 10, 1}, {20, 0, 1}, {100, 1, 0}}, 1, {0, 1, 2, 0}},
        // Equal costs everywhere: lowest vertex first, always into edge 0.
        {"egalites",
         {{0, 1, 1, 1, 1, 1},
          {1, 0, 1, 1, 1, 1},
          {1, 1, 0, 1, 1, 1},
          {1, 1, 1, 0, 1, 1},
          {1, 1, 1, 1, 0, 1},
          {1, 1, 1, 1, 1, 0}},
         3,
         {0, 5, 4, 2, 1, 3, 0}},
        // Two customers, equal costs on both edges: edge 0, right after the depot.
        {"deux clients a egalite", {{0, 4, 3}, {4, 0, 5}, {3, 5, 0}}, 1, {0, 2, 1, 0}},
        // Edge 0->1 has length zero: its ratio is infinite and loses to edge 1->0.
        {"ratio infini", {{0, 0, 3}, {5, 0, 3}, {3, 3, 0}}, 1, {0, 1, 2, 0}},
        // Starting entry [1][0] is 0/0: nothing compares smaller, not even the
        // zero ratio of edge 2->0, so 1 goes into edge 0.
        {"depart pas un nombre", {{0, 0, 0}, {7, 0, 7}, {5, 0, 0}}, 2, {0, 1, 2, 0}},
        // Not-a-number elsewhere is never chosen: [3][1] is 0/0 (edge 1->0 of
        // length 0, d[1][3] = d[0][3] = 0), and 3 goes into edge 0 at ratio 0;
        // then 2 avoids the two zero-length edges around the depot.
        {"pas un nombre ailleurs", {{0, 9, 9, 0}, {0, 0, 9, 0}, {9, 9, 0, 9}, {9, 9, 9, 0}}, 1, {0, 3, 2, 1, 0}},
    };
    for (const CasInsertion& c : cas) {
        Instance instance = test::instanceDe(c.matrice, std::vector<int>(c.matrice.size(), 0), 10);
        int n = instance.nbrNoeuds;
        initialiserGenerateur(graineDuPremier(c.premier, n));
        std::uint64_t tirages = 0;
        SolutionTSP tour = construire(construireTSPcheapestInsertion, instance, tirages);
        EXPECT_EQ(test::sommetsDe(tour), c.attendu) << c.libelle;
        EXPECT_EQ(tour.nom, "solutionTSPcheapestInsertion");
        EXPECT_EQ(tirages, 1u) << c.libelle;
        SCOPED_TRACE(c.libelle);
        ASSERT_NO_FATAL_FAILURE(attendreCommeCheapestInsertionSimple(instance, graineDuPremier(c.premier, n)));
    }
}

}  // namespace
