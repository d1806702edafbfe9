#include "driver/driver.h"

#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "driver/bilan.h"
#include "driver/console.h"
#include "driver/lancement.h"
#include "driver/lot.h"
#include "driver/options.h"
#include "driver/surveillance.h"
#include "formats/fichiers.h"
#include "formats/page.h"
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
        !ecrireFichierEntier(options.fichierJSON, texteEnregistrement(enregistrement(compteRendu), 2) + "\n", raison)) {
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
        // Titled by the instance, not by the internal name of the best solution's origin.
        const std::string titre = instance.nom.empty() ? options.chemin : instance.nom;
        if (!ecrireCarteSVG(options.fichierCarte, instance, meilleure, titre, raison)) {
            std::cerr << "vrp : impossible d'écrire la carte dans '" << options.fichierCarte << "' : " << raison
                      << "\n";
            reussi = false;
        }
    }
    if (!options.fichierPage.empty() &&
        !ecrireFichierEntier(options.fichierPage, textePage(enregistrement(compteRendu), instance, meilleure),
                             raison)) {
        std::cerr << "vrp : impossible d'écrire la page dans '" << options.fichierPage << "' : " << raison << "\n";
        reussi = false;
    }
    return reussi;
}

// Without an instance on the command line, the default one is looked for from
// the working folder: after the report's own message, say where and what to type.
void direInstanceParDefautAbsente() {
    std::error_code code;
    const std::string ici = std::filesystem::current_path(code).string();
    std::cerr << "vrp : aucune instance donnée, et l'instance par défaut '" << CHEMIN_INSTANCE_PAR_DEFAUT
              << "' est introuvable depuis le dossier courant" << (code ? "" : " '" + ici + "'")
              << " ; donnez le chemin d'une instance (vrp [OPTIONS] INSTANCE) ou lancez vrp depuis le dossier qui "
                 "contient instances/ (vrp --help pour l'aide)\n";
}

}  // namespace

int lancerProgramme(int argc, char** argv) {
    preparerFluxStandard();
    Options options;
    if (int statut = lireOptions(argc, argv, options); statut >= 0) return statut;
    installerGestionSignaux();
    if (options.fusion) return fusionnerEnregistrements(options);
    if (options.lot) return executerLot(options).statut;
    // The report is written out line by line, as it is printed.
    std::ios::sync_with_stdio(false);
    TamponLignes tamponSortie(STDOUT_FILENO);
    std::streambuf* tamponInitial = std::cout.rdbuf(&tamponSortie);

    DemandeExecution demande;
    demande.chemin = options.chemin;
    if (options.graineDonnee) demande.graine = options.graine;
    demande.parametres = options.parametres;
    demande.limiteSecondes = options.limiteSecondes;
    demande.avancement = avancementDemande(options);
    demande.chercherEcart = !options.fichierJSON.empty() || !options.fichierPage.empty();
    demande.meilleursConnus = &options.meilleursConnus;
    EtapesAppelant appelant;
    appelant.avantEtapes = [&options](const Instance& instance) {
        return refuserDemandesImpossibles(options, instance);
    };
    appelant.fichiers = [&options](const Instance& instance, const SolutionVRP& meilleure, const CompteRendu& c) {
        return ecrireFichiersDemandes(options, instance, meilleure, c);
    };
    const ExecutionFaite faite = executerDemande(demande, std::cout, appelant);
    if (faite.statut != 0) {
        if (faite.statut == STATUT_FICHIER_INVALIDE && !faite.erreur.empty()) std::cerr << faite.erreur << "\n";
        if (faite.statut == STATUT_FICHIER_ABSENT && options.instanceParDefaut) direInstanceParDefautAbsente();
        std::cout.flush();
        std::cout.rdbuf(tamponInitial);
        return faite.statut;
    }
    bool rapportEcrit = fluxEcritEnEntier(std::cout, "la sortie standard");
    std::cout.rdbuf(tamponInitial);
    if (options.statistiques) {
        afficherStatistiques(faite.bilan, std::cerr);
        rapportEcrit = fluxEcritEnEntier(std::cerr, "la sortie d'erreur") && rapportEcrit;
    }
    if (!faite.avertissement.empty()) std::cerr << "vrp : " << faite.avertissement << "\n";
    if (!options.silencieux) std::cerr << ligneResume(faite.compteRendu) << "\n";
    if (!rapportEcrit) return STATUT_SORTIE_PERDUE;
    if (!faite.fichiersEcrits) return STATUT_ECRITURE;
    return statutArret(faite.compteRendu.raison);
}
