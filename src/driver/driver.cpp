#include "driver/driver.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <iomanip>
#include <iostream>
#include <string>
#include <vector>

#include "model/execution.h"
#include "model/model.h"
#include "model/statistiques.h"
#include "pipeline/pipeline.h"

namespace {

const char* const CHEMIN_INSTANCE = "instances/plus de 200 villes/VRP_DLP_18.txt";
constexpr int STATUT_USAGE = 2;
constexpr int STATUT_ECRITURE = 4;

const char* const USAGE =
    "Usage : vrp [--seed N] [--sol FICHIER] [--svg FICHIER] [--stats] [INSTANCE]\n"
    "  INSTANCE      fichier d'instance (format natif ou CVRPLIB .vrp) ;\n"
    "                par défaut \"instances/plus de 200 villes/VRP_DLP_18.txt\"\n"
    "  --seed N      graine du générateur aléatoire (entier de 0 à 4294967295) ;\n"
    "                par défaut l'heure courante\n"
    "  --sol FICHIER écrit la meilleure solution au format CVRPLIB\n"
    "  --svg FICHIER dessine la meilleure solution (instance avec coordonnées)\n"
    "  --stats       statistiques de l'exécution par étape, sur la sortie d'erreur\n"
    "  --help        affiche cette aide\n";

struct Options {
    std::string chemin = CHEMIN_INSTANCE;
    bool graineDonnee = false;
    unsigned int graine = 0;
    std::string fichierSolution, fichierCarte;
    bool statistiques = false;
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
        } else if (argument == "--sol" || argument == "--svg") {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                std::cerr << "vrp : " << argument << " attend un nom de fichier\n" << USAGE;
                return STATUT_USAGE;
            }
            (argument == "--sol" ? options.fichierSolution : options.fichierCarte) = argv[++i];
        } else if (argument == "--stats") {
            options.statistiques = true;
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

// What one stage of the run cost, for --stats.
struct BilanEtape {
    std::string nom;
    double secondes = 0;
    std::uint64_t tirages = 0;
    Statistiques travail;
};

class Chronometre {
public:
    void etape(Etape etape) {
        auto maintenant = std::chrono::steady_clock::now();
        if (!bilans_.empty()) {
            BilanEtape& bilan = bilans_.back();
            bilan.secondes = std::chrono::duration<double>(maintenant - debut_).count();
            bilan.tirages = nbrTirages() - tirages_;
            bilan.travail = combiner(statistiques, travail_, -1);
        }
        if (etape != Etape::fin) bilans_.emplace_back().nom = nomEtape(etape);
        debut_ = maintenant;
        tirages_ = nbrTirages();
        travail_ = statistiques;
    }
    void afficher(std::ostream& sortie) const;

private:
    std::vector<BilanEtape> bilans_;
    std::chrono::steady_clock::time_point debut_;
    std::uint64_t tirages_ = 0;
    Statistiques travail_;
};

void Chronometre::afficher(std::ostream& sortie) const {
    sortie << "étape\tsecondes\ttirages\tpermutations\tinversions\téchanges\tdéplacements\trégressions"
              "\toptimisations\n";
    BilanEtape total;
    total.nom = "total";
    auto ligne = [&sortie](const BilanEtape& b) {
        const Statistiques& t = b.travail;
        sortie << b.nom << "\t" << std::fixed << std::setprecision(3) << b.secondes << "\t" << b.tirages << "\t"
               << t.permutationsEssayees << "/" << t.permutationsAcceptees << "\t" << t.inversionsEssayees << "/"
               << t.inversionsAcceptees << "\t" << t.echangesEssayes << "/" << t.echangesAcceptes << "\t"
               << t.deplacementsEssayes << "/" << t.deplacementsAcceptes << "\t" << t.regressions << "\t"
               << t.optimisationsCompletes << "\n";
    };
    for (const BilanEtape& b : bilans_) {
        ligne(b);
        total.secondes += b.secondes;
        total.tirages += b.tirages;
        total.travail = combiner(total.travail, b.travail, 1);
    }
    ligne(total);
    std::uint64_t essais = essaisTotaux(total.travail);
    if (essais > 0)
        sortie << "nanosecondes par essai : " << std::setprecision(2) << total.secondes * 1e9 / essais << "\n";
    sortie << "(essayés/acceptés ; les échanges et déplacements comptent les essais passés au test de capacité)\n";
}

// Writes the files asked for; returns false after a message when one fails.
bool ecrireFichiersDemandes(const Options& options, const Instance& instance, const SolutionVRP& meilleure) {
    bool reussi = true;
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

}  // namespace

int lancerProgramme(int argc, char** argv) {
    Options options;
    if (int statut = lireOptions(argc, argv, options); statut >= 0) return statut;
    std::ios::sync_with_stdio(false);

    std::time_t begin = std::time(nullptr);
    commencerExecution(options.graineDonnee ? options.graine : static_cast<unsigned int>(std::time(nullptr)),
                       std::cout);
    afficherBanniere();

    Instance instance;
    creerInstance(instance);
    lireInstance(options.chemin, instance);

    const Parametres parametres;
    ContenantsExecution contenants;
    Chronometre chronometre;
    executerEtapes(instance, parametres, contenants, [&chronometre](Etape etape) { chronometre.etape(etape); });
    afficherRapportFinal(options.chemin, instance, parametres, contenants);
    bool fichiersEcrits = ecrireFichiersDemandes(
        options, instance, contenants.contenantTableauSauvegardeSolutionsVRPtrouveesAvec2emeCycle.solutions[0]);
    libererContenants(contenants, parametres);
    libererInstance(instance);

    std::time_t end = std::time(nullptr);
    afficherDurees(begin, end);
    std::cout.flush();
    if (options.statistiques) chronometre.afficher(std::cerr);
    return fichiersEcrits ? 0 : STATUT_ECRITURE;
}
