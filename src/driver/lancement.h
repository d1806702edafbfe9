// One run of the program, alone or within a batch: its report on the stream
// it is given, from the banner to the durations, the run watched beside it
// (time limit, signals, progress), and what it leaves for the files and the
// run record. The run alone and every run of a batch go through this one
// function, so that a batch's run prints and finds exactly what the same run
// alone does.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "driver/bilan.h"
#include "driver/surveillance.h"
#include "formats/ecarts.h"
#include "model/parametres.h"
#include "model/types.h"

struct DemandeExecution {
    std::string chemin;                  // the instance file, as printed in the report
    std::optional<unsigned int> graine;  // none: seeded with the clock, read once the run has started
    bool graineDeLHorloge = false;       // the seed given was read from the clock (a batch reads it once)
    Parametres parametres;
    std::optional<double> limiteSecondes;
    ModeAvancement avancement = ModeAvancement::aucun;
    std::optional<ModeDistances> distances;                 // --distances, none when not given
    bool chercherEcart = false;                             // look for the best known cost, for the record
    const TableMeilleursConnus* meilleursConnus = nullptr;  // --bks, or null
};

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
