// The results table of a batch or a merge of records: a row per run (as its
// record gives it, formats/enregistrement.h) or per refused instance, then
// the summary of each instance's runs.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "formats/enregistrement.h"

// An instance's runs together, on the convention of its gap: those of one
// set of parameters and time limit, when its runs were made under several.
struct ResumeInstance {
    std::string chemin, nom;
    std::string jeu;  // the set's parameters and time limit, when the instance has runs of several sets
    int executions = 0;
    bool nonArrondi = false;  // the costs below are on unrounded distances
    int decimales = 0;        // of the costs below: 2 on unrounded distances, 3 for runs in thousandths
    double meilleur = 0, moyen = 0, pire = 0;
    double secondesMoyennes = 0;
    std::optional<double> connu;                      // the best known cost, when the runs share one
    std::optional<double> ecartMeilleur, ecartMoyen;  // of the best and of the mean, in percent
    int routes = 0;                                   // of the best run (the first of the lowest cost)
    std::optional<int> routesConnues;                 // of the best known solution
};

// A family's instances together, or the whole batch's.
struct ResumeFamille {
    std::string famille;  // empty for the whole batch
    int instances = 0, executions = 0;
    // The mean gap of the instances' best runs and of all their runs, over
    // those that have a best known cost, in percent.
    std::optional<double> ecartMeilleures, ecartToutes;
    int avecConnu = 0;           // instances with a best known cost
    int aLaMeilleureConnue = 0;  // of these, those whose best run reaches it
    int autresTournees = 0;      // instances whose best run has another number of routes than the best known one
};

// Names in their natural order: runs of digits compared as numbers
// (A-n63-k9 before A-n63-k10).
bool avantNaturel(const std::string& a, const std::string& b);
// One summary per instance and set of runs, in the natural order of the
// names (then of the paths), the sets of an instance in the order of their
// first rows.
std::vector<ResumeInstance> resumerLignes(const std::vector<LigneLot>& lignes);
// One summary per family, in alphabetical order, then the whole batch's.
std::vector<ResumeFamille> resumerFamilles(const std::vector<ResumeInstance>& resumes);

// The table's text: the header, a row, a summary. `largeurNom` is the width
// of the first column (at least that of its title).
std::string texteEntete(std::size_t largeurNom);
std::string texteLigne(const LigneLot& ligne, std::size_t largeurNom);
std::string texteResume(const ResumeInstance& resume);
std::string texteFamille(const ResumeFamille& resume);
// What follows the rows: a line per instance, per family, and the batch's.
std::string texteResumes(const std::vector<ResumeInstance>& resumes);
