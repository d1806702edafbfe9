#include "driver/bilan.h"

#include <filesystem>
#include <iomanip>
#include <sstream>

#include "formats/texte.h"

#ifndef VRP_VERSION
#define VRP_VERSION "inconnue"
#define VRP_CONSTRUCTION "inconnue"
#define VRP_COMPILATEUR "inconnu"
#endif

std::string versionProgramme() { return VRP_VERSION; }

std::string texteVersion() {
    return std::string("vrp ") + VRP_VERSION + "\nconstruction : " + VRP_CONSTRUCTION +
           "\ncompilateur : " + VRP_COMPILATEUR + "\n";
}

void noterEtape(BilanEtapes& bilan, Etape etape) {
    auto maintenant = std::chrono::steady_clock::now();
    if (!bilan.etapes.empty()) {
        BilanEtape& derniere = bilan.etapes.back();
        derniere.secondes = std::chrono::duration<double>(maintenant - bilan.debut).count();
        derniere.tirages = nbrTirages() - bilan.tirages;
        derniere.travail = combiner(statistiques, bilan.travail, -1);
    }
    if (etape != Etape::fin) bilan.etapes.emplace_back().nom = nomEtape(etape);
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
    for (std::size_t e = 0; e < bilan.etapes.size() && e < std::size(parEtape); ++e)
        bilan.etapes[e].couts = parEtape[e];
}

void afficherStatistiques(const BilanEtapes& bilan, std::ostream& sortie) {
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
    for (const BilanEtape& b : bilan.etapes) {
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

std::string nomInstance(const std::string& chemin, const Instance& instance) {
    if (!instance.nom.empty()) return instance.nom;
    return std::filesystem::path(chemin).stem().string();
}

std::vector<std::vector<int>> routesSolution(const Instance& instance, const SolutionVRP& solution) {
    std::vector<std::vector<int>> routes;
    for (int t = 0; t < solution.nbrTournees; ++t) {
        const SolutionTSP& tour = solution.tournees[t];
        if (tour.nbrSommets == 0) continue;
        std::vector<int>& route = routes.emplace_back();
        for (int k = 1; k <= tour.nbrSommets; ++k) route.push_back(numeroSolution(instance, tour.sommets[k]));
    }
    return routes;
}

namespace {

// The best known cost, an integer on the rounded convention.
nlohmann::json meilleurConnu(const Ecart& ecart) {
    using nlohmann::json;
    if (!ecart.connu) return nullptr;
    const MeilleurConnu& m = *ecart.connu;
    return {{"cost", m.nonArrondi ? json(m.cout) : json(static_cast<long long>(m.cout))},
            {"convention", m.nonArrondi ? "unrounded" : "rounded"},
            {"source", m.source},
            {"routes", m.routes ? json(*m.routes) : json(nullptr)}};
}

}  // namespace

std::string texteEnregistrement(const nlohmann::json& e, int indentation) {
    return e.dump(indentation, ' ', false, nlohmann::json::error_handler_t::replace);
}

nlohmann::json enregistrement(const CompteRendu& c) {
    using nlohmann::json;
    json etapes = json::array();
    for (const BilanEtape& e : c.etapes)
        etapes.push_back({{"name", e.nom},
                          {"seconds", e.secondes},
                          {"draws", e.tirages},
                          {"tries", essaisTotaux(e.travail)},
                          {"costs", e.couts}});
    json ameliorations = json::array();
    for (const Amelioration& a : c.ameliorations)
        ameliorations.push_back({{"seconds", a.secondes},
                                 {"stage", a.etape >= 0 ? nomEtape(static_cast<Etape>(a.etape)) : ""},
                                 {"cost", a.cout}});
    return {{"version", versionProgramme()},
            {"instance", instanceEnregistree(c.chemin, c.nom, c.clients, c.capacite)},
            {"seed", c.graine},
            {"seed_from_clock", c.graineHorloge},
            {"parameters", enregistrementParametres(c.parametres)},
            {"stages", etapes},
            {"best",
             {{"cost", c.meilleurCout},
              {"routes", c.routes},
              {"cost_unrounded", c.ecart.coutNonArrondi ? json(*c.ecart.coutNonArrondi) : json(nullptr)}}},
            {"best_known", meilleurConnu(c.ecart)},
            {"gap_percent", c.ecart.pourcent ? json(*c.ecart.pourcent) : json(nullptr)},
            {"improvements", ameliorations},
            {"stopped_early", c.raison != RaisonArret::aucune},
            {"stop_reason", c.raison == RaisonArret::aucune ? json(nullptr) : json(texteRaisonArret(c.raison))},
            {"time_limit", c.limiteSecondes ? json(*c.limiteSecondes) : json(nullptr)},
            {"seconds", c.secondes}};
}

std::string ligneResume(const CompteRendu& c) {
    std::ostringstream ligne;
    ligne << texteAffichable(c.nom) << " : " << c.clients << " clients, coût " << c.meilleurCout << ", "
          << c.routes.size() << " tournées, " << std::fixed << std::setprecision(1) << c.secondes << " s, graine "
          << c.graine << ", version " << versionProgramme();
    if (c.raison != RaisonArret::aucune) ligne << ", arrêtée : " << texteRaisonArret(c.raison);
    return ligne.str();
}
