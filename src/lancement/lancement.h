// One run: its report on the stream it is given, from the banner to the
// durations, the run watched beside it (time limit, stop requests, progress),
// and what it leaves for the files and the run record. The program's run
// alone, every run of a batch and every run of the library go through this
// one function, so that each prints and finds exactly what the others do.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <stop_token>
#include <string>
#include <vector>

#include "formats/ecarts.h"
#include "formats/enregistrement.h"
#include "lancement/surveillance.h"
#include "model/model.h"
#include "model/parametres.h"
#include "model/statistiques.h"
#include "model/types.h"
#include "pipeline/pipeline.h"

struct DemandeExecution {
    // The instance file, as printed in the report and the record; empty for
    // an instance given as data.
    std::string chemin;
    // An instance already read or made (the library's): the run starts from
    // it. Null: the run reads `chemin`.
    const Instance* instance = nullptr;
    std::optional<unsigned int> graine;  // none: seeded with the clock, read once the run has started
    bool graineDeLHorloge = false;       // the seed given was read from the clock (a batch reads it once)
    Parametres parametres;
    std::optional<double> limiteSecondes;
    const std::atomic<int>* signal = nullptr;               // a signal number that a handler stores (Surveillance)
    std::stop_token arret;                                  // a stop asked from another thread
    std::function<void(const Veille&)> aChaqueVeille;       // what the caller shows of the run's progress
    std::optional<ModeDistances> distances;                 // --distances, none when not given
    bool chercherEcart = false;                             // look for the best known cost, for the record
    const TableMeilleursConnus* meilleursConnus = nullptr;  // --bks, or null
    std::vector<std::string> commande;                      // the program's command line, for the record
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

// What the caller does at two points of the run; both may be left empty.
struct EtapesAppelant {
    // Once the instance is read, before any stage: -1 to go on, otherwise the
    // status of a refusal, whose message the function has given.
    std::function<int(const Instance&)> avantEtapes;
    // Once the final report is printed and before the durations, while the
    // instance and the best solution are alive: the files asked for; false
    // when one of them failed (its message given).
    std::function<bool(const Instance&, const SolutionVRP&, const CompteRendu&)> fichiers;
};

struct ExecutionFaite {
    // 0 once the stages have run (complete or stopped early); otherwise the
    // status of a refusal: STATUTFICHIERABSENT (its message is in the
    // report), STATUTFICHIERINVALIDE, or what avantEtapes returned.
    int statut = 0;
    std::string erreur;  // the message of a file that cannot be opened or is refused
    bool fichiersEcrits = true;
    std::string avertissement;  // a .sol file beside the instance that gives no best known cost, for standard error
    CompteRendu compteRendu;    // once the stages have run
    BilanEtapes bilan;          // the figures of each stage (--stats)
};

// Runs on the calling thread, its report sent to `flux`.
ExecutionFaite executerDemande(const DemandeExecution& demande, std::ostream& flux,
                               const EtapesAppelant& appelant = {});
