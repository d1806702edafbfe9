// The gap of a run to the best known cost of its instance, on that cost's own
// convention. CVRPLIB publishes the best known costs of most families on
// Euclidean distances rounded to integers, as the solver computes them, but
// those of CMT, Golden and Taillard on unrounded distances ("Cost 524.611"):
// comparing our rounded cost with those would mislead, so for them our routes
// are measured again on unrounded distances, from the coordinates.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "model/model.h"
#include "model/types.h"

struct MeilleurConnu {
    double cout = 0;
    bool nonArrondi = false;    // written with decimals: the unrounded Euclidean convention
    std::string source;         // the file it was read from
    std::optional<int> routes;  // the routes of that solution, when the file gives them (a .sol file)
};

// The family of an instance: the letters its NAME begins with (A, CMT,
// Golden, tai, X...), as CVRPLIB's sets are named; "autres" for a NAME that
// begins with none.
std::string familleInstance(const std::string& nom);

// Best known costs given by --bks, by instance name.
using TableMeilleursConnus = std::map<std::string, MeilleurConnu>;

// Reads a --bks file: one "NAME COST" per line (COST an integer, or with
// decimals for the unrounded convention, above 0); blank lines and lines
// starting with '#' are ignored. False with the reason (naming the line) on a
// file that cannot be read, a malformed line or a name given twice.
bool lireTableMeilleursConnus(const std::string& chemin, TableMeilleursConnus& table, std::string& raison);

// The best known cost of an instance: from the table by its name, else from
// the last "Cost" line of the regular file beside it with the extension
// ".sol" (CVRPLIB's layout), else none; an instance read from standard
// input has no file beside it. A .sol file that is there but gives no cost
// (unreadable, or without a readable "Cost" line) puts the reason, a French
// sentence naming the file, in `avertissement` when it is given.
std::optional<MeilleurConnu> chercherMeilleurConnu(const std::string& chemin, const std::string& nom,
                                                   const TableMeilleursConnus& table,
                                                   std::string* avertissement = nullptr);

struct Ecart {
    std::optional<MeilleurConnu> connu;
    std::optional<double> coutNonArrondi;  // our routes on unrounded distances, for a known cost on that convention
    std::optional<double> coutArrondi;     // on rounded ones, for a run in thousandths and a known cost on those
    std::optional<double> pourcent;        // 100 (ours - known) / known, on the known cost's convention
};

// How the instance at `chemin` is to be read under --distances `mode` (none:
// its own distances): for auto, on unrounded distances when its best known
// cost, found as chercherMeilleurConnu finds it (by NAME, else by file name),
// is written with decimals. `table` must outlive the reading.
ChoixDistances choixDistances(std::optional<ModeDistances> mode, const std::string& chemin,
                              const TableMeilleursConnus& table);

// The gap of `solution` to `connu`. On the unrounded convention it needs the
// instance's coordinates: without them there is no gap. A run in thousandths
// of unrounded distances (--distances exact) is measured again on rounded
// ones for an integer known cost.
Ecart calculerEcart(const Instance& instance, const SolutionVRP& solution, const std::optional<MeilleurConnu>& connu);
