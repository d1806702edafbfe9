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

// One row of the results table: a run, or an instance that was refused.
struct LigneLot {
    std::string chemin;    // the instance path, as given
    std::string nom;       // its NAME, else its file name without extension
    std::string jeu;       // the set of runs it belongs to (cleJeu): path, parameters, time limit
    std::string texteJeu;  // that set's parameters and time limit, as a person reads them
    int clients = 0;       // 0 when the file could not be read
    unsigned int graine = 0;
    std::string refus;  // why the instance was refused; then nothing below is set
    int cout = 0;       // best cost, on the instance's distances
    int routes = 0;
    double secondes = 0;
    std::optional<double> coutNonArrondi;  // on unrounded distances, for a best known cost on that convention
    std::optional<double> meilleurConnu;
    bool nonArrondi = false;      // the best known cost is on the unrounded convention
    std::optional<double> ecart;  // to the best known cost, in percent, on its convention
    std::string arret;            // why the run stopped early ("limite de temps"), else empty
};

// An instance's runs together, on the convention of its gap: those of one
// set of parameters and time limit, when its runs were made under several.
struct ResumeInstance {
    std::string chemin, nom;
    std::string jeu;  // the set's parameters and time limit, when the instance has runs of several sets
    int executions = 0;
    bool nonArrondi = false;  // the costs below are on unrounded distances
    double meilleur = 0, moyen = 0, pire = 0;
    double secondesMoyennes = 0;
    std::optional<double> ecartMeilleur, ecartMoyen;  // of the best and of the mean, in percent
};

// The row of a run record (the schema of --json); false when a field is missing.
bool ligneDeEnregistrement(const nlohmann::json& enregistrement, LigneLot& ligne);
// One summary per instance and set of runs, in the order of their first rows.
std::vector<ResumeInstance> resumerLignes(const std::vector<LigneLot>& lignes);

// The table's text: the header, a row, a summary. `largeurNom` is the width
// of the first column (at least that of its title).
std::string texteEntete(std::size_t largeurNom);
std::string texteLigne(const LigneLot& ligne, std::size_t largeurNom);
std::string texteResume(const ResumeInstance& resume);

// What a batch did, for whatever shows it besides standard output.
struct ResultatLot {
    std::vector<LigneLot> lignes;  // in the order printed: refusals, runs recorded earlier, then as they finished
    int statut = 0;                // the exit status
};

// Runs the batch the options describe (options.lot), its table on standard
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
// by instance name, path, set of parameters and seed, each run (cleExecution)
// once; the table on standard output, a summary per instance and set. Exit
// status 0, 3 when a file or a line could not be read (the rest is shown), 5
// when standard output lost part of it.
int fusionnerEnregistrements(const Options& options);
// The same rows without the table; the reasons of the unreadable parts in
// `problemes`, and in `doublons` the records left out as already seen. The
// records of the rows, in the files' order, go to `gardes` when given.
std::vector<LigneLot> lignesDesEnregistrements(const std::vector<std::string>& fichiers,
                                               std::vector<std::string>& problemes, int& doublons,
                                               std::vector<nlohmann::json>* gardes = nullptr);
