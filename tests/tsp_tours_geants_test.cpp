/*
 * Checks the stage that turns an instance into giant tours: six constructions, a local search on
 * the result of every one, removal of duplicates, then a reversed copy of the tours that remain.
 * The expected tours are rebuilt by hand through the separate construction and search functions,
 * and a shared checker compares them slot by slot with the container. Both runs draw from one
 * global generator, so they must start from the same seed and draw in the same order. Further
 * tests cover the printed progress, the optional relocation search, and the duplicate and reversal
 * steps called directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support.h"
#include "tsp/tsp.h"

namespace {

// Six tours and their six reversed copies: the fullest result the stage can give, reached when no
// duplicate is dropped.
constexpr int kCapacite = 12;

// In slot order: entry i must name the tour that sixToursAmeliores builds at index i, and the
// tests rely on that match.
const char* const kNoms[6] = {"solutionTSPplusProcheVoisin",   "solutionTSPplusProchesVoisinsRandomized",
                              "solutionTSPcheapestInsertion",  "solutionTSPavecTousLesSommetsIndiceCroissant",
                              "solutionTSPplusLointainVoisin", "solutionTSPrandom"};

// A giant-tour container whose slots carry a marker name, to see which ones are rewritten.
ContenantSolutionsTSP contenantMarque() {
    ContenantSolutionsTSP contenant;
    creerContenantTSP(contenant, kCapacite);
    for (int i = 0; i < kCapacite; ++i) contenant.solutions[i].nom = "avant" + std::to_string(i);
    // The slots exist and keep their markers while the count says empty, so a test can fill the
    // first ones itself and then set the count.
    contenant.nbrSolutions = 0;
    return contenant;
}

// The six tours of the stage built one by one: constructions in slot order, then
// the local search of each, which is the order of the draws.
std::vector<SolutionTSP> sixToursAmeliores(const Instance& instance, unsigned graine, std::uint64_t& tirages) {
    initialiserGenerateur(graine);
    // Read after seeding and subtracted at the end, so the result is the number of draws of this
    // run alone, whatever the counter held before.
    const std::uint64_t avant = nbrTirages();
    std::vector<SolutionTSP> tours(6);
    for (SolutionTSP& t : tours) creerSolutionTSP(t);
    construireTSPplusProcheVoisin(instance, tours[0]);
    construireTSPplusProchesVoisinsRandomized(instance, tours[1]);
    construireTSPcheapestInsertion(instance, tours[2]);
    construireTSPindiceCroissant(instance, tours[3]);
    construireTSPplusLointainVoisin(instance, tours[4]);
    construireTSPrandom(instance, tours[5]);
    for (SolutionTSP& t : tours) rechercheLocaleTSP(instance, t);
    tirages = nbrTirages() - avant;
    return tours;
}

// Tour j repeats a kept tour when both have the same stored cost and the same
// customers in the same or in the reverse order; a tour of one customer is its
// own mirror and never repeats another.
std::vector<SolutionTSP> sansDoublons(const std::vector<SolutionTSP>& tours) {
    std::vector<SolutionTSP> gardes;
    // Comparing with the kept tours is enough: a dropped tour has the same cost and the same
    // order, or the mirror order, as a kept one. The first occurrence stays, so the kept tours
    // remain in construction order.
    for (const SolutionTSP& t : tours) {
        bool doublon = false;
        for (const SolutionTSP& g : gardes) {
            std::vector<int> inverse = test::clientsDe(g);
            std::reverse(inverse.begin(), inverse.end());
            // Without the cost condition, a mirror on an asymmetric matrix would be dropped
            // although it is a different tour: its edges are travelled the other way and may cost
            // more or less.
            if (t.nbrSommets >= 2 && t.coutTotal == g.coutTotal &&
                (test::clientsDe(t) == test::clientsDe(g) || test::clientsDe(t) == inverse))
                doublon = true;
        }
        if (!doublon) gardes.push_back(t);
    }
    return gardes;
}

// Expected layout for m kept tours: they fill slots 0 to m-1, and the reverse of slot p is at p +
// m. With m = 4, slots 4 to 7 hold the reverses and 8 to 11 must still carry their markers. With m
// = 2, the marker check starts at 6 and not at 4, since slots 4 and 5 held tours before the
// removal.
void verifierContenu(const Instance& instance, const ContenantSolutionsTSP& contenant,
                     const std::vector<SolutionTSP>& gardes, const std::string& contexte) {
    const int m = static_cast<int>(gardes.size());
    // A wrong count ends this function before the slots are read, but the calling test goes on.
    ASSERT_EQ(contenant.nbrSolutions, 2 * m) << contexte;
    for (int p = 0; p < m; ++p) {
        const SolutionTSP& tour = contenant.solutions[p];
        EXPECT_EQ(tour.nom, gardes[p].nom) << contexte << " slot " << p;
        EXPECT_EQ(test::sommetsDe(tour), test::sommetsDe(gardes[p])) << contexte << " slot " << p;
        EXPECT_EQ(tour.coutTotal, gardes[p].coutTotal) << contexte << " slot " << p;

        const SolutionTSP& inverse = contenant.solutions[p + m];
        std::vector<int> attendu = test::clientsDe(gardes[p]);
        std::reverse(attendu.begin(), attendu.end());
        // The expected reverse is evaluated afresh from its order, not given the cost of the
        // original, because the two differ when the matrix is asymmetric.
        SolutionTSP evalue = test::tourDe(instance, attendu);
        EXPECT_EQ(inverse.nom, gardes[p].nom + "_inverse") << contexte << " slot " << p + m;
        EXPECT_EQ(test::sommetsDe(inverse), test::sommetsDe(evalue)) << contexte << " slot " << p + m;
        EXPECT_EQ(inverse.nbrSommets, gardes[p].nbrSommets) << contexte;
        EXPECT_EQ(inverse.coutTotal, evalue.coutTotal) << contexte << " slot " << p + m;
        EXPECT_EQ(inverse.quantiteCollectee, evalue.quantiteCollectee) << contexte;
    }
    // Slots 0..5 held the six tours before; those after them and after the count are left alone.
    for (int i = std::max(2 * m, 6); i < kCapacite; ++i)
        EXPECT_EQ(contenant.solutions[i].nom, "avant" + std::to_string(i)) << contexte;
}

// ---- The stage ---------------------------------------------------------------------------

TEST(ProduireToursGeants, SixToursAmeliores_SansDoublons_PuisLeursInverses) {
    // Counts of instances where all six tours differ and of those where at least one is dropped;
    // the test ends by requiring both, otherwise one of the two behaviours would go untested.
    int casComplets = 0, casAvecDoublon = 0;
    // Two customers on a symmetric matrix leave one order and its mirror at equal cost, so the six
    // tours shrink to one there; larger sizes leave room for six distinct tours.
    for (int n : {2, 3, 4, 9, 15}) {
        for (bool symetrique : {true, false}) {
            for (unsigned graine = 1; graine <= 6; ++graine) {
                Instance instance =
                    test::instanceAleatoire(n, graine * 13 + n, symetrique, 10, 30, symetrique ? 20 : 100);
                std::uint64_t tiragesAttendus = 0;
                std::vector<SolutionTSP> six = sixToursAmeliores(instance, graine, tiragesAttendus);
                // One draw beyond the six tours, taken before the generator is seeded again. It is
                // what the stage must leave as the next value.
                const int suivantAttendu = tirage();
                std::vector<SolutionTSP> gardes = sansDoublons(six);
                for (int i = 0; i < 6; ++i) ASSERT_EQ(six[i].nom, kNoms[i]);

                ContenantSolutionsTSP contenant = contenantMarque();
                initialiserGenerateur(graine);
                std::uint64_t avant = nbrTirages();
                {
                    // The stage prints its progress; the inner block limits the capture to that
                    // call.
                    test::CaptureSortie capture;
                    produireToursGeants(contenant, instance);
                }
                std::string contexte =
                    "n " + std::to_string(n) + (symetrique ? " sym" : " asym") + " graine " + std::to_string(graine);
                EXPECT_EQ(contenant.nom, "contenantTableauSolutionsTSPpourSPLIT");
                // The draws of the six built by hand, and no other.
                EXPECT_EQ(nbrTirages() - avant, tiragesAttendus) << contexte;
                // Beyond the number of draws, the generator must stand at the same point as after
                // the hand-built run, so that whatever draws next is unaffected.
                EXPECT_EQ(tirage(), suivantAttendu) << contexte;
                verifierContenu(instance, contenant, gardes, contexte);
                if (gardes.size() == 6) ++casComplets;
                else ++casAvecDoublon;
            }
        }
    }
    EXPECT_GT(casComplets, 0);
    EXPECT_GT(casAvecDoublon, 0);
}

TEST(ProduireToursGeants, UnClientDonneDouzeToursIdentiques) {
    // The one possible tour costs 3 + 5 = 8 in either direction. All six copies are identical, yet
    // none is dropped, because a tour of one customer does not count as a duplicate: 6 kept and 6
    // reversed make 12.
    Instance instance = test::instanceDe({{0, 3}, {5, 0}}, {0, 4}, 10);
    ContenantSolutionsTSP contenant = contenantMarque();
    initialiserGenerateur(9);
    {
        test::CaptureSortie capture;
        produireToursGeants(contenant, instance);
    }
    ASSERT_EQ(contenant.nbrSolutions, 12);
    for (int i = 0; i < 12; ++i) {
        const SolutionTSP& tour = contenant.solutions[i];
        // Slot i and slot i + 6 share a construction: slot 8 is the reverse of slot 2, so it takes
        // the third name with the suffix.
        EXPECT_EQ(tour.nom, std::string(kNoms[i % 6]) + (i < 6 ? "" : "_inverse"));
        EXPECT_EQ(test::sommetsDe(tour), (std::vector<int>{0, 1, 0})) << i;
        EXPECT_EQ(tour.coutTotal, 8) << i;
        EXPECT_EQ(tour.quantiteCollectee, 4) << i;
    }
}

// The part of the output common to runs with and without the relocation search; the comparison is
// exact, tabs and line ends included.
const char* const kDebut =
    "\tRun de la contruction initiales des tours géants (solutionTSP)\n"
    "\tRun de l'optimisation de ces tours géants : \n"
    "\t\tRecherche locale par permutation ou inversion\n";

TEST(ProduireToursGeants, SansRechercheParDeplacement_TroisMessages) {
    Instance instance = test::instanceAleatoire(8, 4, false);
    ContenantSolutionsTSP contenant = contenantMarque();
    initialiserGenerateur(4);
    test::CaptureSortie capture;
    produireToursGeants(contenant, instance, nullptr);
    EXPECT_EQ(capture.texte(),
              std::string(kDebut) + "\t\tPas de recherche locale par déplacement --> économie de temps d'exécution.\n");
}

// The witness below is a plain function and can keep nothing between calls, so it records here. A
// test must clear the list before it runs the stage.
std::vector<std::string> nomsVus;
const Instance* instanceVue = nullptr;

// Stands for the relocation search: records its calls and marks the tour.
void rechercheDeplacementTemoin(const Instance& instance, SolutionTSP& tour) {
    instanceVue = &instance;
    nomsVus.push_back(tour.nom);
    // Changed after the name is recorded: the list shows the names as received, while the
    // container shows that the stage kept what the search did to the tour.
    tour.nom += "+d";
}

TEST(ProduireToursGeants, AvecRechercheParDeplacement_SixAppelsAvantLesInverses) {
    Instance instance = test::instanceDe({{0, 3}, {5, 0}}, {0, 4}, 10);  // six tours kept
    ContenantSolutionsTSP contenant = contenantMarque();
    nomsVus.clear();
    initialiserGenerateur(4);
    test::CaptureSortie capture;
    produireToursGeants(contenant, instance, rechercheDeplacementTemoin);

    std::string attendu = std::string(kDebut) + "\t\tRecherche locale par déplacement :\n";
    for (int i = 0; i < 6; ++i)
        attendu += "\t\t\tTour géant d'indice " + std::to_string(i) + ", plus que " + std::to_string(5 - i) +
                   " (procédure assez longue)\n";
    EXPECT_EQ(capture.texte(), attendu);
    ASSERT_EQ(nomsVus.size(), 6u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(nomsVus[i], kNoms[i]);
    // Compares addresses: the search must be handed the caller's own instance, not a copy of it.
    EXPECT_EQ(instanceVue, &instance);
    ASSERT_EQ(contenant.nbrSolutions, 12);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(contenant.solutions[i].nom, std::string(kNoms[i]) + "+d");
        // The suffixes come in the order of the steps: "+d" before "_inverse" means the reverse
        // was made from the tour after its relocation search.
        EXPECT_EQ(contenant.solutions[i + 6].nom, std::string(kNoms[i]) + "+d_inverse");
    }
}

// ---- Duplicates and reversed copies ---------------------------------------------------------

TEST(AjouterToursInverses, UnDoublonRetireSonSlotEtDecaleLesSuivants) {
    // Every tour of four customers costs 5: equal costs, so only the order decides.
    std::vector<std::vector<int>> uniforme(5, std::vector<int>(5, 1));
    for (int i = 0; i < 5; ++i) uniforme[i][i] = 0;
    Instance instance = test::instanceDe(uniforme, {0, 1, 2, 3, 4}, 10);
    const std::vector<std::vector<int>> entree = {
        {1, 2, 3, 4},  // A
        {2, 1, 3, 4},  // B
        {1, 2, 3, 4},  // A again: dropped
        {4, 3, 1, 2},  // B reversed, same cost: dropped
        {1, 3, 2, 4},  // C, same cost as A, another order: kept
        {1, 2, 4, 3},  // D
    };
    ContenantSolutionsTSP contenant = contenantMarque();
    contenant.nom = "geants";
    for (int i = 0; i < 6; ++i)
        copierSolutionTSP(contenant.solutions[i], test::tourDe(instance, entree[i], "t" + std::to_string(i)));
    contenant.nbrSolutions = 6;

    // Copied before the call, which moves tours down and writes reverses over the old slots.
    // Entries 2 and 3 are the ones expected to go, which leaves m = 4.
    std::vector<SolutionTSP> gardes = {contenant.solutions[0], contenant.solutions[1], contenant.solutions[4],
                                       contenant.solutions[5]};
    ajouterToursInverses(instance, contenant);
    EXPECT_EQ(contenant.nom, "geants");
    verifierContenu(instance, contenant, gardes, "uniforme");
    // The tour from slot 4 has moved down to slot 2, the first one freed. Slot 7 = 3 + 4 then
    // holds the reverse of D, 1 2 4 3 read backwards.
    EXPECT_EQ(contenant.solutions[2].nom, "t4");
    EXPECT_EQ(test::clientsDe(contenant.solutions[7]), (std::vector<int>{3, 4, 2, 1}));
}

TEST(AjouterToursInverses, SurMatriceAsymetriqueLInverseAPropreCout) {
    // 0 -> 1 -> 2 -> 0 costs 1 + 1 + 1, its reversal 0 -> 2 -> 1 -> 0 costs 10 + 10 + 10.
    Instance instance = test::instanceDe({{0, 1, 10}, {10, 0, 1}, {1, 10, 0}}, {0, 2, 5}, 10);
    ContenantSolutionsTSP contenant = contenantMarque();
    copierSolutionTSP(contenant.solutions[0], test::tourDe(instance, {1, 2}, "aller"));
    contenant.nbrSolutions = 1;
    ajouterToursInverses(instance, contenant);
    ASSERT_EQ(contenant.nbrSolutions, 2);
    EXPECT_EQ(contenant.solutions[0].coutTotal, 3);
    EXPECT_EQ(contenant.solutions[1].nom, "aller_inverse");
    EXPECT_EQ(test::sommetsDe(contenant.solutions[1]), (std::vector<int>{0, 2, 1, 0}));
    EXPECT_EQ(contenant.solutions[1].coutTotal, 30);
    EXPECT_EQ(contenant.solutions[1].quantiteCollectee, 7);

    // A tour and its mirror of another cost are both kept.
    copierSolutionTSP(contenant.solutions[1], test::tourDe(instance, {2, 1}, "retour"));
    // Slot 1 now holds a tour given by the test in place of the earlier reverse, and the count
    // makes both slots input again.
    contenant.nbrSolutions = 2;
    ajouterToursInverses(instance, contenant);
    ASSERT_EQ(contenant.nbrSolutions, 4);
    // Reverses are not compared with the kept tours: slot 2 repeats the order of slot 1, and slot
    // 3 that of slot 0, and all four stay.
    EXPECT_EQ(contenant.solutions[2].coutTotal, 30);
    EXPECT_EQ(contenant.solutions[3].coutTotal, 3);
}

TEST(EstDoublonTSP, MemeOrdreOuInverseAvecMemeTailleEtMemeCout) {
    std::vector<std::vector<int>> uniforme(6, std::vector<int>(6, 2));
    for (int i = 0; i < 6; ++i) uniforme[i][i] = 0;
    Instance instance = test::instanceDe(uniforme, {0, 1, 1, 1, 1, 1}, 10);
    struct Cas {
        const char* libelle;
        std::vector<int> a, b;
        int ecartCoutB;  // added to b's stored cost
        bool attendu;
    };
    // Each edge costs 2, so four customers cost 10 and three cost 8. The -2 in the case of
    // different sizes brings both stored costs to 8 and leaves the size alone to tell them apart.
    // The rotation makes the same kind of point: equal cost, but the depot sits between other
    // customers, so it is another tour.
    const Cas cas[] = {
        {"meme ordre", {1, 2, 3, 4}, {1, 2, 3, 4}, 0, true},
        {"ordre inverse", {1, 2, 3, 4}, {4, 3, 2, 1}, 0, true},
        {"deux clients inverses", {1, 2}, {2, 1}, 0, true},
        {"meme ordre, autre cout stocke", {1, 2, 3, 4}, {1, 2, 3, 4}, 1, false},
        {"inverse, autre cout stocke", {1, 2, 3, 4}, {4, 3, 2, 1}, -1, false},
        {"meme cout, autre ordre", {1, 2, 3, 4}, {1, 3, 2, 4}, 0, false},
        {"rotation", {1, 2, 3, 4}, {2, 3, 4, 1}, 0, false},
        {"taille differente", {1, 2, 3}, {1, 2, 3, 4}, -2, false},
        {"un client, son propre miroir", {3}, {3}, 0, false},
        {"aucun client", {}, {}, 0, false},
    };
    for (const Cas& c : cas) {
        SolutionTSP a = test::tourDe(instance, c.a);
        SolutionTSP b = test::tourDe(instance, c.b);
        b.coutTotal += c.ecartCoutB;
        EXPECT_EQ(estDoublonTSP(a, b), c.attendu) << c.libelle;
        // The answer must not depend on which of the two tours is the kept one.
        EXPECT_EQ(estDoublonTSP(b, a), c.attendu) << c.libelle;
    }
}

}  // namespace
