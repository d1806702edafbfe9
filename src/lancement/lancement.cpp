/*
 * Carries one run from its request to its record. executerDemande starts the watcher, obtains the
 * instance, runs the stages, prints the final report, fills the record, calls the caller's hooks
 * and releases what it made. noterEtape is called back as stages change and turns running totals
 * into figures per stage; noterCouts adds the costs afterwards. The order matters: the best
 * solution is read only after the final report, and the containers are freed only after the last
 * use of it.
 */
#include "lancement/lancement.h"

#include <ctime>

#include "formats/chargement.h"
#include "formats/solution_cvrplib.h"
#include "model/execution.h"
#include "model/model.h"
#include "model/verification.h"

// Each call closes the stage opened by the call before and opens the next; Etape::fin only closes,
// so it must come last for the final stage to get its figures.
void noterEtape(BilanEtapes& bilan, Etape etape) {
    auto maintenant = std::chrono::steady_clock::now();
    if (!bilan.etapes.empty()) {
        BilanEtape& derniere = bilan.etapes.back();
        derniere.secondes = std::chrono::duration<double>(maintenant - bilan.debut).count();
        // nbrTirages() counts on through the run, so a stage's share is the difference from the
        // snapshot taken at its start: 1500 now and 1200 then give 300.
        derniere.tirages = nbrTirages() - bilan.tirages;
        derniere.travail = combiner(statistiques, bilan.travail, -1);
    }
    if (etape != Etape::fin) {
        BilanEtape& nouvelle = bilan.etapes.emplace_back();
        nouvelle.etape = static_cast<int>(etape);
        nouvelle.nom = nomEtape(etape);
    }
    // The snapshot reuses `maintenant`, so no time is lost between two stages.
    bilan.debut = maintenant;
    bilan.tirages = nbrTirages();
    bilan.travail = statistiques;
}

void noterCouts(BilanEtapes& bilan, const ContenantsExecution& c) {
    auto couts = [](const auto& contenant) {
        std::vector<int> v;
        for (int i = 0; i < contenant.nbrSolutions; ++i) v.push_back(contenant.solutions[i].coutTotal);
        return v;
    };
    const std::vector<int> parEtape[] = {couts(c.contenantTableauMeilleuresSolutionsTSPpourSPLIT),
                                         couts(c.contenantTableauSolutionsVRPpour1erCycle),
                                         couts(c.contenantTableauSauvegardeMeilleuresSolutionsVRPpour2emeCycle),
                                         couts(c.contenantTableauSauvegardeSolutionsVRPtrouveesAvec2emeCycle)};
    // Stages and containers are paired by position, so parEtape must keep the order in which the
    // stages run. The double bound leaves the costs empty for a stage that has no container.
    for (std::size_t e = 0; e < bilan.etapes.size() && e < std::size(parEtape); ++e)
        bilan.etapes[e].couts = parEtape[e];
}

namespace {

// The best solution as the record gives it: its routes with customers, each
// with its load and length, and the checker's verdict.
void noterMeilleure(CompteRendu& c, const Instance& instance, const SolutionVRP& meilleure) {
    c.meilleurCout = meilleure.coutTotal;
    c.routes = routesSolution(instance, meilleure);
    for (int t = 0; t < meilleure.nbrTournees; ++t) {
        const SolutionTSP& tour = meilleure.tournees[t];
        // routesSolution leaves out tours without customers; skipping them here too keeps the
        // three lists at one entry per route of c.routes.
        if (tour.nbrSommets == 0) continue;
        c.chargesRoutes.push_back(tour.quantiteCollectee);
        c.coutsRoutes.push_back(tour.coutTotal);
        c.coutsRoutesUnites.push_back(coutEnUnites(instance, tour));
    }
    c.realisable = verifierSolutionVRP(instance, meilleure).violations.empty();
}

}  // namespace

ExecutionFaite executerDemande(const DemandeExecution& demande, std::ostream& flux, const EtapesAppelant& appelant) {
    ExecutionFaite faite;
    const std::time_t begin = std::time(nullptr);
    Surveillance surveillance;
    surveillance.debut = std::chrono::steady_clock::now();
    surveillance.limiteSecondes = demande.limiteSecondes;
    surveillance.signal = demande.signal;
    surveillance.arret = demande.arret;
    surveillance.aChaqueVeille = demande.aChaqueVeille;
    // Presence is tested, not value, so a given seed of 0 is used as it is.
    const unsigned int graine = demande.graine ? *demande.graine : static_cast<unsigned int>(std::time(nullptr));
    // Must precede demarrerSurveillance, which hands this thread's run state to the watcher.
    commencerExecution(graine, flux);
    demarrerSurveillance(surveillance);
    afficherBanniere();

    // An empty table that outlives the call, so that `table` can be a reference in both cases.
    static const TableMeilleursConnus aucune;
    const TableMeilleursConnus& table = demande.meilleursConnus ? *demande.meilleursConnus : aucune;
    // The instance given, or the one read here, released at the end.
    Instance lue;
    if (demande.instance) {
        if (!demande.chemin.empty()) rapport() << "Fichier " << demande.chemin << " ouvert\n" << std::flush;
    } else {
        creerInstance(lue);
        faite.statut = chargerInstanceAnnoncee(demande.chemin, lue, faite.erreur,
                                               choixDistances(demande.distances, demande.chemin, table));
    }
    const Instance& instance = demande.instance ? *demande.instance : lue;
    if (faite.statut == 0 && appelant.avantEtapes) {
        // A negative return leaves the status at 0, and so does 0 itself; only a positive one ends
        // the run here.
        if (const int statut = appelant.avantEtapes(instance); statut >= 0) faite.statut = statut;
    }
    // The watcher must be joined on this path as well: it refers to the local `surveillance`, and
    // destroying a std::thread still joinable ends the program.
    if (faite.statut != 0) {
        arreterSurveillance(surveillance);
        libererInstance(lue);
        flux.flush();
        return faite;
    }

    const Parametres& parametres = demande.parametres;
    ContenantsExecution contenants;
    BilanEtapes& bilan = faite.bilan;
    executerEtapes(instance, parametres, contenants, [&bilan](Etape etape) { noterEtape(bilan, etape); });
    // Joined before the final report, so that aChaqueVeille is no longer called while it prints
    // and the reason can no longer change.
    const RaisonArret raison = arreterSurveillance(surveillance);
    // An instance made from data is named in the report by its name.
    const std::string& designation = demande.chemin.empty() ? instance.nom : demande.chemin;
    afficherRapportFinal(designation, instance, parametres, contenants, texteRaisonArret(raison), demande.distances);
    // Follows the final report, which sorts the containers; earlier, the costs would be in another
    // order.
    noterCouts(bilan, contenants);

    // Index 0 is the best solution only once sorted. This is a reference into `contenants`, not a
    // copy.
    const SolutionVRP& meilleure = contenants.contenantTableauSauvegardeSolutionsVRPtrouveesAvec2emeCycle.solutions[0];
    CompteRendu& c = faite.compteRendu;
    c.chemin = demande.chemin;
    c.nom = nomInstance(demande.chemin, instance);
    c.clients = instance.nbrNoeuds;
    c.capacite = instance.capacityVehicle;
    c.graine = graine;
    c.graineHorloge = !demande.graine || demande.graineDeLHorloge;
    c.parametres = parametres;
    c.etapes = bilan.etapes;
    noterMeilleure(c, instance, meilleure);
    c.echelle = instance.echelle;
    c.meilleurCoutUnites = coutEnUnites(instance, meilleure);
    c.distancesDemandees = demande.distances.has_value();
    if (instance.durees.limitee) c.limiteDuree = instance.durees.limite;
    // Starts at 1, so entry 0 is left out and an empty list gives nothing. The cast keeps the
    // fraction: 25 stored at a scale of 10 is 2.5.
    for (std::size_t v = 1; v < instance.durees.service.size(); ++v)
        c.services.push_back(static_cast<double>(instance.durees.service[v]) / instance.echelle);
    c.ameliorations = ameliorations;
    c.raison = raison;
    c.limiteSecondes = demande.limiteSecondes;
    c.secondes = std::chrono::duration<double>(std::chrono::steady_clock::now() - surveillance.debut).count();
    c.date = dateUTC();
    c.commande = demande.commande;
    // Uses c.nom, so it comes after the name is set.
    if (demande.chercherEcart) {
        c.ecart = calculerEcart(instance, meilleure,
                                chercherMeilleurConnu(demande.chemin, c.nom, table, &faite.avertissement));
    }
    // Called once the record is filled and before anything is released. Without this hook
    // fichiersEcrits keeps its initial true.
    if (appelant.fichiers) faite.fichiersEcrits = appelant.fichiers(instance, meilleure, c);
    libererContenants(contenants, parametres);
    // Releases only `lue`; an instance given by the caller stays the caller's.
    libererInstance(lue);

    const std::time_t end = std::time(nullptr);
    afficherDurees(begin, end);
    return faite;
}
