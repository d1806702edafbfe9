/*
 * Carries one run from the request to its record: seed and monitoring, loading, the caller's
 * check, the stages, the final report, then the caller's files. The best solution is a reference
 * into the run's containers, which are therefore freed after the last use of it. A refusal before
 * the stages takes a shorter way out that still stops the monitoring and frees the instance.
 */
#include "driver/lancement.h"

#include <chrono>
#include <ctime>

#include "formats/chargement.h"
#include "formats/enregistrement.h"
#include "formats/solution_cvrplib.h"
#include "model/execution.h"
#include "model/model.h"
#include "model/verification.h"
#include "pipeline/pipeline.h"

ExecutionFaite executerDemande(const DemandeExecution& demande, std::ostream& flux, const EtapesAppelant& appelant) {
    ExecutionFaite faite;
    const std::time_t begin = std::time(nullptr);
    Surveillance surveillance;
    surveillance.debut = std::chrono::steady_clock::now();
    surveillance.limiteSecondes = demande.limiteSecondes;
    surveillance.mode = demande.avancement;
    surveillance.parametres = demande.parametres;
    // A missing seed is taken from the clock. It is kept in a variable because the record must
    // state the value that was really used.
    const unsigned int graine = demande.graine ? *demande.graine : static_cast<unsigned int>(std::time(nullptr));
    commencerExecution(graine, flux);
    demarrerSurveillance(surveillance);
    afficherBanniere();

    static const TableMeilleursConnus aucune;
    const TableMeilleursConnus& table = demande.meilleursConnus ? *demande.meilleursConnus : aucune;
    Instance instance;
    creerInstance(instance);
    faite.statut = chargerInstanceAnnoncee(demande.chemin, instance, faite.erreur,
                                           choixDistances(demande.distances, demande.chemin, table));
    if (faite.statut == 0 && appelant.avantEtapes) {
        // A negative status from the caller lets the run go on; a positive one becomes the status
        // of the run and ends it before the stages.
        if (const int statut = appelant.avantEtapes(instance); statut >= 0) faite.statut = statut;
    }
    if (faite.statut != 0) {
        arreterSurveillance(surveillance);
        libererInstance(instance);
        flux.flush();
        return faite;
    }

    const Parametres& parametres = demande.parametres;
    ContenantsExecution contenants;
    BilanEtapes& bilan = faite.bilan;
    executerEtapes(instance, parametres, contenants, [&bilan](Etape etape) { noterEtape(bilan, etape); });
    const RaisonArret raison = arreterSurveillance(surveillance);
    afficherRapportFinal(demande.chemin, instance, parametres, contenants, texteRaisonArret(raison), demande.distances);
    // Must come before the stages are copied into the record below, since the copy would not
    // follow later changes to bilan.
    noterCouts(bilan, contenants);

    const SolutionVRP& meilleure = contenants.contenantTableauSauvegardeSolutionsVRPtrouveesAvec2emeCycle.solutions[0];
    CompteRendu& c = faite.compteRendu;
    c.chemin = demande.chemin;
    c.nom = nomInstance(demande.chemin, instance);
    c.clients = instance.nbrNoeuds;
    c.capacite = instance.capacityVehicle;
    c.graine = graine;
    // Also true when the caller supplied a seed that it had itself taken from the clock.
    c.graineHorloge = !demande.graine || demande.graineDeLHorloge;
    c.parametres = parametres;
    c.etapes = bilan.etapes;
    c.meilleurCout = meilleure.coutTotal;
    c.echelle = instance.echelle;
    c.meilleurCoutUnites = coutEnUnites(instance, meilleure);
    c.distancesDemandees = demande.distances.has_value();
    if (instance.durees.limitee) c.limiteDuree = instance.durees.limite;
    // Entry 0 is left out. The cast comes before the division to keep the fraction: 1250 at scale
    // 100 gives 12.5.
    for (std::size_t v = 1; v < instance.durees.service.size(); ++v)
        c.services.push_back(static_cast<double>(instance.durees.service[v]) / instance.echelle);
    c.routes = routesSolution(instance, meilleure);
    c.ameliorations = ameliorations;
    c.raison = raison;
    c.limiteSecondes = demande.limiteSecondes;
    // Measured on the steady clock, which adjustments of the system time do not disturb, and
    // before the files are written, so their writing is not counted.
    c.secondes = std::chrono::duration<double>(std::chrono::steady_clock::now() - surveillance.debut).count();
    if (demande.chercherEcart) {
        c.ecart = calculerEcart(instance, meilleure,
                                chercherMeilleurConnu(demande.chemin, c.nom, table, &faite.avertissement));
    }
    if (appelant.fichiers) faite.fichiersEcrits = appelant.fichiers(instance, meilleure, c);
    libererContenants(contenants, parametres);
    libererInstance(instance);

    const std::time_t end = std::time(nullptr);
    afficherDurees(begin, end);
    return faite;
}
