// The command line of a run: what it asks for, its checks and its usage text.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "driver/sorties.h"
#include "driver/surveillance.h"
#include "formats/ecarts.h"
#include "lancement/lancement.h"
#include "model/parametres.h"
#include "model/types.h"

// Exit statuses of the program (README.md and the usage text list them).
inline constexpr int STATUTUSAGE = 2;            // bad command line, its reason on standard error
inline constexpr int STATUTINSTANCEREFUSEE = 3;  // instance refused, or unable to give what an option asks of it
inline constexpr int STATUTECRITURE = 4;         // complete run, a requested file not written
inline constexpr int STATUTSORTIEPERDUE = 5;     // complete run, the report not wholly written

// Bounds of a batch's command line, against a typing slip that would ask for
// billions of runs or threads.
inline constexpr long long NBRMAXGRAINES = 1'000'000;
inline constexpr int NBRMAXTRAVAUX = 1024;

inline const char* const CHEMININSTANCEPARDEFAUT = "instances/plus de 200 villes/VRP_DLP_18.txt";

// What the program does, decided once from the whole command line.
enum class Mode {
    seule,    // one run, its report on standard output
    lot,      // a batch: several instances, or any option of a batch (lot.h)
    fusion,   // --merge: the table made again from records
    aide,     // --help: the usage on standard output
    version,  // --version: the version, the build type and the compiler on standard output
};

struct Options {
    Mode mode = Mode::seule;
    std::vector<std::string> commande;             // the command line, its words as given (for the records)
    std::string chemin = CHEMININSTANCEPARDEFAUT;  // the instance file, as printed in the reports
    bool instanceParDefaut = false;                // no instance given: chemin is the default one
    bool graineDonnee = false;                     // false: the generator is seeded with the clock
    unsigned int graine = 0;
    std::string fichierSolution;             // --sol, empty when not asked for
    std::string fichierCarte;                // --svg, empty when not asked for
    std::string fichierJSON;                 // --json, empty when not asked for
    std::string fichierPage;                 // --html, empty when not asked for
    std::optional<double> limiteSecondes;    // --time-limit
    bool statistiques = false;               // --stats
    bool avancement = false;                 // --progress
    bool silencieux = false;                 // --quiet
    Parametres parametres;                   // the solver's own values, changed by --param
    std::optional<ModeDistances> distances;  // --distances round|exact|auto, none when not given (round)
    std::string fichierMeilleursConnus;      // --bks, empty when not given
    TableMeilleursConnus meilleursConnus;    // read from it

    // A batch: several instances, or any of the options below. Its --sol
    // names a folder, which receives NAME.seedS.sol for every run.
    std::vector<std::string> instances;  // every instance word, in order, each once; chemin is the first
                                         // (with --merge, the JSON-lines files)
    std::vector<unsigned int> graines;   // --seeds, in the order given, each once
    bool grainesDonnees = false;
    int travaux = 0;                         // --jobs; 0: one per core
    std::string dossierRapports;             // --reports: NAME.seedS.txt for every run
    std::string fichierEnregistrements;      // --json-lines: one run record per line
    bool reprise = false;                    // --resume
    long long tranche = 0, nbrTranches = 1;  // --shard K/N
};

// The usage text: every option, the exit statuses and the instance formats.
std::string texteUsage();

// Reads the command line into `options`, its mode included. An option's value
// is the next word or follows '=' ("--seed=3"). Returns -1 when the program
// goes on, otherwise STATUTUSAGE after the reason and a line that points to
// --help on standard error. Refused: an
// unknown option, a missing or malformed value, a value that is an option
// (starts with "--"), a value given to a switch, a single-valued option given
// twice, a solution file where an instance is awaited ("vrp A.vrp out.sol"),
// and outputs that would overwrite the instance, each other or the report
// (verifierSorties). Nothing is read or written before this returns.
int lireOptions(int argc, char** argv, Options& options);

// The seeds of a --seeds list, "1-10,15": numbers and ranges A-B (A <= B)
// separated by commas, each seed kept once, in order. False with the reason.
bool lireListeGraines(const std::string& texte, std::vector<unsigned int>& graines, std::string& raison);

// The run the options ask for: their first instance with their seed (none:
// the clock's), parameters, time limit and progress; the best known cost
// looked for when a record, a page or a batch needs it. A batch changes the
// instance, the seed and the progress of each of its runs.
DemandeExecution demandeExecution(const Options& options);

// The progress a run alone shows: none with --quiet, the rewritten line on a
// terminal, lines with --progress.
ModeAvancement avancementDemande(const Options& options);

// The output files the options ask for, each with its option.
std::vector<SortieDemandee> sortiesDemandees(const Options& options);

// What the options ask of the instance just read and it cannot give (a route
// map without coordinates), refused before any stage: -1 when the run goes on,
// otherwise STATUTINSTANCEREFUSEE after a message on standard error.
int refuserDemandesImpossibles(const Options& options, const Instance& instance);
