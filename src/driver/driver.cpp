// The program: the command line read, then the usage, a merge of records, a
// batch or a run alone, the files it asks for and the exit status.
#include "driver/driver.h"

#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "driver/bilan.h"
#include "driver/console.h"
#include "driver/lot.h"
#include "driver/options.h"
#include "driver/sorties.h"
#include "driver/surveillance.h"
#include "formats/carte.h"
#include "formats/chargement.h"
#include "formats/enregistrement.h"
#include "formats/fichiers.h"
#include "formats/page.h"
#include "formats/solution_cvrplib.h"
#include "lancement/lancement.h"

namespace {

// Writes one file asked for; false after a message when it fails. A reason
// given beforehand is a file that cannot be made.
bool ecrireDemande(const std::string& chemin, const char* quoi, const std::string& contenu, std::string raison = "") {
    if (raison.empty() && ecrireFichierEntier(chemin, contenu, raison)) return true;
    std::cerr << "vrp : impossible d'écrire " << quoi << " dans '" << chemin << "' : " << raison << "\n";
    return false;
}

// Writes the files asked for; returns false after a message when one fails.
bool ecrireFichiersDemandes(const Options& options, const Instance& instance, const SolutionVRP& meilleure,
                            const CompteRendu& compteRendu) {
    const nlohmann::json r = enregistrement(compteRendu);
    bool reussi = true;
    if (!options.fichierJSON.empty())
        reussi = ecrireDemande(options.fichierJSON, "le compte rendu", texteEnregistrement(r, 2) + "\n") && reussi;
    if (!options.fichierSolution.empty())
        reussi =
            ecrireDemande(options.fichierSolution, "la solution", texteSolutionCVRPLIB(instance, meilleure)) && reussi;
    if (!options.fichierCarte.empty()) {
        // Titled by the instance, not by the internal name of the best solution's origin.
        const std::string titre = instance.nom.empty() ? options.chemin : instance.nom;
        const std::string raison = raisonCarteImpossible(instance);
        reussi = ecrireDemande(options.fichierCarte, "la carte",
                               raison.empty() ? texteCarteSVG(instance, meilleure, titre) : "", raison) &&
                 reussi;
    }
    if (!options.fichierPage.empty())
        reussi = ecrireDemande(options.fichierPage, "la page", textePage(r, instance, meilleure)) && reussi;
    return reussi;
}

// Without an instance on the command line, the default one is looked for from
// the working folder: after the report's own message, say where and what to type.
void direInstanceParDefautAbsente() {
    std::error_code code;
    const std::string ici = std::filesystem::current_path(code).string();
    std::cerr << "vrp : aucune instance donnée, et l'instance par défaut '" << CHEMININSTANCEPARDEFAUT
              << "' est introuvable depuis le dossier courant" << (code ? "" : " '" + ici + "'")
              << " ; donnez le chemin d'une instance (vrp [OPTIONS] INSTANCE) ou lancez vrp depuis le dossier qui "
                 "contient instances/ (vrp --help pour l'aide)\n";
}

// A run alone: its report on standard output, its files, then what it says on
// standard error; returns its exit status.
int executerSeule(const Options& options) {
    // The report is written out line by line, as it is printed.
    std::ios::sync_with_stdio(false);
    TamponLignes tamponSortie(STDOUT_FILENO);
    std::streambuf* tamponInitial = std::cout.rdbuf(&tamponSortie);

    EtapesAppelant appelant;
    appelant.avantEtapes = [&options](const Instance& instance) {
        return refuserDemandesImpossibles(options, instance);
    };
    appelant.fichiers = [&options](const Instance& instance, const SolutionVRP& meilleure, const CompteRendu& c) {
        return ecrireFichiersDemandes(options, instance, meilleure, c);
    };
    const ExecutionFaite faite = executerDemande(demandeExecution(options), std::cout, appelant);
    if (faite.statut != 0) {
        if (faite.statut == STATUTFICHIERINVALIDE && !faite.erreur.empty()) std::cerr << faite.erreur << "\n";
        if (faite.statut == STATUTFICHIERABSENT && options.instanceParDefaut) direInstanceParDefautAbsente();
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
    if (!rapportEcrit) return STATUTSORTIEPERDUE;
    if (!faite.fichiersEcrits) return STATUTECRITURE;
    return statutArret(faite.compteRendu.raison);
}

}  // namespace

int lancerProgramme(int argc, char** argv) {
    preparerFluxStandard();
    Options options;
    if (int statut = lireOptions(argc, argv, options); statut >= 0) return statut;
    installerGestionSignaux();
    switch (options.mode) {
        case Mode::aide:
        case Mode::version:
            std::cout << (options.mode == Mode::aide ? texteUsage() : texteVersion());
            return fluxEcritEnEntier(std::cout, "la sortie standard") ? 0 : STATUTSORTIEPERDUE;
        case Mode::fusion:
            return fusionnerEnregistrements(options);
        case Mode::lot:
            return executerLot(options).statut;
        case Mode::seule:
            break;
    }
    return executerSeule(options);
}
