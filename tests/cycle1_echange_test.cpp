/*
 * Checks the exchange of one customer between two tours, first as a single attempt on hand-built
 * tours, then as the complete optimisation over a solution. The random generator is shared state:
 * tests seed it, and the difference in its draw counter shows whether an attempt reached the
 * randomised intra-tour search or was dropped before it. Small cost matrices make the expected
 * costs computable by hand. The complete optimisation is also compared, over many seeds, with a
 * simple version of the same algorithm, and its results are checked for feasibility and unchanged
 * tour sizes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cycle1/cycle1.h"
#include "differentiel.h"
#include "support.h"

namespace {

// Customers 1, 2 close to each other, and 3, 4; depot links 10, other links 20.
// A = (1, 4) and B = (3, 2) cost 40 each; swapping 4 and 2 gives (1, 2) and
// (3, 4) at 21 each. Loads 5 + 5 and 4 + 6 become 5 + 6 and 4 + 5.
Instance instanceDeuxGroupes(int capacite) {
    // Links are directional, so each short one is entered both ways. A costs 10 + 20 + 10 = 40 and
    // (1, 2) costs 10 + 1 + 10 = 21.
    return test::instanceMatrice(4, 20,
                                 {{0, 1, 10},
                                  {1, 0, 10},
                                  {0, 2, 10},
                                  {2, 0, 10},
                                  {0, 3, 10},
                                  {3, 0, 10},
                                  {0, 4, 10},
                                  {4, 0, 10},
                                  {1, 2, 1},
                                  {2, 1, 1},
                                  {3, 4, 1},
                                  {4, 3, 1}},
                                 {0, 5, 6, 4, 5}, capacite);
}

struct CasCapacite {
    const char* nom;
    int capacite;
    bool inverse;  // B passed first: the other tour's margin is the one tested
    bool accepte;
};

// The heavier tour weighs 11 after the swap, so capacities 11 and 10 sit on either side of the
// limit. Each is run with both argument orders because the overloaded tour may be the first or the
// second.
const CasCapacite casCapacite[] = {
    {"exactementPleine", 11, false, true},
    {"exactementPleineInverse", 11, true, true},
    {"uneUniteDeTrop", 10, false, false},
    {"uneUniteDeTropInverse", 10, true, false},
};

class EchangeCapacite : public ::testing::TestWithParam<CasCapacite> {};

TEST_P(EchangeCapacite, PleinAutoriseUneUniteDeTropRefuseeSansTirage) {
    const CasCapacite& cas = GetParam();
    Instance instance = instanceDeuxGroupes(cas.capacite);
    SolutionTSP a = test::tourDe(instance, {1, 4}, "a");
    SolutionTSP b = test::tourDe(instance, {3, 2}, "b");
    // Taken before the call, since an accepted exchange rewrites the tours in place.
    const std::vector<int> avantA = test::clientsDe(a), avantB = test::clientsDe(b);
    initialiserGenerateur(3);
    std::uint64_t avant = nbrTirages();

    // Positions count from 1, the depot being at 0: position 2 is customer 4 in a and customer 2
    // in b. Reversing the arguments asks for the same swap, so the expectations below hold for
    // both orders.
    bool resultat = cas.inverse ? tenterEchangeInterTournees(instance, b, a, 2, 2)
                                : tenterEchangeInterTournees(instance, a, b, 2, 2);

    EXPECT_EQ(resultat, cas.accepte);
    if (cas.accepte) {
        EXPECT_GT(nbrTirages(), avant);  // the candidates went through the intra-tour search
        EXPECT_EQ(a.coutTotal + b.coutTotal, 42);
        EXPECT_EQ(a.quantiteCollectee, 11);
        EXPECT_EQ(b.quantiteCollectee, 9);
    } else {
        // An unchanged counter shows that the capacity test comes before the intra-tour search.
        // Drawing first and refusing afterwards would shift the random sequence of whatever runs
        // next.
        EXPECT_EQ(nbrTirages(), avant);
        EXPECT_EQ(test::clientsDe(a), avantA);
        EXPECT_EQ(test::clientsDe(b), avantB);
        EXPECT_EQ(a.coutTotal + b.coutTotal, 80);
    }
    EXPECT_EQ(a.nom, "a");
    EXPECT_EQ(b.nom, "b");
    EXPECT_EQ(a.nbrSommets, 2);
    EXPECT_EQ(b.nbrSommets, 2);
}

// GoogleTest builds the test names from nom, so each must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cas, EchangeCapacite, ::testing::ValuesIn(casCapacite),
                         [](const auto& info) { return std::string(info.param.nom); });

TEST(Echange, UnCoutEgalEstRefuse) {
    // Every link 10: any tour of two customers costs 30, whatever it holds.
    Instance instance = test::instanceMatrice(4, 10, {}, {0, 1, 1, 1, 1}, 100);
    SolutionTSP a = test::tourDe(instance, {1, 2}, "a");
    SolutionTSP b = test::tourDe(instance, {3, 4}, "b");
    initialiserGenerateur(5);
    std::uint64_t avant = nbrTirages();
    // Customers 1 and 4 trade places, giving 30 + 30 again; only a strictly lower total is
    // accepted.
    EXPECT_FALSE(tenterEchangeInterTournees(instance, a, b, 1, 2));
    EXPECT_GT(nbrTirages(), avant);  // it was tried, not cut short
    EXPECT_EQ(test::clientsDe(a), (std::vector<int>{1, 2}));
    EXPECT_EQ(test::clientsDe(b), (std::vector<int>{3, 4}));
    EXPECT_EQ(a.coutTotal, 30);
    EXPECT_EQ(b.coutTotal, 30);
}

TEST(Echange, AccepteQuandLesTourneesReoptimiseesPaientMemeSiLEchangeBrutCoutePlus) {
    // Links 20, except 1->3 and 2->4 at 50 and 3->1 and 4->2 at 10. Swapping 2
    // and 3 in (1, 2), (3, 4) gives the raw tours (1, 3) and (2, 4), 90 each
    // against 60 + 60; reversed by the intra-tour search they cost 50 each.
    Instance instance =
        test::instanceMatrice(4, 20, {{1, 3, 50}, {2, 4, 50}, {3, 1, 10}, {4, 2, 10}}, {0, 1, 1, 1, 1}, 100);
    SolutionTSP a = test::tourDe(instance, {1, 2}, "a");
    SolutionTSP b = test::tourDe(instance, {3, 4}, "b");
    SolutionTSP brutA = test::tourDe(instance, {1, 3});
    SolutionTSP brutB = test::tourDe(instance, {2, 4});
    // Guards the premise: 180 raw against 120 before. Without it, the test could pass on an
    // exchange that already pays before reoptimisation.
    ASSERT_GT(brutA.coutTotal + brutB.coutTotal, a.coutTotal + b.coutTotal);

    initialiserGenerateur(7);
    // Position 2 of a is customer 2 and position 1 of b is customer 3. The decision compares 50 +
    // 50 with 120, not the raw 180.
    EXPECT_TRUE(tenterEchangeInterTournees(instance, a, b, 2, 1));
    EXPECT_EQ(test::clientsDe(a), (std::vector<int>{3, 1}));
    EXPECT_EQ(test::clientsDe(b), (std::vector<int>{4, 2}));
    EXPECT_EQ(a.coutTotal, 50);
    EXPECT_EQ(b.coutTotal, 50);
    EXPECT_EQ(a.nom, "a");
    EXPECT_EQ(b.nom, "b");
}

TEST(OptiInterVRP, MoinsDeDeuxTourneesEstSeulementReevalue) {
    Instance instance = instanceDeuxGroupes(100);
    for (const auto& tours : {std::vector<std::vector<int>>{}, std::vector<std::vector<int>>{{1, 4, 3, 2}}}) {
        SolutionVRP solution = test::solutionDe(instance, tours);
        const int attendu = solution.coutTotal;
        // An impossible cost, so the final check passes only if the total is recomputed even
        // though there is no pair of tours to work on.
        solution.coutTotal = -1;
        std::uint64_t avant = nbrTirages();
        optiInterVRP(instance, solution);
        EXPECT_EQ(nbrTirages(), avant);
        EXPECT_EQ(solution.coutTotal, attendu);
    }
}

// A live tour without customers has no position to draw: every attempt that
// picks it is a rejected attempt made of its tour draws alone.
TEST(OptiInterVRP, UneTourneeVideNeFaitTirerQueLesTournees) {
    Instance instance = instanceDeuxGroupes(100);
    SolutionVRP solution = test::solutionDe(instance, {{1, 2, 3}, {}});
    initialiserGenerateur(11);
    std::uint64_t avant = nbrTirages();
    optiInterVRP(instance, solution);
    // Computed before the extra draw below, which would otherwise be counted.
    const std::uint64_t tirages = nbrTirages() - avant;
    // The next value reveals the state the generator was left in; the replay must arrive at the
    // same one.
    const int suivant = tirage();

    // Replay: 3 customers, so 4 rejected attempts, each drawing pairs of tours
    // until they differ; the exhaustive phase has no position in tour 1.
    initialiserGenerateur(11);
    std::uint64_t attendus = 0;
    for (int tentative = 0; tentative < 4; ++tentative) {
        // Equal starting values force at least one pair of draws. Both indices are redrawn after a
        // tie, so an attempt drawing (1, 1) then (0, 1) uses four draws.
        int t1 = 0, t2 = 0;
        while (t1 == t2) {
            t1 = tirage() % 2;
            t2 = tirage() % 2;
            attendus += 2;
        }
    }
    EXPECT_EQ(tirages, attendus);
    EXPECT_EQ(suivant, tirage());
    EXPECT_EQ(test::clientsDe(solution.tournees[0]), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(solution.tournees[1].nbrSommets, 0);
}

class OptiInterDifferentiel : public ::testing::TestWithParam<test::CasDifferentiel> {};

TEST_P(OptiInterDifferentiel, MemesDecisionsEtMemesTiragesQueLaVersionSimple) {
    const test::CasDifferentiel& cas = GetParam();
    unsigned ameliorees = 0;
    // A fatal failure inside a called function only leaves that function; this macro also stops
    // the test before ameliorees is judged.
    ASSERT_NO_FATAL_FAILURE(
        ameliorees = test::comparerSurLesGraines(
            cas, [&cas](Instance& instance, unsigned graine) { return test::solutionDuCas(instance, cas, graine); },
            [](const Instance& instance, SolutionVRP& s) { optiInterVRP(instance, s); },
            [](const Instance& instance, SolutionVRP& s) { simple::optiInterVRP(instance, s); }));
    // Integer form of "more than half": with 10 seeds, 6 improved runs pass (12 > 10) and 5 do
    // not.
    EXPECT_GT(2 * ameliorees, cas.graines);  // the comparison covers accepted swaps, not only refusals
}

INSTANTIATE_TEST_SUITE_P(Cas, OptiInterDifferentiel, ::testing::ValuesIn(test::casDifferentielsDe(4, 30)),
                         test::nomDuParametre);

// An exchange trades one customer for one, so tour sizes are invariant while contents and costs
// may change.
TEST(OptiInterVRP, GardeLeNombreDeClientsDeChaqueTournee) {
    for (unsigned graine = 1; graine <= 10; ++graine) {
        Instance instance = test::instanceAleatoire(18, graine, graine % 2 == 0);
        SolutionVRP solution = test::solutionEtCapaciteAleatoires(instance, 4, graine, false);
        std::vector<int> avant;
        for (int t = 0; t < 4; ++t) avant.push_back(solution.tournees[t].nbrSommets);
        const int coutAvant = solution.coutTotal;
        initialiserGenerateur(graine);
        optiInterVRP(instance, solution);
        for (int t = 0; t < 4; ++t) EXPECT_EQ(solution.tournees[t].nbrSommets, avant[t]);
        // Equality is allowed because a run may find no exchange worth making.
        EXPECT_LE(solution.coutTotal, coutAvant);
        EXPECT_EQ(test::verifierSolution(instance, solution), "");
    }
}

}  // namespace
