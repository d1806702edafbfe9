// The solution checker: it accepts a sound solution file and names the first
// violation of a faulty one.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support.h"

namespace fs = std::filesystem;

namespace {

class Verifier : public test::DossierTemporaire {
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

TEST_F(Verifier, AccepteUneSolutionSaine) {
    // 0-1-2-0 costs 10 + 10 + 20, 0-3-4-0 costs 30 + 10 + 40; loads 7 and 11 > 9: not sound.
    // 0-1-4-0 (load 9) costs 10 + 30 + 40; 0-2-3-0 (load 9) costs 20 + 10 + 30.
    std::string sortie;
    EXPECT_EQ(verifier("Route #1: 1 4\nRoute #2: 2 3\nCost 140\n", sortie), 0) << sortie;
    EXPECT_NE(sortie.find("OK"), std::string::npos);
}

TEST_F(Verifier, NommeLaPremiereViolation) {
    struct Cas {
        const char* solution;
        const char* motif;
    };
    const Cas cas[] = {
        {"Route #1: 1 4\nRoute #2: 2\nCost 120\n", "client 3 non servi"},
        {"Route #1: 1 4\nRoute #2: 2 3 1\nCost 160\n", "client 1 servi plusieurs fois"},
        {"Route #1: 1 2\nRoute #2: 3 4\nCost 160\n", "tournée #2: chargée à 11 pour une capacité de 9"},
        {"Route #1: 1 4\nRoute #2: 2 3\nCost 139\n", "coût annoncé 139, coût réel 140"},
        {"Route #1: 1 4\nRoute #2: 2 3\n", "pas de ligne"},
        {"Route #1: 1 4 7\nRoute #2: 2 3\nCost 140\n", "client 7 inconnu"},
    };
    for (const Cas& c : cas) {
        std::string sortie;
        EXPECT_EQ(verifier(c.solution, sortie), 1) << c.solution;
        EXPECT_NE(sortie.find(c.motif), std::string::npos) << c.solution << " -> " << sortie;
    }
}

}  // namespace
