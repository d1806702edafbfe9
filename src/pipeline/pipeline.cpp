/*
 * Chains the solver's four stages over one shared set of containers and prints the French report
 * that frames them. Data flows one way: giant tours are split into VRP solutions, the first cycle
 * works from those, and the second cycle works from what the first one saved. A stage therefore
 * needs the earlier ones to have run on the same containers, or a caller that filled them. The
 * final report sorts the containers in place before reading the best solution, so it belongs after
 * the stages and before the containers are released.
 */
#include "pipeline/pipeline.h"

#include <time.h>

#include <algorithm>
#include <iomanip>
#include <sstream>
#include <string>

#include "cycle1/cycle1.h"
#include "cycle2/cycle2.h"
#include "model/execution.h"
#include "tsp/tsp.h"
#include "vrp/vrp.h"

// The switch has no default, so a compiler that checks enum switches can point out a stage added
// without a name. Etape::fin breaks out to the last return, which also covers a value outside the
// enumerators.
const char* nomEtape(Etape etape) {
    switch (etape) {
        case Etape::toursGeants:
            return "tours géants";
        case Etape::productionVRP:
            return "production VRP";
        case Etape::premierCycle:
            return "1er cycle";
        case Etape::deuxiemeCycle:
            return "2ème cycle";
        case Etape::fin:
            break;
    }
    return "fin";
}

// Plain ASCII without spaces, unlike the accented names of nomEtape; programs match on these
// strings, so rewording one changes what they read.
const char* identifiantEtape(Etape etape) {
    switch (etape) {
        case Etape::toursGeants:
            return "giant_tours";
        case Etape::productionVRP:
            return "vrp_production";
        case Etape::premierCycle:
            return "first_cycle";
        case Etape::deuxiemeCycle:
            return "second_cycle";
        case Etape::fin:
            break;
    }
    return "end";
}

void executerEtape(Etape etape, const Instance& instance, const Parametres& parametres, ContenantsExecution& c) {
    // Every stage may be the first of the thread's run (a benchmark starts at the first cycle).
    dimensionnerExecution(instance.nbrNoeuds);
    // The number passed is the enumerator's position, 0 for toursGeants, so reordering Etape
    // changes what is recorded.
    noterDebutEtape(static_cast<int>(etape));
    switch (etape) {
        case Etape::toursGeants:
            // Both containers are created with the same constants that libererContenants passes
            // when releasing them; a change of capacity must be made in both places.
            creerContenantTSP(c.contenantTableauMeilleuresSolutionsTSPpourSPLIT, NBRTOURSGEANTS);
            creerContenantVRP(c.contenantTableauSolutionsVRPpour1erCycle, NBRSOLUTIONSVRPPOURPREMIERCYCLE);
            rapport() << "\nRun production de tours géants pour SPLIT\n";
            // The local search is handed over as a function, and a null pointer stands for none
            // when grosseOptiTspInitiale is off.
            produireToursGeants(c.contenantTableauMeilleuresSolutionsTSPpourSPLIT, instance,
                                parametres.grosseOptiTspInitiale ? rechercheLocaleDeplacementTSP : nullptr);
            break;
        case Etape::productionVRP:
            rapport() << "\nRun production de VRP pour 1er cycle d'optimisation (grâce à SPLIT et une construction "
                         "directe de solution VRP)\n\n";
            produireSolutionsVRP(c.contenantTableauMeilleuresSolutionsTSPpourSPLIT,
                                 c.contenantTableauSolutionsVRPpour1erCycle, instance);
            // Bounded by nbrSolutions, the number of solutions held, so that slots left unfilled
            // are not recorded as results.
            for (int i = 0; i < c.contenantTableauSolutionsVRPpour1erCycle.nbrSolutions; ++i)
                noterSolution(c.contenantTableauSolutionsVRPpour1erCycle.solutions[i].coutTotal);
            break;
        case Etape::premierCycle:
            executerPremierCycle(instance, parametres, c.contenantTableauSolutionsVRPpour1erCycle,
                                 c.contenantTableauSauvegardeMeilleuresSolutionsVRPpour2emeCycle);
            break;
        case Etape::deuxiemeCycle:
            executerDeuxiemeCycle(instance, parametres, c.contenantTableauSauvegardeMeilleuresSolutionsVRPpour2emeCycle,
                                  c.contenantTableauSauvegardeSolutionsVRPtrouveesAvec2emeCycle);
            break;
        case Etape::fin:
            break;
    }
}

void executerEtapes(const Instance& instance, const Parametres& parametres, ContenantsExecution& contenants,
                    const SuiviEtapes& suivi) {
    // The callback runs before its stage, so the stage it names is the one about to start. It is
    // tested first because calling an empty std::function throws. If a stage throws, the closing
    // call with Etape::fin does not happen.
    for (Etape etape : {Etape::toursGeants, Etape::productionVRP, Etape::premierCycle, Etape::deuxiemeCycle}) {
        if (suivi) suivi(etape);
        executerEtape(etape, instance, parametres, contenants);
    }
    if (suivi) suivi(Etape::fin);
}

void afficherBanniere() {
    rapport() << "\n\n\n****************** TSP, VRP et Recherche Opérationnelle ****************\n"
              << "      Exercice de cours : tournées de véhicules à capacité (CVRP)\n"
              << "------------------------------------------------------------------------\n"
              << "------------------------------------------------------------------------\n"
              << "\n\n\n";
}

namespace {

// The convention and scale of the report's costs, as --distances chose them.
std::string ligneDistances(const Instance& instance, ModeDistances distances) {
    // Any mode other than arrondies and exactes is worded as auto.
    const char* option = distances == ModeDistances::arrondies ? "--distances round"
                         : distances == ModeDistances::exactes ? "--distances exact"
                                                               : "--distances auto, selon le meilleur coût connu";
    // The instance's scale decides the sentence, not the option: under auto either convention may
    // have been chosen, and the scale tells which one the distances really use.
    if (instance.echelle == 1)
        return std::string("Distances : celles de l'instance, entières (") + option +
               ") ; les coûts de ce rapport sont dans l'unité de l'instance";
    return std::string("Distances : euclidiennes non arrondies, en millièmes (") + option +
           ") ; les coûts de ce rapport sont en millièmes de l'unité de l'instance";
}

// A value of the file, in the instance's units.
std::string texteValeur(double valeur) {
    // Ten significant digits instead of the default six, which would print 1234567 as 1.23457e+06.
    // Trailing zeros are dropped, so 200.0 reads 200.
    std::ostringstream texte;
    texte << std::setprecision(10) << valeur;
    return texte.str();
}

// The route-duration limit and the service times, in the instance's units.
std::string ligneDurees(const Instance& instance) {
    const DureesTournees& d = instance.durees;
    std::string ligne = "Durée des tournées (longueur et temps de service) : ";
    ligne += d.limitee ? "au plus " + texteValeur(d.limite) + " (DISTANCE)" : "sans limite";
    if (!d.service.empty()) {
        // Index 0 is the depot and is skipped, otherwise its own value could pass for the smallest
        // service time. A non-empty service vector must therefore hold at least one customer.
        const auto [bas, haut] = std::minmax_element(d.service.begin() + 1, d.service.end());
        // Service times are stored on the scale of the distances and are divided back, while the
        // limit is printed as it stands. The double keeps the fraction: at scale 1000, 10500 reads
        // 10.5.
        const double echelle = instance.echelle;
        ligne += ", temps de service " + (*bas == *haut ? texteValeur(*bas / echelle) + " par client"
                                                        : "de " + texteValeur(*bas / echelle) + " à " +
                                                              texteValeur(*haut / echelle) + " selon le client");
    }
    return ligne + ", dans l'unité de l'instance";
}

}  // namespace

void afficherParametres(const std::string& chemin, const Instance& instance, const Parametres& p,
                        const std::string& arret, std::optional<ModeDistances> distances) {
    rapport() << "\n\nProgramme exécuté sur l'instance '" << chemin << "' (" << instance.nbrNoeuds
              << ") avec les paramètres suivants :\n\n";
    // Each name right-aligned in the width of the longest, NBRSOLUTIONSVRPPOURDEUXIEMECYCLE.
    constexpr std::size_t LARGEURNOMPARAMETRE = 32;
    // The subtraction is unsigned: a 5-letter name gets 27 spaces, but a name longer than 32 would
    // wrap to a huge count and make std::string throw. Raise the width along with any longer name.
    for (const DescriptionParametre& d : descriptionsParametres())
        rapport() << std::string(LARGEURNOMPARAMETRE - std::string(d.nom).size(), ' ') << d.nom << " = "
                  << texteParametre(p, d) << "\n";
    // Lines that a complete run on the file's own distances without durations never prints.
    if (distances) rapport() << ligneDistances(instance, *distances) << "\n";
    if (instance.durees.limitee || !instance.durees.service.empty()) rapport() << ligneDurees(instance) << "\n";
    if (!arret.empty()) rapport() << "Exécution arrêtée avant son terme : " << arret << "\n";
    rapport() << "\n\n";
}

void afficherRapportFinal(const std::string& chemin, const Instance& instance, const Parametres& parametres,
                          ContenantsExecution& c, const std::string& arret, std::optional<ModeDistances> distances) {
    afficherParametres(chemin, instance, parametres, arret, distances);

    trierContenantTSP(c.contenantTableauMeilleuresSolutionsTSPpourSPLIT);
    afficherContenantTSP(c.contenantTableauMeilleuresSolutionsTSPpourSPLIT);
    trierContenantVRP(c.contenantTableauSolutionsVRPpour1erCycle);
    afficherContenantVRP(c.contenantTableauSolutionsVRPpour1erCycle);
    trierContenantVRP(c.contenantTableauSauvegardeMeilleuresSolutionsVRPpour2emeCycle);
    afficherContenantVRP(c.contenantTableauSauvegardeMeilleuresSolutionsVRPpour2emeCycle);
    trierContenantVRP(c.contenantTableauSauvegardeSolutionsVRPtrouveesAvec2emeCycle);
    afficherContenantVRP(c.contenantTableauSauvegardeSolutionsVRPtrouveesAvec2emeCycle);

    // Taken only after the sort above, which brings the cheapest solution to slot 0; a reference
    // bound earlier could end up showing another solution.
    const SolutionVRP& meilleure = c.contenantTableauSauvegardeSolutionsVRPtrouveesAvec2emeCycle.solutions[0];
    rapport() << "\n\nVoici le détail de la meilleure solution VRP trouvée avec ses solutions TSP (tournées) "
                 "successives :\n\n";
    afficherSolutionVRP(meilleure);
    rapport() << "\n";
    afficherDetailVRP(meilleure);
}

namespace {

// ctime_r, not std::ctime: runs of one batch end at once on several threads,
// and std::ctime's text lives in one buffer shared by all of them.
std::string texteDate(std::time_t instant) {
    // ctime_r needs room for at least 26 characters. Its text ends with a newline, which the
    // fallback keeps because afficherDurees adds none.
    char tampon[64];
    const char* texte = ::ctime_r(&instant, tampon);
    return texte ? std::string(texte) : std::string("?\n");
}

}  // namespace

void afficherDurees(std::time_t begin, std::time_t end) {
    std::string dateDebut = texteDate(begin);
    std::string dateFin = texteDate(end);
    // Both macros are fixed when this source file is compiled, so a build that recompiles only
    // other files keeps the earlier date.
    rapport() << "Compilation effectuée le " << __DATE__ << " à " << __TIME__ << "\n";
    rapport() << "Exécution lancée le " << dateDebut;
    rapport() << "Exécution achevée le " << dateFin;
    // The end must not precede the beginning, since converting a negative double to unsigned is
    // undefined.
    unsigned int T = static_cast<unsigned int>(std::difftime(end, begin));
    // For example, 93784 seconds give 1 day with 7384 left, then 2 hours with 184 left, then 3
    // minutes and 4 seconds.
    unsigned int jours = T / 86400, reste = T % 86400;
    unsigned int heures = reste / 3600;
    reste %= 3600;
    unsigned int minutes = reste / 60, secondes = reste % 60;
    rapport() << "\nLe programme a donc été exécuté en " << T << " secondes : " << jours << " jours, " << heures
              << " heures, " << minutes << " minutes et " << secondes << " secondes\n";
}

// The counts passed are capacities, not numbers of solutions found. The third container's comes
// from its own vector, and the last one's is computed from the parameters, which must be those of
// the run.
void libererContenants(ContenantsExecution& c, const Parametres& parametres) {
    libererContenantTSP(c.contenantTableauMeilleuresSolutionsTSPpourSPLIT, NBRTOURSGEANTS);
    libererContenantVRP(c.contenantTableauSolutionsVRPpour1erCycle, NBRSOLUTIONSVRPPOURPREMIERCYCLE);
    libererContenantVRP(
        c.contenantTableauSauvegardeMeilleuresSolutionsVRPpour2emeCycle,
        static_cast<int>(c.contenantTableauSauvegardeMeilleuresSolutionsVRPpour2emeCycle.solutions.size()));
    libererContenantVRP(c.contenantTableauSauvegardeSolutionsVRPtrouveesAvec2emeCycle,
                        capaciteDeuxiemeCycle(parametres));
}
