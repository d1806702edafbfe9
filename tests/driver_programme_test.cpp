// The solver as a user runs it: the binary on small instances, its report,
// its exit statuses and the files it writes on request.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support.h"
#include "tsp/tsp.h"

namespace fs = std::filesystem;

namespace {

using test::Execution;

class Programme : public test::DossierTemporaire {
protected:
    // Runs a command line of quoted words; standard output and error are kept apart.
    Execution lancer(const std::string& commande, const std::string& binaire = VRP_BINARY) {
        return test::executerCommande("'" + binaire + "' " + commande, dossier_);
    }

    // A small instance in the native format: customers on a line at 10, 20, ...
    // from the depot, symmetric distances, quantities 1..4 repeating.
    fs::path petiteInstance(int n, int capacite) {
        std::ostringstream texte;
        texte << n << " " << capacite << " 0\n";
        for (int i = 0; i <= n; ++i) {
            for (int j = 0; j <= n; ++j) texte << std::abs(i - j) * 10 + (i != j ? (i * j) % 3 : 0) << " ";
            texte << "\n";
        }
        for (int v = 1; v <= n; ++v) texte << v << " " << 1 + (v - 1) % 4 << "\n";
        fs::path chemin = dossier_ / "petite.txt";
        std::ofstream(chemin) << texte.str();
        return chemin;
    }
};

TEST_F(Programme, RapportCompletDansLOrdre) {
    fs::path instance = petiteInstance(9, 10);
    Execution e = lancer("--seed 3 '" + instance.string() + "'");
    ASSERT_EQ(e.statut, 0) << e.erreurs;
    const std::vector<std::string> jalons = {
        "\n\n\n****************** TSP, VRP et Recherche Opérationnelle ****************\n",
        "------------------------------------------------------------------------\n"
        "------------------------------------------------------------------------\n\n\n\n",
        "Fichier " + instance.string() + " ouvert\n",
        "\nRun production de tours géants pour SPLIT\n",
        "\nRun production de VRP pour 1er cycle d'optimisation (grâce à SPLIT et une construction directe de "
        "solution VRP)\n\n",
        "Entrée dans la boucle qui lance NBRPREMIERCYCLE = 3 fois le 1er cycle d'optimisation",
        "\tRun numéro 3 du 1er cycle d'optimisation, plus que 0\n",
        "\n\nRun numéro 1 du 2ème cycle d'optimisation, plus que 1\n",
        "\n\nRun numéro 2 du 2ème cycle d'optimisation, plus que 0\n",
        "\n\nProgramme exécuté sur l'instance '" + instance.string() +
            "' (9) avec les paramètres suivants :\n\n"
            "         GROSSEOPTI_TSP_INITIALE = false\n"
            "                 NBRPREMIERCYCLE = 3\n"
            "                NBRDEUXIEMECYCLE = 2\n"
            "NBRSOLUTIONSVRPPOURDEUXIEMECYCLE = 5\n"
            "    NBRDERUNSREGRESSIONRECURSIVE = 5\n"
            "   PROFONDEURREGRESSIONRECURSIVE = 3\n"
            "  NBRBRANCHESREGRESSIONRECURSIVE = 4\n\n\n",
        "Voici contenantTableauSolutionsTSPpourSPLIT : \n",
        "Voici contenantTableauSolutionsVRPpour1erCycle : \n",
        "Voici contenantTableauSauvegardeMeilleuresSolutionsVRPpour2emeCycle : \n",
        "Voici contenantTableauSauvegardeSolutionsVRPtrouveesAvecTousLes2emeCycle : \n",
        "\n\nVoici le détail de la meilleure solution VRP trouvée avec ses solutions TSP (tournées) successives "
        ":\n\n",
        "Tournée d'indice 0 --> Nombre de sommets = ",
        "Compilation effectuée le ",
        "Exécution lancée le ",
        "Exécution achevée le ",
        "\nLe programme a donc été exécuté en ",
    };
    std::size_t position = 0;
    for (const std::string& jalon : jalons) {
        std::size_t trouve = e.sortie.find(jalon, position);
        ASSERT_NE(trouve, std::string::npos) << "absent ou hors d'ordre : " << jalon;
        position = trouve + jalon.size();
    }
    EXPECT_TRUE(std::regex_search(e.sortie, std::regex("Compilation effectuée le [A-Z][a-z]{2} [ 0-9]\\d \\d{4} à "
                                                       "\\d\\d:\\d\\d:\\d\\d\n")));
    EXPECT_TRUE(std::regex_search(
        e.sortie, std::regex("Exécution lancée le [A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\\d \\d\\d:\\d\\d:\\d\\d \\d{4}\n"
                             "Exécution achevée le ")));
    EXPECT_TRUE(std::regex_search(e.sortie, std::regex("\nLe programme a donc été exécuté en (\\d+) secondes : 0 "
                                                       "jours, 0 heures, 0 minutes et \\d+ secondes\n$")));
    // Standard error holds the summary line alone.
    EXPECT_TRUE(std::regex_match(
        e.erreurs, std::regex("petite : 9 clients, coût \\d+, \\d+ tournées, [0-9.]+ s, graine 3, version [0-9.]+\n")))
        << e.erreurs;
}

TEST_F(Programme, MemeGraineMemeTexte) {
    fs::path instance = petiteInstance(12, 9);
    Execution a = lancer("--seed 11 '" + instance.string() + "'");
    Execution b = lancer("--seed 11 '" + instance.string() + "'");
    ASSERT_EQ(a.statut, 0);
    ASSERT_EQ(b.statut, 0);
    EXPECT_EQ(test::sansHeures(a.sortie), test::sansHeures(b.sortie));
    Execution c = lancer("--seed 12 '" + instance.string() + "'");
    EXPECT_EQ(c.statut, 0);
}

TEST_F(Programme, MeilleureSolutionRealisableEtPasPireQueLePremierCycle) {
    fs::path instance = petiteInstance(14, 12);
    fs::path sol = dossier_ / "meilleure.sol";
    Execution e = lancer("--seed 5 --sol '" + sol.string() + "' '" + instance.string() + "'");
    ASSERT_EQ(e.statut, 0) << e.erreurs;
    Execution verif = lancer("'" + instance.string() + "' '" + sol.string() + "'", VRP_TOOLS_DIR "/verifier");
    EXPECT_EQ(verif.statut, 0) << verif.sortie;

    // The first line after each title is the container's cheapest solution.
    auto premierCout = [&e](const std::string& titre) {
        std::size_t debut = e.sortie.find("Voici " + titre + " : \n");
        EXPECT_NE(debut, std::string::npos);
        std::smatch m;
        std::string suite = e.sortie.substr(debut);
        EXPECT_TRUE(std::regex_search(suite, m, std::regex(" : +(-?\\d+); nbr tournées")));
        return std::stoi(m[1]);
    };
    int premierCycle = premierCout("contenantTableauSauvegardeMeilleuresSolutionsVRPpour2emeCycle");
    int deuxiemeCycle = premierCout("contenantTableauSauvegardeSolutionsVRPtrouveesAvecTousLes2emeCycle");
    EXPECT_LE(deuxiemeCycle, premierCycle);
    EXPECT_NE(test::lireTout(sol).find("Cost " + std::to_string(deuxiemeCycle) + "\n"), std::string::npos);
}

TEST_F(Programme, ArgumentsRefuses) {
    const std::vector<std::string> mauvais = {
        "--inconnue",          "--seed", "--seed abc", "--seed -1", "--seed 4294967296",
        "a.txt b.txt --stats", "--sol",  "--svg ''"};
    for (const std::string& arguments : mauvais) {
        Execution e = lancer(arguments);
        EXPECT_EQ(e.statut, 2) << arguments;
        EXPECT_TRUE(e.sortie.empty()) << arguments;
        EXPECT_TRUE(test::refusCourt(e.erreurs)) << arguments << e.erreurs;
    }
    Execution aide = lancer("--help");
    EXPECT_EQ(aide.statut, 0);
    EXPECT_NE(aide.sortie.find("Usage : vrp"), std::string::npos);
}

// The habits of other solvers' users: "INSTANCE SOLUTION" as the positional
// words, "--opt=value", --version; a refusal in two lines.
TEST_F(Programme, HabitudesDesAutresSolveurs) {
    const fs::path instance = petiteInstance(8, 10);
    const std::string i = "'" + instance.string() + "'";
    struct Cas {
        std::string arguments;
        int statut;
        std::string sortie, erreurs;  // a regular expression each for the whole text
    };
    const std::string renvoi = "\nvrp --help donne l'usage complet\\.\n";
    const Cas cas[] = {
        {i + " out.sol", 2, "",
         "vrp : 'out\\.sol' est un fichier de solution, pas une instance : vouliez-vous dire --sol out\\.sol \\?" +
             renvoi},
        {"--version", 0, "vrp [0-9]+\\.[0-9]+\\.[0-9]+\nconstruction : [A-Za-z]+( [A-Z_]+)*\ncompilateur : .+\n", ""},
        {"--stats=1 " + i, 2, "", "vrp : --stats ne prend pas de valeur \\(dans '--stats=1'\\)" + renvoi},
        {"--seed= " + i, 2, "", "vrp : la valeur de --seed manque après '=' \\(dans '--seed='\\)" + renvoi},
        {"--sol=--stats " + i, 2, "", "vrp : --sol attend un nom de fichier, pas l'option '--stats'" + renvoi},
        {"--inconnue " + i, 2, "", "vrp : option inconnue '--inconnue'" + renvoi},
        {"--seed=x " + i, 2, "", "vrp : --seed attend un entier de 0 à 4294967295, pas 'x'" + renvoi},
    };
    for (const Cas& c : cas) {
        const Execution e = lancer(c.arguments);
        EXPECT_EQ(e.statut, c.statut) << c.arguments;
        EXPECT_TRUE(std::regex_match(e.sortie, std::regex(c.sortie))) << c.arguments << "\n" << e.sortie;
        EXPECT_TRUE(std::regex_match(e.erreurs, std::regex(c.erreurs))) << c.arguments << "\n" << e.erreurs;
    }
    // Every option with a value reads it after '=' as after a space: the same run, the same files.
    const fs::path a = dossier_ / "a", b = dossier_ / "b";
    const Execution egal = lancer("--seed=3 --param=NBRPREMIERCYCLE=1 --sol='" + a.string() + ".sol' --json='" +
                                  a.string() + ".json' --time-limit=100 " + i);
    const Execution espace = lancer("--seed 3 --param NBRPREMIERCYCLE=1 --sol '" + b.string() + ".sol' --json '" +
                                    b.string() + ".json' --time-limit 100 " + i);
    ASSERT_EQ(egal.statut, 0) << egal.erreurs;
    ASSERT_EQ(espace.statut, 0) << espace.erreurs;
    EXPECT_EQ(test::sansHeures(egal.sortie), test::sansHeures(espace.sortie));
    EXPECT_EQ(test::lireTout(a.string() + ".sol"), test::lireTout(b.string() + ".sol"));
    // One version in --version, the record and the summary line.
    const std::string premiere = lancer("--version").sortie;
    const std::string version = premiere.substr(4, premiere.find('\n') - 4);
    const nlohmann::json r = nlohmann::json::parse(test::lireTout(a.string() + ".json"));
    EXPECT_EQ(r["version"], version);
    EXPECT_EQ(r["parameters"]["NBRPREMIERCYCLE"], 1);
    EXPECT_NE(egal.erreurs.find(", version " + version + "\n"), std::string::npos) << egal.erreurs;
}

// A file that cannot be opened: the report's message, and nothing after it.
// Without an instance on the command line, standard error then says where the
// default one is looked for and that a path can be given.
TEST_F(Programme, FichierAbsentSeulementLeMessage) {
    const fs::path absent = dossier_ / "absent.txt";
    struct Cas {
        std::string commande, chemin;
        bool aide;  // the help on standard error
    } cas[] = {{"cd '" + dossier_.string() + "' && '" VRP_BINARY "' '" + absent.string() + "'", absent.string(), false},
               {"cd '" + dossier_.string() + "' && '" VRP_BINARY "' --seed 1",
                "instances/plus de 200 villes/VRP_DLP_18.txt", true}};
    for (const Cas& c : cas) {
        Execution e = test::executerCommande(c.commande, dossier_);
        EXPECT_EQ(e.statut, 255) << c.commande;
        // The banner comes first, as in every run; nothing follows the message.
        std::string message = "Echec de l'ouverture du fichier" + c.chemin + "\n";
        ASSERT_GE(e.sortie.size(), message.size());
        EXPECT_EQ(e.sortie.substr(e.sortie.size() - message.size()), message);
        EXPECT_EQ(e.sortie.find("Run production"), std::string::npos);
        if (!c.aide) {
            EXPECT_EQ(e.erreurs, "") << c.commande;
            continue;
        }
        EXPECT_NE(e.erreurs.find("'" + c.chemin + "' est introuvable depuis le dossier courant '" +
                                 fs::canonical(dossier_).string() + "'"),
                  std::string::npos)
            << e.erreurs;
        EXPECT_NE(e.erreurs.find("donnez le chemin d'une instance"), std::string::npos) << e.erreurs;
    }
}

TEST_F(Programme, FichierDeSortieImpossibleRapportComplet) {
    fs::path instance = petiteInstance(8, 10);
    Execution e =
        lancer("--seed 2 --sol '" + (dossier_ / "absent" / "x.sol").string() + "' '" + instance.string() + "'");
    EXPECT_EQ(e.statut, 4);
    EXPECT_NE(e.erreurs.find("impossible d'écrire la solution"), std::string::npos);
    EXPECT_NE(e.sortie.find("\nLe programme a donc été exécuté en "), std::string::npos);
    // A map that cannot be drawn is refused once the instance is read, before any stage.
    Execution carte = lancer("--seed 2 --svg '" + (dossier_ / "c.svg").string() + "' '" + instance.string() + "'");
    EXPECT_EQ(carte.statut, 3) << "une instance native n'a pas de coordonnées";
    EXPECT_NE(carte.erreurs.find("pas de coordonnées"), std::string::npos);
    EXPECT_EQ(carte.sortie.find("Run production"), std::string::npos);
}

TEST_F(Programme, StatistiquesSurLaSortieDErreurSeulement) {
    fs::path instance = petiteInstance(8, 10);
    Execution sans = lancer("--seed 4 '" + instance.string() + "'");
    Execution avec = lancer("--seed 4 --stats '" + instance.string() + "'");
    ASSERT_EQ(avec.statut, 0);
    EXPECT_EQ(test::sansHeures(sans.sortie), test::sansHeures(avec.sortie));
    for (const char* etape : {"tours géants", "production VRP", "1er cycle", "2ème cycle", "total"})
        EXPECT_NE(avec.erreurs.find(std::string("\n") + etape + "\t"), std::string::npos) << etape;
    // The path of the search: the widest this processor has, as in this process.
    EXPECT_NE(avec.erreurs.find(std::string("\nchemin : ") + nomChemin(cheminRecherche()) + "\n"), std::string::npos)
        << avec.erreurs;
}

// The public benchmark instances through the whole program: the written
// solution passes the checker and the route map has one path per route.
TEST_F(Programme, InstanceCVRPLIBSolutionEtCarte) {
    fs::path vrp = test::dossierCVRPLIB() / "P-n16-k8.vrp";
    ASSERT_TRUE(fs::exists(vrp)) << "instance CVRPLIB absente : " << vrp;
    fs::path sol = dossier_ / "p16.sol", svg = dossier_ / "p16.svg";
    Execution e = lancer("--seed 1 --sol '" + sol.string() + "' --svg '" + svg.string() + "' '" + vrp.string() + "'");
    ASSERT_EQ(e.statut, 0) << e.erreurs;
    Execution verif = lancer("'" + vrp.string() + "' '" + sol.string() + "'", VRP_TOOLS_DIR "/verifier");
    EXPECT_EQ(verif.statut, 0) << verif.sortie;

    std::string carte = test::lireTout(svg);
    std::string texteSol = test::lireTout(sol);
    std::size_t routes = 0;
    for (std::size_t p = texteSol.find("Route #"); p != std::string::npos; p = texteSol.find("Route #", p + 1))
        ++routes;
    std::size_t chemins = 0;
    for (std::size_t p = carte.find("<path class=\"tournee\""); p != std::string::npos;
         p = carte.find("<path class=\"tournee\"", p + 1))
        ++chemins;
    EXPECT_GT(routes, 0u);
    EXPECT_EQ(chemins, routes);
    EXPECT_EQ(carte.rfind("<?xml", 0), 0u);
    EXPECT_NE(carte.find("</svg>\n"), std::string::npos);
    // Well formed enough for a browser: every opened path and circle is closed.
    auto compter = [&carte](const std::string& motif) {
        std::size_t n = 0;
        for (std::size_t p = carte.find(motif); p != std::string::npos; p = carte.find(motif, p + 1)) ++n;
        return n;
    };
    EXPECT_EQ(compter("<path"), compter("</path>"));
    EXPECT_EQ(compter("<circle"), compter("</circle>"));
    EXPECT_EQ(compter("<circle"), 15u);
}

// ---- The plain kernels ------------------------------------------------------------

// The rows of the --stats table without what depends on the speed of the run:
// the seconds column, and the lines that are not rows (nanoseconds per try,
// the summary line with the run's time).
std::string comptesDesStatistiques(const std::string& erreurs) {
    std::istringstream lignes(erreurs);
    std::string ligne, resultat;
    while (std::getline(lignes, ligne)) {
        const std::size_t premier = ligne.find('\t');
        if (premier == std::string::npos) continue;
        const std::size_t second = ligne.find('\t', premier + 1);
        if (second != std::string::npos) ligne.erase(premier, second - premier);
        resultat += ligne + "\n";
    }
    return resultat;
}

struct CasNoyaux {
    const char* nom;
    const char* generateur;  // arguments of the generator
    int graine;              // of the solver
};

const CasNoyaux casNoyaux[] = {
    {"petite", "--graine 7 --clients 12", 3},
    {"asymetrique60", "--graine 60 --clients 60 --asymetrie 40 --par-tournee 4", 2},
    // The duration limit binds: 4 tours where the capacity alone gives 3.
    {"dureeLimitee", "--graine 9 --clients 18 --format vrp --par-tournee 9 --duree-max 1600 --service 30", 4},
};

void PrintTo(const CasNoyaux& cas, std::ostream* sortie) {
    *sortie << cas.nom << " (generateur " << cas.generateur << ", graine " << cas.graine << ")";
}

class NoyauxSimples : public Programme, public ::testing::WithParamInterface<CasNoyaux> {};

// The plain kernels under the sanitizers take minutes over the solver's own
// second cycle: there one smaller second cycle goes through the same code.
#ifdef VRP_SANITIZE
const std::string PARAMETRESCOMPARAISON =
    " --param NBRDEUXIEMECYCLE=1 --param NBRDERUNSREGRESSIONRECURSIVE=1 --param PROFONDEURREGRESSIONRECURSIVE=2";
#else
const std::string PARAMETRESCOMPARAISON;
#endif

// vrp-simple, the solver with the plain kernels, prints the text of vrp for the
// same seed, the times aside, and its --stats table gives the same draws, tries
// and acceptances at every stage.
TEST_P(NoyauxSimples, MemeTexteEtMemesComptesQueLesNoyauxRapides) {
    const CasNoyaux& cas = GetParam();
    const fs::path instance = dossier_ / "instance.txt";
    ASSERT_EQ(lancer(std::string(cas.generateur) + " --sortie '" + instance.string() + "'", VRP_TOOLS_DIR "/generateur")
                  .statut,
              0);
    const std::string arguments =
        "--seed " + std::to_string(cas.graine) + PARAMETRESCOMPARAISON + " --stats '" + instance.string() + "'";
    const Execution rapide = lancer(arguments);
    const Execution simple = lancer(arguments, VRP_SIMPLE_BINARY);
    ASSERT_EQ(rapide.statut, 0) << rapide.erreurs;
    ASSERT_EQ(simple.statut, 0) << simple.erreurs;
    EXPECT_EQ(test::sansHeures(simple.sortie), test::sansHeures(rapide.sortie));
    const std::string comptes = comptesDesStatistiques(rapide.erreurs);
    EXPECT_EQ(comptesDesStatistiques(simple.erreurs), comptes);
    // Not an empty table: the total counts tried permutations.
    std::smatch total;
    ASSERT_TRUE(std::regex_search(comptes, total, std::regex("\ntotal\t(\\d+)\t(\\d+)/")));
    EXPECT_GT(std::stoull(total[2]), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cas, NoyauxSimples, ::testing::ValuesIn(casNoyaux),
                         [](const auto& info) { return std::string(info.param.nom); });

}  // namespace
