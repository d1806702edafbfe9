#include "driver/driver.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <string>

#include "cycle1/cycle1.h"
#include "cycle2/cycle2.h"
#include "model/model.h"
#include "model/parametres.h"
#include "tsp/tsp.h"
#include "vrp/vrp.h"

namespace {

const char* const CHEMIN_INSTANCE = "instances/plus de 200 villes/VRP_DLP_18.txt";
constexpr int STATUT_USAGE = 2;

const char* const USAGE =
    "Usage : vrp [--seed N] [INSTANCE]\n"
    "  INSTANCE    fichier d'instance (format natif ou CVRPLIB .vrp) ;\n"
    "              par défaut \"instances/plus de 200 villes/VRP_DLP_18.txt\"\n"
    "  --seed N    graine du générateur aléatoire (entier de 0 à 4294967295) ;\n"
    "              par défaut l'heure courante\n"
    "  --help      affiche cette aide\n";

struct Options {
    std::string chemin = CHEMIN_INSTANCE;
    bool graineDonnee = false;
    unsigned int graine = 0;
};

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
        } else if (!argument.empty() && argument[0] == '-') {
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

void afficherBanniere() {
    std::cout << "\n\n\n****************** TSP, VRP et Recherche Opérationnelle ****************\n"
              << "      Exercice de cours : tournées de véhicules à capacité (CVRP)\n"
              << "------------------------------------------------------------------------\n"
              << "------------------------------------------------------------------------\n"
              << "\n\n\n";
}

void afficherParametres(const std::string& chemin, const Instance& instance) {
    std::cout << "\n\nProgramme exécuté sur l'instance '" << chemin << "' (" << instance.nbrNoeuds
              << ") avec les paramètres suivants :\n\n";
    std::cout << "         GROSSEOPTI_TSP_INITIALE = " << (GROSSEOPTI_TSP_INITIALE ? "true" : "false") << "\n"
              << "                 NBRPREMIERCYCLE = " << NBRPREMIERCYCLE << "\n"
              << "                NBRDEUXIEMECYCLE = " << NBRDEUXIEMECYCLE << "\n"
              << "NBRSOLUTIONSVRPPOURDEUXIEMECYCLE = " << NBRSOLUTIONSVRPPOURDEUXIEMECYCLE << "\n"
              << "    NBRDERUNSREGRESSIONRECURSIVE = " << NBRDERUNSREGRESSIONRECURSIVE << "\n"
              << "   PROFONDEURREGRESSIONRECURSIVE = " << PROFONDEURREGRESSIONRECURSIVE << "\n"
              << "  NBRBRANCHESREGRESSIONRECURSIVE = " << NBRBRANCHESREGRESSIONRECURSIVE << "\n";
    std::cout << "\n\n";
}

std::string texteDate(std::time_t instant) {
    const char* texte = std::ctime(&instant);
    return texte ? std::string(texte) : std::string("?\n");
}

void afficherDurees(std::time_t begin, std::time_t end) {
    std::string dateDebut = texteDate(begin);
    std::string dateFin = texteDate(end);
    std::cout << "Compilation effectuée le " << __DATE__ << " à " << __TIME__ << "\n";
    std::cout << "Exécution lancée le " << dateDebut;
    std::cout << "Exécution achevée le " << dateFin;
    unsigned int T = static_cast<unsigned int>(std::difftime(end, begin));
    unsigned int jours = T / 86400, reste = T % 86400;
    unsigned int heures = reste / 3600;
    reste %= 3600;
    unsigned int minutes = reste / 60, secondes = reste % 60;
    std::cout << "\nLe programme a donc été exécuté en " << T << " secondes : " << jours << " jours, " << heures
              << " heures, " << minutes << " minutes et " << secondes << " secondes\n";
}

}  // namespace

int lancerProgramme(int argc, char** argv) {
    Options options;
    if (int statut = lireOptions(argc, argv, options); statut >= 0) return statut;
    std::ios::sync_with_stdio(false);

    std::time_t begin = std::time(nullptr);
    initialiserGenerateur(options.graineDonnee ? options.graine : static_cast<unsigned int>(std::time(nullptr)));
    afficherBanniere();

    Instance instance;
    creerInstance(instance);
    lireInstance(options.chemin, instance);

    ContenantSolutionsTSP contenantTableauMeilleuresSolutionsTSPpourSPLIT;
    creerContenantTSP(contenantTableauMeilleuresSolutionsTSPpourSPLIT, 12);
    ContenantSolutionsVRP contenantTableauSolutionsVRPpour1erCycle;
    creerContenantVRP(contenantTableauSolutionsVRPpour1erCycle, 13);

    std::cout << "\nRun production de tours géants pour SPLIT\n";
    produireToursGeants(contenantTableauMeilleuresSolutionsTSPpourSPLIT, instance,
                        GROSSEOPTI_TSP_INITIALE ? rechercheLocaleDeplacementTSP : nullptr);

    std::cout << "\nRun production de VRP pour 1er cycle d'optimisation (grâce à SPLIT et une construction "
                 "directe de solution VRP)\n\n";
    produireSolutionsVRP(contenantTableauMeilleuresSolutionsTSPpourSPLIT, contenantTableauSolutionsVRPpour1erCycle,
                         instance);

    ContenantSolutionsVRP contenantTableauSauvegardeMeilleuresSolutionsVRPpour2emeCycle;
    executerPremierCycle(instance, contenantTableauSolutionsVRPpour1erCycle,
                         contenantTableauSauvegardeMeilleuresSolutionsVRPpour2emeCycle);

    ContenantSolutionsVRP contenantTableauSauvegardeSolutionsVRPtrouveesAvec2emeCycle;
    executerDeuxiemeCycle(instance, contenantTableauSauvegardeMeilleuresSolutionsVRPpour2emeCycle,
                          contenantTableauSauvegardeSolutionsVRPtrouveesAvec2emeCycle);

    afficherParametres(options.chemin, instance);

    trierContenantTSP(contenantTableauMeilleuresSolutionsTSPpourSPLIT);
    afficherContenantTSP(contenantTableauMeilleuresSolutionsTSPpourSPLIT);
    trierContenantVRP(contenantTableauSolutionsVRPpour1erCycle);
    afficherContenantVRP(contenantTableauSolutionsVRPpour1erCycle);
    trierContenantVRP(contenantTableauSauvegardeMeilleuresSolutionsVRPpour2emeCycle);
    afficherContenantVRP(contenantTableauSauvegardeMeilleuresSolutionsVRPpour2emeCycle);
    trierContenantVRP(contenantTableauSauvegardeSolutionsVRPtrouveesAvec2emeCycle);
    afficherContenantVRP(contenantTableauSauvegardeSolutionsVRPtrouveesAvec2emeCycle);

    const SolutionVRP& meilleure = contenantTableauSauvegardeSolutionsVRPtrouveesAvec2emeCycle.solutions[0];
    std::cout << "\n\nVoici le détail de la meilleure solution VRP trouvée avec ses solutions TSP (tournées) "
                 "successives :\n\n";
    afficherSolutionVRP(meilleure);
    std::cout << "\n";
    afficherDetailVRP(meilleure);

    libererContenantTSP(contenantTableauMeilleuresSolutionsTSPpourSPLIT, 12);
    libererContenantVRP(contenantTableauSolutionsVRPpour1erCycle, 13);
    libererContenantVRP(contenantTableauSauvegardeMeilleuresSolutionsVRPpour2emeCycle,
                        static_cast<int>(contenantTableauSauvegardeMeilleuresSolutionsVRPpour2emeCycle.solutions.size()));
    libererContenantVRP(contenantTableauSauvegardeSolutionsVRPtrouveesAvec2emeCycle,
                        NBRDEUXIEMECYCLE * NBRSOLUTIONSVRPPOURDEUXIEMECYCLE);
    libererInstance(instance);

    std::time_t end = std::time(nullptr);
    afficherDurees(begin, end);
    std::cout.flush();
    return 0;
}
