// A batch of runs: every (instance, seed) pair of the command line, several at
// once in threads, each the very run that `vrp --seed S INSTANCE` makes alone,
// and the table of their results, a row per run as it finishes, then a line
// per instance. Its records (--json-lines) let a campaign be shared between
// machines (--shard), taken up where it stopped (--resume) and its table made
// again from any number of record files (--merge).
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "driver/options.h"
#include "driver/tableau.h"

// What a batch did, for whatever shows it besides standard output.
struct ResultatLot {
    std::vector<LigneLot> lignes;  // in the order printed: refusals, runs recorded earlier, then as they finished
    int statut = 0;                // the exit status
};

// Runs the batch the options describe (Mode::lot), its table on standard
// output (or, for a batch of one run, that run's report, as the run alone
// prints it). Exit status: 0; 3 when an instance was refused or could not
// be opened (the others ran), or when --resume found lines that are no record
// (the others used) or a records file it cannot take up (nothing runs); 4 when
// a file could not be written; 130, 143 or 129 after SIGINT, SIGTERM or SIGHUP
// (the runs under way stop with their reports complete, none other starts,
// and those stopped write nothing); 5 when standard output lost part of the
// table; the last of these that applies wins.
ResultatLot executerLot(const Options& options);

// --merge: the rows of every record of the files (options.instances), sorted
// by instance name and path in their natural order, then set of parameters
// and seed, each run (cleExecution) once; the table on standard output, a
// summary per instance and set, per family and for the whole. Exit status 0,
// 3 when a file or a line could not be read (the rest is shown), 5 when
// standard output lost part of it.
int fusionnerEnregistrements(const Options& options);
// The same rows without the table; the reasons of the unreadable parts in
// `problemes`, and in `doublons` the records left out as already seen. The
// records of the rows, in the files' order, go to `gardes` when given.
std::vector<LigneLot> lignesDesEnregistrements(const std::vector<std::string>& fichiers,
                                               std::vector<std::string>& problemes, int& doublons,
                                               std::vector<nlohmann::json>* gardes = nullptr);
