#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "cycle1/cycle1.h"
#include "model/parametres.h"
#include "support.h"

namespace {

// The solver's own parameters.
const Parametres parametres;

// The starting solutions as the stage before hands them over.
ContenantSolutionsVRP contenantDe(const std::vector<SolutionVRP>& solutions) {
    return test::contenantDe(solutions, "contenantTableauSolutionsVRPpour1erCycle");
}

// Tours in use, customers in order, with their figures: what a run may not touch.
std::string empreinte(const ContenantSolutionsVRP& contenant) {
    std::ostringstream texte;
    texte << contenant.nom << " " << contenant.nbrSolutions << "\n";
    for (int i = 0; i < contenant.nbrSolutions; ++i) {
        const SolutionVRP& s = contenant.solutions[i];
        texte << s.nom << " " << s.nbrTournees << " " << s.coutTotal << ":";
        for (int t = 0; t < s.nbrTournees; ++t) {
            const SolutionTSP& tour = s.tournees[t];
            texte << " [" << tour.coutTotal << "/" << tour.quantiteCollectee << "]";
            for (int p = 0; p <= tour.nbrSommets + 1; ++p) texte << " " << tour.sommets[p];
        }
        texte << "\n";
    }
    return texte.str();
}

std::string nomApres(int passes) {
    std::string nom = "contenantTableauSolutionsVRPpour1erCycle_fusionTournees";
    for (int p = 0; p < passes; ++p) nom += "_optiVRP_optiInterVRP_optiDeplacementVRP_fusionTournees";
    return nom;
}

// Every customer weighs 6 and a vehicle 12: the first fusion pairs the four
// single-customer tours, and no later move can change a load.
TEST(PremierCycle, UnSeulPassageQuandLaFusionFinaleNeFusionneRien) {
    Instance instance = test::instanceAleatoire(4, 21, true, 1, 12);
    for (int v = 1; v <= 4; ++v) instance.quantites[v] = 6;
    ContenantSolutionsVRP entree = contenantDe({test::solutionDe(instance, {{1}, {2}, {3}, {4}}, "a")});
    const std::string avant = empreinte(entree);
    ContenantSolutionsVRP sortie;
    creerContenantVRP(sortie, 1);
    initialiserGenerateur(1);
    premierCycleOptimisation(instance, entree, sortie);

    EXPECT_EQ(sortie.nom, nomApres(1));
    EXPECT_EQ(sortie.nbrSolutions, 1);
    EXPECT_EQ(sortie.solutions[0].nbrTournees, 2);
    EXPECT_EQ(sortie.solutions[0].nom, "a");
    EXPECT_EQ(test::verifierSolution(instance, sortie.solutions[0]), "");
    EXPECT_EQ(empreinte(entree), avant);
}

// x = 1 (3) next to z = 3 (7), y = 2 and w = 4 (5 each); capacity 10. The
// loads 8 (x, y), 7 (z), 5 (w) merge nowhere at first; the moves of the first
// pass leave x with z and y with w, whatever the draws, and so a tour empty
// or two of load 5: the closing fusion merges and a second pass is made.
TEST(PremierCycle, UneFusionFinaleReussieRelanceUnPassage) {
    std::vector<std::vector<int>> m = {{0, 100, 100, 100, 100},
                                       {100, 0, 141, 1, 200},
                                       {100, 141, 0, 141, 141},
                                       {100, 1, 141, 0, 200},
                                       {100, 200, 141, 200, 0}};
    Instance instance = test::instanceDe(m, {0, 3, 5, 7, 5}, 10);
    ContenantSolutionsVRP entree = contenantDe({test::solutionDe(instance, {{1, 2}, {3}, {4}}, "a")});
    ContenantSolutionsVRP sortie;
    creerContenantVRP(sortie, 1);
    for (unsigned graine = 1; graine <= 5; ++graine) {
        initialiserGenerateur(graine);
        premierCycleOptimisation(instance, entree, sortie);
        EXPECT_EQ(sortie.nom, nomApres(2)) << graine;
        EXPECT_EQ(sortie.solutions[0].nbrTournees, 2) << graine;
        EXPECT_EQ(sortie.solutions[0].coutTotal, 201 + 341) << graine;
        EXPECT_EQ(test::verifierSolution(instance, sortie.solutions[0]), "") << graine;
    }
}

// The result of a run is the passes over each starting solution, index by index.
TEST(PremierCycle, ResultatsRealisablesRangesParIndiceEtEntreeIntacte) {
    const char* noms[] = {"s0", "s1", "s2", "s3"};
    for (unsigned graine = 1; graine <= 6; ++graine) {
        Instance instance = test::instanceAleatoire(14, graine, graine % 2 == 1, 10, 25);
        std::vector<SolutionVRP> depart;
        for (int k = 0; k < 4; ++k) depart.push_back(test::solutionAleatoire(instance, graine * 10 + k, noms[k]));
        ContenantSolutionsVRP entree = contenantDe(depart);
        const std::string avant = empreinte(entree);
        ContenantSolutionsVRP sortie;
        creerContenantVRP(sortie, 4);
        initialiserGenerateur(graine);
        premierCycleOptimisation(instance, entree, sortie);

        EXPECT_EQ(empreinte(entree), avant);
        ASSERT_EQ(sortie.nbrSolutions, 4);
        ASSERT_EQ(sortie.nom.rfind(nomApres(1), 0), 0u) << sortie.nom;
        const std::size_t passage = nomApres(1).size() - nomApres(0).size();
        EXPECT_EQ((sortie.nom.size() - nomApres(0).size()) % passage, 0u) << sortie.nom;
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(sortie.solutions[k].nom, noms[k]);
            EXPECT_EQ(test::verifierSolution(instance, sortie.solutions[k]), "") << "graine " << graine << " " << k;
            EXPECT_LE(sortie.solutions[k].coutTotal, depart[k].coutTotal);
        }
    }
}

std::string lignesAttendues() {
    std::ostringstream texte;
    texte << "Entrée dans la boucle qui lance NBRPREMIERCYCLE = " << parametres.nbrPremierCycle
          << " fois le 1er cycle d'optimisation sur les solutions VRP fraîchement splitées (ou directement "
             "construites)\n";
    for (int r = 0; r < parametres.nbrPremierCycle; ++r)
        texte << "\tRun numéro " << r + 1 << " du 1er cycle d'optimisation, plus que "
              << parametres.nbrPremierCycle - (r + 1) << "\n";
    return texte.str();
}

TEST(EtapePremierCycle, LignesTriEtCoupeSurLesResultatsDesRuns) {
    Instance instance = test::instanceAleatoire(12, 5, false, 10, 25);
    ContenantSolutionsVRP entree =
        contenantDe({test::solutionAleatoire(instance, 1, "s0"), test::solutionAleatoire(instance, 2, "s1")});
    const std::string avant = empreinte(entree);

    // The runs made by hand from the same seed: the stage draws nothing else.
    initialiserGenerateur(77);
    std::vector<int> couts;
    for (int r = 0; r < parametres.nbrPremierCycle; ++r) {
        ContenantSolutionsVRP run;
        creerContenantVRP(run, 2);
        premierCycleOptimisation(instance, entree, run);
        for (int k = 0; k < 2; ++k) couts.push_back(run.solutions[k].coutTotal);
    }
    std::sort(couts.begin(), couts.end());

    initialiserGenerateur(77);
    ContenantSolutionsVRP sauvegarde;
    std::string sortie;
    {
        test::CaptureSortie capture;
        executerPremierCycle(instance, parametres, entree, sauvegarde);
        sortie = capture.texte();
    }
    EXPECT_EQ(sortie, lignesAttendues());
    EXPECT_EQ(sauvegarde.nom, "contenantTableauSauvegardeMeilleuresSolutionsVRPpour2emeCycle");
    ASSERT_EQ(static_cast<int>(sauvegarde.solutions.size()), parametres.nbrPremierCycle * 2);
    ASSERT_EQ(sauvegarde.nbrSolutions, parametres.nbrSolutionsVRPpourDeuxiemeCycle);
    for (int i = 0; i < parametres.nbrSolutionsVRPpourDeuxiemeCycle; ++i) {
        EXPECT_EQ(sauvegarde.solutions[i].coutTotal, couts[i]) << i;
        EXPECT_EQ(test::verifierSolution(instance, sauvegarde.solutions[i]), "") << i;
    }
    // Every run saved each starting solution once: the results beyond the cut stay in the array.
    int s0 = 0, s1 = 0;
    for (const SolutionVRP& s : sauvegarde.solutions) (s.nom == "s0" ? s0 : s1) += 1;
    EXPECT_EQ(s0, parametres.nbrPremierCycle);
    EXPECT_EQ(s1, parametres.nbrPremierCycle);
    EXPECT_EQ(empreinte(entree), avant);
}

// With fewer results than are kept, the count stays on the results there are.
TEST(EtapePremierCycle, MoinsDeResultatsQueDeSolutionsGardees) {
    Instance instance = test::instanceAleatoire(6, 8, true, 10, 25);
    ContenantSolutionsVRP entree = contenantDe({test::solutionAleatoire(instance, 3, "s0")});
    ContenantSolutionsVRP sauvegarde;
    initialiserGenerateur(5);
    {
        test::CaptureSortie capture;
        executerPremierCycle(instance, parametres, entree, sauvegarde);
    }
    EXPECT_EQ(sauvegarde.nbrSolutions, parametres.nbrPremierCycle);
    for (int i = 1; i < sauvegarde.nbrSolutions; ++i)
        EXPECT_LE(sauvegarde.solutions[i - 1].coutTotal, sauvegarde.solutions[i].coutTotal);
}

}  // namespace
