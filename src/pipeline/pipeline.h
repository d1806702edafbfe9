// One run of the solver as a callable unit: the four stages in order over the
// containers of the run, and the report that frames them. The driver, the tests
// and the benchmarks all run the solver through these functions.
#pragma once

#include <ctime>
#include <functional>
#include <optional>
#include <string>

#include "model/model.h"
#include "model/parametres.h"

// The four long-lived containers of a run, in stage order.
struct ContenantsExecution {
    ContenantSolutionsTSP contenantTableauMeilleuresSolutionsTSPpourSPLIT;
    ContenantSolutionsVRP contenantTableauSolutionsVRPpour1erCycle;
    ContenantSolutionsVRP contenantTableauSauvegardeMeilleuresSolutionsVRPpour2emeCycle;
    ContenantSolutionsVRP contenantTableauSauvegardeSolutionsVRPtrouveesAvec2emeCycle;
};

enum class Etape { toursGeants, productionVRP, premierCycle, deuxiemeCycle, fin };
inline constexpr int NBRETAPES = 4;
// Short name of a stage, for statistics and progress (not part of the report).
const char* nomEtape(Etape etape);
// Its identifier, for what programs read (the run record): giant_tours,
// vrp_production, first_cycle, second_cycle.
const char* identifiantEtape(Etape etape);

// Called as each stage starts, then once with Etape::fin after the last one.
using SuiviEtapes = std::function<void(Etape)>;

// One stage: prints its announcement on the run's report stream and fills its
// container from the previous stages' (the giant-tour stage first creates the
// containers of the first two stages).
void executerEtape(Etape etape, const Instance& instance, const Parametres& parametres,
                   ContenantsExecution& contenants);
// The four stages in order.
void executerEtapes(const Instance& instance, const Parametres& parametres, ContenantsExecution& contenants,
                    const SuiviEtapes& suivi = {});

// ---- The report around the stages (the run's report stream) -------------------------
void afficherBanniere();
// The parameter summary, then each stage's container sorted by cost, then the
// best solution tour by tour. After the parameters, one line each: when
// --distances was given (`distances`), the convention and scale of the
// report's costs; for an instance with durations, its limit and service times;
// `arret`: why the run was stopped before its end (since its numbers are those
// of a shorter search), empty for a complete run.
void afficherRapportFinal(const std::string& chemin, const Instance& instance, const Parametres& parametres,
                          ContenantsExecution& contenants, const std::string& arret = "",
                          std::optional<ModeDistances> distances = {});
void afficherParametres(const std::string& chemin, const Instance& instance, const Parametres& parametres,
                        const std::string& arret = "", std::optional<ModeDistances> distances = {});
// The build date, the start and end of the run and its duration.
void afficherDurees(std::time_t begin, std::time_t end);
// Releases the containers in stage order.
void libererContenants(ContenantsExecution& contenants, const Parametres& parametres);
