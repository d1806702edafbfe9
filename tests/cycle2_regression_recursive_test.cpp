// Complete optimisation of one solution and the recursive regression tree:
// the number of nodes, when children are opened, the draws of the progress
// number and the lines printed.
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "cycle2/cycle2.h"
#include "model/parametres.h"
#include "support.h"

namespace {

// The solver's own parameters.
const Parametres parametres;

// The cheapest solution of a small instance, by enumeration: the best closed
// tour of every subset that fits a vehicle, then the best partition into them.
SolutionVRP solutionOptimale(const Instance& instance) {
    const int n = instance.nbrNoeuds;
    const int pleins = 1 << n;
    std::vector<int> coutSousEnsemble(pleins, INT_MAX);
    std::vector<std::vector<int>> ordre(pleins);
    for (int m = 1; m < pleins; ++m) {
        std::vector<int> clients;
        int charge = 0;
        for (int v = 1; v <= n; ++v)
            if (m & (1 << (v - 1))) {
                clients.push_back(v);
                charge += instance.quantites[v];
            }
        if (charge > instance.capacityVehicle) continue;
        do {
            int c = distance(instance, 0, clients.front()) + distance(instance, clients.back(), 0);
            for (std::size_t i = 0; i + 1 < clients.size(); ++i) c += distance(instance, clients[i], clients[i + 1]);
            if (c < coutSousEnsemble[m]) {
                coutSousEnsemble[m] = c;
                ordre[m] = clients;
            }
        } while (std::next_permutation(clients.begin(), clients.end()));
    }
    std::vector<int> meilleur(pleins, INT_MAX), choix(pleins, 0);
    meilleur[0] = 0;
    for (int m = 1; m < pleins; ++m) {
        int bas = m & -m;
        for (int sous = m; sous; sous = (sous - 1) & m) {
            if (!(sous & bas) || coutSousEnsemble[sous] == INT_MAX || meilleur[m ^ sous] == INT_MAX) continue;
            if (coutSousEnsemble[sous] + meilleur[m ^ sous] < meilleur[m]) {
                meilleur[m] = coutSousEnsemble[sous] + meilleur[m ^ sous];
                choix[m] = sous;
            }
        }
    }
    std::vector<std::vector<int>> tours;
    for (int m = pleins - 1; m; m ^= choix[m]) tours.push_back(ordre[choix[m]]);
    SolutionVRP optimale = test::solutionDe(instance, tours, "optimale");
    EXPECT_EQ(optimale.coutTotal, meilleur[pleins - 1]);
    return optimale;
}

// Depot far from customers that are close to each other, everything fits one
// vehicle: one tour per customer is as bad as it gets, and whatever the
// regression does, the fusion that follows brings all customers into one tour.
Instance instanceDepotLointain(int n) {
    std::vector<std::vector<int>> m(n + 1, std::vector<int>(n + 1, 0));
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j)
            if (i != j) m[i][j] = (i == 0 || j == 0) ? 100 : 1 + (3 * i + 5 * j) % 10;
    std::vector<int> q(n + 1, 2);
    q[0] = 0;
    return test::instanceDe(m, q, 2 * n);
}

SolutionVRP unClientParTournee(const Instance& instance) {
    std::vector<std::vector<int>> tours;
    for (int v = 1; v <= instance.nbrNoeuds; ++v) tours.push_back({v});
    return test::solutionDe(instance, tours, "depart");
}

// ---- The progress number ---------------------------------------------------------------------

TEST(NombreProgression, GardeLesTrenteDeuxDerniersTirages) {
    EXPECT_EQ(diviseurProgression(), 36);
    bool negatif = false, positif = false;
    for (unsigned graine = 1; graine <= 200; ++graine) {
        initialiserGenerateur(graine);
        std::vector<int> bits(50);
        for (int& b : bits) b = tirage() % 2;
        long long attendu = 0;  // bits 18..49, the first of them as the sign bit
        for (int i = 18; i < 50; ++i) attendu = attendu * 2 + bits[i];
        if (attendu >= (1LL << 31)) attendu -= (1LL << 32);
        initialiserGenerateur(graine);
        std::uint64_t tirages = nbrTirages();
        std::int32_t x = tirerNombreProgression();
        ASSERT_EQ(nbrTirages() - tirages, 50u);
        ASSERT_EQ(x, attendu) << "graine " << graine;
        (x < 0 ? negatif : positif) = true;
    }
    EXPECT_TRUE(negatif && positif);
}

// ---- Complete optimisation ---------------------------------------------------------------------

// The loop ends when the closing fusion merges nothing: the tours come out
// sorted by load and no two neighbours fit one vehicle any more.
TEST(OptimiserSolutionVRP, FinitSurUneFusionSansEffet) {
    for (unsigned g = 1; g <= 30; ++g) {
        Instance instance = test::instanceAleatoire(12 + g % 9, g, g % 2 == 0, 10, 25);
        SolutionVRP solution = test::solutionAleatoire(instance, g);
        initialiserGenerateur(g);
        optimiserSolutionVRP(instance, solution);
        ASSERT_EQ(test::verifierSolution(instance, solution), "");
        for (int t = 1; t < solution.nbrTournees; ++t) {
            ASSERT_GE(solution.tournees[t - 1].quantiteCollectee, solution.tournees[t].quantiteCollectee);
            ASSERT_GT(solution.tournees[t - 1].quantiteCollectee + solution.tournees[t].quantiteCollectee,
                      instance.capacityVehicle);
        }
    }
}

// ---- The tree --------------------------------------------------------------------------------------

// With the optimum as best, no node can be strictly cheaper: the complete tree
// is visited, nothing but progress messages is printed, the best is untouched
// and the flag stays set. Nodes that come back to the optimum's cost are not
// improvements either (with the optimum as start this happens at once).
TEST(RegressionRecursive, SansAmeliorationLArbreCompletAQuatreVingtCinqNoeuds) {
    for (unsigned g = 1; g <= 6; ++g) {
        Instance instance = test::instanceAleatoire(7, g, g % 2 == 0, 10, 25);
        SolutionVRP optimale = solutionOptimale(instance);
        for (bool departOptimal : {true, false}) {
            SCOPED_TRACE(departOptimal ? "départ optimal" : "une tournée par client");
            SolutionVRP depart = departOptimal ? optimale : unClientParTournee(instance);
            SolutionVRP departAvant = depart;
            SolutionVRP meilleure = optimale;
            bool continuer = true;
            initialiserGenerateur(g);
            std::uint64_t noeuds = nbrNoeudsRegression;
            std::string sortie;
            {
                test::CaptureSortie capture;
                regressionRecursive(instance, parametres, depart, meilleure, 0, continuer);
                sortie = capture.texte();
            }
            EXPECT_EQ(nbrNoeudsRegression - noeuds, 85u);
            EXPECT_TRUE(continuer);
            test::attendreMemeSolution(meilleure, optimale);
            test::attendreMemeSolution(depart, departAvant);
            std::string reste = sortie;
            for (std::size_t p; (p = reste.find("\t\tPatience ...\n")) != std::string::npos;) reste.erase(p, 15);
            EXPECT_EQ(reste, "");
        }
    }
}

// When the root improves on the best it opens no children: one node, which
// makes its regression, its optimisation and then the 50 draws of the
// progress number, and prints the new best and perhaps the progress message.
TEST(RegressionRecursive, RacineAmelioranteSansEnfants) {
    Instance instance = instanceDepotLointain(6);
    SolutionVRP depart = unClientParTournee(instance);
    int patiences = 0, sans = 0;
    for (unsigned graine = 1; graine <= 400; ++graine) {
        SolutionVRP meilleure = depart;
        bool continuer = true;
        initialiserGenerateur(graine);
        std::uint64_t noeuds = nbrNoeudsRegression, tirages = nbrTirages();
        std::string sortie;
        {
            test::CaptureSortie capture;
            regressionRecursive(instance, parametres, depart, meilleure, 0, continuer);
            sortie = capture.texte();
        }
        const std::uint64_t tiresArbre = nbrTirages() - tirages;
        ASSERT_EQ(nbrNoeudsRegression - noeuds, 1u);
        ASSERT_FALSE(continuer);

        // The same node replayed step by step.
        initialiserGenerateur(graine);
        tirages = nbrTirages();
        SolutionVRP attendue = depart;
        regressionAleatoire(instance, attendue);
        optimiserSolutionVRP(instance, attendue);
        const std::uint64_t tiresNoeud = nbrTirages() - tirages;
        std::int32_t x = tirerNombreProgression();
        ASSERT_EQ(tiresArbre, tiresNoeud + 50) << "graine " << graine;
        ASSERT_LT(attendue.coutTotal, depart.coutTotal);
        test::attendreMemeSolution(meilleure, attendue);

        std::string ligne;
        {
            test::CaptureSortie capture;
            afficherSolutionVRP(attendue);
            ligne = capture.texte();
        }
        const bool patience = x % 36 == 0;
        (patience ? patiences : sans) += 1;
        ASSERT_EQ(sortie, "\t\t" + ligne + (patience ? "\t\tPatience ...\n" : "")) << "graine " << graine;
    }
    // Both branches of the progress message were met.
    EXPECT_GT(patiences, 0);
    EXPECT_GT(sans, 0);
}

// A tree entered with the flag already cleared, or at the last level, is a
// single node as well.
TEST(RegressionRecursive, DrapeauBaisseOuDernierNiveauSansEnfants) {
    Instance instance = test::instanceAleatoire(7, 3, true, 10, 25);
    SolutionVRP optimale = solutionOptimale(instance);
    struct Cas {
        int profondeur;
        bool continuer;
        std::uint64_t noeuds;
    } cas[] = {{0, false, 1},
               {parametres.profondeurRegressionRecursive, true, 1},
               {parametres.profondeurRegressionRecursive - 1, true, 5},
               {parametres.profondeurRegressionRecursive - 2, true, 21}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.profondeur);
        SolutionVRP meilleure = optimale;
        bool continuer = c.continuer;
        initialiserGenerateur(9);
        std::uint64_t noeuds = nbrNoeudsRegression;
        test::CaptureSortie capture;
        regressionRecursive(instance, parametres, optimale, meilleure, c.profondeur, continuer);
        EXPECT_EQ(nbrNoeudsRegression - noeuds, c.noeuds);
        EXPECT_EQ(continuer, c.continuer);
    }
}

// The number of nodes of a tree whose first improvement is made by the k-th
// node visited (k counted from 1; 0 for none), following the rules of the tree.
int noeudsSiPremiereAmeliorationAu(int k) {
    int visites = 0;
    bool continuer = true;
    auto visiter = [&](auto&& soi, int profondeur) -> void {
        ++visites;
        if (visites == k) continuer = false;
        if (continuer && profondeur < parametres.profondeurRegressionRecursive)
            for (int b = 0; b < parametres.nbrBranchesRegressionRecursive; ++b) soi(soi, profondeur + 1);
    };
    visiter(visiter, 0);
    return visites;
}

// Whatever the draws, the tree has one of the sizes its rules allow, the flag
// is cleared exactly when an improvement was printed, the printed costs
// decrease strictly and the best ends at the last of them.
TEST(RegressionRecursive, AmeliorationsEnCoursDArbre) {
    std::vector<int> tailles;
    for (int k = 0; k <= 85; ++k) tailles.push_back(noeudsSiPremiereAmeliorationAu(k));
    ASSERT_EQ(tailles[0], 85);
    ASSERT_EQ(tailles[1], 1);
    ASSERT_EQ(tailles[2], 1 + 4);                  // the root's first child: its 3 siblings remain, as leaves
    ASSERT_EQ(tailles[4], 1 + 1 + 1 + 4 + 3 + 3);  // the first leaf: its siblings, then its parent's and grandparent's
    int arbresAmeliores = 0, arbresPartiels = 0;
    for (unsigned g = 1; g <= 40; ++g) {
        Instance instance = test::instanceAleatoire(9, g, g % 2 == 1, 10, 25);
        // One tour per customer: a poor start that the tree often improves, not always at its root.
        SolutionVRP depart = unClientParTournee(instance);
        initialiserGenerateur(g);
        optimiserSolutionVRP(instance, depart);
        SolutionVRP meilleure = depart;
        bool continuer = true;
        initialiserGenerateur(g * 7);
        std::uint64_t noeuds = nbrNoeudsRegression;
        std::string sortie;
        {
            test::CaptureSortie capture;
            regressionRecursive(instance, parametres, depart, meilleure, 0, continuer);
            sortie = capture.texte();
        }
        int n = static_cast<int>(nbrNoeudsRegression - noeuds);
        EXPECT_NE(std::find(tailles.begin(), tailles.end(), n), tailles.end()) << n << " noeuds";
        std::vector<int> couts;
        const std::string debut = "\t\tCoût total " + depart.nom + " : ";
        for (std::size_t p = 0; (p = sortie.find(debut, p)) != std::string::npos; p += debut.size())
            couts.push_back(std::stoi(sortie.substr(sortie.find_first_not_of(' ', p + debut.size()))));
        EXPECT_EQ(continuer, couts.empty());
        int precedent = depart.coutTotal;
        for (int c : couts) {
            EXPECT_LT(c, precedent);
            precedent = c;
        }
        EXPECT_EQ(meilleure.coutTotal, precedent);
        ASSERT_EQ(test::verifierSolution(instance, meilleure), "");
        arbresAmeliores += !couts.empty();
        arbresPartiels += n > 1 && n < 85;
    }
    // The fixture does reach the cases of interest.
    EXPECT_GT(arbresAmeliores, 0);
    EXPECT_GT(arbresPartiels, 0);
}

}  // namespace
