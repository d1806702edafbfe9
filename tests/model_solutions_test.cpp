// Records: creation, deep copies, sorts and the small helpers.
#include <string>
#include <vector>

#include "support.h"

namespace {

// A tour with its storage, the given vertices between two depots and the given figures.
SolutionTSP tour(const std::string& nom, const std::vector<int>& clients, int cout = 0, int quantite = 0) {
    // The figures are written by hand and need not match the vertices, which lets a test choose
    // the sort keys freely.
    SolutionTSP t = test::tourNonEvalue(clients, nom);
    t.coutTotal = cout;
    t.quantiteCollectee = quantite;
    return t;
}

// A solution with one tour per entry; tour k visits customers {10k+1, 10k+2}.
void remplir(SolutionVRP& s, const std::string& nom, int nbrTournees, int cout) {
    s.nom = nom;
    s.nbrTournees = nbrTournees;
    s.coutTotal = cout;
    s.quantiteCollectee = 7 * nbrTournees;
    // The slots must exist before the loop indexes them, as a newly created solution has none.
    // With nom "s", 3 tours and cost 40, the loop gives s/0, s/1, s/2 at costs 40, 41, 42, with
    // customers {1, 2}, {11, 12}, {21, 22}.
    assurerTournees(s, nbrTournees);
    for (int k = 0; k < nbrTournees; ++k)
        s.tournees[k] = tour(nom + "/" + std::to_string(k), {10 * k + 1, 10 * k + 2}, cout + k, 7);
}

// The copy is written to first, then the source, and the other side is read each time. The two
// writes use different entries, so neither hides the other.
TEST(CopieSolutionTSP, IndependanteDansLesDeuxSens) {
    SolutionTSP source = tour("source", {4, 2, 9}, 31, 12);
    SolutionTSP destination;
    creerSolutionTSP(destination);
    copierSolutionTSP(destination, source);
    EXPECT_EQ(destination.nom, "source");
    EXPECT_EQ(destination.coutTotal, 31);
    EXPECT_EQ(destination.quantiteCollectee, 12);
    EXPECT_EQ(destination.nbrSommets, 3);
    EXPECT_EQ(test::sommetsDe(destination), (std::vector<int>{0, 4, 2, 9, 0}));

    destination.sommets[2] = 77;
    EXPECT_EQ(source.sommets[2], 2);
    source.sommets[1] = 55;
    EXPECT_EQ(destination.sommets[1], 4);
}

// The closing depot has to land on entry 2, where the longer tour held customer 2. Copying the
// customers and the count alone would leave {0, 8, 2}.
TEST(CopieSolutionTSP, UnTourCourtRemplaceUnTourLong) {
    SolutionTSP destination = tour("long", {1, 2, 3, 4, 5, 6});
    SolutionTSP source = tour("court", {8});
    copierSolutionTSP(destination, source);
    EXPECT_EQ(destination.nbrSommets, 1);
    EXPECT_EQ(test::sommetsDe(destination), (std::vector<int>{0, 8, 0}));
}

TEST(CopieSolutionVRP, IndependanteDansLesDeuxSensEtCreeLesTournees) {
    SolutionVRP source;
    creerSolutionVRP(source);
    remplir(source, "s", 3, 40);
    SolutionVRP destination;
    creerSolutionVRP(destination);  // no tour slot yet: the copy must materialise them
    copierSolutionVRP(destination, source);
    // At least three, not exactly three: nbrTournees says how many slots are in use, and the
    // vector may be larger. The assertion is fatal because the loop below indexes these slots.
    ASSERT_GE(destination.tournees.size(), 3u);
    EXPECT_EQ(destination.nom, "s");
    EXPECT_EQ(destination.nbrTournees, 3);
    EXPECT_EQ(destination.coutTotal, 40);
    EXPECT_EQ(destination.quantiteCollectee, 21);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(destination.tournees[k].nom, source.tournees[k].nom);
        EXPECT_EQ(destination.tournees[k].coutTotal, 40 + k);
        EXPECT_EQ(test::sommetsDe(destination.tournees[k]), test::sommetsDe(source.tournees[k]));
    }

    // Tour 1 is changed on the copy and tour 2 on the source, so both directions are checked on
    // vertices that still hold their first values, 11 and 22.
    destination.tournees[1].sommets[1] = 99;
    destination.tournees[1].coutTotal = -1;
    EXPECT_EQ(source.tournees[1].sommets[1], 11);
    EXPECT_EQ(source.tournees[1].coutTotal, 41);
    source.tournees[2].sommets[2] = 98;
    source.tournees[2].nom = "autre";
    EXPECT_EQ(destination.tournees[2].sommets[2], 22);
    EXPECT_EQ(destination.tournees[2].nom, "s/2");
}

// Equal costs may change order, and the expected result fixes which order comes out. Replacing the
// algorithm with a stable sort would give d, a, c, b and fail here, even though the costs would
// still increase.
TEST(TriContenantVRP, CoutsCroissantsEtNonStable) {
    ContenantSolutionsVRP contenant;
    creerContenantVRP(contenant, 6);
    const char* noms[] = {"a", "b", "c", "d"};
    const int couts[] = {3, 5, 3, 1};
    // Solution i gets i + 1 tours, so the tour count identifies the record after the sort: a has
    // 1, b 2, c 3, d 4.
    for (int i = 0; i < 4; ++i) remplir(contenant.solutions[i], noms[i], i + 1, couts[i]);
    contenant.nbrSolutions = 4;
    // Its cost of 0 would bring it to the front if the sort went by the size of the storage rather
    // than by nbrSolutions.
    remplir(contenant.solutions[4], "hors", 1, 0);  // beyond nbrSolutions: not sorted in

    trierContenantVRP(contenant);
    // Selection sort: d <-> a, then c <-> b, then a <-> b.
    const std::string attendus[] = {"d", "c", "a", "b"};
    const int nbrTourneesAttendues[] = {4, 3, 1, 2};
    for (int i = 0; i < 4; ++i) {
        const SolutionVRP& s = contenant.solutions[i];
        EXPECT_EQ(s.nom, attendus[i]) << "slot " << i;
        // The whole record moves: counts and tours with it.
        ASSERT_EQ(s.nbrTournees, nbrTourneesAttendues[i]);
        // The last tour is the telling one: for d it must be d/3, which exists only if all four
        // tours followed the record.
        EXPECT_EQ(s.tournees[s.nbrTournees - 1].nom, attendus[i] + "/" + std::to_string(s.nbrTournees - 1));
    }
    EXPECT_EQ(contenant.solutions[4].nom, "hors");
}

// Same costs as in the VRP test and the same order for the tie at 3. The single customer i + 1
// shows that the vertices moved with the name: d carries 4, c carries 3.
TEST(TriContenantTSP, CoutsCroissants) {
    ContenantSolutionsTSP contenant;
    creerContenantTSP(contenant, 4);
    const char* noms[] = {"a", "b", "c", "d"};
    const int couts[] = {3, 5, 3, 1};
    for (int i = 0; i < 4; ++i) contenant.solutions[i] = tour(noms[i], {i + 1}, couts[i]);
    contenant.nbrSolutions = 4;
    trierContenantTSP(contenant);
    const std::string attendus[] = {"d", "c", "a", "b"};
    const int sommetAttendu[] = {4, 3, 1, 2};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(contenant.solutions[i].nom, attendus[i]);
        EXPECT_EQ(contenant.solutions[i].sommets[1], sommetAttendu[i]);
    }
}

// Slot 1 is cheaper but outside the count in both rounds, so any swap would show in slot 0.
TEST(TriContenants, ZeroOuUneSolutionInchange) {
    for (int n : {0, 1}) {
        ContenantSolutionsVRP vrp;
        creerContenantVRP(vrp, 2);
        remplir(vrp.solutions[0], "seule", 1, 9);
        remplir(vrp.solutions[1], "moins chere mais hors", 1, 1);
        vrp.nbrSolutions = n;
        trierContenantVRP(vrp);
        EXPECT_EQ(vrp.solutions[0].nom, "seule") << n;
        EXPECT_EQ(vrp.nbrSolutions, n);

        ContenantSolutionsTSP tsp;
        creerContenantTSP(tsp, 2);
        tsp.solutions[0] = tour("seule", {1}, 9);
        tsp.solutions[1] = tour("moins chere mais hors", {2}, 1);
        tsp.nbrSolutions = n;
        trierContenantTSP(tsp);
        EXPECT_EQ(tsp.solutions[0].nom, "seule") << n;
    }
}

// The order is the reverse of the cost sorts: largest quantity first. From 10, 30, 30, the first
// swap exchanges x and y, the second x and z, giving y, z, x. The tie keeps y ahead because the
// first maximum found is taken.
TEST(TriTourneesParQuantite, QuantitesDecroissantes) {
    SolutionVRP s;
    creerSolutionVRP(s);
    assurerTournees(s, 4);
    s.tournees[0] = tour("x", {1}, 5, 10);
    s.tournees[1] = tour("y", {2, 3}, 6, 30);
    s.tournees[2] = tour("z", {4}, 7, 30);
    // With 99 it would come first if the slots past nbrTournees took part.
    s.tournees[3] = tour("hors", {5}, 8, 99);  // beyond nbrTournees
    s.nbrTournees = 3;
    trierTourneesParQuantite(s);
    EXPECT_EQ(s.tournees[0].nom, "y");
    EXPECT_EQ(s.tournees[1].nom, "z");
    EXPECT_EQ(s.tournees[2].nom, "x");
    EXPECT_EQ(test::sommetsDe(s.tournees[0]), (std::vector<int>{0, 2, 3, 0}));
    EXPECT_EQ(s.tournees[2].coutTotal, 5);
    EXPECT_EQ(s.tournees[3].nom, "hors");
}

// The second slot holds the larger quantity, 50 against 1, so a sort that read past the count
// would exchange the two.
TEST(TriTourneesParQuantite, ZeroOuUneTourneeInchange) {
    for (int n : {0, 1}) {
        SolutionVRP s;
        creerSolutionVRP(s);
        assurerTournees(s, 2);
        s.tournees[0] = tour("premiere", {1}, 1, 1);
        s.tournees[1] = tour("hors", {2}, 1, 50);
        s.nbrTournees = n;
        trierTourneesParQuantite(s);
        EXPECT_EQ(s.tournees[0].nom, "premiere") << n;
        EXPECT_EQ(s.tournees[1].nom, "hors") << n;
    }
}

// The copy replaces the name, the count and the first five records. The destination keeps its
// larger storage, and slots 5 to 12 stay as they were although nbrSolutions no longer covers them.
TEST(CopieContenantVRP, CinqDansTreizeLaisseLaSuite) {
    ContenantSolutionsVRP source;
    creerContenantVRP(source, 5);
    for (int i = 0; i < 5; ++i) remplir(source.solutions[i], "src" + std::to_string(i), 2, i);
    source.nom = "source";
    source.nbrSolutions = 5;
    ContenantSolutionsVRP destination;
    creerContenantVRP(destination, 13);
    // The old records have one tour and the sources two, so a copied record must gain a second
    // tour as well as new figures.
    for (int i = 0; i < 13; ++i) remplir(destination.solutions[i], "ancien" + std::to_string(i), 1, 100 + i);
    destination.nbrSolutions = 13;

    copierContenantVRP(destination, source);
    EXPECT_EQ(destination.nom, "source");
    EXPECT_EQ(destination.nbrSolutions, 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(destination.solutions[i].nom, "src" + std::to_string(i));
        EXPECT_EQ(destination.solutions[i].nbrTournees, 2);
        EXPECT_EQ(destination.solutions[i].tournees[1].nom, "src" + std::to_string(i) + "/1");
    }
    for (int i = 5; i < 13; ++i) {
        EXPECT_EQ(destination.solutions[i].nom, "ancien" + std::to_string(i));
        EXPECT_EQ(destination.solutions[i].coutTotal, 100 + i);
    }
    // Deep: the copy shares nothing with the source.
    destination.solutions[0].tournees[0].sommets[1] = 1234;
    // Customer 1 is what the fill helper puts first in tour 0.
    EXPECT_EQ(source.solutions[0].tournees[0].sommets[1], 1);
}

// Slot 2 of the destination lies past the two copied tours and must survive. The write to the copy
// afterwards checks that the vertex storage is separate.
TEST(CopieContenantTSP, LaisseLaSuiteEtNePartageRien) {
    ContenantSolutionsTSP source;
    creerContenantTSP(source, 2);
    source.solutions[0] = tour("s0", {3, 1});
    source.solutions[1] = tour("s1", {2});
    source.nbrSolutions = 2;
    ContenantSolutionsTSP destination;
    creerContenantTSP(destination, 3);
    destination.solutions[2] = tour("ancien", {9});
    copierContenantTSP(destination, source);
    EXPECT_EQ(destination.nbrSolutions, 2);
    EXPECT_EQ(test::sommetsDe(destination.solutions[0]), (std::vector<int>{0, 3, 1, 0}));
    EXPECT_EQ(destination.solutions[2].nom, "ancien");
    destination.solutions[1].sommets[1] = 7;
    EXPECT_EQ(source.solutions[1].sommets[1], 2);
}

// Positions index the vertex entries directly, with the depot at 0, so the first customer is
// position 1. The cases cover both argument orders and a position exchanged with itself.
TEST(EchangerPositions, EchangeDeuxEntreesSeulementSansReevaluer) {
    struct Cas {
        int p1, p2;
        std::vector<int> attendu;
    };
    const Cas cas[] = {{1, 3, {0, 6, 5, 4, 0}}, {3, 1, {0, 6, 5, 4, 0}}, {2, 2, {0, 4, 5, 6, 0}}};
    for (const Cas& c : cas) {
        SolutionTSP t = tour("t", {4, 5, 6}, 17, 8);
        echangerPositions(t, c.p1, c.p2);
        EXPECT_EQ(test::sommetsDe(t), c.attendu) << c.p1 << "," << c.p2;
        // The cost and the quantity keep their given values: a caller that needs the new cost must
        // evaluate the tour after the exchange.
        EXPECT_EQ(t.coutTotal, 17);
        EXPECT_EQ(t.quantiteCollectee, 8);
    }
}

}  // namespace
