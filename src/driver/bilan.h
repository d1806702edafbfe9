// What a run reports about itself beyond its console report and its record
// (formats/enregistrement.h): the work of each stage (--stats) and the
// summary line.
#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "formats/enregistrement.h"
#include "model/statistiques.h"
#include "pipeline/pipeline.h"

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

// "NAME : N clients, coût C, R tournées, S s, graine G, version V[, arrêtée : raison]".
std::string ligneResume(const CompteRendu& compteRendu);

// What --version prints: the version, the build type (with the sanitizers or
// the std::rand() generator when built with them) and the compiler, a line each.
std::string texteVersion();
