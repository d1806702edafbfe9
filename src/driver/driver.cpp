#include "driver/driver.h"

#include <chrono>
#include <ctime>
#include <iomanip>
#include <iostream>
#include <string>
#include <vector>

#include "cycle1/cycle1.h"
#include "cycle2/cycle2.h"
#include "driver/fichiers.h"
#include "driver/options.h"
#include "model/model.h"
#include "model/parametres.h"
#include "tsp/tsp.h"
#include "vrp/vrp.h"

namespace {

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

// What one stage of the run cost, for --stats.
struct BilanEtape {
    std::string nom;
    double secondes = 0;
    std::uint64_t tirages = 0;
    Statistiques travail;
};

class Chronometre {
public:
    void etape(const std::string& nom) {
        auto maintenant = std::chrono::steady_clock::now();
        if (!bilans_.empty()) {
            BilanEtape& bilan = bilans_.back();
            bilan.secondes = std::chrono::duration<double>(maintenant - debut_).count();
            bilan.tirages = nbrTirages() - tirages_;
            bilan.travail = combiner(statistiques, travail_, -1);
        }
        if (!nom.empty()) bilans_.emplace_back().nom = nom;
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
    std::string raison;
    if (!options.fichierSolution.empty() &&
        !ecrireSolutionCVRPLIB(options.fichierSolution, instance, meilleure, raison)) {
        std::cerr << "vrp : impossible d'écrire la solution dans '" << options.fichierSolution << "' : " << raison
                  << "\n";
        reussi = false;
    }
    if (!options.fichierCarte.empty()) {
        std::string titre = (instance.nom.empty() ? options.chemin : instance.nom) + " — " + meilleure.nom;
        if (!ecrireCarteSVG(options.fichierCarte, instance, meilleure, titre, raison)) {
            std::cerr << "vrp : impossible d'écrire la carte dans '" << options.fichierCarte << "' : " << raison
                      << "\n";
            reussi = false;
        }
    }
    return reussi;
}

}  // namespace

int lancerProgramme(int argc, char** argv) {
    preparerFluxStandard();
    Options options;
    if (int statut = lireOptions(argc, argv, options); statut >= 0) return statut;
    std::ios::sync_with_stdio(false);

    std::time_t begin = std::time(nullptr);
    initialiserGenerateur(options.graineDonnee ? options.graine : static_cast<unsigned int>(std::time(nullptr)));
    afficherBanniere();

    Instance instance;
    creerInstance(instance);
    lireInstance(options.chemin, instance);
    if (int statut = refuserDemandesImpossibles(options, instance); statut >= 0) {
        libererInstance(instance);
        return statut;
    }

    ContenantSolutionsTSP contenantTableauMeilleuresSolutionsTSPpourSPLIT;
    creerContenantTSP(contenantTableauMeilleuresSolutionsTSPpourSPLIT, 12);
    ContenantSolutionsVRP contenantTableauSolutionsVRPpour1erCycle;
    creerContenantVRP(contenantTableauSolutionsVRPpour1erCycle, 13);

    Chronometre chronometre;
    chronometre.etape("tours géants");
    std::cout << "\nRun production de tours géants pour SPLIT\n";
    produireToursGeants(contenantTableauMeilleuresSolutionsTSPpourSPLIT, instance,
                        GROSSEOPTI_TSP_INITIALE ? rechercheLocaleDeplacementTSP : nullptr);

    chronometre.etape("production VRP");
    std::cout << "\nRun production de VRP pour 1er cycle d'optimisation (grâce à SPLIT et une construction "
                 "directe de solution VRP)\n\n";
    produireSolutionsVRP(contenantTableauMeilleuresSolutionsTSPpourSPLIT, contenantTableauSolutionsVRPpour1erCycle,
                         instance);

    chronometre.etape("1er cycle");
    ContenantSolutionsVRP contenantTableauSauvegardeMeilleuresSolutionsVRPpour2emeCycle;
    executerPremierCycle(instance, contenantTableauSolutionsVRPpour1erCycle,
                         contenantTableauSauvegardeMeilleuresSolutionsVRPpour2emeCycle);

    chronometre.etape("2ème cycle");
    ContenantSolutionsVRP contenantTableauSauvegardeSolutionsVRPtrouveesAvec2emeCycle;
    executerDeuxiemeCycle(instance, contenantTableauSauvegardeMeilleuresSolutionsVRPpour2emeCycle,
                          contenantTableauSauvegardeSolutionsVRPtrouveesAvec2emeCycle);
    chronometre.etape("");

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
    bool fichiersEcrits = ecrireFichiersDemandes(options, instance, meilleure);

    libererContenantTSP(contenantTableauMeilleuresSolutionsTSPpourSPLIT, 12);
    libererContenantVRP(contenantTableauSolutionsVRPpour1erCycle, 13);
    libererContenantVRP(
        contenantTableauSauvegardeMeilleuresSolutionsVRPpour2emeCycle,
        static_cast<int>(contenantTableauSauvegardeMeilleuresSolutionsVRPpour2emeCycle.solutions.size()));
    libererContenantVRP(contenantTableauSauvegardeSolutionsVRPtrouveesAvec2emeCycle,
                        NBRDEUXIEMECYCLE * NBRSOLUTIONSVRPPOURDEUXIEMECYCLE);
    libererInstance(instance);

    std::time_t end = std::time(nullptr);
    afficherDurees(begin, end);
    bool rapportEcrit = fluxEcritEnEntier(std::cout, "la sortie standard");
    if (options.statistiques) {
        chronometre.afficher(std::cerr);
        rapportEcrit = fluxEcritEnEntier(std::cerr, "la sortie d'erreur") && rapportEcrit;
    }
    if (!rapportEcrit) return STATUT_SORTIE_PERDUE;
    return fichiersEcrits ? 0 : STATUT_ECRITURE;
}
