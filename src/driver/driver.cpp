#include "driver/driver.h"

#include <unistd.h>

#include <chrono>
#include <ctime>
#include <iomanip>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "driver/bilan.h"
#include "driver/console.h"
#include "driver/fichiers.h"
#include "driver/options.h"
#include "driver/surveillance.h"
#include "model/execution.h"
#include "model/model.h"
#include "pipeline/pipeline.h"

namespace {

// Writes the files asked for; returns false after a message when one fails.
bool ecrireFichiersDemandes(const Options& options, const Instance& instance, const SolutionVRP& meilleure,
                            const CompteRendu& compteRendu) {
    bool reussi = true;
    std::string raison;
    if (!options.fichierJSON.empty() &&
        !ecrireFichierEntier(options.fichierJSON, enregistrement(compteRendu).dump(2) + "\n", raison)) {
        std::cerr << "vrp : impossible d'écrire le compte rendu dans '" << options.fichierJSON << "' : " << raison
                  << "\n";
        reussi = false;
    }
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

ModeAvancement modeAvancement(const Options& options) {
    if (options.silencieux) return ModeAvancement::aucun;
    if (::isatty(STDERR_FILENO)) return ModeAvancement::terminal;
    return options.avancement ? ModeAvancement::lignes : ModeAvancement::aucun;
}

}  // namespace

int lancerProgramme(int argc, char** argv) {
    preparerFluxStandard();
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
    if (int statut = refuserDemandesImpossibles(options, instance); statut >= 0) {
        arreterSurveillance(surveillance);
        libererInstance(instance);
        std::cout.flush();
        std::cout.rdbuf(tamponInitial);
        return statut;
    }

    const Parametres& parametres = options.parametres;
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
    bool rapportEcrit = fluxEcritEnEntier(std::cout, "la sortie standard");
    std::cout.rdbuf(tamponInitial);
    if (options.statistiques) {
        afficherStatistiques(bilan, std::cerr);
        rapportEcrit = fluxEcritEnEntier(std::cerr, "la sortie d'erreur") && rapportEcrit;
    }
    if (!options.silencieux) std::cerr << ligneResume(compteRendu) << "\n";
    if (!rapportEcrit) return STATUT_SORTIE_PERDUE;
    if (!fichiersEcrits) return STATUT_ECRITURE;
    return statutArret(raison);
}
