// The feasibility checker: every violation of a solution is listed, in memory
// and in a CVRPLIB solution file, and the file reader keeps what it cannot read.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <sstream>

#include "support.h"

namespace fs = std::filesystem;

namespace {

using Violations = std::vector<std::string>;

// Depot and 4 customers; d(i, j) = 10 |i - j|; quantities 3, 4, 5, 6; capacity 9.
// The sound solution 0-1-4-0 (load 9, cost 80) and 0-2-3-0 (load 9, cost 60) costs 140.
Instance instanceLigne() {
    std::vector<std::vector<int>> m(5, std::vector<int>(5));
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 4; ++j) m[i][j] = 10 * std::abs(i - j);
    // The quantity list is indexed by vertex, so its first entry is the depot's 0.
    return test::instanceDe(m, {0, 3, 4, 5, 6}, 9);
}

// The same instance as a .vrp text whose depot is node 3: nodes 1, 2, 4, 5 are
// vertices 1 to 4, numbered 0, 1, 3, 4 in a solution file (node minus one).
Instance instanceDepotTrois() {
    // The coordinates lie on one axis at 10, 20, 0, 30 and 40, so the Euclidean distances equal
    // those of the matrix above once the depot becomes vertex 0. Both instances therefore give 140
    // for the same routes.
    const std::string texte =
        "NAME : ligne\nTYPE : CVRP\nDIMENSION : 5\nEDGE_WEIGHT_TYPE : EUC_2D\nCAPACITY : 9\n"
        "NODE_COORD_SECTION\n1 10 0\n2 20 0\n3 0 0\n4 30 0\n5 40 0\n"
        "DEMAND_SECTION\n1 3\n2 4\n3 0\n4 5\n5 6\nDEPOT_SECTION\n3\n-1\nEOF\n";
    Instance instance;
    std::string erreur;
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and only compiles
    // in a function returning void.
    EXPECT_EQ(lireInstanceCVRPLIB(texte, instance, erreur), 0) << erreur;
    return instance;
}

// The change is applied after evaluation, so the recorded figures can be made to disagree with the
// vertices. The expected messages are compared as a list, order included.
struct CasMemoire {
    const char* nom;
    std::vector<std::vector<int>> tours;        // evaluated by the evaluator
    std::function<void(SolutionVRP&)> fausser;  // then changed this way
    Violations attendues;
};

// The order of the messages is part of the contract: first those on the tours, then the customers
// by number, then the totals of the solution.
TEST(VerificationMemoire, ChaqueViolationEstNommee) {
    const Instance instance = instanceLigne();
    auto rien = [](SolutionVRP&) {};
    // A tour with a vertex outside the instance, or with a length that does not fit its entries,
    // has no cost to recompute, so its rows expect no cost message. The length must leave room for
    // both depots: nbrSommets + 2 entries, which nbrEntreesTournee - 1 exceeds by one. A final
    // depot replaced by customer 3 is still measured: 0-1-4-3 costs 10 + 30 + 10 = 50, hence 110
    // in all.
    const CasMemoire cas[] = {
        {"saine", {{1, 4}, {2, 3}}, rien, {}},
        {"saine avec une tournée vide", {{1, 4}, {}, {2, 3}}, rien, {}},
        {"client manquant", {{1, 4}, {2}}, rien, {"client 3 non servi"}},
        {"client deux fois", {{1, 4}, {2, 3}, {1}}, rien, {"client 1 servi 2 fois (tournée 0, tournée 2)"}},
        {"tournée surchargée", {{1, 2}, {3, 4}}, rien, {"tournée 1 : chargée à 11 pour une capacité de 9"}},
        {"coût de tournée enregistré faux",
         {{1, 4}, {2, 3}},
         [](SolutionVRP& s) {
             // Tour 1 really costs 20 + 10 + 30 = 60. The total is lowered to match the false
             // tour, 80 + 59 = 139, and must still be reported: it is compared with the recomputed
             // costs, not with the sum of the recorded ones.
             s.tournees[1].coutTotal = 59;
             s.coutTotal = 139;
         },
         {"tournée 1 : coût enregistré 59, coût recalculé 60",
          "coût de la solution enregistré 139, coût recalculé 140"}},
        {"coût de la solution seul faux",
         {{1, 4}, {2, 3}},
         [](SolutionVRP& s) { s.coutTotal = 141; },
         {"coût de la solution enregistré 141, coût recalculé 140"}},
        {"quantités enregistrées fausses",
         {{1, 4}, {2, 3}},
         [](SolutionVRP& s) {
             // Both tours really load 9, being 3 + 6 and 4 + 5, so the true total is 18. The false
             // total agrees with the false tour and is reported all the same.
             s.tournees[0].quantiteCollectee = 8;
             s.quantiteCollectee = 17;
         },
         {"tournée 0 : quantité enregistrée 8, quantité recalculée 9",
          "quantité de la solution enregistrée 17, quantité recalculée 18"}},
        {"sommet hors de l'instance",
         {{1, 4}, {2, 3}},
         [](SolutionVRP& s) { s.tournees[0].sommets[1] = 7; },
         {"tournée 0 : sommet 7 hors de l'instance, en position 1", "client 1 non servi"}},
        {"pas de dépôt au bout",
         {{1, 4}, {2, 3}},
         [](SolutionVRP& s) { s.tournees[0].sommets[3] = 3; },
         {"tournée 0 : finit au sommet 3 et non au dépôt", "tournée 0 : coût enregistré 80, coût recalculé 50",
          "coût de la solution enregistré 140, coût recalculé 110"}},
        {"dépôt au milieu", {{1, 0, 4}, {2, 3}}, rien, {"tournée 0 : dépôt en position 2"}},
        {"plus de tournées que d'emplacements",
         {{1, 4}, {2, 3}},
         [](SolutionVRP& s) { s.nbrTournees = static_cast<int>(s.tournees.size()) + 1; },
         {"nbrTournees 3 hors des 2 emplacements de tournée"}},
        {"tournée plus longue que ses entrées",
         {{1, 4}, {2, 3}},
         [](SolutionVRP& s) { s.tournees[1].nbrSommets = nbrEntreesTournee - 1; },
         {"tournée 1 : nbrSommets " + std::to_string(nbrEntreesTournee - 1) + " ne tient pas dans ses " +
              std::to_string(nbrEntreesTournee) + " entrées",
          "client 2 non servi", "client 3 non servi"}},
        {"plusieurs violations à la fois",
         {{1, 1}, {2, 4}},
         [](SolutionVRP& s) {
             // The routes 0-1-1-0 and 0-2-4-0 cost 20 and 80, and the second loads 4 + 6 = 10. The
             // recorded total 21 is 20 + 1, consistent with the false tour cost but not with the
             // real 100. A customer repeated inside one tour is listed with that tour twice.
             s.tournees[1].coutTotal = 1;
             s.coutTotal = 21;
         },
         {"tournée 1 : chargée à 10 pour une capacité de 9", "tournée 1 : coût enregistré 1, coût recalculé 80",
          "client 1 servi 2 fois (tournée 0, tournée 0)", "client 3 non servi",
          "coût de la solution enregistré 21, coût recalculé 100"}},
    };
    for (const CasMemoire& c : cas) {
        SCOPED_TRACE(c.nom);
        // Built anew for each row, since the change below modifies it.
        SolutionVRP solution = test::solutionDe(instance, c.tours);
        c.fausser(solution);
        const Verification v = verifierSolutionVRP(instance, solution);
        EXPECT_EQ(v.violations, c.attendues);
        // The test support has a checker of its own. The two need only agree on whether the
        // solution is sound, not on the wording.
        EXPECT_EQ(test::verifierSolution(instance, solution).empty(), c.attendues.empty());
    }
}

TEST(VerificationMemoire, SolutionsAleatoiresSainesPuisFaussees) {
    // Random sound solutions pass; moving one customer's entry onto another
    // customer always leaves one missing and one served twice.
    for (unsigned graine = 1; graine <= 40; ++graine) {
        // The seed drives both the instance and the solution, so a failure can be replayed from
        // the number in its message.
        Instance instance = test::instanceAleatoire(12, graine, graine % 2 == 0, 10, 30);
        SolutionVRP solution = test::solutionAleatoire(instance, graine);
        const Verification saine = verifierSolutionVRP(instance, solution);
        ASSERT_EQ(saine.violations, Violations{}) << "graine " << graine;
        EXPECT_EQ(saine.coutRecalcule, solution.coutTotal);

        // Empty tours are skipped because entry 1 of such a tour is the closing depot, not a
        // customer. The loop relies on at least one tour having customers.
        int t = 0;
        while (solution.tournees[t].nbrSommets == 0) ++t;
        SolutionTSP& tour = solution.tournees[t];
        const int perdu = tour.sommets[1];
        // The replacement must differ from the customer it overwrites: it is 1, or 2 when customer
        // 1 is the one removed. The name ends in an underscore because double is a keyword.
        const int double_ = perdu == 1 ? 2 : 1;
        tour.sommets[1] = double_;
        // Evaluating again, the tour before the solution, brings the recorded figures in line with
        // the altered vertex, so stale costs do not add to the messages.
        evaluerSolutionTSP(instance, tour, false);
        evaluerSolutionVRP(instance, solution, false);
        // The messages are searched rather than compared whole, because the replacement customer
        // may also push the tour over its capacity.
        const std::string texte = texteViolations(verifierSolutionVRP(instance, solution));
        EXPECT_NE(texte.find("client " + std::to_string(perdu) + " non servi\n"), std::string::npos) << texte;
        EXPECT_NE(texte.find("client " + std::to_string(double_) + " servi 2 fois"), std::string::npos) << texte;
    }
}

// The text is a whole solution file. Line numbers in the expected messages count from 1 within it.
struct CasFichier {
    const char* nom;
    const char* texte;
    Violations attendues;
};

// Reading and checking are tested as one chain: what the reader could not understand is kept and
// comes out among the violations.
TEST(VerificationFichier, ChaqueViolationEstNommee) {
    const Instance instance = instanceLigne();
    // On this instance the numbers in the file equal the vertices. The stated costs follow the
    // altered routes where the row is about something else: without customer 3 the routes cost 80
    // + 40 = 120. When a word or a route cannot be read, no cost mismatch is expected: with x4
    // dropped, the routes left cost 20 + 60 = 80 against the stated 140, yet the only messages are
    // the unreadable word and customer 4.
    const CasFichier cas[] = {
        {"saine", "Route #1: 1 4\nRoute #2: 2 3\nCost 140\n", {}},
        {"saine, fins de ligne CRLF et commentaire", "Route #1: 1 4\r\nRoute #2: 2 3\r\nCost 140\r\nTime 3\r\n", {}},
        {"coût après deux-points, comme vrplib l'écrit", "Route #1: 1 4\nRoute #2: 2 3\nCost: 140\n", {}},
        {"deux-points collés au coût", "Route #1: 1 4\nRoute #2: 2 3\nCost :140\n", {}},
        {"un mot qui commence par Cost est un commentaire", "Route #1: 1 4\nRoute #2: 2 3\nCosts 7\nCost 140\n", {}},
        {"deux-points sans coût", "Route #1: 1 4\nRoute #2: 2 3\nCost:\n", {"ligne 3 : coût illisible"}},
        {"client manquant", "Route #1: 1 4\nRoute #2: 2\nCost 120\n", {"client 3 non servi"}},
        {"client deux fois",
         "Route #1: 1 4\nRoute #2: 2 3\nRoute #3: 1\nCost 160\n",
         {"client 1 servi 2 fois (tournée #1, tournée #3)"}},
        {"tournée surchargée",
         "Route #1: 1 2\nRoute #2: 3 4\nCost 120\n",
         {"tournée #2 : chargée à 11 pour une capacité de 9"}},
        {"coût annoncé faux", "Route #1: 1 4\nRoute #2: 2 3\nCost 139\n", {"coût annoncé 139, coût réel 140"}},
        {"pas de coût", "Route #1: 1 4\nRoute #2: 2 3\n", {"pas de ligne « Cost »"}},
        {"coût illisible", "Route #1: 1 4\nRoute #2: 2 3\nCost 14O\n", {"ligne 3 : coût illisible"}},
        {"deux coûts",
         "Route #1: 1 4\nRoute #2: 2 3\nCost 140\nCost 140\n",
         {"ligne 4 : seconde ligne « Cost », après celle de la ligne 3"}},
        {"numéro hors de l'instance", "Route #1: 1 4 7\nRoute #2: 2 3\nCost 140\n", {"ligne 1 : client 7 inconnu"}},
        {"le numéro du dépôt", "Route #1: 0 1 4\nRoute #2: 2 3\nCost 140\n", {"ligne 1 : client 0 inconnu"}},
        {"mot qui n'est pas un numéro",
         "Route #1: 1 x4\nRoute #2: 2 3\nCost 140\n",
         {"ligne 1 : « x4 » n'est pas un numéro de client", "client 4 non servi"}},
        {"numéro trop grand pour un entier",
         "Route #1: 1 4 99999999999999999999\nRoute #2: 2 3\nCost 140\n",
         {"ligne 1 : « 99999999999999999999 » n'est pas un numéro de client"}},
        {"route sans deux-points",
         "Route #1 1 4\nRoute #2: 2 3\nCost 140\n",
         {"ligne 1 : pas de « : » après « Route »", "client 1 non servi", "client 4 non servi"}},
        {"route vide", "Route #1: 1 4\nRoute #2: 2 3\nRoute #3:\nCost 140\n", {"ligne 3 : tournée vide"}},
        {"route sans étiquette",
         "Route #1: 1 2\nRoute : 3 4\nCost 120\n",
         {"tournée de la ligne 2 : chargée à 11 pour une capacité de 9"}},
        {"plusieurs violations à la fois",
         "Route #1: 1 1\nRoute #2: 3 4\nCost 5\n",
         {"tournée #2 : chargée à 11 pour une capacité de 9", "client 1 servi 2 fois (tournée #1, tournée #1)",
          "client 2 non servi", "coût annoncé 5, coût réel 100"}},
    };
    for (const CasFichier& c : cas) {
        SCOPED_TRACE(c.nom);
        const Verification v = verifierSolutionCVRPLIB(instance, lireSolutionCVRPLIB(c.texte));
        EXPECT_EQ(v.violations, c.attendues);
        // The sound rows all use the same two routes, hence the single expected cost of 140.
        if (c.attendues.empty()) {
            EXPECT_EQ(v.coutRecalcule, 140);
        }
    }
}

// A number in the file is the node minus one, and the depot's own number is skipped when vertices
// are assigned. Here 0, 1, 3, 4 stand for vertices 1, 2, 3, 4.
TEST(VerificationFichier, NumerosDUnFichierVRPDontLeDepotNEstPasLePremierNoeud) {
    const Instance instance = instanceDepotTrois();
    // The count leaves out the depot: dimension 5 gives 4.
    ASSERT_EQ(instance.nbrNoeuds, 4);
    const Verification saine =
        verifierSolutionCVRPLIB(instance, lireSolutionCVRPLIB("Route #1: 0 4\nRoute #2: 1 3\nCost 140\n"));
    EXPECT_EQ(saine.violations, Violations{});
    EXPECT_EQ(saine.coutRecalcule, 140);
    // Number 2 is node 3, the depot, so it is unknown as a customer. Messages use the file's
    // numbers: the missing 3 is vertex 3 here, node 4. The routes left cost 80 + 40 = 120, but the
    // stated 140 is not reported once a number is unknown.
    const Verification fautive =
        verifierSolutionCVRPLIB(instance, lireSolutionCVRPLIB("Route #1: 0 4\nRoute #2: 1 2\nCost 140\n"));
    EXPECT_EQ(fautive.violations, (Violations{"ligne 2 : client 2 inconnu", "client 3 non servi"}));
}

TEST(VerificationFichier, LectureDesRoutesEtDuCout) {
    const SolutionCVRPLIB s = lireSolutionCVRPLIB("Solution\n  Route #1:  5\t 3 \nRoute #2: -1 7\n\nCost 42\n");
    ASSERT_EQ(s.routes.size(), 2u);
    EXPECT_EQ(s.routes[0].ligne, 2);
    EXPECT_EQ(s.routes[0].etiquette, "#1");
    EXPECT_EQ(s.routes[0].numeros, (std::vector<long long>{5, 3}));
    EXPECT_EQ(s.routes[1].ligne, 3);
    EXPECT_EQ(s.routes[1].numeros, (std::vector<long long>{-1, 7}));
    EXPECT_TRUE(s.coutDonne);
    EXPECT_EQ(s.coutAnnonce, 42);
    EXPECT_EQ(s.ligneCout, 5);
    EXPECT_TRUE(s.routesEntieres);
    EXPECT_TRUE(s.illisibles.empty());

    // A control character is not copied into a message.
    const SolutionCVRPLIB brute = lireSolutionCVRPLIB(std::string("Route #1: 1\x1b[2J\n", 16));
    // The text is 16 characters, newline included. The escape character is glued to the customer
    // number, so the whole word is refused, not just its tail.
    ASSERT_EQ(brute.illisibles.size(), 1u);
    // Only the control character is replaced by a question mark; the printable characters after it
    // stay.
    EXPECT_EQ(brute.illisibles[0], "ligne 1 : « 1?[2J » n'est pas un numéro de client");
    // The flag records that a route lost a word, whereas the sound text above leaves it true.
    EXPECT_FALSE(brute.routesEntieres);
}

TEST(VerificationFichier, ChargementDUnFichier) {
    // The process number keeps test processes running at the same time out of each other's
    // directory.
    const fs::path dossier = fs::path(testing::TempDir()) / ("verification_" + std::to_string(getpid()));
    fs::create_directories(dossier);
    SolutionCVRPLIB s;
    std::string erreur;

    // The temporary stream is closed at the end of this statement, so the file is complete before
    // it is loaded.
    std::ofstream(dossier / "s.sol") << "Route #1: 1 4\nRoute #2: 2 3\nCost 140\n";
    ASSERT_TRUE(chargerSolutionCVRPLIB((dossier / "s.sol").string(), s, erreur)) << erreur;
    EXPECT_EQ(verifierSolutionCVRPLIB(instanceLigne(), s).violations, Violations{});

    EXPECT_FALSE(chargerSolutionCVRPLIB((dossier / "absent.sol").string(), s, erreur));
    EXPECT_NE(erreur.find("impossible d'ouvrir"), std::string::npos) << erreur;
    // A directory is a case apart from an absent file: on some platforms opening it for reading
    // succeeds and only the read fails. The message must be the same.
    EXPECT_FALSE(chargerSolutionCVRPLIB(dossier.string(), s, erreur));
    EXPECT_NE(erreur.find("impossible d'ouvrir"), std::string::npos) << erreur;

    {
        // The enclosing block closes the stream before the file is loaded.
        std::ofstream gros(dossier / "gros.sol", std::ios::binary);
        const std::string ligne(1 << 20, ' ');
        // The size is tested before each write, so the last block is added when the total has
        // reached at most the limit, and the file ends strictly above it. With a limit of 2 MiB,
        // blocks written at 0, 1 and 2 would make 3 MiB.
        for (long long taille = 0; taille <= TAILLEMAXSOLUTION; taille += ligne.size()) gros << ligne;
    }
    // Emptied so that the text found below can only come from this call.
    erreur.clear();
    EXPECT_FALSE(chargerSolutionCVRPLIB((dossier / "gros.sol").string(), s, erreur));
    EXPECT_NE(erreur.find("dépasse"), std::string::npos) << erreur;
    fs::remove_all(dossier);
}

// ---- Costs with decimals: the unrounded Euclidean convention ---------------------------

fs::path fichierPublic(const std::string& nom) { return fs::path(VRP_SOURCE_DIR) / "instances" / "cvrplib" / nom; }

// The routes of a published solution with another "Cost" line.
std::string avecCout(const std::string& solution, const std::string& cout) {
    // Everything from the last cost line on is dropped, and the newline before it is kept, so the
    // new line starts on its own. The text must contain such a line, or the new one is merely
    // appended.
    return solution.substr(0, solution.rfind("Cost ")) + "Cost " + cout + "\n";
}

// Fixed notation keeps trailing zeros. The number of decimals written matters to the tests, since
// the tolerance of the checker depends on it.
std::string enDecimales(double valeur, int decimales) {
    std::ostringstream o;
    o << std::fixed << std::setprecision(decimales) << valeur;
    return o.str();
}

TEST(VerificationFichier, CoutADecimalesSurDistancesNonArrondies) {
    Instance golden;
    std::string erreur;
    ASSERT_EQ(chargerInstance(fichierPublic("Golden_13.vrp").string(), golden, erreur), 0) << erreur;
    const std::string publiee = test::lireTout(fichierPublic("Golden_13.sol"));
    const Verification telle = verifierSolutionCVRPLIB(golden, lireSolutionCVRPLIB(publiee));
    EXPECT_EQ(telle.violations, Violations{});
    // Fatal, because the unrounded length read below has a meaning only when this flag is set.
    ASSERT_TRUE(telle.nonArrondi);
    EXPECT_NEAR(telle.coutRecalculeNonArrondi, 857.189, 0.01);
    // On the instance's rounded distances the same routes cost more.
    EXPECT_EQ(telle.coutRecalcule, 862);

    // The costs to test are built around the recomputed length rather than the published one, so
    // the small offsets are measured from the value the checker itself compares with.
    const double vrai = telle.coutRecalculeNonArrondi;
    struct Cas {
        std::string cout;
        bool acceptee;
        const char* motif;  // of the violation, when refused
    };
    // The tolerance is the larger of 0.01 and half a unit of the last decimal. Taking 857.189 as
    // the length, adding 0.04 prints as 857.2, a gap of 0.011 that passes only thanks to the 0.05.
    // Adding 0.11 prints as 857.3, a gap of 0.111, and is refused.
    const Cas cas[] = {
        {enDecimales(vrai + 0.009, 3), true, ""},
        {enDecimales(vrai - 0.009, 4), true, ""},
        {enDecimales(vrai + 0.02, 3), false, "sur les distances euclidiennes non arrondies (écart toléré 0.0100)"},
        // One decimal: half a unit of it, 0.05, is allowed.
        {enDecimales(vrai + 0.04, 1), true, ""},
        {enDecimales(vrai + 0.11, 1), false, "(écart toléré 0.05)"},
        // An integer is the rounded convention, checked exactly.
        {"857", false, "coût annoncé 857, coût réel 862"},
        {"862", true, ""},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.cout);
        const Verification v = verifierSolutionCVRPLIB(golden, lireSolutionCVRPLIB(avecCout(publiee, c.cout)));
        if (c.acceptee) {
            EXPECT_EQ(v.violations, Violations{});
        } else {
            // Exactly one: the routes are sound, so the cost line alone may be reported.
            ASSERT_EQ(v.violations.size(), 1u);
            EXPECT_NE(v.violations[0].find(c.motif), std::string::npos) << v.violations[0];
        }
    }

    // Wrong routes are refused whatever the cost says.
    std::string sansClient = publiee;
    // The 17 is the length of the text searched for, so customer 3 disappears and the rest of the
    // file is untouched. If the route were not found, replace would throw.
    sansClient.replace(sansClient.find("Route #12: 2 16 3"), 17, "Route #12: 2 16");
    const Verification fautive = verifierSolutionCVRPLIB(golden, lireSolutionCVRPLIB(sansClient));
    EXPECT_NE(std::find(fautive.violations.begin(), fautive.violations.end(), "client 3 non servi"),
              fautive.violations.end());
    // Customer 3 was removed cleanly, with no unreadable word, so the cost is still compared and
    // no longer fits the shorter route.
    EXPECT_EQ(fautive.violations.size(), 2u);  // the customer, and the stated cost

    // CMT1's own solution passes as published.
    Instance cmt;
    ASSERT_EQ(chargerInstance(fichierPublic("CMT1.vrp").string(), cmt, erreur), 0) << erreur;
    const Verification cmt1 =
        verifierSolutionCVRPLIB(cmt, lireSolutionCVRPLIB(test::lireTout(fichierPublic("CMT1.sol"))));
    EXPECT_EQ(cmt1.violations, Violations{});
    EXPECT_TRUE(cmt1.nonArrondi);
}

// ---- Durations -----------------------------------------------------------------------

// Depot (0, 0), customers at (1, 1) and (1, -1), one minute of service each: the
// tour through both is 4.828427 long unrounded (4 rounded, 4828 thousandths),
// 6.828427 with its service.
std::string texteDiagonale(const std::string& limite) {
    // The limit is inserted as text, so a test controls its exact decimals and the reader does the
    // conversion.
    return "NAME : diagonale\nTYPE : CVRP\nDIMENSION : 3\nEDGE_WEIGHT_TYPE : EUC_2D\nCAPACITY : 9\nDISTANCE : " +
           limite +
           "\nSERVICE_TIME : 1\nNODE_COORD_SECTION\n1 0 0\n2 1 1\n3 1 -1\nDEMAND_SECTION\n1 0\n2 1\n3 1\n"
           "DEPOT_SECTION\n1\n-1\nEOF\n";
}

// The limit just met and just passed, on each convention: in memory and in a
// file with an integer cost on the instance's distances (in thousandths under
// --distances exact), in a file with a cost with decimals on unrounded ones,
// within half a thousandth an edge.
TEST(VerificationDurees, JusteDansLaLimiteEtJusteAuDela) {
    // Under rounded distances the limit 5.9 becomes 5, below the duration 4 + 2 = 6. In
    // thousandths the edges are 1414, 2000 and 1414, so with 2000 of service the duration is 6828:
    // the limit 6.8284 becomes 6828 and passes, 6.8279 becomes 6827 and does not. Unrounded, three
    // edges allow 0.0015: 6.8280 + 0.0015 covers 6.828427, while 6.8265 + 0.0015 = 6.8280 falls
    // short.
    const struct {
        const char* nom;
        std::string limite;
        ModeDistances distances;
        const char* cout;  // of the file, or null for the solution in memory
        Violations attendues;
    } cas[] = {
        {"en mémoire, à la limite", "6", ModeDistances::arrondies, nullptr, {}},
        {"en mémoire, une unité de trop",
         "5.9",
         ModeDistances::arrondies,
         nullptr,
         {"tournée 0 : durée 6 (longueur 4, service 2) au-delà de la limite 5"}},
        {"en mémoire en millièmes", "6.8284", ModeDistances::exactes, nullptr, {}},
        {"en mémoire en millièmes, un de trop",
         "6.8279",
         ModeDistances::exactes,
         nullptr,
         {"tournée 0 : durée 6.828 (longueur 4.828, service 2.000) au-delà de la limite 6.827"}},
        {"coût entier, à la limite", "6", ModeDistances::arrondies, "4", {}},
        {"coût entier, une unité de trop",
         "5.9",
         ModeDistances::arrondies,
         "4",
         {"tournée #1 : durée 6 (longueur 4, service 2) au-delà de la limite 5"}},
        {"non arrondi, dans l'écart toléré", "6.8280", ModeDistances::arrondies, "4.828", {}},
        {"non arrondi, au-delà de l'écart toléré",
         "6.8265",
         ModeDistances::arrondies,
         "4.828",
         {"tournée #1 : durée 6.8284 (longueur 4.8284 sur les distances euclidiennes non arrondies, service 2.000) "
          "au-delà de la limite 6.8265 (écart toléré 0.0015)"}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        Instance instance;
        std::string erreur;
        // The distance mode is given at reading time, so the same text yields an instance in whole
        // units or in thousandths.
        ASSERT_EQ(lireInstanceCVRPLIB(texteDiagonale(c.limite), instance, erreur, ChoixDistances{c.distances, {}}), 0)
            << erreur;
        // Both branches check the same tour through the two customers, once as a record and once
        // as file text. The cost, when given, also picks the convention: 4 uses the instance's
        // distances, 4.828 the unrounded ones.
        const Verification v =
            c.cout == nullptr ? verifierSolutionVRP(instance, test::solutionDe(instance, {{1, 2}}))
                              : verifierSolutionCVRPLIB(
                                    instance, lireSolutionCVRPLIB(std::string("Route #1: 1 2\nCost ") + c.cout + "\n"));
        EXPECT_EQ(v.violations, c.attendues);
    }
}

// The routes do cost 140, yet 140.0 is refused: the decimal point alone selects the unrounded
// convention, whatever the value.
TEST(VerificationFichier, CoutADecimalesSansCoordonnees) {
    // An explicit matrix gives no unrounded distance to check a real cost on.
    const Verification v =
        verifierSolutionCVRPLIB(instanceLigne(), lireSolutionCVRPLIB("Route #1: 1 4\nRoute #2: 2 3\nCost 140.0\n"));
    EXPECT_EQ(v.violations, (Violations{"coût annoncé 140.00 non entier, à recalculer sur des distances non arrondies, "
                                        "mais l'instance n'a pas de coordonnées"}));
    // The flag stays false since no unrounded length could be computed.
    EXPECT_FALSE(v.nonArrondi);
}

// What makes a cost non-integer is its written form: 42 and 42.0 have the same value but differ in
// the flag and in the number of decimals. A digit is needed on both sides of the point, and signs,
// exponents and commas make the cost unreadable.
TEST(VerificationFichier, LectureDUnCoutADecimales) {
    struct Cas {
        const char* ligne;
        bool lisible;
        bool nonEntier;
        double valeur;
        int decimales;
    };
    const Cas cas[] = {
        {"Cost 524.611", true, true, 524.611, 3}, {"Cost 1611.2769688292835", true, true, 1611.2769688292835, 13},
        {"Cost 42", true, false, 42, 0},          {"Cost 42.0", true, true, 42, 1},
        {"Cost .5", false, false, 0, 0},          {"Cost 5.", false, false, 0, 0},
        {"Cost 1.2.3", false, false, 0, 0},       {"Cost 1e3", false, false, 0, 0},
        {"Cost -2.5", false, false, 0, 0},        {"Cost 2,5", false, false, 0, 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.ligne);
        const SolutionCVRPLIB s = lireSolutionCVRPLIB(std::string("Route #1: 1\n") + c.ligne + "\n");
        EXPECT_EQ(s.coutDonne, c.lisible);
        // The route line is valid in every row, so an unreadable entry can only come from the
        // cost.
        EXPECT_EQ(s.illisibles.empty(), c.lisible);
        // An unreadable cost leaves nothing more to compare, so the last three columns of those
        // rows are not used.
        if (!c.lisible) continue;
        EXPECT_EQ(s.coutNonEntier, c.nonEntier);
        EXPECT_DOUBLE_EQ(s.coutAnnonceReel, c.valeur);
        EXPECT_EQ(s.decimales, c.decimales);
    }
}

}  // namespace
