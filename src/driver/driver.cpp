#include "driver/driver.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <iomanip>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "driver/bilan.h"
#include "driver/console.h"
#include "driver/surveillance.h"
#include "model/execution.h"
#include "model/model.h"
#include "pipeline/pipeline.h"

namespace {

const char* const CHEMIN_INSTANCE = "instances/plus de 200 villes/VRP_DLP_18.txt";
constexpr int STATUT_USAGE = 2;
constexpr int STATUT_ECRITURE = 4;

const char* const USAGE =
    "Usage : vrp [--seed N] [--time-limit S] [--sol FICHIER] [--svg FICHIER] [--json FICHIER]\n"
    "            [--stats] [--progress] [--quiet] [INSTANCE]\n"
    "  INSTANCE      fichier d'instance (format natif ou CVRPLIB .vrp), - pour l'entrée standard ;\n"
    "                par défaut \"instances/plus de 200 villes/VRP_DLP_18.txt\"\n"
    "  --seed N      graine du générateur aléatoire (entier de 0 à 4294967295) ;\n"
    "                par défaut l'heure courante\n"
    "  --sol FICHIER écrit la meilleure solution au format CVRPLIB\n"
    "  --svg FICHIER dessine la meilleure solution (instance avec coordonnées)\n"
    "  --time-limit S  arrête la recherche après S secondes (réel > 0) et rend la\n"
    "                meilleure solution trouvée, rapport complet\n"
    "  --json FICHIER  écrit le compte rendu de l'exécution (JSON)\n"
    "  --stats       statistiques de l'exécution par étape, sur la sortie d'erreur\n"
    "  --progress    avancement sur la sortie d'erreur (d'office sur un terminal)\n"
    "  --quiet       rien sur la sortie d'erreur que les erreurs\n"
    "  --help        affiche cette aide\n";

struct Options {
    std::string chemin = CHEMIN_INSTANCE;
    bool graineDonnee = false;
    unsigned int graine = 0;
    std::string fichierSolution, fichierCarte, fichierJSON;
    std::optional<double> limiteSecondes;
    bool statistiques = false, avancement = false, silencieux = false;
};

bool lireSecondes(const std::string& texte, double& secondes) {
    if (texte.empty() || texte.find_first_not_of("0123456789.") != std::string::npos) return false;
    char* fin = nullptr;
    secondes = std::strtod(texte.c_str(), &fin);
    return *fin == '\0' && std::isfinite(secondes) && secondes > 0;
}

bool lireGraine(const std::string& texte, unsigned int& graine) {
    if (texte.empty() || texte.find_first_not_of("0123456789") != std::string::npos) return false;
    errno = 0;
    unsigned long long valeur = std::strtoull(texte.c_str(), nullptr, 10);
    if (errno != 0 || valeur > 0xFFFFFFFFull) return false;
    graine = static_cast<unsigned int>(valeur);
    return true;
}

// Returns -1 when the run goes on, otherwise the exit status.
int lireOptions(int argc, char** argv, Options& options) {
    bool cheminDonne = false;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::cout << USAGE;
            return 0;
        }
        if (argument == "--seed") {
            if (i + 1 >= argc || !lireGraine(argv[i + 1], options.graine)) {
                std::cerr << "vrp : --seed attend un entier de 0 à 4294967295\n" << USAGE;
                return STATUT_USAGE;
            }
            options.graineDonnee = true;
            ++i;
        } else if (argument == "--time-limit") {
            double secondes = 0;
            if (i + 1 >= argc || !lireSecondes(argv[i + 1], secondes)) {
                std::cerr << "vrp : --time-limit attend un nombre de secondes positif\n" << USAGE;
                return STATUT_USAGE;
            }
            options.limiteSecondes = secondes;
            ++i;
        } else if (argument == "--sol" || argument == "--svg" || argument == "--json") {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                std::cerr << "vrp : " << argument << " attend un nom de fichier\n" << USAGE;
                return STATUT_USAGE;
            }
            (argument == "--sol"   ? options.fichierSolution
             : argument == "--svg" ? options.fichierCarte
                                   : options.fichierJSON) = argv[++i];
        } else if (argument == "--stats") {
            options.statistiques = true;
        } else if (argument == "--progress") {
            options.avancement = true;
        } else if (argument == "--quiet") {
            options.silencieux = true;
        } else if (argument.size() > 1 && argument[0] == '-') {
            std::cerr << "vrp : option inconnue '" << argument << "'\n" << USAGE;
            return STATUT_USAGE;
        } else if (!cheminDonne) {
            options.chemin = argument;
            cheminDonne = true;
        } else {
            std::cerr << "vrp : un seul fichier d'instance est attendu\n" << USAGE;
            return STATUT_USAGE;
        }
    }
    return -1;
}

// Writes the files asked for; returns false after a message when one fails.
bool ecrireFichiersDemandes(const Options& options, const Instance& instance, const SolutionVRP& meilleure,
                            const CompteRendu& compteRendu) {
    bool reussi = true;
    if (!options.fichierJSON.empty() && !ecrireTexte(options.fichierJSON, enregistrement(compteRendu).dump(2) + "\n")) {
        std::cerr << "vrp : impossible d'écrire le compte rendu dans '" << options.fichierJSON << "'\n";
        reussi = false;
    }
    if (!options.fichierSolution.empty() && !ecrireSolutionCVRPLIB(options.fichierSolution, instance, meilleure)) {
        std::cerr << "vrp : impossible d'écrire la solution dans '" << options.fichierSolution << "'\n";
        reussi = false;
    }
    if (!options.fichierCarte.empty()) {
        if (instance.x.empty()) {
            std::cerr << "vrp : l'instance n'a pas de coordonnées, pas de carte '" << options.fichierCarte << "'\n";
            reussi = false;
        } else {
            std::string titre = (instance.nom.empty() ? options.chemin : instance.nom) + " — " + meilleure.nom;
            if (!ecrireCarteSVG(options.fichierCarte, instance, meilleure, titre)) {
                std::cerr << "vrp : impossible d'écrire la carte dans '" << options.fichierCarte << "'\n";
                reussi = false;
            }
        }
    }
    return reussi;
}

ModeAvancement modeAvancement(const Options& options) {
    if (options.silencieux) return ModeAvancement::aucun;
    if (::isatty(STDERR_FILENO)) return ModeAvancement::terminal;
    return options.avancement ? ModeAvancement::lignes : ModeAvancement::aucun;
}

}  // namespace

int lancerProgramme(int argc, char** argv) {
    Options options;
    if (int statut = lireOptions(argc, argv, options); statut >= 0) return statut;
    installerGestionSignaux();
    // The report is written out line by line, as it is printed.
    std::ios::sync_with_stdio(false);
    TamponLignes tamponSortie(STDOUT_FILENO);
    std::streambuf* tamponInitial = std::cout.rdbuf(&tamponSortie);

    std::time_t begin = std::time(nullptr);
    Surveillance surveillance;
    surveillance.debut = std::chrono::steady_clock::now();
    surveillance.limiteSecondes = options.limiteSecondes;
    surveillance.mode = modeAvancement(options);
    const unsigned int graine = options.graineDonnee ? options.graine : static_cast<unsigned int>(std::time(nullptr));
    commencerExecution(graine, std::cout);
    demarrerSurveillance(surveillance);
    afficherBanniere();

    Instance instance;
    creerInstance(instance);
    lireInstance(options.chemin, instance);

    const Parametres parametres;
    ContenantsExecution contenants;
    BilanEtapes bilan;
    executerEtapes(instance, parametres, contenants, [&bilan](Etape etape) { noterEtape(bilan, etape); });
    const RaisonArret raison = arreterSurveillance(surveillance);
    afficherRapportFinal(options.chemin, instance, parametres, contenants);
    noterCouts(bilan, contenants);

    const SolutionVRP& meilleure = contenants.contenantTableauSauvegardeSolutionsVRPtrouveesAvec2emeCycle.solutions[0];
    CompteRendu compteRendu{
        options.chemin,
        nomInstance(options.chemin, instance),
        instance.nbrNoeuds,
        instance.capacityVehicle,
        graine,
        !options.graineDonnee,
        parametres,
        bilan.etapes,
        meilleure.coutTotal,
        routesSolution(instance, meilleure),
        ameliorations,
        raison,
        options.limiteSecondes,
        std::chrono::duration<double>(std::chrono::steady_clock::now() - surveillance.debut).count()};
    bool fichiersEcrits = ecrireFichiersDemandes(options, instance, meilleure, compteRendu);
    libererContenants(contenants, parametres);
    libererInstance(instance);

    std::time_t end = std::time(nullptr);
    afficherDurees(begin, end);
    std::cout.flush();
    std::cout.rdbuf(tamponInitial);
    if (options.statistiques) afficherStatistiques(bilan, std::cerr);
    if (!options.silencieux) std::cerr << ligneResume(compteRendu) << "\n";
    if (!fichiersEcrits) return STATUT_ECRITURE;
    return statutArret(raison);
}
