// What a run reports about itself beyond its console report: the work of each
// stage (--stats), the run record (--json) and the summary line.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "driver/surveillance.h"
#include "formats/ecarts.h"
#include "formats/enregistrement.h"
#include "model/execution.h"
#include "model/model.h"
#include "model/statistiques.h"
#include "pipeline/pipeline.h"

// What one stage of the run cost.
struct BilanEtape {
    std::string nom;
    double secondes = 0;
    std::uint64_t tirages = 0;
    Statistiques travail;
    std::vector<int> couts;  // the cost of every solution of its container, in report order
};

// The stages' figures, taken as each stage starts (the pipeline's SuiviEtapes).
struct BilanEtapes {
    std::vector<BilanEtape> etapes;
    std::chrono::steady_clock::time_point debut;
    std::uint64_t tirages = 0;
    Statistiques travail;
};
void noterEtape(BilanEtapes& bilan, Etape etape);
// The costs of each stage's container, once the final report has sorted them.
void noterCouts(BilanEtapes& bilan, const ContenantsExecution& contenants);
// The --stats table.
void afficherStatistiques(const BilanEtapes& bilan, std::ostream& sortie);

// Everything the run record and the summary line say of one run.
struct CompteRendu {
    std::string chemin;  // the instance path as given
    std::string nom;     // the instance's NAME, else its file name without extension
    int clients = 0, capacite = 0;
    unsigned int graine = 0;
    bool graineHorloge = false;
    Parametres parametres;
    std::vector<BilanEtape> etapes;
    int meilleurCout = 0;
    std::vector<std::vector<int>> routes;  // customers numbered as in the .sol file
    std::vector<Amelioration> ameliorations;
    RaisonArret raison = RaisonArret::aucune;
    std::optional<double> limiteSecondes;
    double secondes = 0;
    Ecart ecart;  // to the best known cost, when one was looked for and found
};

// The name a run gives its instance: NAME when the file has one, else the file
// name without its extension.
std::string nomInstance(const std::string& chemin, const Instance& instance);
// The routes of a solution that have customers, numbered as in the .sol file.
std::vector<std::vector<int>> routesSolution(const Instance& instance, const SolutionVRP& solution);

nlohmann::json enregistrement(const CompteRendu& compteRendu);
// A record as one line of text: invalid UTF-8 in a name or a path becomes U+FFFD
// rather than stopping the run.
std::string texteEnregistrement(const nlohmann::json& enregistrement, int indentation = -1);
// "NAME : N clients, coût C, R tournées, S s, graine G, version V[, arrêtée : raison]".
std::string ligneResume(const CompteRendu& compteRendu);

// The program's version, "1.1.0", as the records, the pages and the summary line give it.
std::string versionProgramme();
// What --version prints: the version, the build type (with the sanitizers or
// the std::rand() generator when built with them) and the compiler, a line each.
std::string texteVersion();
