// What a run reports about itself beyond its console report and its record
// (formats/enregistrement.h): the work of each stage (--stats) and the
// summary line.
#pragma once

#include <ostream>
#include <string>

#include "formats/enregistrement.h"
#include "lancement/lancement.h"

// The --stats table.
void afficherStatistiques(const BilanEtapes& bilan, std::ostream& sortie);

// "NAME : N clients, coût C, R tournées, S s, graine G, version V[, arrêtée : raison]".
std::string ligneResume(const CompteRendu& compteRendu);

// What --version prints: the version, the build type (with the sanitizers or
// the std::rand() generator when built with them) and the compiler, a line each.
std::string texteVersion();
