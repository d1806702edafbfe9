/*
 * Checks the relocation of one customer, inside a tour or from one tour to another, where the
 * local search runs on the moved order before the cost decides. Small matrices with costs worked
 * out by hand pin down acceptance, refusal and the state left behind; the differential tests then
 * run the fast code and its simple:: counterpart from the same start and seed and expect the same
 * outcome. Results depend on the random generator as well as on the arguments, so tests seed it
 * before a search. Comparing nbrTirages before and after a call tells a move refused outright from
 * one that was tried and lost.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "cycle1/cycle1.h"
#include "differentiel.h"
#include "support.h"

namespace {

// Links 20, except the cycle 0->1->2->3->0 at 10 and 3->2 at 50, 3->1 at 60:
// (1, 2, 3) costs 40 and is the only order from which no swap or reversal
// pays, and from (1, 3, 2) (100) the only paying move leads to it.
Instance instanceUnSeulOptimum() {
    return test::instanceMatrice(3, 20, {{0, 1, 10}, {1, 2, 10}, {2, 3, 10}, {3, 0, 10}, {3, 2, 50}, {3, 1, 60}},
                                 {0, 1, 1, 1}, 100);
}

// Links 10, except 1->2 at 30 and 2->3 at 50: S = (1, 2) costs 50, D = (3)
// 20. Customer 2 put first in D gives (2, 3) at 70, reversed to (3, 2) at 30.
Instance instanceRelocation(int capacite) {
    // The capacity is left to the caller because it decides whether the move is allowed: D carries
    // 6 and customer 2 adds 4, so 10 is the smallest that fits.
    return test::instanceMatrice(3, 10, {{1, 2, 30}, {2, 3, 50}}, {0, 1, 4, 6}, capacite);
}

// The move is judged after the search, not before. Taking position 1 of (2, 1, 3) to position 3
// gives (1, 3, 2), dearer at 100 than the stored 70, but the search brings it to (1, 2, 3) at 40.
// A cost filter on the bare move would break this.
TEST(DeplacementIntra, AccepteQuandLaRechercheRattrapeUnDeplacementBrutPlusCher) {
    Instance instance = instanceUnSeulOptimum();
    SolutionTSP tour = test::tourDe(instance, {2, 1, 3}, "t");
    ASSERT_EQ(tour.coutTotal, 70);
    ASSERT_EQ(test::tourDe(instance, {1, 3, 2}).coutTotal, 100);  // the move alone: 1 from first to last
    // The seed fixes the draws, but the expected order does not hang on it: (1, 2, 3) is the only
    // order where the search can stop.
    initialiserGenerateur(2);
    EXPECT_TRUE(tenterDeplacementIntraTournee(instance, tour, 1, 3));
    EXPECT_EQ(test::clientsDe(tour), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(tour.coutTotal, 40);
    EXPECT_EQ(tour.quantiteCollectee, 3);
    EXPECT_EQ(tour.nom, "t");
}

// Moving position 2 to itself leaves the order as it was, yet the search still runs and takes the
// cost from 70 to 40. A shortcut returning false when both positions are equal would lose this
// gain.
TEST(DeplacementIntra, LIdentiteEstAccepteeQuandLaRechercheAmeliore) {
    Instance instance = instanceUnSeulOptimum();
    SolutionTSP tour = test::tourDe(instance, {2, 1, 3});
    initialiserGenerateur(4);
    EXPECT_TRUE(tenterDeplacementIntraTournee(instance, tour, 2, 2));
    EXPECT_EQ(test::clientsDe(tour), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(tour.coutTotal, 40);
}

// Every destination of every source, against the literal move.
TEST(DeplacementIntra, ChaqueDeplacementEstCeluiDeLaVersionSimple) {
    Instance instance = test::instanceAleatoire(7, 3, false);
    // All 49 pairs are covered, including the seven where source and destination are the same
    // position.
    for (int f = 1; f <= 7; ++f)
        for (int t = 1; t <= 7; ++t) {
            SCOPED_TRACE(::testing::Message() << f << " -> " << t);
            // Both versions start from equal copies, since each one changes its tour in place.
            SolutionTSP rapide = test::tourDe(instance, {5, 2, 7, 1, 4, 6, 3});
            SolutionTSP simple = rapide;
            bool r = false, s = false;
            // The seed f * 10 + t runs from 11 to 77 and differs for each pair. The callbacks hand
            // their verdicts out through r and s, compared afterwards. The macro is needed because
            // a fatal assertion inside a helper ends that helper only, not the test calling it.
            ASSERT_NO_FATAL_FAILURE(test::attendreCommeLaVersionSimple(
                static_cast<unsigned>(f * 10 + t), rapide, simple,
                [&](SolutionTSP& tour) { r = tenterDeplacementIntraTournee(instance, tour, f, t); },
                [&](SolutionTSP& tour) { s = simple::tenterDeplacementIntraTournee(instance, tour, f, t); }));
            EXPECT_EQ(r, s);
        }
}

// Same rule between two tours, judged on the sum of their costs: 50 + 20 = 70 before, 20 + 70 = 90
// with the bare insertion, 20 + 30 = 50 once the destination has been searched.
TEST(DeplacementInter, AccepteQuandLaRechercheRattrapeUneInsertionBrutePlusChere) {
    Instance instance = instanceRelocation(100);
    SolutionTSP source = test::tourDe(instance, {1, 2}, "S");
    SolutionTSP destination = test::tourDe(instance, {3}, "D");
    ASSERT_GT(test::tourDe(instance, {1}).coutTotal + test::tourDe(instance, {2, 3}).coutTotal,
              source.coutTotal + destination.coutTotal);
    initialiserGenerateur(6);
    EXPECT_TRUE(tenterDeplacementInterTournees(instance, source, destination, 2, 1));
    EXPECT_EQ(test::clientsDe(source), (std::vector<int>{1}));
    EXPECT_EQ(test::clientsDe(destination), (std::vector<int>{3, 2}));
    EXPECT_EQ(source.coutTotal, 20);
    EXPECT_EQ(destination.coutTotal, 30);
    // The load follows the customer: the source drops from 5 to 1 and the destination rises from 6
    // to 10, while the names stay with their tours.
    EXPECT_EQ(source.quantiteCollectee, 1);
    EXPECT_EQ(destination.quantiteCollectee, 10);
    EXPECT_EQ(source.nom, "S");
    EXPECT_EQ(destination.nom, "D");
}

struct CasCapacite {
    const char* nom;
    int capacite;
    bool accepte;
};

// D carries 6, the customer moved 4.
const CasCapacite casCapacite[] = {{"exactementPleine", 10, true}, {"uneUniteDeTrop", 9, false}};

class DeplacementCapacite : public ::testing::TestWithParam<CasCapacite> {};

// A load equal to the capacity is allowed, one unit more is not. The refusal must come before the
// search: a draw spent on it would shift the random sequence for whatever runs next.
TEST_P(DeplacementCapacite, PleinAutoriseUneUniteDeTropRefuseeSansTirage) {
    const CasCapacite& cas = GetParam();
    Instance instance = instanceRelocation(cas.capacite);
    SolutionTSP source = test::tourDe(instance, {1, 2});
    SolutionTSP destination = test::tourDe(instance, {3});
    initialiserGenerateur(8);
    // Read after seeding and building the tours, so that the difference counts the draws of the
    // attempt alone.
    std::uint64_t avant = nbrTirages();
    EXPECT_EQ(tenterDeplacementInterTournees(instance, source, destination, 2, 1), cas.accepte);
    if (cas.accepte) {
        EXPECT_GT(nbrTirages(), avant);
        EXPECT_EQ(destination.quantiteCollectee, cas.capacite);
    } else {
        EXPECT_EQ(nbrTirages(), avant);
        EXPECT_EQ(test::clientsDe(source), (std::vector<int>{1, 2}));
        EXPECT_EQ(test::clientsDe(destination), (std::vector<int>{3}));
    }
}

// The case name becomes the suffix of the test name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cas, DeplacementCapacite, ::testing::ValuesIn(casCapacite),
                         [](const auto& info) { return std::string(info.param.nom); });

// Acceptance needs a strictly lower cost. The draws show that the move was really tried, and the
// customers must then be back in their first order.
TEST(Deplacement, UnCoutEgalEstRefuse) {
    // Every link 10: a tour of n customers costs 10 (n + 1) in any order.
    Instance instance = test::instanceMatrice(3, 10, {}, {0, 1, 1, 1}, 100);
    SolutionTSP tour = test::tourDe(instance, {1, 2, 3});
    initialiserGenerateur(9);
    std::uint64_t avant = nbrTirages();
    EXPECT_FALSE(tenterDeplacementIntraTournee(instance, tour, 1, 3));
    EXPECT_GT(nbrTirages(), avant);
    EXPECT_EQ(test::clientsDe(tour), (std::vector<int>{1, 2, 3}));

    SolutionTSP source = test::tourDe(instance, {1, 2});
    SolutionTSP destination = test::tourDe(instance, {3});
    avant = nbrTirages();
    // Destination position 2 lies just after the single customer, so inserting at the end is a
    // valid position.
    EXPECT_FALSE(tenterDeplacementInterTournees(instance, source, destination, 1, 2));  // 30 + 20 against 20 + 30
    EXPECT_GT(nbrTirages(), avant);
    EXPECT_EQ(test::clientsDe(source), (std::vector<int>{1, 2}));
    EXPECT_EQ(test::clientsDe(destination), (std::vector<int>{3}));
    EXPECT_EQ(source.coutTotal + destination.coutTotal, 50);
}

// Customers 1 and 2 are next to each other and far from the depot.
Instance instanceVoisins() { return test::instanceMatrice(2, 100, {{1, 2, 1}, {2, 1, 1}}, {0, 3, 3}, 10); }

// Emptying a tour is allowed: it keeps its two depot entries, with cost and load 0. The total
// falls from 200 + 200 to 201. The order (2, 1) is certain because (1, 2) also costs 201, so the
// search has nothing to gain by changing it.
TEST(Deplacement, DeplacerLeSeulClientLaisseUneTourneeVide) {
    Instance instance = instanceVoisins();
    SolutionTSP source = test::tourDe(instance, {1});
    SolutionTSP destination = test::tourDe(instance, {2});
    initialiserGenerateur(12);
    EXPECT_TRUE(tenterDeplacementInterTournees(instance, source, destination, 1, 2));
    EXPECT_EQ(source.nbrSommets, 0);
    EXPECT_EQ(source.sommets[0], 0);
    EXPECT_EQ(source.sommets[1], 0);
    EXPECT_EQ(source.coutTotal, 0);
    EXPECT_EQ(source.quantiteCollectee, 0);
    EXPECT_EQ(test::clientsDe(destination), (std::vector<int>{2, 1}));
    EXPECT_EQ(destination.coutTotal, 201);
}

// The solution keeps its two tours even when one ends up empty.
TEST(OptiDeplacementVRP, LaTourneeVideResteDansLaSolution) {
    Instance instance = instanceVoisins();
    SolutionVRP solution = test::solutionDe(instance, {{1}, {2}});
    initialiserGenerateur(13);
    optiDeplacementVRP(instance, solution);
    EXPECT_EQ(solution.nbrTournees, 2);
    EXPECT_EQ(solution.coutTotal, 201);
    // Which tour is emptied depends on the draws, so the test looks at the sum and the minimum of
    // the sizes rather than at a given index.
    EXPECT_EQ(solution.tournees[0].nbrSommets + solution.tournees[1].nbrSommets, 2);
    EXPECT_EQ(std::min(solution.tournees[0].nbrSommets, solution.tournees[1].nbrSommets), 0);
    EXPECT_EQ(test::verifierSolution(instance, solution), "");
}

// With no tour there is nothing to draw, but the totals must still be rewritten.
TEST(OptiDeplacementVRP, SansTourneeRienNEstTire) {
    Instance instance = instanceVoisins();
    SolutionVRP solution = test::solutionDe(instance, {});
    // Impossible values, so that the zeros expected below can only come from the call.
    solution.coutTotal = -1;
    solution.quantiteCollectee = -1;
    std::uint64_t avant = nbrTirages();
    optiDeplacementVRP(instance, solution);
    EXPECT_EQ(nbrTirages(), avant);
    EXPECT_EQ(solution.coutTotal, 0);
    EXPECT_EQ(solution.quantiteCollectee, 0);
}

// Even when no move is possible the tour draws are made, and they count: skipping them would
// change each later decision under the same seed.
TEST(OptiDeplacementVRP, UneTourneeDUnClientFaitDeuxTiragesInutilisables) {
    Instance instance = instanceVoisins();
    SolutionVRP solution = test::solutionDe(instance, {{1}});
    solution.coutTotal = -1;
    initialiserGenerateur(14);
    std::uint64_t avant = nbrTirages();
    optiDeplacementVRP(instance, solution);
    EXPECT_EQ(nbrTirages() - avant, 4u);  // two attempts of two tour draws, no position
    // Takes the draw that follows the call, then seeds again and skips four: the two must agree.
    // This checks the generator's position in its sequence, not just the counter.
    const int suivant = tirage();
    initialiserGenerateur(14);
    for (int i = 0; i < 4; ++i) tirage();
    EXPECT_EQ(suivant, tirage());
    EXPECT_EQ(solution.coutTotal, 200);
}

// A destination that would then hold more customers than a tour's storage can
// take (tours made by hand for an instance larger than they are) is refused
// before any work.
TEST(DeplacementInter, UneDestinationPleineDuTableauEstRefusee) {
    // A tour of n customers fills n + 2 entries, the depot standing at both ends. With
    // nbrEntreesTournee - 3 customers one more just fits; with nbrEntreesTournee - 2 the array is
    // already full.
    for (int dejaLa : {nbrEntreesTournee - 3, nbrEntreesTournee - 2}) {
        // One depot, the customers already there and the one to move. Quantities of 0 keep the
        // capacity out of the decision, leaving the storage as the reason for a refusal.
        std::vector<int> quantites(dejaLa + 2, 0);
        std::vector<std::vector<int>> m(dejaLa + 2, std::vector<int>(dejaLa + 2, 1));
        Instance instance = test::instanceDe(m, quantites, 1000);
        std::vector<int> clients(dejaLa);
        std::iota(clients.begin(), clients.end(), 1);
        SolutionTSP destination = test::tourDe(instance, clients);
        SolutionTSP source = test::tourDe(instance, {dejaLa + 1});
        initialiserGenerateur(15);
        std::uint64_t avant = nbrTirages();
        bool accepte = tenterDeplacementInterTournees(instance, source, destination, 1, 1);
        // The same bound written from the resulting size: dejaLa + 1 customers plus two depots
        // must not exceed nbrEntreesTournee.
        if (dejaLa + 1 <= nbrEntreesTournee - 2) {
            EXPECT_GT(nbrTirages(), avant) << dejaLa;  // still fits: tried
        } else {
            EXPECT_FALSE(accepte);
            EXPECT_EQ(nbrTirages(), avant);
            EXPECT_EQ(destination.nbrSommets, dejaLa);
            EXPECT_EQ(source.nbrSommets, 1);
        }
    }
}

// The three arguments of the filter and its expected answer: a candidate when pv + vs is strictly
// above 1.4 times ps.
struct CasDetour {
    int pv, vs, ps;
    bool candidat;
};

// 1.4 * 10 is 14 exactly; 1.4 * 45 is just below 63.
const CasDetour casDetour[] = {
    {4, 10, 10, false}, {5, 10, 10, true}, {30, 33, 45, true}, {30, 32, 45, false}, {0, 0, 0, false}, {1, 0, 0, true},
};

// The cases sit on either side of the bound: 4 + 10 = 14 is refused against 14, 15 is accepted.
// For ps = 45 the sum 63 passes only through the rounding of 1.4 * 45; rewriting the test in
// integers, 10 * 63 > 14 * 45, would compare 630 with 630 and refuse it.
TEST(FiltreDetour, BornesDuFacteur14) {
    for (const CasDetour& cas : casDetour)
        EXPECT_EQ(estDetourCandidat(cas.pv, cas.vs, cas.ps), cas.candidat)
            << cas.pv << "+" << cas.vs << " vs " << cas.ps;
}

// An empty tour and a tour of one customer have no other order, so the search must return without
// printing or drawing.
TEST(RechercheDeplacementTSP, MoinsDeDeuxClientsNiTirageNiMessage) {
    Instance instance = instanceVoisins();
    for (const std::vector<int>& clients : {std::vector<int>{}, std::vector<int>{2}}) {
        SolutionTSP tour = test::tourDe(instance, clients);
        std::uint64_t avant = nbrTirages();
        // Made anew for each tour and before the call, so that it holds the output of this search
        // alone.
        test::CaptureSortie capture;
        rechercheLocaleDeplacementTSP(instance, tour);
        EXPECT_EQ(capture.texte(), "");
        EXPECT_EQ(nbrTirages(), avant);
    }
}

class RechercheDeplacementDifferentielle : public ::testing::TestWithParam<test::CasDifferentiel> {};

// Compares the printed text as well as the results. The text of the fast run is kept in
// texteRapide, outside both callbacks, for the plain run to check against.
TEST_P(RechercheDeplacementDifferentielle, MemesDecisionsTiragesEtMessagesQueLaVersionSimple) {
    const test::CasDifferentiel& cas = GetParam();
    std::string texteRapide;
    unsigned ameliorees = 0;
    ASSERT_NO_FATAL_FAILURE(ameliorees = test::comparerSurLesGraines(
                                cas,
                                [](const Instance& instance, unsigned graine) {
                                    std::vector<int> clients(instance.nbrNoeuds);
                                    std::iota(clients.begin(), clients.end(), 1);
                                    // Varies the start with the seed: with 5 customers, seed 7
                                    // rotates by 2 and gives (3, 4, 5, 1, 2).
                                    std::rotate(clients.begin(), clients.begin() + graine % instance.nbrNoeuds,
                                                clients.end());
                                    return test::tourDe(instance, clients);
                                },
                                [&](const Instance& instance, SolutionTSP& t) {
                                    test::CaptureSortie capture;
                                    rechercheLocaleDeplacementTSP(instance, t);
                                    texteRapide = capture.texte();
                                },
                                [&](const Instance& instance, SolutionTSP& t) {
                                    test::CaptureSortie capture;
                                    simple::rechercheLocaleDeplacementTSP(instance, t);
                                    // The plain version runs second: both messages are at hand.
                                    EXPECT_EQ(capture.texte(), texteRapide);
                                    // Two empty texts would also be equal; this makes sure that
                                    // something was printed.
                                    EXPECT_NE(texteRapide.find("\t\t\t\tPatience...\n"), std::string::npos);
                                }));
    // Two customers on a symmetric matrix cost the same in both orders.
    if (cas.clients > 2 || !cas.symetrique) {
        // More than half of the seeds must improve their tour, for instance 13 out of 25;
        // otherwise the comparison could pass on refusals alone.
        EXPECT_GT(2 * ameliorees, cas.graines);
    }
}

INSTANTIATE_TEST_SUITE_P(Cas, RechercheDeplacementDifferentielle, ::testing::ValuesIn(test::casDifferentielsDe(2, 25)),
                         test::nomDuParametre);

class OptiDeplacementDifferentiel : public ::testing::TestWithParam<test::CasDifferentiel> {};

// The same comparison on whole solutions, where customers may also change tours.
TEST_P(OptiDeplacementDifferentiel, MemesDecisionsEtMemesTiragesQueLaVersionSimple) {
    const test::CasDifferentiel& cas = GetParam();
    unsigned ameliorees = 0;
    ASSERT_NO_FATAL_FAILURE(
        ameliorees = test::comparerSurLesGraines(
            cas, [&cas](Instance& instance, unsigned graine) { return test::solutionDuCas(instance, cas, graine); },
            [](const Instance& instance, SolutionVRP& s) {
                // Taken before the call because the solution is changed in place; a tour that
                // loses its last customer must still be counted.
                const int nbrTournees = s.nbrTournees;
                optiDeplacementVRP(instance, s);
                EXPECT_EQ(s.nbrTournees, nbrTournees);
            },
            [](const Instance& instance, SolutionVRP& s) { simple::optiDeplacementVRP(instance, s); }));
    EXPECT_GT(2 * ameliorees, cas.graines);  // the comparison covers accepted moves, not only refusals
}

INSTANTIATE_TEST_SUITE_P(Cas, OptiDeplacementDifferentiel, ::testing::ValuesIn(test::casDifferentielsDe(4, 30)),
                         test::nomDuParametre);

}  // namespace
