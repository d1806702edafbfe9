// The second optimisation cycle and its stage: the headers and their numbers,
// results at their input's index, never worse than their input, and the order
// of the save container.
#include <sstream>
#include <string>
#include <vector>

#include "cycle2/cycle2.h"
#include "model/parametres.h"
#include "support.h"

namespace {

// The solver's own parameters.
const Parametres parametres;

template <class F>
std::string sortieDe(F&& f) {
    test::CaptureSortie capture;
    f();
    return capture.texte();
}

std::string ligneSolution(const SolutionVRP& solution) {
    return sortieDe([&] { afficherSolutionVRP(solution); });
}

// The output without what the trees print (improvements and progress messages).
std::string sansLignesDesArbres(const std::string& texte) {
    std::string reste;
    std::istringstream flux(texte);
    for (std::string ligne; std::getline(flux, ligne);) {
        if (ligne.rfind("\t\tCoût total ", 0) == 0 || ligne == "\t\tPatience ...") continue;
        reste += ligne + "\n";
    }
    return reste;
}

std::string enTeteSolution(int i, int dernier, const SolutionVRP& entree) {
    return "\n\tRun 2ème cycle optimisation sur la solution VRP d'indice " + std::to_string(i) +
           " (ça va jusqu'à l'indice " + std::to_string(dernier) +
           ") de la sélection des 5 meilleures solutions VRP trouvées par le 1er cycle d'optimisation\n\t" +
           ligneSolution(entree);
}

std::string enTetesArbres() {
    std::string texte;
    for (int j = 1; j <= 5; ++j)
        texte += "\n\t\tRun ayant pour objectif de trouver la " + std::to_string(j) +
                 " ième régression améliorante, on veut minimum 5 régressions améliorantes\n";
    return texte;
}

void attendreMemeCoutEtNom(const SolutionVRP& a, const SolutionVRP& b) {
    EXPECT_EQ(a.nom, b.nom);
    EXPECT_EQ(a.coutTotal, b.coutTotal);
    EXPECT_EQ(a.nbrTournees, b.nbrTournees);
}

// One tour per customer forced by the capacity: every solution costs the same,
// so no tree improves and every result is its input.
TEST(DeuxiemeCycleOptimisation, SansAmeliorationLesResultatsSontLesEntrees) {
    Instance instance = test::instanceAleatoire(5, 4, true, 10, 10);
    for (int v = 1; v <= 5; ++v) instance.quantites[v] = 6 + v % 3;  // two never fit one vehicle
    std::vector<SolutionVRP> entrees;
    for (int i = 0; i < 3; ++i) {
        std::vector<std::vector<int>> tours;
        for (int k = 0; k < 5; ++k) tours.push_back({1 + (k + i) % 5});
        entrees.push_back(test::solutionDe(instance, tours, "entree" + std::to_string(i)));
    }
    ContenantSolutionsVRP entree = test::contenantDe(entrees, "entree");
    ContenantSolutionsVRP sortie;
    creerContenantVRP(sortie, 3);
    sortie.nom = "sortie";
    sortie.nbrSolutions = 0;

    initialiserGenerateur(3);
    std::uint64_t noeuds = nbrNoeudsRegression;
    std::string texte = sortieDe([&] { deuxiemeCycleOptimisation(instance, parametres, entree, sortie); });

    EXPECT_EQ(nbrNoeudsRegression - noeuds, 3u * 5u * 85u);
    std::string attendu;
    for (int i = 0; i < 3; ++i) attendu += enTeteSolution(i, 2, entrees[i]) + enTetesArbres();
    EXPECT_EQ(sansLignesDesArbres(texte), attendu);
    EXPECT_EQ(sortie.nom, "sortie");
    ASSERT_EQ(sortie.nbrSolutions, 3);
    for (int i = 0; i < 3; ++i) {
        attendreMemeCoutEtNom(sortie.solutions[i], entrees[i]);
        attendreMemeCoutEtNom(entree.solutions[i], entrees[i]);
    }
}

// The stage on five inputs that the trees can improve.
TEST(ExecuterDeuxiemeCycle, EnTetesResultatsEtOrdreDeSauvegarde) {
    Instance instance = test::instanceAleatoire(8, 21, true, 10, 25);
    std::vector<SolutionVRP> entrees;
    for (int i = 0; i < 5; ++i)
        entrees.push_back(test::solutionAleatoire(instance, 100 + i, "entree" + std::to_string(i)));
    ContenantSolutionsVRP premierCycle = test::contenantDe(entrees, "premierCycle");
    ContenantSolutionsVRP sauvegarde;

    initialiserGenerateur(17);
    std::string texte = sortieDe([&] { executerDeuxiemeCycle(instance, parametres, premierCycle, sauvegarde); });

    EXPECT_EQ(sauvegarde.nom, "contenantTableauSauvegardeSolutionsVRPtrouveesAvecTousLes2emeCycle");
    ASSERT_EQ(sauvegarde.nbrSolutions, 10);
    ASSERT_GE(sauvegarde.solutions.size(), 10u);
    bool ameliore = false;
    for (int r = 0; r < 2; ++r) {
        for (int m = 0; m < 5; ++m) {
            const SolutionVRP& resultat = sauvegarde.solutions[r * 5 + m];
            EXPECT_EQ(resultat.nom, entrees[m].nom) << "slot " << r * 5 + m;
            EXPECT_LE(resultat.coutTotal, entrees[m].coutTotal) << "slot " << r * 5 + m;
            ameliore = ameliore || resultat.coutTotal < entrees[m].coutTotal;
            int cout = 0;
            for (int t = 0; t < resultat.nbrTournees; ++t) {
                SolutionTSP tour = resultat.tournees[t];
                evaluerSolutionTSP(instance, tour, false);
                EXPECT_EQ(tour.coutTotal, resultat.tournees[t].coutTotal);
                EXPECT_LE(tour.quantiteCollectee, instance.capacityVehicle);
                cout += tour.coutTotal;
            }
            EXPECT_EQ(cout, resultat.coutTotal);
        }
    }
    EXPECT_TRUE(ameliore);

    // What the stage prints besides the trees: each run's header, the five
    // inputs' headers with their five tree headers, then the run's results
    // sorted by cost.
    std::string attendu;
    for (int r = 0; r < 2; ++r) {
        attendu += "\n\nRun numéro " + std::to_string(r + 1) + " du 2ème cycle d'optimisation, plus que " +
                   std::to_string(1 - r) + "\n";
        for (int m = 0; m < 5; ++m) attendu += enTeteSolution(m, 4, entrees[m]) + enTetesArbres();
        std::vector<SolutionVRP> resultats(sauvegarde.solutions.begin() + r * 5,
                                           sauvegarde.solutions.begin() + r * 5 + 5);
        ContenantSolutionsVRP run =
            test::contenantDe(resultats, "MeilleuresSolutionsVRPtrouveesAvec2emeCycle_Run" + std::to_string(r));
        trierContenantVRP(run);
        attendu += "\n" + sortieDe([&] { afficherContenantVRP(run); });
    }
    EXPECT_EQ(sansLignesDesArbres(texte), attendu);

    // The inputs are read only.
    for (int m = 0; m < 5; ++m) attendreMemeCoutEtNom(premierCycle.solutions[m], entrees[m]);
}

}  // namespace
