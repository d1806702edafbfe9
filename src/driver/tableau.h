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
    std::optional<double> ecartMeilleur, ecartMoyen;  // of the best and of the mean, in percent
};

// The family of an instance: the leading letters of its NAME (A, CMT, Golden,
// tai, X), or the whole NAME when it starts with none.
std::string familleInstance(const std::string& nom);

// One summary per instance and set of runs, in the order of their first rows.
std::vector<ResumeInstance> resumerLignes(const std::vector<LigneLot>& lignes);

// The table's text: the header, a row, a summary. `largeurNom` is the width
// of the first column (at least that of its title).
std::string texteEntete(std::size_t largeurNom);
std::string texteLigne(const LigneLot& ligne, std::size_t largeurNom);
std::string texteResume(const ResumeInstance& resume);
