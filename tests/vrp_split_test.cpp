// The cutting stage: a giant tour cut greedily, in its order, into tours within the capacity.
#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "support.h"
#include "vrp/vrp.h"

namespace {

// A solution must go through creerSolutionVRP before split fills it, so each test starts from
// here.
SolutionVRP solutionVide() {
    SolutionVRP s;
    creerSolutionVRP(s);
    return s;
}

// Capacity 10; quantities 4, 6, 3, 8, 2 for customers 1..5.
Instance instanceCinq() {
    Instance i = test::instanceAleatoire(5, 3, false, 10, 10);
    // Index 0 is the depot, which asks for nothing; the drawn quantities are replaced so that the
    // cuts can be worked out by hand.
    i.quantites = {0, 4, 6, 3, 8, 2};
    return i;
}

TEST(Split, CoupesGloutonnesDansLOrdreDuTourGeant) {
    Instance instance = instanceCinq();
    struct Cas {
        std::vector<int> geant;
        std::vector<std::vector<int>> tournees;
    };
    // In the second case 2 + 3 + 4 = 9 leaves no room for 6, and 6 + 8 = 14 separates the last
    // two. In the third, 8 + 6 is too much, 6 + 4 fills the vehicle exactly, and 3 + 2 share the
    // last tour.
    const Cas cas[] = {
        // 4 + 6 fills the vehicle exactly, so 3 opens tour 1; 3 + 8 do not fit
        // together, so 8 opens tour 2 although 3 + 2 would have fitted.
        {{1, 2, 3, 4, 5}, {{1, 2}, {3}, {4, 5}}},
        {{5, 3, 1, 2, 4}, {{5, 3, 1}, {2}, {4}}},
        {{4, 2, 1, 3, 5}, {{4}, {2, 1}, {3, 5}}},
    };
    for (const Cas& c : cas) {
        SolutionTSP geant = test::tourDe(instance, c.geant, "solutionTSPessai");
        SolutionVRP s = solutionVide();
        split(instance, geant, s);
        // Fatal, because the loop below uses the same index in the expected tours.
        ASSERT_EQ(s.nbrTournees, static_cast<int>(c.tournees.size()));
        for (int j = 0; j < s.nbrTournees; ++j)
            EXPECT_EQ(test::clientsDe(s.tournees[j]), c.tournees[j]) << "tour " << j;
        EXPECT_EQ(test::verifierSolution(instance, s), "");
    }
}

// When no cut is needed, the single tour must equal the giant tour in customers, cost and
// quantity. The solution's name keeps the ending of the giant tour's name, with the solutionTSP
// prefix turned into solutionVRP.
TEST(Split, UneSeuleTourneeQuandToutTient) {
    Instance instance = test::instanceAleatoire(8, 11, false, 10, 80);  // at most 80 in all
    SolutionTSP geant = test::tourDe(instance, {3, 8, 1, 6, 2, 7, 4, 5}, "solutionTSPplusProcheVoisin");
    SolutionVRP s = solutionVide();
    split(instance, geant, s);
    ASSERT_EQ(s.nbrTournees, 1);
    const SolutionTSP& t = s.tournees[0];
    EXPECT_EQ(s.nom, "solutionVRPplusProcheVoisin");
    EXPECT_EQ(t.nom, "TSP numéro 0 de la solutionVRPplusProcheVoisin");
    EXPECT_EQ(test::clientsDe(t), test::clientsDe(geant));
    EXPECT_EQ(t.sommets[0], 0);
    // The eight customers occupy positions 1 to 8, so the return to the depot is at 9.
    EXPECT_EQ(t.sommets[9], 0);
    EXPECT_EQ(t.coutTotal, geant.coutTotal);
    EXPECT_EQ(s.coutTotal, geant.coutTotal);
    EXPECT_EQ(s.quantiteCollectee, geant.quantiteCollectee);
}

// A giant tour without customers must give zero tours, not one empty tour, and must still set the
// name and reset the totals.
TEST(Split, TourGeantSansClient) {
    Instance instance = instanceCinq();
    SolutionTSP geant = test::tourDe(instance, {}, "solutionTSPvide");
    SolutionVRP s = solutionVide();
    assurerTournees(s, 1);
    // The solution is dirtied on purpose: a stale slot name, count and totals show which fields
    // split overwrites and which it leaves alone.
    s.tournees[0].nom = "ancienne";
    s.nbrTournees = 3;
    s.coutTotal = s.quantiteCollectee = 42;
    split(instance, geant, s);
    EXPECT_EQ(s.nom, "solutionVRPvide");
    EXPECT_EQ(s.nbrTournees, 0);
    EXPECT_EQ(s.coutTotal, 0);
    EXPECT_EQ(s.quantiteCollectee, 0);
    EXPECT_EQ(s.tournees[0].nom, "ancienne");  // slots beyond the tours built are not touched
}

TEST(Split, NomsNumerotesDepuisZeroEtAlignesEnOctets) {
    // Quantities equal to the capacity: one customer per tour, twelve tours.
    Instance instance = test::instanceAleatoire(12, 5, true, 1, 7);
    // The fill starts after the depot's entry. Two customers would weigh 14 against a capacity of
    // 7, so each cut comes after one customer, and twelve tours bring in two-digit numbers.
    std::fill(instance.quantites.begin() + 1, instance.quantites.end(), 7);
    std::vector<int> ordre(12);
    std::iota(ordre.begin(), ordre.end(), 1);
    SolutionTSP geant = test::tourDe(instance, ordre, "solutionTSPx_inverse");
    SolutionVRP s = solutionVide();
    split(instance, geant, s);
    ASSERT_EQ(s.nbrTournees, 12);
    EXPECT_EQ(s.nom, "solutionVRPx_inverse");
    EXPECT_EQ(s.tournees[0].nom, "TSP numéro 0 de la solutionVRPx_inverse");
    EXPECT_EQ(s.tournees[10].nom, "TSP numéro 10 de la solutionVRPx_inverse");

    // "TSP numéro 0 de la " is 19 letters and 20 bytes; with the 20 bytes of the
    // solution's name, 40 bytes: 16 blanks. Tour 10 has one digit more: 15.
    const SolutionTSP& t0 = s.tournees[0];
    const SolutionTSP& t10 = s.tournees[10];
    // The capture has to exist before the two prints whose text it collects.
    test::CaptureSortie capture;
    afficherSolutionTSP(t0);
    afficherSolutionTSP(t10);
    // Both names end up padded to the same 56 bytes, 40 + 16 and 41 + 15, which lines up the
    // costs. The printed "nbr sommets" is 1 because the depot is not counted.
    EXPECT_EQ(capture.texte(), "Coût total TSP numéro 0 de la solutionVRPx_inverse : " + std::string(16, ' ') +
                                   std::to_string(t0.coutTotal) + "; nbr sommets : 1; quantités : 7\n" +
                                   "Coût total TSP numéro 10 de la solutionVRPx_inverse : " + std::string(15, ' ') +
                                   std::to_string(t10.coutTotal) + "; nbr sommets : 1; quantités : 7\n");
}

// Checks properties instead of fixed results: joined in order, the tours give back the giant tour,
// none is empty, and none was closed while the next customer still fitted.
TEST(Split, RelusDansLOrdreLesTourneesRedonnentLeTourGeant) {
    for (unsigned graine = 1; graine <= 40; ++graine) {
        // Sizes run from 3 customers (graine 26: 182 % 60 = 2) to 60 (graine 17: 119 % 60 = 59).
        // The capacity below lies between 10 and 34, never under the largest quantity of 10, so a
        // single customer always fits.
        int n = 1 + static_cast<int>(graine * 7 % 60);
        Instance instance = test::instanceAleatoire(n, graine, graine % 2 == 0, 10, 10 + static_cast<int>(graine % 25));
        std::vector<int> ordre(n);
        std::iota(ordre.begin(), ordre.end(), 1);
        for (int i = n - 1; i > 0; --i) std::swap(ordre[i], ordre[(graine * 31 + i * 17) % (i + 1)]);
        SolutionTSP geant = test::tourDe(instance, ordre, "solutionTSPmelange");
        SolutionVRP s = solutionVide();
        split(instance, geant, s);

        std::vector<int> relus;
        for (int j = 0; j < s.nbrTournees; ++j) {
            std::vector<int> c = test::clientsDe(s.tournees[j]);
            // An empty tour would leave the joined order unchanged, so it needs a check of its
            // own.
            ASSERT_FALSE(c.empty()) << "graine " << graine;
            relus.insert(relus.end(), c.begin(), c.end());
            // Greedy: the first customer of the next tour did not fit into this one.
            if (j + 1 < s.nbrTournees) {
                // Position 1 of the next tour is its first customer, as position 0 is the depot.
                EXPECT_GT(s.tournees[j].quantiteCollectee + instance.quantites[s.tournees[j + 1].sommets[1]],
                          instance.capacityVehicle);
            }
        }
        EXPECT_EQ(relus, ordre) << "graine " << graine;
        EXPECT_EQ(test::verifierSolution(instance, s), "") << "graine " << graine;
    }
}

// A customer heavier than the vehicle fits no tour, not even an empty one, so a pass that kept
// opening tours for it would never end.
TEST(Split, ClientTropLourdArreteSansBoucler) {
    // Refused by the loader; the pass keeps the tours before it and stops there.
    Instance instance = instanceCinq();
    // 11 exceeds the capacity of 10. Customers 1 and 2 fill the first tour with 4 + 6; customer 3
    // then stops the pass, and 4 and 5 stay unserved although they would fit.
    instance.quantites[3] = 11;
    SolutionTSP geant = test::tourDe(instance, {1, 2, 3, 4, 5}, "solutionTSPlourd");
    SolutionVRP s = solutionVide();
    split(instance, geant, s);
    ASSERT_EQ(s.nbrTournees, 1);
    EXPECT_EQ(test::clientsDe(s.tournees[0]), (std::vector<int>{1, 2}));
    // Bounds the slots as well as the count: there can be no more of them than customers.
    EXPECT_LE(s.tournees.size(), static_cast<std::size_t>(instance.nbrNoeuds));
}

TEST(Split, LeTourGeantNEstQueLu) {
    Instance instance = instanceCinq();
    SolutionTSP geant = test::tourDe(instance, {2, 4, 1, 5, 3}, "solutionTSPlu");
    // A full copy taken before the call, so that a change to the name, cost, count or order shows
    // up.
    SolutionTSP avant = geant;
    SolutionVRP s = solutionVide();
    split(instance, geant, s);
    EXPECT_EQ(geant.nom, avant.nom);
    EXPECT_EQ(geant.coutTotal, avant.coutTotal);
    EXPECT_EQ(geant.nbrSommets, avant.nbrSommets);
    EXPECT_EQ(geant.sommets, avant.sommets);
}

}  // namespace
