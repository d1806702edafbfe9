// The run record (--json, a line of --json-lines): what one run says of
// itself, its JSON writer, and its readers side by side, so that the record's
// keys are written in this one place. The program reads records back for
// --merge, --resume and the pages: every field checked against the record's
// schema, the instance path exactly as it was given, and what makes two
// records the same run or runs of the same set.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "formats/ecarts.h"
#include "model/execution.h"
#include "model/parametres.h"
#include "model/statistiques.h"
#include "model/types.h"

// ---- What a run says of itself --------------------------------------------------

// What one stage of the run cost.
struct BilanEtape {
    int etape = -1;  // its Etape (pipeline/pipeline.h)
    std::string nom;
    double secondes = 0;
    std::uint64_t tirages = 0;
    Statistiques travail;
    std::vector<int> couts;  // the cost of every solution of its container, in report order
};

// Everything the run record and the summary line say of one run.
struct CompteRendu {
    std::string chemin;  // the instance path as given
    std::string nom;     // the instance's NAME, else its file name without extension
    int clients = 0, capacite = 0;
    unsigned int graine = 0;
    bool graineHorloge = false;
    Parametres parametres;
    std::vector<BilanEtape> etapes;
    int meilleurCout = 0;  // in units of the instance's distances, as the report prints it
    // The instance's convention: `echelle` units of its distances make one of its
    // own (ECHELLEEXACTE on unrounded distances counted in thousandths), and
    // the best cost as a user reads it in those (coutEnUnites).
    int echelle = 1;
    double meilleurCoutUnites = 0;
    bool distancesDemandees = false;  // --distances was given: the record says the convention even when rounded
    // The route-duration limit and the customers' service times, in the
    // instance's units, by customer as the .sol file numbers them; none, empty.
    std::optional<double> limiteDuree;
    std::vector<double> services;
    std::vector<std::vector<int>> routes;   // customers numbered as in the .sol file
    std::vector<int> chargesRoutes;         // each route's load
    std::vector<int> coutsRoutes;           // each route's length
    std::vector<double> coutsRoutesUnites;  // the same in the instance's units (coutEnUnites)
    bool realisable = false;                // the checker's verdict on the best solution
    std::vector<Amelioration> ameliorations;
    RaisonArret raison = RaisonArret::aucune;
    std::optional<double> limiteSecondes;
    double secondes = 0;
    Ecart ecart;                        // to the best known cost, when one was looked for and found
    std::string date;                   // when the run ended, in UTC (dateUTC)
    std::vector<std::string> commande;  // the command line of the process, its words as given
};

// The name a run gives its instance: NAME when the file has one, else the file
// name without its extension.
std::string nomInstance(const std::string& chemin, const Instance& instance);
// "limite de temps", "signal SIGINT", ...; empty for aucune.
std::string texteRaisonArret(RaisonArret raison);
// time_limit, sigint, sigterm, sighup, for what programs read; empty for aucune.
std::string identifiantRaisonArret(RaisonArret raison);

// ---- Writing --------------------------------------------------------------------

// The program's version, "1.1.0", as the records, the pages and the summary line give it.
std::string versionProgramme();

nlohmann::json enregistrement(const CompteRendu& compteRendu);
// The record of an instance that a batch refused: its path, NAME and
// customers when known, the reason, the parameters and time limit its runs
// would have had, the date and the command; no run (estRefus).
nlohmann::json enregistrementRefus(const std::string& chemin, const std::string& nom, int clients,
                                   const std::string& raison, const Parametres& parametres,
                                   const std::optional<double>& limiteSecondes,
                                   const std::vector<std::string>& commande);
// Now, as the records give it: "2026-12-25T17:08:47Z".
std::string dateUTC();
// A record as one line of text (or indented): invalid UTF-8 in a name or a
// path becomes U+FFFD rather than stopping the run.
std::string texteEnregistrement(const nlohmann::json& enregistrement, int indentation = -1);

// The "parameters" object of the record.
nlohmann::json enregistrementParametres(const Parametres& parametres);
// Its "distances" object: the convention ("round", "exact") and the scale
// (units of the costs' integers per unit of the instance), for a run in
// thousandths or one whose --distances was given. A record without it is on
// the instance's own distances: conventionEnregistree says "round" for it.
nlohmann::json enregistrementDistances(int echelle);
std::string conventionEnregistree(const nlohmann::json& enregistrement);

// The record's "instance" object for this path: "path" (a JSON text holds
// only UTF-8, so a path that is not has its bytes again, written as
// echapperOctets does, in "path_bytes"), and the other fields given.
nlohmann::json instanceEnregistree(const std::string& chemin, const std::string& nom, int clients, int capacite);
// ---- Reading back ---------------------------------------------------------------

// The instance path of a record, byte for byte as it was given.
std::string cheminEnregistre(const nlohmann::json& enregistrement);

// What tells an instance from another: its path, and for one read from
// standard input ("-"), its name as well.
std::string cleInstance(const std::string& chemin, const std::string& nom);
// Runs of the same instance under the same parameters, time limit and
// convention of distances are summed up together: the instance, the
// parameters, the time limit and the convention.
std::string cleJeu(const std::string& chemin, const std::string& nom, const nlohmann::json& parametres,
                   const nlohmann::json& limite, const std::string& convention);
std::string cleJeu(const nlohmann::json& enregistrement);
// Two records are the same run when their set and seed are; two records of
// runs on standard input only when they are the same text.
std::string cleExecution(const nlohmann::json& enregistrement);
std::string cleExecution(const std::string& jeu, const nlohmann::json& graine);
// The parameters and time limit of a set, as a person reads them: those
// that differ from the solver's own values, "paramètres par défaut" else.
std::string texteJeu(const nlohmann::json& enregistrement);

// Whether the record is that of an instance refused ("refused": the reason),
// which has no run: no seed, no cost.
bool estRefus(const nlohmann::json& enregistrement);

// Empty when the record holds every field the program reads back, each of
// its kind and within its range (a record from another version or edited by
// hand may hold anything); else the first fault, naming the field, as
// "best.routes[2][0] : entier de 0 à 2147483647 attendu, pas 1e+30".
std::string verifierEnregistrement(const nlohmann::json& enregistrement);

// One row of the results table: a run as its record gives it, or an instance
// that was refused.
struct LigneLot {
    std::string chemin;    // the instance path, as given
    std::string nom;       // its NAME, else its file name without extension
    std::string jeu;       // the set of runs it belongs to (cleJeu): path, parameters, time limit
    std::string texteJeu;  // that set's parameters and time limit, as a person reads them
    int clients = 0;       // 0 when the file could not be read
    unsigned int graine = 0;
    std::string refus;       // why the instance was refused; then nothing below is set
    double cout = 0;         // best cost, on the distances of the run, in the instance's units
    bool milliemes = false;  // the run was on unrounded distances counted in thousandths (--distances exact)
    int routes = 0;
    double secondes = 0;
    std::optional<double> coutNonArrondi;  // on unrounded distances, for a best known cost on that convention
    std::optional<double> coutArrondi;     // on rounded ones, for a run in thousandths and such a known cost
    std::optional<double> meilleurConnu;
    bool nonArrondi = false;           // the best known cost is on the unrounded convention
    std::optional<double> ecart;       // to the best known cost, in percent, on its convention
    std::optional<int> routesConnues;  // of the best known solution, when its file gives them
    std::string arret;                 // why the run stopped early ("limite de temps"), else empty
};
// The row of a run record; false when a field is missing.
bool ligneDeEnregistrement(const nlohmann::json& enregistrement, LigneLot& ligne);

// What a JSON-lines file of records (formats/fichiers.h) held: its records,
// and what of it is no record.
struct LectureFichier {
    std::vector<nlohmann::json> enregistrements;  // in the file's order, each checked
    std::vector<std::string> problemes;           // the lines that are no record, named
    std::size_t illisibles = 0;                   // how many they are
    bool finEtrangere = false;                    // its last line, without '\n', is no record being written
    bool lu = true;                               // false: it could not be read whole (named in problemes)
};
// Reads a JSON-lines file, each complete line a record that verifierEnregistrement
// accepts; `reste` bounds what is read (lireEnregistrements). An unterminated
// last line that begins as a record is one being written or cut by a crash:
// left out, it is no fault. Unreadable lines are named one by one up to a
// few, then counted; past many of them and no record, a file is taken for no
// records file and the rest of it is not read.
LectureFichier lireFichierEnregistrements(const std::string& chemin, std::size_t& reste);
