// The direct construction: seeds, zones and weighted cheapest insertion.
#include <cmath>
#include <string>
#include <vector>

#include "differentiel.h"
#include "support.h"
#include "vrp/vrp.h"

namespace {

std::vector<std::vector<int>> tournees(const SolutionVRP& s) {
    std::vector<std::vector<int>> r;
    for (int k = 0; k < s.nbrTournees; ++k) r.push_back(test::clientsDe(s.tournees[k]));
    return r;
}

SolutionVRP construire(const Instance& instance) {
    SolutionVRP s;
    creerSolutionVRP(s);
    construireVRPsommetsLointainsPuisCheapestInsertion(instance, s);
    return s;
}

// A symmetric matrix of 200 except the pairs given.
std::vector<std::vector<int>> matrice(int n, const std::vector<std::vector<int>>& paires, int defaut = 200) {
    std::vector<std::vector<int>> d(n + 1, std::vector<int>(n + 1, defaut));
    for (int i = 0; i <= n; ++i) d[i][i] = 0;
    for (const auto& p : paires) d[p[0]][p[1]] = d[p[1]][p[0]] = p[2];
    return d;
}

// Eight customers, capacity 21 (seed threshold 10.5), dmin = d(0,4) = 10.
//  q:      1:12  2:4  3:6  4:9  5:7  6:3  7:8  8:1
//  d(0,v): 1:60  2:30 3:50 4:10 5:25 6:90 7:80 8:85
// Tour 0: seed 1 (largest quantity). dseed 60, factor 60/60 + 1 = 2, ellipse 120:
//   only 2 (E = 30 + 40) and 3 (E = 50 + 20) lie inside.
//   Slot 0 of 0 1 0: 2 -> 60/70 * 4 * 30 = 102.9, 3 -> 60/70 * 6 * 50 = 257.1; slot 1
//   gives the same values (symmetric), so 3 goes to slot 0: 0 3 1 0, load 18, and
//   nothing of quantity <= 3 is in the zone. 12 >= 10.5: mode unchanged.
// Tour 1: seed 4 (quantity 9; 7 has 8). dseed 10, factor 60/10 + 1 = 7, ellipse 70:
//   2 (E = 30 + 30) and 5 (E = 25 + 40) inside; 8 (E = 85 + 4) outside.
//   Step 1 on 0 4 0: 2 -> 10/60 * 4 * 30 = 20, 5 -> 10/65 * 7 * 25 = 26.9: 0 5 4 0.
//   Step 2, only 2 fits: slot 0 (0,5) 25/65 * 120 = 46.2, slot 1 (5,4) 40/65 * 120 = 73.8,
//   slot 2 (4,0) 10/60 * 120 = 20: slot 1, 0 5 2 4 0, load 20. 8 (quantity 1) still
//   fits but only the circle about the seed (d(4,8) = 4 <= 5) would let it in, and the
//   mode is still off inside this tour. 9 < 10.5: far-seed mode from now on.
// Tour 2: far seed 6 (d 90; 7 has the larger quantity). factor 60/90 + 1 = 1, ellipse 90,
//   circle 45: 7 is in by the circle only (d(6,7) = 40, E = 120): 0 7 6 0. 8 is outside.
// Tour 3: 8 alone.
Instance instanceMain() {
    auto d = matrice(8, {{0, 1, 60},
                         {0, 2, 30},
                         {0, 3, 50},
                         {0, 4, 10},
                         {0, 5, 25},
                         {0, 6, 90},
                         {0, 7, 80},
                         {0, 8, 85},
                         {1, 2, 40},
                         {1, 3, 20},
                         {2, 4, 30},
                         {2, 5, 35},
                         {4, 5, 40},
                         {4, 8, 4},
                         {6, 7, 40}});
    return test::instanceDe(d, {0, 12, 4, 6, 9, 7, 3, 8, 1}, 21);
}

TEST(ConstructionDirecte, FixtureCalculeeALaMain) {
    Instance instance = instanceMain();
    SolutionVRP s = construire(instance);
    EXPECT_EQ(s.nom, "solutionVRPsommetsLointainsPuisCheapestInsertion");
    EXPECT_EQ(tournees(s), (std::vector<std::vector<int>>{{3, 1}, {5, 2, 4}, {7, 6}, {8}}));
    const int couts[] = {50 + 20 + 60, 25 + 35 + 30 + 10, 80 + 40 + 90, 85 + 85};
    const int quantites[] = {18, 20, 11, 1};
    for (int k = 0; k < s.nbrTournees; ++k) {
        EXPECT_EQ(s.tournees[k].nom, "solutionTSPcheapestInsertion");
        EXPECT_EQ(s.tournees[k].coutTotal, couts[k]);
        EXPECT_EQ(s.tournees[k].quantiteCollectee, quantites[k]);
    }
    EXPECT_EQ(s.coutTotal, 610);
    EXPECT_EQ(s.quantiteCollectee, 50);
    EXPECT_EQ(test::verifierSolution(instance, s), "");
}

TEST(ConstructionDirecte, GraineTropLourdeSeuleDansSaTournee) {
    // Customer 2 weighs more than the vehicle (the loader refuses it; the construction copes).
    auto d = matrice(3, {{0, 1, 10}, {0, 2, 10}, {0, 3, 10}, {1, 2, 10}, {2, 3, 10}, {1, 3, 10}});
    Instance instance = test::instanceDe(d, {0, 2, 30, 2}, 20);
    SolutionVRP s = construire(instance);
    EXPECT_EQ(tournees(s).front(), (std::vector<int>{2}));
    EXPECT_EQ(s.nbrTournees, 2);
}

// A small instance and the tours the construction must give on it.
struct CasConstruction {
    const char* quoi;
    Instance instance;
    std::vector<std::vector<int>> attendu;
};

void attendreConstructions(const std::vector<CasConstruction>& cas) {
    for (const CasConstruction& c : cas) {
        SolutionVRP s = construire(c.instance);
        EXPECT_EQ(tournees(s), c.attendu) << c.quoi;
        EXPECT_EQ(test::verifierSolution(c.instance, s), "") << c.quoi;
    }
}

TEST(ConstructionDirecte, EgalitesVersLePlusPetitIndiceEtSensDesDistances) {
    // Seeds of equal quantity: 2 before 3. Both fit with nothing (capacity 5).
    auto dGraines = matrice(3, {{0, 1, 10}, {0, 2, 10}, {0, 3, 10}});
    // Customers 2 and 3 identical, one place left next to seed 1: 2 wins.
    auto dInsertion = matrice(3, {{0, 1, 10}, {0, 2, 6}, {0, 3, 6}, {1, 2, 5}, {1, 3, 5}, {2, 3, 1}});
    // Far seeds of equal distance: after a small first seed, 2 before 3.
    auto dLointaines = matrice(3, {{0, 1, 10}, {0, 2, 50}, {0, 3, 50}});
    // Both slots of 0 1 0 share the denominator d(0,2) + d(1,2); the numerators are
    // d(0,1) and d(1,0). Equal: slot 0. d(1,0) larger: slot 1, which reading the
    // added edges from the customer (d(2,1) = 1) would not give.
    auto dCreneaux = matrice(2, {{0, 1, 10}, {0, 2, 3}, {1, 2, 8}});
    dCreneaux[2][0] = 5;
    auto dSens = dCreneaux;
    dSens[1][0] = 12;
    dSens[2][1] = 1;
    attendreConstructions({
        {"graines", test::instanceDe(dGraines, {0, 1, 5, 5}, 5), {{2}, {3}, {1}}},
        {"insertion", test::instanceDe(dInsertion, {0, 6, 3, 3}, 9), {{2, 1}, {3}}},
        {"lointaines", test::instanceDe(dLointaines, {0, 4, 1, 1}, 10), {{1}, {2}, {3}}},
        {"creneaux egaux", test::instanceDe(dCreneaux, {0, 5, 1}, 10), {{2, 1}}},
        {"sens des distances", test::instanceDe(dSens, {0, 5, 1}, 10), {{1, 2}}},
    });
}

TEST(ConstructionDirecte, DistancesEtQuantitesNulles) {
    // Seed 1 at distance 0 from the depot: zone factor 1, ellipse of length 0, so only
    // 2 (at 0 from both) joins it; 0/0 makes its values NaN, kept as the starting choice.
    auto dGraineAuDepot = matrice(3, {{0, 1, 0}, {0, 2, 0}, {1, 2, 0}, {0, 3, 5}, {1, 3, 5}, {2, 3, 5}});
    // All quantities 0: no customer beats the depot's quantity, the lowest remaining one
    // is the seed; 0 < capacity / 2, so far seeds follow: 3 (d 40) then 2.
    auto dQuantitesNulles = matrice(3, {{0, 1, 10}, {0, 2, 20}, {0, 3, 40}});
    // Far seeds at distance 0 from the depot: the lowest remaining one instead.
    auto dLointainesNulles = matrice(3, {{0, 1, 10}, {0, 2, 0}, {0, 3, 0}}, 300);
    attendreConstructions({
        {"graine au depot", test::instanceDe(dGraineAuDepot, {0, 5, 1, 1}, 100), {{2, 1}, {3}}},
        {"quantites nulles", test::instanceDe(dQuantitesNulles, {0, 0, 0, 0}, 10), {{1}, {3}, {2}}},
        {"lointaines au depot", test::instanceDe(dLointainesNulles, {0, 1, 1, 1}, 10), {{1}, {2}, {3}}},
    });
}

TEST(ConstructionDirecte, ValeursNonNumeriquesEtInfinies) {
    // Seed 1 (quantity 5, d 10), capacity 6: one of 2 and 3 (quantity 1) joins it.
    // dmin = 0, so the factor is 1 and the ellipse 10; both are inside (E <= 10).
    struct Cas {
        const char* quoi;
        std::vector<std::vector<int>> paires;
        int d20, d30;  // the weights' direction, customer to depot
        std::vector<std::vector<int>> attendu;
    };
    const Cas cas[] = {
        // 2: denominators d(0,2) + d(1,2) = 0, weight d(2,0) = 0: inf * 0 = NaN at the
        // starting pair, which nothing can beat; 3's finite value is never chosen.
        {"NaN au depart", {{0, 1, 10}, {0, 2, 0}, {1, 2, 0}, {0, 3, 2}, {1, 3, 3}}, 0, 5, {{2, 1}, {3}}},
        // 3 is NaN everywhere and never replaces 2's finite choice.
        {"NaN ensuite", {{0, 1, 10}, {0, 2, 2}, {1, 2, 3}, {0, 3, 0}, {1, 3, 0}}, 5, 0, {{2, 1}, {3}}},
        // 3 has a zero denominator and a positive weight: +inf beats 2.
        {"infini", {{0, 1, 10}, {0, 2, 2}, {1, 2, 3}, {0, 3, 0}, {1, 3, 0}}, 5, 4, {{3, 1}, {2}}},
    };
    for (const Cas& c : cas) {
        auto d = matrice(3, c.paires, 9);
        d[2][0] = c.d20;
        d[3][0] = c.d30;
        Instance instance = test::instanceDe(d, {0, 5, 1, 1}, 6);
        SolutionVRP s = construire(instance);
        EXPECT_EQ(tournees(s), c.attendu) << c.quoi;
        EXPECT_EQ(test::verifierSolution(instance, s), "") << c.quoi;
    }
}

TEST(ConstructionDirecte, IdentiqueALaDescriptionSurDesInstancesAleatoires) {
    int nbrTournees = 0, nbrInstances = 0, avecLimite = 0;
    for (unsigned graine = 1; graine <= 300; ++graine) {
        int n = 1 + static_cast<int>(graine * 13 % 120);
        bool symetrique = graine % 2 == 0;
        int maxDistance = graine % 3 == 0 ? 6 : 100;  // small distances: many exact ties
        Instance instance =
            test::instanceAleatoire(n, graine, symetrique, 1 + graine % 20, 20 + graine % 40, maxDistance);
        // Some zero distances (either direction), and zero quantities.
        for (int i = 0; i <= n; ++i)
            for (int j = 0; j <= n; ++j)
                if ((i * 7 + j * 11 + graine) % 23 == 0) instance.distances[i * instance.dimension + j] = 0;
        instance.symetrique = matriceSymetrique(instance);
        if (graine % 5 == 0)
            for (int v = 1; v <= n; v += 3) instance.quantites[v] = 0;
        // One instance in three with service times and a duration limit from
        // what the farthest customer needs alone to a few edges more.
        if (graine % 3 == 1) {
            instance.durees.service.assign(n + 1, 0);
            long long seul = 0;
            for (int v = 1; v <= n; ++v) {
                instance.durees.service[v] = static_cast<int>((graine + v) % 4);
                seul = std::max<long long>(
                    seul, distance(instance, 0, v) + distance(instance, v, 0) + instance.durees.service[v]);
            }
            instance.durees.limitee = true;
            instance.durees.limiteUnites = seul + (graine / 3 % 4) * maxDistance;
            ++avecLimite;
        }

        SolutionVRP rapide, reference;
        creerSolutionVRP(rapide);
        creerSolutionVRP(reference);
        ASSERT_NO_FATAL_FAILURE(test::attendreCommeLaVersionSimple(
            graine, rapide, reference,
            [&](SolutionVRP& s) { construireVRPsommetsLointainsPuisCheapestInsertion(instance, s); },
            [&](SolutionVRP& s) { simple::construireVRPsommetsLointainsPuisCheapestInsertion(instance, s); }));
        ++nbrInstances;
        nbrTournees += reference.nbrTournees;
        ASSERT_EQ(tournees(rapide), tournees(reference)) << "graine " << graine;
        EXPECT_EQ(rapide.coutTotal, reference.coutTotal) << "graine " << graine;
        EXPECT_EQ(rapide.quantiteCollectee, reference.quantiteCollectee);
        if (std::string e = test::verifierSolution(instance, rapide); !e.empty()) {
            // A seed heavier than the vehicle is the only allowed excess; not generated here.
            ADD_FAILURE() << "graine " << graine << ": " << e;
        }
    }
    EXPECT_GT(nbrTournees, nbrInstances);  // the comparison covers several tours per instance
    EXPECT_EQ(avecLimite, 100);
}

}  // namespace
