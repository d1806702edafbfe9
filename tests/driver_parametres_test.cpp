// The seven parameters at run time: --param changes the summary and the run,
// and a bad name or value is refused before anything is read.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support.h"

namespace {

using test::Execution;

// Runs the solver binary with --param overrides and checks their effect from outside, through its
// exit status, its printed report and its JSON record. One test compares a run with reduced cycle
// counts against a run with the default counts, same seed and instance, so the sizes in the two
// records can be related. The other feeds it malformed or out-of-range settings and expects status
// 2 with nothing on standard output.
class ParametresExecution : public test::DossierTemporaire {
protected:
    // The arguments are pasted in as they stand, so callers must quote paths and odd words
    // themselves.
    Execution lancer(const std::string& arguments) {
        return test::executerCommande(std::string("'") + VRP_BINARY + "' " + arguments, dossier_);
    }
    // Comes back already wrapped in single quotes: ready for a command line, but not usable as a
    // filesystem path.
    std::string instance() const { return std::string("'") + VRP_SOURCE_DIR + "/instances/cvrplib/P-n16-k8.vrp'"; }
};

TEST_F(ParametresExecution, LeResumeEtLExecutionSuiventLesParametres) {
    const auto record = dossier_ / "r.json";
    Execution e = lancer(
        "--seed 2 --param NBRPREMIERCYCLE=1 --param NBRDEUXIEMECYCLE=1 --param "
        "GROSSEOPTI_TSP_INITIALE=true --json '" +
        record.string() + "' " + instance());
    ASSERT_EQ(e.statut, 0) << e.erreurs;
    // One search string for four lines, so their order and alignment count too. The last was not
    // set on the command line and must keep its default of 5.
    EXPECT_NE(e.sortie.find("         GROSSEOPTI_TSP_INITIALE = true\n"
                            "                 NBRPREMIERCYCLE = 1\n"
                            "                NBRDEUXIEMECYCLE = 1\n"
                            "NBRSOLUTIONSVRPPOURDEUXIEMECYCLE = 5\n"),
              std::string::npos);
    EXPECT_NE(e.sortie.find("Recherche locale par déplacement :\n"), std::string::npos);
    EXPECT_NE(e.sortie.find("Entrée dans la boucle qui lance NBRPREMIERCYCLE = 1 fois"), std::string::npos);
    EXPECT_EQ(e.sortie.find("Run numéro 2 du 1er cycle"), std::string::npos);
    EXPECT_EQ(e.sortie.find("Run numéro 2 du 2ème cycle"), std::string::npos);

    const nlohmann::json r = nlohmann::json::parse(std::ifstream(record));
    EXPECT_EQ(r["parameters"]["NBRPREMIERCYCLE"], 1);
    EXPECT_EQ(r["parameters"]["GROSSEOPTI_TSP_INITIALE"], true);
    // The first cycle keeps at most five of its runs' results, one per starting
    // solution and run; each second-cycle run gives one result per kept solution.
    const Execution defaut = lancer("--seed 2 --param GROSSEOPTI_TSP_INITIALE=true --json '" +
                                    (dossier_ / "d.json").string() + "' " + instance());
    ASSERT_EQ(defaut.statut, 0);
    const nlohmann::json d = nlohmann::json::parse(std::ifstream(dossier_ / "d.json"));
    // Number of starting solutions, the unit for the sizes below. With 2 of them, one first-cycle
    // run keeps min(5, 2) = 2 and the default three runs keep min(5, 6) = 5.
    const std::size_t depart = r["stages"][1]["costs"].size();
    ASSERT_EQ(d["stages"][1]["costs"].size(), depart);
    EXPECT_EQ(r["stages"][2]["costs"].size(), std::min<std::size_t>(5, depart));
    EXPECT_EQ(d["stages"][2]["costs"].size(), std::min<std::size_t>(5, 3 * depart));
    // Strict only while there are fewer than five starting solutions; from five on, both runs
    // would reach the cap.
    EXPECT_LT(r["stages"][2]["costs"].size(), d["stages"][2]["costs"].size());
    EXPECT_EQ(r["stages"][3]["costs"].size(), r["stages"][2]["costs"].size());
    // The factor 2 is the default NBRDEUXIEMECYCLE.
    EXPECT_EQ(d["stages"][3]["costs"].size(), 2 * d["stages"][2]["costs"].size());
    EXPECT_LT(r["stages"][2]["tries"].get<long long>(), d["stages"][2]["tries"].get<long long>());
}

TEST_F(ParametresExecution, NomsEtValeursRefuses) {
    // Covers an unknown name, a missing '=', values below and above the range, a non-number, a
    // word other than true or false, an empty name, and an option standing where the setting
    // belongs.
    for (const char* argument : {"FOO=1", "NBRPREMIERCYCLE", "NBRPREMIERCYCLE=0", "NBRPREMIERCYCLE=x",
                                 "NBRDEUXIEMECYCLE=21", "GROSSEOPTI_TSP_INITIALE=oui", "=3", "--stats"}) {
        Execution e = lancer(std::string("--param '") + argument + "' " + instance());
        EXPECT_EQ(e.statut, 2) << argument;
        EXPECT_EQ(e.sortie, "") << argument;
        // None of the arguments contains this name, so finding it means the refusal itself names
        // the parameters.
        EXPECT_NE(e.erreurs.find("NBRBRANCHESREGRESSIONRECURSIVE"), std::string::npos) << argument << e.erreurs;
    }
    // Each in range, together too large a tree.
    Execution e =
        lancer("--param PROFONDEURREGRESSIONRECURSIVE=10 --param NBRBRANCHESREGRESSIONRECURSIVE=10 " + instance());
    EXPECT_EQ(e.statut, 2);
    EXPECT_NE(e.erreurs.find("nœuds"), std::string::npos) << e.erreurs;
}

}  // namespace
