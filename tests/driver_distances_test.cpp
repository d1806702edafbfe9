// --distances round|exact|auto as a user runs it: the convention said after the
// parameters, the costs in the instance's units in the .sol file, the summary
// line and the record, the checker's verdict on what the run wrote, the
// refusals, and the convention in the keys of resumed and merged batches.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support.h"

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

class Distances : public test::DossierTemporaire {
protected:
    void SetUp() override {
        test::DossierTemporaire::SetUp();
        ::alarm(600);
    }
    void TearDown() override {
        ::alarm(0);
        test::DossierTemporaire::TearDown();
    }

    test::Execution lancer(const std::vector<std::string>& arguments, const std::string& binaire = VRP_BINARY) {
        std::string ligne = "'" + binaire + "'";
        for (const std::string& a : arguments) ligne += " '" + a + "'";
        return test::executerCommande(ligne, dossier_);
    }
    static std::string publique(const std::string& nom) { return (test::dossierCVRPLIB() / nom).string(); }

    // Short runs: one first-cycle run, a second cycle that only copies.
    const std::vector<std::string> courtes_ = {
        "--param", "NBRPREMIERCYCLE=1", "--param", "NBRDEUXIEMECYCLE=1", "--param", "NBRDERUNSREGRESSIONRECURSIVE=0"};
};

std::vector<json> lireEnregistrements(const fs::path& chemin) {
    std::vector<json> r;
    std::istringstream lignes(test::lireTout(chemin));
    for (std::string ligne; std::getline(lignes, ligne);)
        if (!ligne.empty()) r.push_back(json::parse(ligne));
    return r;
}

struct CasConvention {
    const char* nom;
    std::vector<std::string> option;  // --distances and its value, or nothing
    const char* instance;
    bool exacte;          // the run's convention: unrounded, in thousandths
    const char* ligne;    // the line after the parameters, or null for none
    const char* verifie;  // what the checker says of the .sol file's cost
};

const CasConvention casConventions[] = {
    {"exactCMT1",
     {"--distances", "exact"},
     "CMT1.vrp",
     true,
     "Distances : euclidiennes non arrondies, en millièmes (--distances exact) ; les coûts de ce rapport sont en "
     "millièmes de l'unité de l'instance\n",
     "sur les distances euclidiennes non arrondies"},
    {"autoCMT1",
     {"--distances", "auto"},
     "CMT1.vrp",
     true,
     "Distances : euclidiennes non arrondies, en millièmes (--distances auto, selon le meilleur coût connu)",
     "sur les distances euclidiennes non arrondies"},
    {"autoP16",
     {"--distances", "auto"},
     "P-n16-k8.vrp",
     false,
     "Distances : celles de l'instance, entières (--distances auto, selon le meilleur coût connu) ; les coûts de ce "
     "rapport sont dans l'unité de l'instance\n",
     "sur les distances entières de l'instance"},
    {"roundCMT1",
     {"--distances", "round"},
     "CMT1.vrp",
     false,
     "Distances : celles de l'instance, entières (--distances round)",
     "sur les distances entières de l'instance"},
    {"sansOptionCMT1", {}, "CMT1.vrp", false, nullptr, "sur les distances entières de l'instance"},
    // The limit on durations is kept on unrounded distances, within the checker's tolerance.
    {"exactCMT6",
     {"--distances", "exact"},
     "CMT6.vrp",
     true,
     "Durée des tournées (longueur et temps de service) : au plus 200 (DISTANCE), temps de service 10 par client, "
     "dans l'unité de l'instance\n",
     "sur les distances euclidiennes non arrondies"},
};

void PrintTo(const CasConvention& cas, std::ostream* sortie) { *sortie << cas.nom; }

class Convention : public Distances, public ::testing::WithParamInterface<CasConvention> {};

// The .sol file, the summary line, the record and the page give one cost, in
// the instance's units: an integer, or three decimals on unrounded distances;
// the checker accepts that file on that convention.
TEST_P(Convention, UnSeulCoutDansLUniteDeLInstancePartout) {
    const CasConvention& cas = GetParam();
    const fs::path sol = dossier_ / "s.sol", enregistrement = dossier_ / "r.json", page = dossier_ / "p.html";
    std::vector<std::string> arguments = {
        "--seed", "2", "--sol", sol.string(), "--json", enregistrement.string(), "--html", page.string()};
    arguments.insert(arguments.end(), courtes_.begin(), courtes_.end());
    arguments.insert(arguments.end(), cas.option.begin(), cas.option.end());
    arguments.push_back(publique(cas.instance));
    const test::Execution e = lancer(arguments);
    ASSERT_EQ(e.statut, 0) << e.erreurs;

    if (cas.ligne) EXPECT_NE(e.sortie.find(cas.ligne), std::string::npos) << e.sortie;
    else EXPECT_EQ(e.sortie.find("Distances :"), std::string::npos);
    const std::string texte = test::lireTout(sol);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(texte, m, std::regex("\nCost ([0-9.]+)\n$"))) << texte;
    const std::string cout = m[1];
    EXPECT_EQ(cout.find('.') != std::string::npos, cas.exacte) << cout;
    if (cas.exacte) {
        EXPECT_EQ(cout.size() - cout.find('.'), 4u) << cout;  // three decimals
    }
    EXPECT_NE(e.erreurs.find("coût " + cout + ", "), std::string::npos) << e.erreurs;
    // In thousandths, the page too: its title and its routes' total. (On the
    // file's own distances it gives an unrounded cost beside its own for CMT.)
    if (cas.exacte) {
        const std::string html = test::lireTout(page);
        const std::string nom(cas.instance, std::string(cas.instance).find('.'));
        EXPECT_NE(html.find("<title>" + nom + " — coût " + cout + "</title>"), std::string::npos);
        EXPECT_NE(html.find("<th class=\"n\">" + cout + "</th></tr></tfoot>"), std::string::npos);
    }

    const test::Execution verdict = test::executerCommande(
        std::string("'") + VRP_TOOLS_DIR + "/verifier' '" + publique(cas.instance) + "' '" + sol.string() + "'",
        dossier_);
    EXPECT_EQ(verdict.statut, 0) << verdict.sortie;
    EXPECT_NE(verdict.sortie.find(std::string("coût ") + cout + " " + cas.verifie), std::string::npos)
        << verdict.sortie;

    const json r = json::parse(test::lireTout(enregistrement));
    EXPECT_NEAR(r["best"]["cost"].get<double>(), std::stod(cout), 1e-9);
    // Each route's load and cost, in the same units: on unrounded distances
    // the route's own length to the thousandth, as the page gives it, not its
    // share of the solver's thousandths; their sum the cost within half a
    // thousandth a route.
    const json& couts = r["best"]["route_costs"];
    ASSERT_EQ(couts.size(), r["best"]["routes"].size());
    ASSERT_EQ(r["best"]["route_loads"].size(), couts.size());
    EXPECT_TRUE(r["best"]["feasible"].get<bool>());
    const std::string html = test::lireTout(page);
    double somme = 0;
    for (std::size_t k = 0; k < couts.size(); ++k) {
        somme += couts[k].get<double>();
        if (!cas.exacte) continue;
        char texteCout[32];
        std::snprintf(texteCout, sizeof texteCout, "%.3f", couts[k].get<double>());
        const std::size_t debut = html.find("<title>Route #" + std::to_string(k + 1) + " : ");
        ASSERT_NE(debut, std::string::npos) << k;
        const std::string titre = html.substr(debut, html.find("</title>", debut) - debut);
        EXPECT_NE(titre.find("charge " + std::to_string(r["best"]["route_loads"][k].get<int>()) + "/"),
                  std::string::npos)
            << titre;
        EXPECT_TRUE(titre.ends_with(std::string(", coût ") + texteCout)) << titre;
    }
    EXPECT_NEAR(somme, std::stod(cout), 0.0005 * couts.size() + 1e-9);
    if (cas.option.empty()) {
        EXPECT_FALSE(r.contains("distances"));  // the record of a plain run is the one it always was
    } else {
        EXPECT_EQ(r["distances"]["convention"], cas.exacte ? "exact" : "round");
        EXPECT_EQ(r["distances"]["scale"], cas.exacte ? 1000 : 1);
    }
    // The stages' costs in the same units: thousandths as decimals.
    bool decimales = false;
    for (const json& etape : r["stages"])
        for (const json& c : etape["costs"]) decimales = decimales || c.get<double>() != std::floor(c.get<double>());
    EXPECT_EQ(decimales, cas.exacte);
}

INSTANTIATE_TEST_SUITE_P(Cas, Convention, ::testing::ValuesIn(casConventions),
                         [](const auto& info) { return std::string(info.param.nom); });

TEST_F(Distances, RefusesAvecLeurRaison) {
    const struct {
        const char* nom;
        std::vector<std::string> arguments;
        int statut;
        const char* raison;
    } cas[] = {
        {"valeur inconnue",
         {"--distances", "exacte", publique("CMT1.vrp")},
         2,
         "--distances attend round, exact ou auto, pas 'exacte'"},
        {"avec --merge", {"--merge", "--distances", "exact", "x.jsonl"}, 2, "--merge refait le tableau"},
        {"matrice sans coordonnées",
         {"--distances", "exact", publique("E-n13-k4.vrp")},
         3,
         "--distances exact : les distances non arrondies sont euclidiennes, et ce fichier n'a pas EDGE_WEIGHT_TYPE "
         ": EUC_2D"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        const test::Execution e = lancer(c.arguments);
        EXPECT_EQ(e.statut, c.statut);
        EXPECT_NE(e.erreurs.find(c.raison), std::string::npos) << e.erreurs;
    }
}

// The convention is part of what makes two runs the same: a run on rounded
// distances is not taken for one on unrounded ones, by --resume or --merge,
// and auto is the convention it chooses.
TEST_F(Distances, LaConventionFaitPartieDeLaCleDeRepriseEtDeFusion) {
    const fs::path lignes = dossier_ / "r.jsonl";
    auto lot = [&](const std::string& distances, bool reprise) {
        std::vector<std::string> arguments = {"--seeds", "1-2", "--json-lines", lignes.string(), "--quiet"};
        arguments.insert(arguments.end(), courtes_.begin(), courtes_.end());
        if (!distances.empty()) arguments.insert(arguments.end(), {"--distances", distances});
        if (reprise) arguments.push_back("--resume");
        arguments.push_back(publique("CMT1.vrp"));
        return lancer(arguments).statut;
    };
    ASSERT_EQ(lot("", false), 0);
    ASSERT_EQ(lot("round", true), 0);
    EXPECT_EQ(lireEnregistrements(lignes).size(), 2u);  // a record without a convention is on rounded distances
    ASSERT_EQ(lot("exact", true), 0);
    EXPECT_EQ(lireEnregistrements(lignes).size(), 4u);
    ASSERT_EQ(lot("auto", true), 0);  // CMT1's best known cost has decimals: exact, done already
    const std::vector<json> r = lireEnregistrements(lignes);
    ASSERT_EQ(r.size(), 4u);
    EXPECT_FALSE(r[0].contains("distances"));
    EXPECT_EQ(r[2]["distances"]["convention"], "exact");

    // Merged: four runs, none seen twice, summed up apart by convention.
    const test::Execution fusion = lancer({"--merge", lignes.string()});
    ASSERT_EQ(fusion.statut, 0) << fusion.erreurs;
    EXPECT_EQ(fusion.erreurs.find("comptée"), std::string::npos) << fusion.erreurs;
    EXPECT_NE(fusion.erreurs.find("limites de temps ou distances : une ligne par jeu"), std::string::npos);
    EXPECT_TRUE(
        std::regex_search(fusion.sortie, std::regex("\nCMT1 \\([^)]*distances non arrondies\\) : 2 exécutions")))
        << fusion.sortie;
    EXPECT_TRUE(std::regex_search(fusion.sortie, std::regex("\nCMT1 \\([^)]*NBRPREMIERCYCLE=1\\) : 2 exécutions")))
        << fusion.sortie;
}

}  // namespace
