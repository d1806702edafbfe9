#include "driver/options.h"

#include "driver/driver.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iostream>

namespace {

const char* const USAGE =
    "Usage : vrp [--seed N] [--time-limit S] [--sol FICHIER] [--svg FICHIER] [--json FICHIER]\n"
    "            [--param NOM=VALEUR]... [--stats] [--progress] [--quiet] [INSTANCE]\n"
    "  INSTANCE        fichier d'instance, - pour l'entrée standard ;\n"
    "                  par défaut \"instances/plus de 200 villes/VRP_DLP_18.txt\"\n"
    "  --seed N        graine du générateur aléatoire (entier de 0 à 4294967295) ;\n"
    "                  par défaut l'heure courante\n"
    "  --time-limit S  arrête la recherche après S secondes (réel > 0) et rend la\n"
    "                  meilleure solution trouvée, rapport complet\n"
    "  --sol FICHIER   écrit la meilleure solution au format CVRPLIB\n"
    "  --svg FICHIER   dessine la meilleure solution (instance avec coordonnées)\n"
    "  --json FICHIER  écrit le compte rendu de l'exécution (JSON)\n"
    "  --param NOM=VALEUR  fixe un des sept paramètres du résumé (répétable), par exemple\n"
    "                  --param NBRPREMIERCYCLE=1 ; les noms et leurs plages sont dans README.md\n"
    "  --stats         statistiques de l'exécution par étape, sur la sortie d'erreur\n"
    "  --progress      avancement sur la sortie d'erreur (d'office sur un terminal)\n"
    "  --quiet         rien sur la sortie d'erreur que les erreurs\n"
    "  -h, --help      affiche cette aide\n"
    "Les durées d'exécution mesurées selon la taille sont dans README.md (« Run times »).\n"
    "Chaque option à valeur est donnée une fois au plus, suivie de sa valeur. Un fichier de\n"
    "sortie n'est ni l'instance, ni un autre fichier de sortie, ni celui de la sortie standard ;\n"
    "il n'est remplacé qu'une fois entièrement écrit.\n"
    "Formats d'instance :\n"
    "  natif           entiers : N clients, capacité, dépôt 0, matrice (N+1)×(N+1), N couples « sommet quantité »\n"
    "  CVRPLIB .vrp    TYPE : CVRP, poids EUC_2D, CEIL_2D, ATT ou EXPLICIT, DEMAND_SECTION, DEPOT_SECTION\n"
    "Statuts de sortie :\n"
    "  0    exécution complète (ou arrêtée par --time-limit)\n"
    "  2    ligne de commande refusée (la raison et cette aide sur la sortie d'erreur)\n"
    "  3    instance refusée, ou carte impossible pour elle (sans coordonnées, étendue infinie)\n"
    "  4    exécution complète, mais un fichier demandé n'a pas pu être écrit\n"
    "  5    exécution complète, mais le rapport n'a pas pu être écrit en entier\n"
    "       (sortie standard fermée, pleine ou tube interrompu)\n"
    "  130  arrêtée par SIGINT, 143 par SIGTERM (rapport complet sur la meilleure solution trouvée)\n"
    "  255  fichier d'instance impossible à ouvrir\n";

const char* const ATTENTE_GRAINE = "attend un entier de 0 à 4294967295";
const char* const ATTENTE_SECONDES = "attend un nombre de secondes positif";
const char* const ATTENTE_FICHIER = "attend un nom de fichier";

bool lireGraine(const std::string& texte, unsigned int& graine) {
    if (texte.empty() || texte.find_first_not_of("0123456789") != std::string::npos) return false;
    errno = 0;
    const unsigned long long valeur = std::strtoull(texte.c_str(), nullptr, 10);
    if (errno != 0 || valeur > 0xFFFFFFFFull) return false;
    graine = static_cast<unsigned int>(valeur);
    return true;
}

bool lireSecondes(const std::string& texte, double& secondes) {
    if (texte.empty() || texte.find_first_not_of("0123456789.") != std::string::npos) return false;
    char* fin = nullptr;
    secondes = std::strtod(texte.c_str(), &fin);
    return *fin == '\0' && std::isfinite(secondes) && secondes > 0;
}

// "NOM=VALEUR" for one of the seven parameters; returns why it is refused, with the names.
std::string lireParametre(const std::string& texte, Parametres& parametres) {
    const std::size_t egal = texte.find('=');
    std::string raison = egal == std::string::npos || texte.rfind("--", 0) == 0
                             ? "--param attend NOM=VALEUR, pas '" + texte + "'"
                             : fixerParametre(parametres, texte.substr(0, egal), texte.substr(egal + 1));
    if (raison.empty()) return "";
    raison += " ; les paramètres :";
    for (const DescriptionParametre& d : descriptionsParametres())
        raison += std::string("\n    ") + d.nom + " (" +
                  (d.maximum == 1 && d.minimum == 0 ? std::string("true ou false")
                                                    : std::to_string(d.minimum) + " à " + std::to_string(d.maximum)) +
                  ") : " + d.role;
    return raison;
}

int refuser(const std::string& message) {
    std::cerr << "vrp : " << message << "\n" << USAGE;
    return STATUT_USAGE;
}

// What an option's value must be, and how the usage says it.
struct OptionAValeur {
    CLI::Option* option;
    const char* attente;
};

// The reasons given by the checks below, in the program's words, as CLI11
// reports them in its own.
struct Refus {
    std::string message;
};

// An option with one value, given once at most. The value may not be another
// option: "--sol --stats" would otherwise write a file named "--stats".
OptionAValeur ajouterOptionAValeur(CLI::App& app, const std::string& nom, std::string& cible, const char* attente,
                                   const std::function<bool(const std::string&)>& valable, Refus& refus) {
    CLI::Option* option = app.add_option(nom, cible);
    option->multi_option_policy(CLI::MultiOptionPolicy::Throw);
    option->check([nom, attente, valable, &refus](const std::string& valeur) -> std::string {
        std::string raison;
        if (valeur.rfind("--", 0) == 0) raison = nom + " " + attente + ", pas l'option '" + valeur + "'";
        else if (!valable(valeur)) raison = nom + " " + attente + ", pas '" + valeur + "'";
        if (!raison.empty() && refus.message.empty()) refus.message = raison;
        return raison;
    });
    return {option, attente};
}

// CLI11 gives its reasons in English; the program gives them in French.
std::string raisonDe(const CLI::ParseError& erreur, const std::vector<OptionAValeur>& options, const Refus& refus,
                     int argc, char** argv) {
    if (!refus.message.empty()) return refus.message;
    for (const OptionAValeur& o : options)
        if (o.option->count() > 1)
            return o.option->get_name() + " est donnée plusieurs fois ; une seule valeur est attendue";
    // A value is taken whatever it looks like, so only the last word can lack one.
    const std::string dernier = argc > 1 ? argv[argc - 1] : "";
    for (const OptionAValeur& o : options)
        if (o.option->check_name(dernier)) return dernier + " " + o.attente;
    return std::string("ligne de commande refusée : ") + erreur.what();
}

}  // namespace

std::string texteUsage() { return USAGE; }

std::vector<SortieDemandee> sortiesDemandees(const Options& options) {
    std::vector<SortieDemandee> sorties;
    if (!options.fichierSolution.empty()) sorties.push_back({"--sol", options.fichierSolution});
    if (!options.fichierCarte.empty()) sorties.push_back({"--svg", options.fichierCarte});
    if (!options.fichierJSON.empty()) sorties.push_back({"--json", options.fichierJSON});
    return sorties;
}

int lireOptions(int argc, char** argv, Options& options) {
    // "--seed=3": the value follows its option as a word of its own.
    for (int i = 1; i < argc; ++i) {
        const std::string mot = argv[i];
        if (mot.rfind("--", 0) == 0 && mot.find('=') != std::string::npos)
            return refuser("option inconnue '" + mot + "' (la valeur suit l'option, après une espace)");
    }

    CLI::App app("vrp");
    app.set_help_flag("-h,--help");
    app.allow_extras();  // unknown words are named below, in French
    Refus refus;
    std::string graine, secondes;
    const auto nonVide = [](const std::string& valeur) { return !valeur.empty(); };
    const std::vector<OptionAValeur> aValeur = {
        ajouterOptionAValeur(
            app, "--seed", graine, ATTENTE_GRAINE,
            [](const std::string& valeur) {
                unsigned int g = 0;
                return lireGraine(valeur, g);
            },
            refus),
        ajouterOptionAValeur(
            app, "--time-limit", secondes, ATTENTE_SECONDES,
            [](const std::string& valeur) {
                double s = 0;
                return lireSecondes(valeur, s);
            },
            refus),
        ajouterOptionAValeur(app, "--sol", options.fichierSolution, ATTENTE_FICHIER, nonVide, refus),
        ajouterOptionAValeur(app, "--svg", options.fichierCarte, ATTENTE_FICHIER, nonVide, refus),
        ajouterOptionAValeur(app, "--json", options.fichierJSON, ATTENTE_FICHIER, nonVide, refus),
    };
    std::vector<std::string> parametres;
    app.add_option("--param", parametres)
        ->expected(1)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.add_flag("--stats", options.statistiques);
    app.add_flag("--progress", options.avancement);
    app.add_flag("--quiet", options.silencieux);
    app.add_option("INSTANCE", options.chemin);  // "-" is standard input

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << USAGE;
        return fluxEcritEnEntier(std::cout, "la sortie standard") ? 0 : STATUT_SORTIE_PERDUE;
    } catch (const CLI::ParseError& erreur) {
        return refuser(raisonDe(erreur, aValeur, refus, argc, argv));
    }
    for (const std::string& mot : app.remaining()) {
        if (!mot.empty() && mot[0] == '-') return refuser("option inconnue '" + mot + "'");
        return refuser("un seul fichier d'instance est attendu, '" + mot + "' est de trop");
    }
    for (const std::string& texte : parametres)
        if (std::string raison = lireParametre(texte, options.parametres); !raison.empty()) return refuser(raison);
    if (std::string raison = validerParametres(options.parametres); !raison.empty()) return refuser(raison);
    options.graineDonnee = lireGraine(graine, options.graine);
    if (double s = 0; lireSecondes(secondes, s)) options.limiteSecondes = s;

    const std::string conflit = verifierSorties(options.chemin, sortiesDemandees(options));
    if (!conflit.empty()) return refuser(conflit + " ; rien n'est fait");
    return -1;
}

int refuserDemandesImpossibles(const Options& options, const Instance& instance) {
    if (options.fichierCarte.empty()) return -1;
    const std::string raison = raisonCarteImpossible(instance);
    if (raison.empty()) return -1;
    std::cerr << "vrp : pas de carte '" << options.fichierCarte << "' (--svg) pour '" << options.chemin
              << "' : " << raison << " ; rien n'est calculé\n";
    return STATUT_INSTANCE_REFUSEE;
}
