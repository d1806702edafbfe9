// The solution checker's executable: it accepts a sound solution file, names
// every violation of a faulty one, and tells a bad call from a refusal.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support.h"

namespace fs = std::filesystem;

namespace {

class Verificateur : public test::DossierTemporaire {
protected:
    void SetUp() override {
        test::DossierTemporaire::SetUp();
        // Depot and 4 customers; d(i, j) = 10 |i - j|; quantities 3, 4, 5, 6; capacity 9.
        std::ofstream instance(dossier_ / "instance.txt");
        instance << "4 9 0\n";
        for (int i = 0; i <= 4; ++i) {
            for (int j = 0; j <= 4; ++j) instance << 10 * std::abs(i - j) << " ";
            instance << "\n";
        }
        instance << "1 3\n2 4\n3 5\n4 6\n";
    }

    // Runs the checker on a solution text; returns its status, its output in `sortie`.
    int verifier(const std::string& solution, std::string& sortie) {
        std::ofstream(dossier_ / "s.sol") << solution;
        std::string commande = std::string("'") + VRP_TOOLS_DIR + "/verifier' '" +
                               (dossier_ / "instance.txt").string() + "' '" + (dossier_ / "s.sol").string() + "' > '" +
                               (dossier_ / "out.txt").string() + "'";
        int brut = std::system(commande.c_str());
        sortie = test::lireTout(dossier_ / "out.txt");
        return WIFEXITED(brut) ? WEXITSTATUS(brut) : -1;
    }
};

TEST_F(Verificateur, AccepteUneSolutionSaine) {
    // 0-1-2-0 costs 10 + 10 + 20, 0-3-4-0 costs 30 + 10 + 40; loads 7 and 11 > 9: not sound.
    // 0-1-4-0 (load 9) costs 10 + 30 + 40; 0-2-3-0 (load 9) costs 20 + 10 + 30.
    std::string sortie;
    EXPECT_EQ(verifier("Route #1: 1 4\nRoute #2: 2 3\nCost 140\n", sortie), 0) << sortie;
    EXPECT_NE(sortie.find("OK"), std::string::npos);
    // The bench reads the recomputed cost from this line.
    EXPECT_EQ(sortie, "OK : 4 clients, coût 140\n");
    // The cost after a colon, as vrplib and PyVRP write it.
    EXPECT_EQ(verifier("Route #1: 1 4\nRoute #2: 2 3\nCost: 140\n", sortie), 0) << sortie;
    EXPECT_EQ(sortie, "OK : 4 clients, coût 140\n");
    EXPECT_EQ(verifier("Route #1: 1 4\nRoute #2: 2 3\nCost: 141\n", sortie), 1) << sortie;
}

TEST_F(Verificateur, NommeChaqueViolation) {
    struct Cas {
        const char* solution;
        std::vector<std::string> motifs;
    };
    const Cas cas[] = {
        {"Route #1: 1 4\nRoute #2: 2\nCost 120\n", {"client 3 non servi"}},
        {"Route #1: 1 4\nRoute #2: 2 3 1\nCost 160\n",
         {"client 1 servi 2 fois", "chargée à 12", "coût annoncé 160, coût réel 140"}},
        {"Route #1: 1 2\nRoute #2: 3 4\nCost 160\n",
         {"tournée #2 : chargée à 11 pour une capacité de 9", "coût annoncé 160, coût réel 120"}},
        {"Route #1: 1 4\nRoute #2: 2 3\nCost 139\n", {"coût annoncé 139, coût réel 140"}},
        {"Route #1: 1 4\nRoute #2: 2 3\n", {"pas de ligne"}},
        {"Route #1: 1 4 7\nRoute #2: 2 3\nCost 140\n", {"client 7 inconnu"}},
    };
    for (const Cas& c : cas) {
        std::string sortie;
        EXPECT_EQ(verifier(c.solution, sortie), 1) << c.solution;
        const std::string entete =
            "REFUSÉE : " + std::to_string(c.motifs.size()) + (c.motifs.size() == 1 ? " violation\n" : " violations\n");
        EXPECT_EQ(sortie.rfind(entete, 0), 0u) << c.solution << " -> " << sortie;
        std::size_t lignes = 0;
        for (std::size_t p = sortie.find("\n- "); p != std::string::npos; p = sortie.find("\n- ", p + 1)) ++lignes;
        EXPECT_EQ(lignes, c.motifs.size()) << c.solution << " -> " << sortie;
        for (const std::string& motif : c.motifs)
            EXPECT_NE(sortie.find(motif), std::string::npos) << c.solution << " -> " << sortie;
    }
}

TEST_F(Verificateur, AppelOuFichierIllisibleDonneLeStatut2) {
    // The arguments of a shell command, each quoted.
    auto statut = [](const std::vector<fs::path>& arguments) {
        std::string commande = std::string("'") + VRP_TOOLS_DIR + "/verifier'";
        for (const fs::path& a : arguments) {
            commande += " '";
            commande += a.string();
            commande += "'";
        }
        commande += " > /dev/null 2>&1";
        const int brut = std::system(commande.c_str());
        return WIFEXITED(brut) ? WEXITSTATUS(brut) : -1;
    };
    const fs::path instance = dossier_ / "instance.txt";
    EXPECT_EQ(statut({}), 2);
    EXPECT_EQ(statut({instance}), 2);
    EXPECT_EQ(statut({instance, dossier_ / "absente.sol"}), 2);
    EXPECT_EQ(statut({dossier_ / "absente.txt", instance}), 2);
    EXPECT_EQ(statut({instance, dossier_}), 2);
}

// A verdict that standard output could not take is no verdict: status 5
// whatever it was, with a message on standard error.
TEST_F(Verificateur, VerdictPerduStatut5) {
    const std::vector<std::pair<const char*, const char*>> cas = {
        {"Route #1: 1 4\nRoute #2: 2 3\nCost 140\n", "saine"},
        {"Route #1: 1 2 3 4\nCost 100\n", "refusée"},
    };
    for (const auto& [solution, quoi] : cas) {
        std::ofstream(dossier_ / "s.sol") << solution;
        const std::string commande = std::string("'") + VRP_TOOLS_DIR + "/verifier' '" +
                                     (dossier_ / "instance.txt").string() + "' '" + (dossier_ / "s.sol").string() +
                                     "' > /dev/full 2> '" + (dossier_ / "err.txt").string() + "'";
        const int brut = std::system(commande.c_str());
        EXPECT_TRUE(WIFEXITED(brut) && WEXITSTATUS(brut) == 5) << quoi;
        EXPECT_NE(test::lireTout(dossier_ / "err.txt").find("le verdict n'a pas pu être écrit"), std::string::npos)
            << quoi;
    }
}

// CVRPLIB's Golden and CMT solutions state their costs on unrounded distances:
// the checker accepts them on that convention and says so.
TEST_F(Verificateur, CoutADecimalesDesFamillesNonArrondies) {
    const fs::path publiques = fs::path(VRP_SOURCE_DIR) / "instances" / "cvrplib";
    auto lancer = [this](const fs::path& instance, const fs::path& solution, std::string& sortie) {
        const std::string commande = std::string("'") + VRP_TOOLS_DIR + "/verifier' '" + instance.string() + "' '" +
                                     solution.string() + "' > '" + (dossier_ / "out.txt").string() + "'";
        const int brut = std::system(commande.c_str());
        sortie = test::lireTout(dossier_ / "out.txt");
        return WIFEXITED(brut) ? WEXITSTATUS(brut) : -1;
    };
    std::string sortie;
    EXPECT_EQ(lancer(publiques / "Golden_13.vrp", publiques / "Golden_13.sol", sortie), 0) << sortie;
    EXPECT_EQ(sortie,
              "OK : 252 clients, coût 857.189 sur les distances euclidiennes non arrondies (coût annoncé "
              "857.189)\n");
    EXPECT_EQ(lancer(publiques / "CMT1.vrp", publiques / "CMT1.sol", sortie), 0) << sortie;
    EXPECT_EQ(sortie.rfind("OK : 50 clients, coût 524.611 sur les distances euclidiennes non arrondies", 0), 0u)
        << sortie;

    // Written as an integer, the cost is checked on the instance's own distances, which the line names.
    std::string entiere = test::lireTout(publiques / "Golden_13.sol");
    entiere.replace(entiere.rfind("857.189"), 7, "862");
    std::ofstream(dossier_ / "entiere.sol") << entiere;
    EXPECT_EQ(lancer(publiques / "Golden_13.vrp", dossier_ / "entiere.sol", sortie), 0) << sortie;
    EXPECT_EQ(sortie, "OK : 252 clients, coût 862 sur les distances entières de l'instance\n");

    std::string fausse = test::lireTout(publiques / "Golden_13.sol");
    fausse.replace(fausse.rfind("857.189"), 7, "857.289");
    std::ofstream(dossier_ / "fausse.sol") << fausse;
    EXPECT_EQ(lancer(publiques / "Golden_13.vrp", dossier_ / "fausse.sol", sortie), 1) << sortie;
    EXPECT_NE(sortie.find("- coût annoncé 857.289, coût réel 857.1887 sur les distances euclidiennes non arrondies"),
              std::string::npos)
        << sortie;
}

}  // namespace
