// One whole run in the test's own process and thread: the four stages and the
// final report, the report kept as text rather than printed.
#pragma once

#include <sstream>
#include <string>

#include "model/execution.h"
#include "pipeline/pipeline.h"

namespace test {

// Runs the stages on `contenants` and returns the report from the banner on;
// the thread's report goes back to standard output afterwards. The run's
// counters are left for the caller to read.
inline std::string executerEnMemoire(const Instance& instance, unsigned graine, ContenantsExecution& contenants,
                                     const Parametres& parametres = {}, const std::string& chemin = "instance") {
    std::ostringstream flux;
    commencerExecution(graine, flux);
    afficherBanniere();
    executerEtapes(instance, parametres, contenants);
    afficherRapportFinal(chemin, instance, parametres, contenants);
    fluxRapport = &std::cout;
    return flux.str();
}

}  // namespace test
