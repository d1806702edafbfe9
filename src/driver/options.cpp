/*
 * Turns the command line into a filled Options, or into one French reason on standard error and an
 * exit status. lireOptions scans the raw words itself, then lets CLI11 parse them with checks that
 * convert each value as they accept it, then settles the mode and looks for combinations that
 * cannot be honoured. It returns -1 when the caller may go on. The functions beside it derive from
 * the filled Options what a run needs: its request, its progress display and its output files. The
 * last one needs the instance already read, so it comes after lireOptions.
 */
#include "driver/options.h"

#include <unistd.h>

#include "driver/sorties.h"
#include "formats/carte.h"
#include "formats/chargement.h"
#include "formats/page.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <set>

namespace {

// Written by hand: the seed range repeats the bound tested in lireGraine, and the conflicts
// described here are those the functions below refuse. A change to an option's range, default or
// status needs its line here changed too.
const char* const USAGE =
    "Usage : vrp [--seed N] [--time-limit S] [--sol FICHIER] [--svg FICHIER] [--json FICHIER]\n"
    "            [--html FICHIER] [--param NOM=VALEUR]... [--bks FICHIER] [--distances D] [--stats] [--progress]\n"
    "            [--quiet] [INSTANCE]\n"
    "        vrp [--seeds LISTE] [--jobs N] [--time-limit S] [--param NOM=VALEUR]... [--sol DOSSIER]\n"
    "            [--reports DOSSIER] [--json-lines FICHIER [--resume]] [--shard K/N] [--bks FICHIER]\n"
    "            [--distances D] [--html FICHIER] [--quiet] INSTANCE...\n"
    "        vrp --merge FICHIER... [--html FICHIER]\n"
    "  INSTANCE        fichier d'instance (format natif ou CVRPLIB .vrp), - pour l'entrée standard ;\n"
    "                  par défaut \"instances/plus de 200 villes/VRP_DLP_18.txt\"\n"
    "  --seed N        graine du générateur aléatoire (entier de 0 à 4294967295) ;\n"
    "                  par défaut l'heure courante\n"
    "  --time-limit S  arrête la recherche après S secondes (réel > 0) et rend la\n"
    "                  meilleure solution trouvée, rapport complet (chaque exécution d'un lot)\n"
    "  --sol FICHIER   écrit la meilleure solution au format CVRPLIB\n"
    "  --svg FICHIER   dessine la meilleure solution (instance avec coordonnées)\n"
    "  --json FICHIER  écrit le compte rendu de l'exécution (JSON)\n"
    "  --html FICHIER  écrit une page de l'exécution à ouvrir dans un navigateur : carte,\n"
    "                  étapes, convergence et tournées (page autonome ; une note sans coordonnées)\n"
    "  --param NOM=VALEUR  fixe un des sept paramètres du résumé (un par --param), par exemple\n"
    "                  --param NBRPREMIERCYCLE=1 ; les noms et leurs plages sont dans README.md\n"
    "  --bks FICHIER   meilleurs coûts connus, une ligne « NOM COÛT » par instance ; sinon\n"
    "                  la dernière ligne « Cost » du .sol posé à côté de l'instance\n"
    "  --distances D   round (par défaut) : les distances de l'instance ; exact : euclidiennes non\n"
    "                  arrondies, en millièmes (EUC_2D) ; auto : pour chaque instance, la convention\n"
    "                  de son meilleur coût connu (à décimales : exact)\n"
    "  --stats         statistiques de l'exécution par étape, sur la sortie d'erreur\n"
    "  --progress      avancement sur la sortie d'erreur (d'office sur un terminal)\n"
    "  --quiet         rien sur la sortie d'erreur que les erreurs\n"
    "  -h, --help      affiche cette aide\n"
    "  --version       affiche la version, le type de construction et le compilateur\n"
    "  --              termine les options : un fichier dont le nom commence par - se donne après\n"
    "Lot : plusieurs instances, ou l'une des options suivantes ; chaque exécution est celle\n"
    "de « vrp --seed S INSTANCE », le tableau des résultats sur la sortie standard.\n"
    "  --seeds LISTE   graines, par exemple 1-10,15 (par défaut --seed, sinon l'heure)\n"
    "  --jobs N        N exécutions à la fois (par défaut, une par cœur)\n"
    "  --sol DOSSIER   DOSSIER/NOM.seedS.sol pour chaque exécution (dossier créé au besoin)\n"
    "  --reports DOSSIER  DOSSIER/NOM.seedS.txt : le rapport complet de chaque exécution\n"
    "  --json-lines FICHIER  ajoute le compte rendu de chaque exécution, un par ligne ;\n"
    "                  un fichier existant est refusé, sauf avec --resume\n"
    "  --resume        saute les exécutions déjà enregistrées dans --json-lines (même\n"
    "                  instance, graine, paramètres et limite de temps)\n"
    "  --shard K/N     ne fait que les couples (instance, graine) de rang K modulo N\n"
    "  --html FICHIER  la page du lot : tableaux triables des instances et des exécutions, écarts ;\n"
    "                  à côté, dans NOM_instances/, la page de la meilleure exécution de chaque instance\n"
    "  --merge         refait le tableau à partir des fichiers --json-lines donnés (et, avec --html,\n"
    "                  la page du lot)\n"
    "Les durées d'exécution mesurées selon la taille sont dans README.md (« Instance sizes »).\n"
    "Chaque option à valeur est donnée une fois au plus, suivie de sa valeur (« --seed 3 » ou\n"
    "« --seed=3 »). Un fichier de sortie n'est ni l'instance, ni un autre fichier de sortie, ni\n"
    "celui de la sortie standard ; il n'est remplacé qu'une fois entièrement écrit.\n"
    "Formats d'instance :\n"
    "  natif           entiers : N clients, capacité, dépôt 0, matrice (N+1)×(N+1), N couples « sommet quantité »\n"
    "  CVRPLIB .vrp    TYPE : CVRP, poids EUC_2D, CEIL_2D, ATT ou EXPLICIT, DEMAND_SECTION, DEPOT_SECTION\n"
    "Statuts de sortie :\n"
    "  0    exécution complète (ou arrêtée par --time-limit)\n"
    "  2    ligne de commande refusée (la raison sur la sortie d'erreur)\n"
    "  3    instance refusée, ou carte impossible pour elle (sans coordonnées, étendue infinie) ;\n"
    "       lot : au moins une instance refusée ou impossible à ouvrir (les autres exécutées) ;\n"
    "       --merge, --resume : un fichier ou un enregistrement illisible (les autres utilisés ;\n"
    "       --resume : rien n'est fait si le fichier ne peut être repris)\n"
    "  4    exécution complète, mais un fichier demandé n'a pas pu être écrit\n"
    "  5    exécution complète, mais le rapport n'a pas pu être écrit en entier\n"
    "       (sortie standard fermée, pleine ou tube interrompu)\n"
    "  6    arrêt immédiat par un second signal : rapport et fichiers en cours peut-être incomplets\n"
    "       (leurs fichiers temporaires retirés)\n"
    "  130  arrêtée par SIGINT, 143 par SIGTERM, 129 par SIGHUP (rapport complet sur la meilleure\n"
    "       solution trouvée ; lot : aucune autre exécution ne commence)\n"
    "  255  fichier d'instance impossible à ouvrir\n";

const char* const RENVOIAIDE = "vrp --help donne l'usage complet.\n";

// These fragments follow an option's name and a space, so each starts with a verb: "--seed attend
// un entier de 0 à 4294967295, pas 'abc'". raisonDe uses the same words, without the ending, when
// the value is absent.
const char* const ATTENTEGRAINE = "attend un entier de 0 à 4294967295";
const char* const ATTENTESECONDES = "attend un nombre de secondes positif";
const char* const ATTENTEFICHIER = "attend un nom de fichier";
const char* const ATTENTEGRAINES = "attend une liste de graines comme 1-10,15";
// The bound is spelled out in the text while lireTravaux tests against NBRMAXTRAVAUX, so the two
// change together.
const char* const ATTENTETRAVAUX = "attend un nombre d'exécutions simultanées de 1 à 1024";
const char* const ATTENTETRANCHE = "attend K/N, deux entiers avec 0 <= K < N";
const char* const ATTENTEDISTANCES = "attend round, exact ou auto";

// Leaves mode as it was when the word is unknown. An unset mode means that --distances was not
// given, which lireOptions tells apart from an explicit "round".
bool lireDistances(const std::string& texte, std::optional<ModeDistances>& mode) {
    if (texte == "round") mode = ModeDistances::arrondies;
    else if (texte == "exact") mode = ModeDistances::exactes;
    else if (texte == "auto") mode = ModeDistances::selonMeilleurConnu;
    else return false;
    return true;
}

// Accepts plain decimal digits up to 4294967295, leading zeros included. On refusal graine keeps
// its former value.
bool lireGraine(const std::string& texte, unsigned int& graine) {
    // strtoull by itself would skip leading spaces and take a sign, turning "-1" into a huge
    // number, so anything but digits is stopped first.
    if (texte.empty() || texte.find_first_not_of("0123456789") != std::string::npos) return false;
    // strtoull sets errno on overflow but does not clear it on success; an old error left there
    // would refuse a good seed.
    errno = 0;
    const unsigned long long valeur = std::strtoull(texte.c_str(), nullptr, 10);
    // errno catches what exceeds 64 bits, the comparison what exceeds 32: 4294967296 converts
    // without error and is refused here.
    if (errno != 0 || valeur > 0xFFFFFFFFull) return false;
    graine = static_cast<unsigned int>(valeur);
    return true;
}

// The characters allowed leave out signs, exponents, "inf" and "nan", which strtod would take.
// secondes is written even when the answer is false, so callers pass a variable of their own.
bool lireSecondes(const std::string& texte, double& secondes) {
    if (texte.empty() || texte.find_first_not_of("0123456789.") != std::string::npos) return false;
    char* fin = nullptr;
    secondes = std::strtod(texte.c_str(), &fin);
    // strtod stops at a second point, so "1.2.3" leaves ".3" unread and is refused, as is "."
    // alone, where nothing is converted. A string of digits too long for a double becomes
    // infinite, hence isfinite.
    return *fin == '\0' && std::isfinite(secondes) && secondes > 0;
}

// Reads an unsigned decimal number and tests it against both bounds, inclusive. valeur is written
// before the range is tested, so it means something only when the result is true.
bool lireEntierBorne(const std::string& texte, long long minimum, long long maximum, long long& valeur) {
    // Eighteen digits always fit a long long, so stoll below cannot throw. The length counts
    // leading zeros too: a small number padded to nineteen digits is refused.
    if (texte.empty() || texte.size() > 18 || texte.find_first_not_of("0123456789") != std::string::npos) return false;
    valeur = std::stoll(texte);
    return valeur >= minimum && valeur <= maximum;
}

// Reads into a long long first, so that travaux changes only when the value is accepted.
bool lireTravaux(const std::string& texte, int& travaux) {
    long long n = 0;
    if (!lireEntierBorne(texte, 1, NBRMAXTRAVAUX, n)) return false;
    travaux = static_cast<int>(n);
    return true;
}

// Reads "K/N" with K counted from 0: "0/4" to "3/4" are the four shards of a batch cut in four,
// and "4/4" is refused. With N = 1 only "0/1" is possible.
bool lireTranche(const std::string& texte, long long& k, long long& n) {
    const std::size_t barre = texte.find('/');
    if (barre == std::string::npos) return false;
    // N is read first because it gives K its upper bound, and && keeps K from being tested against
    // an N that was refused. In "1/2/3" the part after the first bar is "2/3", refused for its
    // bar.
    return lireEntierBorne(texte.substr(barre + 1), 1, NBRMAXGRAINES, n) &&
           lireEntierBorne(texte.substr(0, barre), 0, n - 1, k);
}

// "NOM=VALEUR" for one of the seven parameters; returns why it is refused, with the names.
std::string lireParametre(const std::string& texte, Parametres& parametres) {
    const std::size_t egal = texte.find('=');
    // A word beginning with "--" is refused even when it holds '=': in "--param --seed=3" an
    // option was taken for the value, and its name would otherwise be looked up as a parameter.
    std::string raison = egal == std::string::npos || texte.rfind("--", 0) == 0
                             ? "--param attend NOM=VALEUR, pas '" + texte + "'"
                             : fixerParametre(parametres, texte.substr(0, egal), texte.substr(egal + 1));
    if (raison.empty()) return "";
    raison += " ; les paramètres :";
    // The list is built from the same descriptions the program uses, so names and ranges in the
    // message follow them without a second copy.
    for (const DescriptionParametre& d : descriptionsParametres())
        raison += std::string("\n    ") + d.nom + " (" +
                  (d.interrupteur ? std::string("true ou false")
                                  : std::to_string(d.minimum) + " à " + std::to_string(d.maximum)) +
                  ") : " + d.role;
    return raison;
}

// The reason, and where the whole usage is: the usage itself would bury the reason.
int refuser(const std::string& message) {
    // Returns the status as well as printing, so that lireOptions can end with "return
    // refuser(...)".
    std::cerr << "vrp : " << message << "\n" << RENVOIAIDE;
    return STATUTUSAGE;
}

// What an option's value must be, and how the usage says it.
struct OptionAValeur {
    // Belongs to the CLI::App that made it, and is valid no longer than that App.
    CLI::Option* option;
    const char* attente;
};

// The reasons given by the checks below, in the program's words, as CLI11
// reports them in its own.
struct Refus {
    // Empty until a check refuses a value; raisonDe takes that as the sign that no check has
    // spoken.
    std::string message;
};

// An option with one value, given once at most. The value may not be another
// option: "--sol --stats" would otherwise write a file named "--stats".
OptionAValeur ajouterOptionAValeur(CLI::App& app, const std::string& nom, std::string& cible, const char* attente,
                                   const std::function<bool(const std::string&)>& valable, Refus& refus) {
    CLI::Option* option = app.add_option(nom, cible);
    // A repeated option raises a parse error instead of quietly keeping one of the values;
    // raisonDe then recognises it by its count.
    option->multi_option_policy(CLI::MultiOptionPolicy::Throw);
    // The check outlives this call inside the App, so it copies the name, the text and the test
    // but refers to refus, which must last until parsing is over. For options that need
    // converting, valable also stores the result: acceptance and conversion are one step. CLI11
    // takes a non-empty string as a refusal.
    option->check([nom, attente, valable, &refus](const std::string& valeur) -> std::string {
        std::string raison;
        if (valeur.rfind("--", 0) == 0) raison = nom + " " + attente + ", pas l'option '" + valeur + "'";
        else if (!valable(valeur)) raison = nom + " " + attente + ", pas '" + valeur + "'";
        // The first refusal is kept, so a later check cannot replace the reason the user is shown.
        if (!raison.empty() && refus.message.empty()) refus.message = raison;
        return raison;
    });
    return {option, attente};
}

// CLI11 gives its reasons in English; the program gives them in French.
std::string raisonDe(const CLI::ParseError& erreur, const std::vector<OptionAValeur>& options, const Refus& refus,
                     int argc, char** argv) {
    // The causes are tried from the most precise to the vaguest. A refused value comes first: with
    // "--seed abc --seed 3" the bad value can be named, which says more than the repetition.
    if (!refus.message.empty()) return refus.message;
    for (const OptionAValeur& o : options)
        if (o.option->count() > 1)
            return o.option->get_name() + " est donnée plusieurs fois ; une seule valeur est attendue";
    // A value is taken whatever it looks like, so only the last word can lack one.
    const std::string dernier = argc > 1 ? argv[argc - 1] : "";
    // "vrp A.vrp --seed" ends on the option's own name, so its value is what is lacking and the
    // fragment says what it should have been.
    for (const OptionAValeur& o : options)
        if (o.option->check_name(dernier)) return dernier + " " + o.attente;
    // --param is tested apart because it is not made by ajouterOptionAValeur and so is not in the
    // list.
    if (dernier == "--param") return "--param attend NOM=VALEUR";
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&erreur))
        return "ligne de commande refusée : une option n'a pas le nombre de valeurs qu'elle attend";
    return "ligne de commande refusée";
}

// The words before "--" are options and their values: a word that starts
// with '-' and is no option is refused here, before CLI11 takes "-h.vrp" for
// -h and its letters. An option's value follows it as a word of its own or
// after '=' ("--seed=3", as most programs take it; CLI11 reads both); a
// switch takes no value. Returns the reason, or empty.
std::string refuserMotsInconnus(const CLI::App& app, int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string mot = argv[i];
        // From here on the words are file names whatever they look like, so none is examined.
        if (mot == "--") return "";
        // The form "--seed=3": only the part before the first '=' is looked up, so a value may
        // hold '=' itself, as in "--param=NBRPREMIERCYCLE=1".
        if (const std::size_t egal = mot.find('='); mot.rfind("--", 0) == 0 && egal != std::string::npos) {
            const std::string nom = mot.substr(0, egal);
            const CLI::Option* option = app.get_option_no_throw(nom);
            if (!option) return "option inconnue '" + nom + "' (dans '" + mot + "')";
            // A switch expects no item, so "--quiet=1" stops here, while "--seed=" passes this
            // test and is refused by the next for its empty value.
            if (option->get_items_expected_min() == 0) return nom + " ne prend pas de valeur (dans '" + mot + "')";
            if (egal + 1 == mot.size()) return "la valeur de " + nom + " manque après '=' (dans '" + mot + "')";
            continue;
        }
        // A word without a leading '-' is an instance and is not looked up; "-" alone is standard
        // input, hence the size test.
        const CLI::Option* option = mot.size() > 1 && mot[0] == '-' ? app.get_option_no_throw(mot) : nullptr;
        if (option && option->get_items_expected_min() > 0) {
            ++i;  // its value, whatever it looks like: the option's check says what it may be
            continue;
        }
        // Only a single dash is judged here. An unknown word such as "--foo" passes: CLI11 leaves
        // it among its remaining words, and lireOptions names it after the parse.
        if (!option && mot.size() > 1 && mot[0] == '-' && mot[1] != '-')
            return "option inconnue '" + mot + "' (un fichier dont le nom commence par - se donne après --)";
    }
    return "";
}

// A solution file where an instance is awaited: the habit of solvers that
// take "INSTANCE SOLUTION" ("vrp A.vrp out.sol"), refused before anything runs.
std::string refuserSolutionPositionnelle(const std::vector<std::string>& mots, bool fusion) {
    for (const std::string& mot : mots) {
        // The length is tested first because size() - 4 would wrap round on a shorter word and
        // compare would throw.
        if (mot.size() < 4 || mot.compare(mot.size() - 4, 4, ".sol") != 0) continue;
        if (fusion) return "'" + mot + "' est un fichier de solution, pas un fichier --json-lines";
        return "'" + mot + "' est un fichier de solution, pas une instance : vouliez-vous dire --sol " + mot + " ?";
    }
    return "";
}

}  // namespace

std::string texteUsage() { return USAGE; }

// Builds the seeds in the order they are first named, each once: "1-3,2,7" gives 1, 2, 3, 7. An
// empty element is refused, so "", "1," and "1,,2" all fail. After a refusal graines may hold the
// elements read before it.
bool lireListeGraines(const std::string& texte, std::vector<unsigned int>& graines, std::string& raison) {
    graines.clear();
    std::set<unsigned int> vues;
    std::size_t debut = 0;
    while (true) {
        const std::size_t virgule = texte.find(',', debut);
        const std::string element =
            texte.substr(debut, virgule == std::string::npos ? std::string::npos : virgule - debut);
        const std::size_t tiret = element.find('-');
        unsigned int premiere = 0, derniere = 0;
        // A single seed is read into both ends, so the rest handles it as an interval of one. The
        // cut is at the first '-': "1-2-3" leaves "2-3" as the upper end, which lireGraine
        // refuses, and "5-3" fails on the order of its ends.
        const bool lu = tiret == std::string::npos
                            ? lireGraine(element, premiere) && lireGraine(element, derniere)
                            : lireGraine(element.substr(0, tiret), premiere) &&
                                  lireGraine(element.substr(tiret + 1), derniere) && premiere <= derniere;
        if (!lu) {
            raison = "'" + element + "' n'est ni une graine ni un intervalle A-B (A <= B)";
            return false;
        }
        // The interval adds derniere - premiere + 1 seeds, so >= here means that the total would
        // exceed the limit: 1-10 after five seeds gives 9 + 5 = 14, refused if the limit is 14,
        // since fifteen would be held. Tested before the loop, so that "0-4294967295" does not
        // fill memory first. Seeds already in the list count again in this sum.
        if (static_cast<long long>(derniere) - premiere + static_cast<long long>(graines.size()) >= NBRMAXGRAINES) {
            raison = "plus de " + std::to_string(NBRMAXGRAINES) + " graines";
            return false;
        }
        // The counter is wider than a seed: an unsigned int would wrap to 0 after 4294967295 and
        // the loop would not end.
        for (long long g = premiere; g <= derniere; ++g)
            if (vues.insert(static_cast<unsigned int>(g)).second) graines.push_back(static_cast<unsigned int>(g));
        if (virgule == std::string::npos) return true;
        debut = virgule + 1;
    }
}

// Translates the options into the request of one run, on options.chemin and with --seed when it
// was given.
DemandeExecution demandeExecution(const Options& options) {
    DemandeExecution demande;
    demande.chemin = options.chemin;
    if (options.graineDonnee) demande.graine = options.graine;
    demande.parametres = options.parametres;
    demande.limiteSecondes = options.limiteSecondes;
    demande.signal = signalDuProcessus();
    demande.aChaqueVeille = afficheurAvancement(avancementDemande(options), options.parametres);
    // The gap to the best known cost is looked for only where it has a place to appear: a batch,
    // the JSON record or the page.
    demande.chercherEcart = options.mode == Mode::lot || !options.fichierJSON.empty() || !options.fichierPage.empty();
    demande.distances = options.distances;
    // A pointer, not a copy: options must outlive the request and its table must not be replaced
    // meanwhile.
    demande.meilleursConnus = &options.meilleursConnus;
    demande.commande = options.commande;
    return demande;
}

// --quiet wins over everything, then a terminal gets its display without being asked. --progress
// therefore changes something only when standard error goes elsewhere, to a file or a pipe.
ModeAvancement avancementDemande(const Options& options) {
    if (options.silencieux) return ModeAvancement::aucun;
    if (::isatty(STDERR_FILENO)) return ModeAvancement::terminal;
    return options.avancement ? ModeAvancement::lignes : ModeAvancement::aucun;
}

// The files of a run alone, each with its option's name for the messages about it. A batch does
// not use this list, since --sol is a folder there; see conflitSortiesDuLot.
std::vector<SortieDemandee> sortiesDemandees(const Options& options) {
    std::vector<SortieDemandee> sorties;
    if (!options.fichierSolution.empty()) sorties.push_back({"--sol", options.fichierSolution});
    if (!options.fichierCarte.empty()) sorties.push_back({"--svg", options.fichierCarte});
    if (!options.fichierJSON.empty()) sorties.push_back({"--json", options.fichierJSON});
    if (!options.fichierPage.empty()) sorties.push_back({"--html", options.fichierPage});
    return sorties;
}

namespace {

// The options of a run alone that a batch cannot honour, and those that a
// merge of records does not take.
// `optionDExecution`: some option other than --merge, --progress and --quiet.
std::string conflitDuLot(const Options& o, bool optionDExecution) {
    if (o.mode == Mode::fusion) {
        if (optionDExecution)
            return "--merge refait le tableau de fichiers --json-lines déjà écrits et ne prend aucune option "
                   "d'exécution";
        // The default instance is not added until later in lireOptions, so an empty list here does
        // mean that no file was named.
        return o.instances.empty() ? "--merge attend au moins un fichier --json-lines" : "";
    }
    if (o.graineDonnee && o.grainesDonnees) return "--seed et --seeds ensemble : une seule des deux";
    if (o.mode != Mode::lot) return "";
    // --sol and --html are absent from these refusals because a batch takes them in another sense,
    // a folder and a summary page.
    if (!o.fichierJSON.empty())
        return "--json ne vaut que pour une exécution seule ; un lot écrit ses comptes rendus avec --json-lines";
    if (!o.fichierCarte.empty()) return "--svg ne vaut que pour une exécution seule";
    if (o.statistiques) return "--stats ne vaut que pour une exécution seule";
    if (o.reprise && o.fichierEnregistrements.empty()) return "--resume sans --json-lines : rien à reprendre";
    const bool entreeStandard =
        std::find(o.instances.begin(), o.instances.end(), CHEMINENTREESTANDARD) != o.instances.end();
    // "vrp --jobs 2 -" passes, being one run, but "vrp --seeds 1-3 -" would need the same stream
    // three times. graines is empty when --seeds is absent, which counts as one seed.
    if (entreeStandard && (o.instances.size() > 1 || o.graines.size() > 1))
        return std::string("l'entrée standard (") + CHEMINENTREESTANDARD +
               ") ne se lit qu'une fois : elle n'est l'instance que d'une exécution seule";
    return "";
}

// The summary page of a batch or a merge, and its folder of instance pages,
// are files to write, not folders.
std::string conflitPages(const Options& o) {
    if (o.fichierPage.empty()) return "";
    // The forms of these calls that take an error code do not throw: a path that cannot be
    // examined answers false and is not refused here.
    std::error_code code;
    if (std::filesystem::is_directory(o.fichierPage, code))
        return "--html '" + o.fichierPage + "' est un dossier : la page du lot est un fichier";
    const std::string dossier = dossierPagesLot(o.fichierPage);
    // A folder that does not exist yet is accepted; only something else already bearing its name
    // is refused.
    if (std::filesystem::exists(dossier, code) && !std::filesystem::is_directory(dossier, code))
        return "--html '" + o.fichierPage + "' : '" + dossier +
               "' existe et n'est pas un dossier : les pages des instances y sont écrites";
    return "";
}

// Whether `nom` is one the batch gives its files in a folder: "NAME.seedS"
// and the extension when `graine`, else any name with the extension.
bool nomDeFichierDuLot(const std::string& nom, const std::string& extension, bool graine) {
    if (nom.size() <= extension.size() || nom.compare(nom.size() - extension.size(), extension.size(), extension) != 0)
        return false;
    if (!graine) return true;
    // For "A.seed12.sol" the base is "A.seed12", the mark is at 1 and the digits start at 1 + 5 =
    // 6, before the end at 8: accepted. "A.seed.sol" has no digit after the mark and ".seed1.sol"
    // no name before it, so neither is a run's file. The last mark is used, since an instance's
    // own name may contain ".seed".
    const std::string base = nom.substr(0, nom.size() - extension.size());
    const std::size_t seed = base.rfind(".seed");
    return seed != std::string::npos && seed > 0 && seed + 5 < base.size() &&
           base.find_first_not_of("0123456789", seed + 5) == std::string::npos;
}

// An output file that a folder of the batch would take the place of: in the
// --sol or --reports folder under the name of a run's file, or in the folder
// of the instance pages under a page's name. The names depend on instances
// not read yet, so any name of that form is refused.
std::string conflitAvecLesDossiers(const Options& o, const std::vector<SortieDemandee>& fichiers) {
    // One folder the batch fills, with what tells its files from others; forme is the pattern
    // shown in the message.
    struct Dossier {
        std::string option, chemin, extension, forme;
        bool graine;
    };
    std::vector<Dossier> dossiers;
    if (!o.fichierSolution.empty()) dossiers.push_back({"--sol", o.fichierSolution, ".sol", "NOM.seedS.sol", true});
    if (!o.dossierRapports.empty()) dossiers.push_back({"--reports", o.dossierRapports, ".txt", "NOM.seedS.txt", true});
    if (!o.fichierPage.empty())
        dossiers.push_back({"--html", dossierPagesLot(o.fichierPage), ".html", "NOM.html", false});
    // With "--sol out", a records file "out/A.seed1.sol" is refused because a run could write over
    // it, while "out/lot.jsonl" may stay in the same folder.
    for (const SortieDemandee& fichier : fichiers)
        for (const Dossier& d : dossiers) {
            std::string nom;
            if (dansLeDossier(fichier.chemin, d.chemin, nom) && nomDeFichierDuLot(nom, d.extension, d.graine))
                return fichier.option + " '" + fichier.chemin + "' est dans le dossier '" + d.chemin + "' de " +
                       d.option + " sous un nom de ses fichiers (" + d.forme + ") : une exécution l'écraserait";
        }
    return "";
}

// The outputs of a batch: the records file and the summary page beside every
// instance and each other, the folders.
std::string conflitSortiesDuLot(const Options& o) {
    std::vector<SortieDemandee> sorties;
    if (!o.fichierEnregistrements.empty()) sorties.push_back({"--json-lines", o.fichierEnregistrements});
    if (!o.fichierPage.empty()) sorties.push_back({"--html", o.fichierPage});
    // lireOptions has put in the default instance by now, so the loop turns at least once and the
    // outputs are compared with each other even when no instance was named.
    for (const std::string& instance : o.instances)
        if (std::string conflit = verifierSorties(instance, sorties); !conflit.empty()) return conflit;
    if (std::string conflit = conflitPages(o); !conflit.empty()) return conflit;
    if (std::string conflit = conflitAvecLesDossiers(o, sorties); !conflit.empty()) return conflit;
    if (!o.fichierEnregistrements.empty()) {
        std::error_code code;
        // Without --resume an existing file is refused so that a new batch is not appended to the
        // records of another. Only a regular file counts: a device or a pipe passes.
        if (!o.reprise && std::filesystem::is_regular_file(o.fichierEnregistrements, code))
            return "--json-lines '" + o.fichierEnregistrements +
                   "' existe déjà : --resume pour reprendre ce qu'il enregistre, sinon un autre fichier";
    }
    // In a batch fichierSolution names a folder, despite its name. A path that does not exist
    // passes, and only an existing one that is no folder is refused.
    for (const auto& [option, dossier] : {std::pair<std::string, std::string>{"--sol", o.fichierSolution},
                                          std::pair<std::string, std::string>{"--reports", o.dossierRapports}}) {
        std::error_code code;
        if (!dossier.empty() && std::filesystem::exists(dossier, code) && !std::filesystem::is_directory(dossier, code))
            return option + " '" + dossier + "' n'est pas un dossier : un lot y écrit un fichier par exécution";
    }
    return "";
}

}  // namespace

// Expects a fresh Options, since what the command line does not name keeps its value. Returns -1
// to go on, with mode set (help and version included), or a status once the reason is printed; the
// Options are then half filled and not to be used. The steps depend on their order: the mode needs
// the parsed values, the conflicts need the mode, and the file checks need the default instance.
int lireOptions(int argc, char** argv, Options& options) {
    options.commande.assign(argv, argv + argc);
    CLI::App app("vrp");
    app.set_help_flag("-h,--help");
    app.allow_extras();  // unknown words are named below, in French
    Refus refus;
    // Each value read once, into the options, by the check that accepts it.
    std::string graine, secondes, graines, travaux, tranche, distances;
    // An empty name stands for "option not given" in the rest of the code, so an empty value given
    // by the user is refused instead of being silently ignored.
    const auto nonVide = [](const std::string& valeur) { return !valeur.empty(); };
    const std::vector<OptionAValeur> aValeur = {
        ajouterOptionAValeur(
            app, "--seed", graine, ATTENTEGRAINE,
            [&options](const std::string& valeur) { return lireGraine(valeur, options.graine); }, refus),
        ajouterOptionAValeur(
            app, "--time-limit", secondes, ATTENTESECONDES,
            [&options](const std::string& valeur) {
                // Read into a local because lireSecondes writes even when it refuses, whereas
                // limiteSecondes must stay unset unless a limit was accepted.
                double s = 0;
                if (!lireSecondes(valeur, s)) return false;
                options.limiteSecondes = s;
                return true;
            },
            refus),
        ajouterOptionAValeur(app, "--sol", options.fichierSolution, ATTENTEFICHIER, nonVide, refus),
        ajouterOptionAValeur(app, "--svg", options.fichierCarte, ATTENTEFICHIER, nonVide, refus),
        ajouterOptionAValeur(app, "--json", options.fichierJSON, ATTENTEFICHIER, nonVide, refus),
        ajouterOptionAValeur(app, "--html", options.fichierPage, ATTENTEFICHIER, nonVide, refus),
        ajouterOptionAValeur(app, "--bks", options.fichierMeilleursConnus, ATTENTEFICHIER, nonVide, refus),
        ajouterOptionAValeur(
            app, "--distances", distances, ATTENTEDISTANCES,
            [&options](const std::string& valeur) { return lireDistances(valeur, options.distances); }, refus),
        ajouterOptionAValeur(
            app, "--seeds", graines, ATTENTEGRAINES,
            [&options](const std::string& valeur) {
                // The detailed reason goes no further: the check answers with ATTENTEGRAINES and
                // the value as typed.
                std::string raison;
                return lireListeGraines(valeur, options.graines, raison);
            },
            refus),
        ajouterOptionAValeur(
            app, "--jobs", travaux, ATTENTETRAVAUX,
            [&options](const std::string& valeur) { return lireTravaux(valeur, options.travaux); }, refus),
        ajouterOptionAValeur(app, "--reports", options.dossierRapports, ATTENTEFICHIER, nonVide, refus),
        ajouterOptionAValeur(app, "--json-lines", options.fichierEnregistrements, ATTENTEFICHIER, nonVide, refus),
        ajouterOptionAValeur(
            app, "--shard", tranche, ATTENTETRANCHE,
            [&options](const std::string& valeur) { return lireTranche(valeur, options.tranche, options.nbrTranches); },
            refus),
    };
    // Repeated options add up here, unlike the others. Each takes exactly one word: without the
    // ban on extra arguments, "--param NOM=1 A.vrp" could swallow the instance as a second value.
    std::vector<std::string> parametres;
    app.add_option("--param", parametres)
        ->expected(1)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.add_flag("--stats", options.statistiques);
    app.add_flag("--progress", options.avancement);
    app.add_flag("--quiet", options.silencieux);
    CLI::Option* reprise = app.add_flag("--resume", options.reprise);
    bool fusion = false;
    app.add_flag("--merge", fusion);
    bool version = false;
    app.add_flag("--version", version);
    app.add_option("INSTANCE", options.instances);  // "-" is standard input

    if (const std::string raison = refuserMotsInconnus(app, argc, argv); !raison.empty()) return refuser(raison);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        options.mode = Mode::aide;
        return -1;
    } catch (const CLI::ParseError& erreur) {
        return refuser(raisonDe(erreur, aValeur, refus, argc, argv));
    }
    // "--" ends the options: CLI11 leaves it among the words it does not know.
    std::vector<std::string> inconnus = app.remaining();
    std::erase(inconnus, "--");
    if (!inconnus.empty()) return refuser("option inconnue '" + inconnus.front() + "'");
    // Answered before the checks on files and parameters, which have no bearing on it; an unknown
    // option is still refused first.
    if (version) {
        options.mode = Mode::version;
        return -1;
    }
    if (std::string raison = refuserSolutionPositionnelle(options.instances, fusion); !raison.empty())
        return refuser(raison);
    std::set<std::string> nommes;
    for (const std::string& texte : parametres) {
        if (std::string raison = lireParametre(texte, options.parametres); !raison.empty()) return refuser(raison);
        // The name alone is compared, so giving a parameter twice is refused even with the same
        // value. lireParametre has already checked the form, so '=' is present.
        if (const std::string nom = texte.substr(0, texte.find('=')); !nommes.insert(nom).second)
            return refuser("--param " + nom + " est donné plusieurs fois ; une seule valeur est attendue");
    }
    // Done once every --param is applied, so that the set is judged whole and not in the state
    // left halfway through the list.
    if (std::string raison = validerParametres(options.parametres); !raison.empty()) return refuser(raison);
    // The checks refuse empty values, so a non-empty string is the proof that the option was
    // given. The same holds for travaux and tranche below.
    options.graineDonnee = !graine.empty();
    options.grainesDonnees = !graines.empty();
    // Each instance once: a pair (instance, seed) is one run.
    std::vector<std::string> instances;
    // The first mention keeps its place. Paths are compared as text, so "A.vrp" and "./A.vrp"
    // remain two instances.
    for (const std::string& chemin : options.instances)
        if (std::find(instances.begin(), instances.end(), chemin) == instances.end()) instances.push_back(chemin);
    options.instances = instances;
    // One batch option is enough, even with a single instance. --sol is not one: "--sol out A.vrp"
    // writes a file named out, and with a second instance out becomes a folder. Several files
    // after --merge are records, not instances, hence !fusion.
    const bool lot = (options.instances.size() > 1 && !fusion) || options.grainesDonnees || !travaux.empty() ||
                     !options.dossierRapports.empty() || !options.fichierEnregistrements.empty() || !tranche.empty() ||
                     reprise->count() > 0;
    // A merge takes precedence over a batch, so that "--merge --jobs 2" reaches conflitDuLot as a
    // merge and is refused there through optionDExecution.
    options.mode = fusion ? Mode::fusion : lot ? Mode::lot : Mode::seule;
    // --html is left out because a merge accepts it, for its summary page.
    const bool optionDExecution = lot || options.graineDonnee || options.limiteSecondes ||
                                  !options.fichierSolution.empty() || !options.fichierCarte.empty() ||
                                  !options.fichierJSON.empty() || !options.fichierMeilleursConnus.empty() ||
                                  options.distances || options.statistiques || !parametres.empty();
    if (const std::string conflit = conflitDuLot(options, optionDExecution); !conflit.empty()) return refuser(conflit);
    if (options.mode == Mode::fusion) {
        // The summary page of the merged records is neither one of their files nor a folder.
        const std::vector<SortieDemandee> page = {{"--html", options.fichierPage}};
        // The page is compared with each records file in turn, because writing it over one of them
        // would destroy what is being merged.
        for (const std::string& fichier : options.instances)
            if (std::string conflit = options.fichierPage.empty() ? "" : verifierSorties(fichier, page);
                !conflit.empty())
                return refuser(conflit + " ; rien n'est fait");
        if (std::string conflit = conflitPages(options); !conflit.empty())
            return refuser(conflit + " ; rien n'est fait");
        // Leaves before the default instance is added: the files of a merge are records, and
        // chemin is not set from them.
        return -1;
    }
    // Noted before the default is added, since afterwards the list no longer shows whether the
    // user named an instance.
    options.instanceParDefaut = options.instances.empty();
    if (options.instanceParDefaut) options.instances.push_back(CHEMININSTANCEPARDEFAUT);
    // In a batch this is just the first of the instances; the whole list stays in
    // options.instances.
    options.chemin = options.instances.front();

    const std::string conflit = options.mode == Mode::lot ? conflitSortiesDuLot(options)
                                                          : verifierSorties(options.chemin, sortiesDemandees(options));
    if (!conflit.empty()) return refuser(conflit + " ; rien n'est fait");
    // Read last, once the rest of the command line is accepted. A table that cannot be read is a
    // refusal like the others, not a search without known costs.
    if (std::string raison; !options.fichierMeilleursConnus.empty() &&
                            !lireTableMeilleursConnus(options.fichierMeilleursConnus, options.meilleursConnus, raison))
        return refuser("--bks : " + raison);
    return -1;
}

// Judges what depends on the instance's content, so it is called between reading it and searching.
// As with lireOptions, -1 means go on. Only --svg can be refused here: refusing now spares a whole
// search whose map could not be drawn.
int refuserDemandesImpossibles(const Options& options, const Instance& instance) {
    if (options.fichierCarte.empty()) return -1;
    const std::string raison = raisonCarteImpossible(instance);
    if (raison.empty()) return -1;
    std::cerr << "vrp : pas de carte '" << options.fichierCarte << "' (--svg) pour '" << options.chemin
              << "' : " << raison << " ; rien n'est calculé\n";
    return STATUTINSTANCEREFUSEE;
}
