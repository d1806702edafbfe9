// Evaluation of tours and solutions, and the console formats of the records.
#include <string>
#include <vector>

#include "support.h"

namespace {

const std::string TIRETS = "----------------------------------\n";  // 34 hyphens

std::string blancs(int n) { return std::string(n, ' '); }

// Vertices 0..5; d[i][j] = 10 i + j unless set below, so the matrix is not symmetric.
// d[0][3] = 4, d[3][5] = 6, d[5][0] = 7 and back d[0][5] = 8, d[5][3] = 1, d[3][0] = 5;
// d[0][0] = 3 so that an empty tour shows what it reads.
Instance instanceEvaluation() {
    std::vector<std::vector<int>> d(6, std::vector<int>(6));
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) d[i][j] = i == j ? 0 : 10 * i + j;
    d[0][3] = 4, d[3][5] = 6, d[5][0] = 7;
    d[0][5] = 8, d[5][3] = 1, d[3][0] = 5;
    d[0][0] = 3;
    // Quantities by vertex: 1, 3, 2, 5 and 9 for customers 1 to 5, 0 for the depot. The capacity
    // of 100 is above their sum, 20, so no tour built from these customers once each can exceed
    // it.
    return test::instanceDe(d, {0, 1, 3, 2, 5, 9}, 100);
}

// The customers in visiting order, without the depots, and the figures worked out by hand from the
// matrix above.
struct CasEvaluation {
    std::vector<int> clients;
    int cout, quantite;
};

TEST(EvaluerSolutionTSP, CoutEtQuantiteDansLeSensDuParcours) {
    Instance instance = instanceEvaluation();
    const CasEvaluation cas[] = {
        {{3, 5}, 4 + 6 + 7, 2 + 9},  // 17 and 11
        {{5, 3}, 8 + 1 + 5, 9 + 2},  // reversed: 14, the matrix is not symmetric
        {{1}, 1 + 10, 1},
        {{}, 3, 0},  // no customer: d[0][0] and the depot's quantity
    };
    for (const CasEvaluation& c : cas) {
        SolutionTSP tour = test::tourDe(instance, c.clients);
        // Entries after the closing depot have no effect.
        for (std::size_t p = tour.nbrSommets + 2; p < tour.sommets.size(); ++p) tour.sommets[p] = 4;
        // Values no case expects: an evaluation that added to the old figures instead of replacing
        // them, or left one of them alone, would show.
        tour.coutTotal = tour.quantiteCollectee = -99;
        evaluerSolutionTSP(instance, tour, false);
        EXPECT_EQ(tour.coutTotal, c.cout) << c.clients.size();
        EXPECT_EQ(tour.quantiteCollectee, c.quantite) << c.clients.size();
    }
}

TEST(EvaluerSolutionTSP, AffichageDeLaLigneAJour) {
    Instance instance = instanceEvaluation();
    SolutionTSP tour = test::tourDe(instance, {3, 5}, "t0");
    // The stored cost is made stale on purpose. The printed 17 shows that the tour is evaluated
    // before its line is written, and the name "t0", of 2 bytes, leaves 56 - 2 = 54 blanks.
    tour.coutTotal = 0;
    test::CaptureSortie capture;
    evaluerSolutionTSP(instance, tour, true);
    EXPECT_EQ(capture.texte(), "Coût total t0 : " + blancs(54) + "17; nbr sommets : 2; quantités : 11\n");
}

// Tours 0 3 5 0 (17, 11) and 0 1 0 (11, 1), slot 2 holding a tour that is not in use.
SolutionVRP solutionEvaluation(const Instance& instance) {
    SolutionVRP s;
    creerSolutionVRP(s);
    s.nom = "sv";
    // Room for three tours has to exist before the slots are assigned below; nbrTournees is set
    // apart from it.
    assurerTournees(s, 3);
    s.tournees[0] = test::tourDe(instance, {3, 5}, "t0");
    s.tournees[1] = test::tourDe(instance, {1}, "t1");
    s.tournees[2] = test::tourDe(instance, {4, 2}, "hors");
    // Slot 2 stays filled but out of use. Its tour 0 4 2 0 costs 4 + 42 + 20 = 66 for a quantity
    // of 8, so a loop over the slots instead of nbrTournees would give 94 and 20 where the tests
    // expect 28 and 12.
    s.nbrTournees = 2;
    return s;
}

TEST(EvaluerSolutionVRP, SommeDesValeursStockeesSansRecalcul) {
    Instance instance = instanceEvaluation();
    SolutionVRP s = solutionEvaluation(instance);
    evaluerSolutionVRP(instance, s, false);
    // 17 + 11 for the cost and 11 + 1 for the quantity, both taken from the figures that
    // test::tourDe stored in the tours.
    EXPECT_EQ(s.coutTotal, 28);
    EXPECT_EQ(s.quantiteCollectee, 12);

    // Tour 1 changed but not re-evaluated: its stored figures still count.
    s.tournees[1].sommets[1] = 2;
    evaluerSolutionVRP(instance, s, false);
    EXPECT_EQ(s.coutTotal, 28);
    EXPECT_EQ(s.quantiteCollectee, 12);
    // The tour's own record is left as it was too: without the verbose flag the evaluation writes
    // the solution's totals alone.
    EXPECT_EQ(s.tournees[1].coutTotal, 11);
}

TEST(EvaluerSolutionVRP, VerbeuxRecalculeEtAfficheChaqueTournee) {
    Instance instance = instanceEvaluation();
    SolutionVRP s = solutionEvaluation(instance);
    s.tournees[1].sommets[1] = 2;  // 0 2 0: 2 + 20 = 22, quantity 3
    test::CaptureSortie capture;
    evaluerSolutionVRP(instance, s, true);
    EXPECT_EQ(s.tournees[1].coutTotal, 22);
    EXPECT_EQ(s.tournees[1].quantiteCollectee, 3);
    // 17 + 22, and 11 + 3 for the quantity: the totals are summed after the tours are evaluated
    // again, so they follow the changed tour.
    EXPECT_EQ(s.coutTotal, 39);
    EXPECT_EQ(s.quantiteCollectee, 14);
    // The order on the console is the title, a rule, one line per tour in use, a rule, then the
    // total. The tour named "hors" must not appear.
    EXPECT_EQ(capture.texte(), "!! sv !!\n" + TIRETS + "Coût total t0 : " + blancs(54) +
                                   "17; nbr sommets : 2; quantités : 11\n" + "Coût total t1 : " + blancs(54) +
                                   "22; nbr sommets : 1; quantités : 3\n" + TIRETS + "Coût total sv : " + blancs(54) +
                                   "39; nbr tournées : 2; quantités : 14\n");
}

TEST(EvaluerSolutionVRP, SansTourneeDonneZero) {
    Instance instance = instanceEvaluation();
    SolutionVRP s = solutionEvaluation(instance);
    s.nom = "z";
    s.nbrTournees = 0;
    // Leftover totals, which must go back to zero even though there is no tour to add up.
    s.coutTotal = 50;
    s.quantiteCollectee = 5;
    evaluerSolutionVRP(instance, s, false);
    EXPECT_EQ(s.coutTotal, 0);
    EXPECT_EQ(s.quantiteCollectee, 0);

    // With no tour line between them the two rules touch. The one-byte name leaves 56 - 1 = 55
    // blanks.
    test::CaptureSortie capture;
    evaluerSolutionVRP(instance, s, true);
    EXPECT_EQ(capture.texte(),
              "!! z !!\n" + TIRETS + TIRETS + "Coût total z : " + blancs(55) + "0; nbr tournées : 0; quantités : 0\n");
}

// Alignment: 56 - L blanks for a name of L bytes, none from 56 bytes on.
struct CasAlignement {
    std::string nom;
    // Blanks expected after the " : ". The padding counts bytes, not letters: é takes two in
    // UTF-8, so the second name gets 56 - 21 = 35 blanks and not 36. A name longer than 56 bytes
    // must give 0, not a negative width.
    int blancs;
};
const CasAlignement casAlignement[] = {
    {"solutionTSPrandom", 39},
    {"TSP numéro 0 de la x", 35},  // 20 letters, 21 bytes
    {"", 56},
    {std::string(55, 'n'), 1},
    {std::string(56, 'n'), 0},
    {std::string(57, 'n'), 0},
};

TEST(AfficherSolutionTSP, LigneOctetPourOctet) {
    for (const CasAlignement& c : casAlignement) {
        SolutionTSP tour;
        creerSolutionTSP(tour);
        tour.nom = c.nom;
        // The figures are set by hand and match no tour: the display prints the stored fields and
        // evaluates nothing.
        tour.coutTotal = 123;
        tour.nbrSommets = 4;
        tour.quantiteCollectee = 9;
        test::CaptureSortie capture;
        afficherSolutionTSP(tour);
        EXPECT_EQ(capture.texte(),
                  "Coût total " + c.nom + " : " + blancs(c.blancs) + "123; nbr sommets : 4; quantités : 9\n");
    }
}

TEST(AfficherSolutionVRP, LigneOctetPourOctet) {
    for (const CasAlignement& c : casAlignement) {
        SolutionVRP s;
        creerSolutionVRP(s);
        s.nom = c.nom;
        // A negative cost shows that the padding depends on the name alone: the sign widens the
        // number without taking a blank away.
        s.coutTotal = -5;
        s.nbrTournees = 12;
        s.quantiteCollectee = 0;
        test::CaptureSortie capture;
        afficherSolutionVRP(s);
        EXPECT_EQ(capture.texte(),
                  "Coût total " + c.nom + " : " + blancs(c.blancs) + "-5; nbr tournées : 12; quantités : 0\n");
    }
}

TEST(AfficherContenant, TitreLignesEnUsageEtLigneVide) {
    Instance instance = instanceEvaluation();
    ContenantSolutionsVRP vrp;
    creerContenantVRP(vrp, 3);
    // Three solutions are stored and at most two are in use below, so the third must stay out of
    // the text.
    vrp.nom = "cv";
    for (int i = 0; i < 3; ++i) {
        vrp.solutions[i] = solutionEvaluation(instance);
        vrp.solutions[i].nom = "s" + std::to_string(i);
        // solutionEvaluation fills the tours but not the solution's own totals, which the
        // container's lines print. The tours of the other container need no such call, as
        // test::tourDe stores their figures.
        evaluerSolutionVRP(instance, vrp.solutions[i], false);
    }
    ContenantSolutionsTSP tsp;
    creerContenantTSP(tsp, 3);
    tsp.nom = "ct";
    for (int i = 0; i < 3; ++i) tsp.solutions[i] = test::tourDe(instance, {3, 5}, "g" + std::to_string(i));

    const std::string ligneVRP = "Coût total s0 : " + blancs(54) + "28; nbr tournées : 2; quantités : 12\n";
    const std::string ligneVRP1 = "Coût total s1 : " + blancs(54) + "28; nbr tournées : 2; quantités : 12\n";
    const std::string ligneTSP = "Coût total g0 : " + blancs(54) + "17; nbr sommets : 2; quantités : 11\n";
    const std::string ligneTSP1 = "Coût total g1 : " + blancs(54) + "17; nbr sommets : 2; quantités : 11\n";
    struct Cas {
        int nbrSolutions;
        std::string vrp, tsp;
    };
    const Cas cas[] = {
        {0, "Voici cv : \n\n", "Voici ct : \n\n"},
        {2, "Voici cv : \n\t" + ligneVRP + "\t" + ligneVRP1 + "\n",
         "Voici ct : \n\t" + ligneTSP + "\t" + ligneTSP1 + "\n"},
    };
    for (const Cas& c : cas) {
        // The same two containers serve both cases; the count alone decides how many of their
        // lines are printed.
        vrp.nbrSolutions = tsp.nbrSolutions = c.nbrSolutions;
        {
            // The inner scope ends this capture before the next one starts, so each text holds the
            // output of one container.
            test::CaptureSortie capture;
            afficherContenantVRP(vrp);
            EXPECT_EQ(capture.texte(), c.vrp);
        }
        test::CaptureSortie capture;
        afficherContenantTSP(tsp);
        EXPECT_EQ(capture.texte(), c.tsp);
    }
}

TEST(AfficherSommetsTSP, LesDeuxDepotsEtUnBlancApresChaqueSommet) {
    Instance instance = instanceEvaluation();
    struct Cas {
        std::vector<int> clients;
        std::string attendu;
    };
    const Cas cas[] = {
        {{}, "Voici les sommets de t\n0 0 \n"},
        {{4, 2}, "Voici les sommets de t\n0 4 2 0 \n"},
    };
    for (const Cas& c : cas) {
        SolutionTSP tour = test::tourDe(instance, c.clients, "t");
        // Position 0 is the opening depot, the n customers follow, and n + 1 is the closing depot,
        // so n + 2 is the first entry past the tour: position 4 for the customers 4 and 2.
        tour.sommets[c.clients.size() + 2] = 5;  // after the closing depot: not printed
        test::CaptureSortie capture;
        afficherSommetsTSP(tour);
        EXPECT_EQ(capture.texte(), c.attendu);
    }
}

TEST(AfficherDetailVRP, DeuxLignesParTourneeEnUsage) {
    Instance instance = instanceEvaluation();
    SolutionVRP s = solutionEvaluation(instance);
    {
        test::CaptureSortie capture;
        // Both tours in use give a line of figures, then a tab, their vertices with the two
        // depots, and an empty line. The third slot is not printed.
        afficherDetailVRP(s);
        EXPECT_EQ(capture.texte(),
                  "Tournée d'indice 0 --> Nombre de sommets = 2; Coût Total = 17 et Quantité Collectée = 11\n\t"
                  "0 3 5 0 \n\n"
                  "Tournée d'indice 1 --> Nombre de sommets = 1; Coût Total = 11 et Quantité Collectée = 1\n\t"
                  "0 1 0 \n\n");
    }
    s.nbrTournees = 0;
    test::CaptureSortie capture;
    afficherDetailVRP(s);
    // No title and no line break remain when there is no tour in use.
    EXPECT_EQ(capture.texte(), "");
}

}  // namespace
