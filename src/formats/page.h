// The run page (--html): one self-contained HTML file, also well-formed XML,
// that shows a run at a glance: its header, the route map with its legend,
// the cost of every solution of each stage, the convergence of the best cost
// and the best solution's routes as the .sol file gives them. For a batch, a
// summary page of every run and one such page per instance beside it.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/types.h"

struct OptionsPage {
    std::string retour;  // link to the batch summary, empty for a single run
};

// The page of one run from its record (enregistrement()), its instance
// (coordinates and quantities) and its best solution. The gap is the record's
// (best_known, gap_percent, on the best known cost's convention); an instance
// without usable coordinates gets a note in place of the map.
std::string textePage(const nlohmann::json& enregistrement, const Instance& instance, const SolutionVRP& meilleure,
                      const OptionsPage& options = {});

// The solution whose routes are given with the customers numbered as in the
// .sol file (a record's best.routes), each tour evaluated on the instance; an
// empty text in `erreur` when every number is a customer met once.
SolutionVRP solutionDesRoutes(const Instance& instance, const std::vector<std::vector<int>>& routes,
                              std::string& erreur);

// ---- Batches -------------------------------------------------------------------
// One instance of a batch: its best run (lowest cost, the first one on a tie)
// and the file name of its page.
struct PageInstance {
    std::string chemin, nom;    // the path exactly as given; the NAME, and the set when the path has runs of several
    std::string jeu;            // its set of runs (cleJeu): the same instance under other parameters has its own page
    std::size_t meilleure = 0;  // index of its best run in the records
    std::string fichier;        // file name of its page, unique in the batch; empty: no page
};
// The instances of the records, in order of first appearance.
std::vector<PageInstance> pagesInstances(const std::vector<nlohmann::json>& enregistrements);
// The folder of the instance pages beside a summary page: "lot.html" -> "lot_instances".
std::string dossierPagesLot(const std::string& cheminResume);
// The summary page: the versions under its title, what the campaign was (parameters, time limits,
// dates and commands of its records), the table's lines `resumes` (per
// instance, per family and for the batch) and the instances refused (records
// of estRefus), then one sortable table of the instances (best and mean
// cost, gaps, link to the page) and one of every run. `dossier` is the name
// of the pages' folder as linked from the summary.
std::string textePageLot(const std::vector<nlohmann::json>& enregistrements, const std::vector<PageInstance>& pages,
                         const std::string& dossier, const std::string& resumes = "");

// Every file of a batch's pages: the summary at `cheminResume`, then one page
// per instance in dossierPagesLot(cheminResume). `instance(chemin, exactes)` is the instance read from that path,
// on unrounded distances in thousandths when `exactes` (the convention of the
// record of its page), or null when it is not at hand: that instance then has
// no page of its own (nor one whose record does not fit the instance), only its rows.
struct FichierPage {
    std::string chemin, texte;
};
std::vector<FichierPage> fichiersPagesLot(const std::string& cheminResume,
                                          const std::vector<nlohmann::json>& enregistrements,
                                          const std::function<const Instance*(const std::string&, bool)>& instance,
                                          const std::string& resumes = "");
