// What a batch shows of itself while it runs, on standard error: the runs done
// over the total, the time left, the best gap so far per family, and the runs
// under way with their elapsed time. The batch keeps this record under its
// lock; the line is made from it.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>

#include "driver/lot.h"

// An instance of the batch, as far as the progress line goes.
struct InstanceSuivie {
    std::string nom;
    int clients = 0;
    int aVenir = 0;  // runs not yet started
    int faites = 0;  // runs ended, recorded earlier included
    double secondes = 0;
    std::optional<double> meilleurEcart;  // the lowest gap of its runs, in percent
};

struct ExecutionEnCours {
    std::string chemin, nom;
    unsigned int graine = 0;
    std::chrono::steady_clock::time_point debut;
};

struct SuiviLot {
    std::size_t total = 0;  // the runs of the batch, recorded earlier included
    std::size_t faites = 0;
    std::size_t travaux = 1;                          // runs at once
    std::map<std::string, InstanceSuivie> parChemin;  // by instance path
    std::map<long long, ExecutionEnCours> enCours;    // by rank of the pair, the order they were taken in
};

// A run to make, before the batch starts.
void prevoirExecution(SuiviLot& suivi, const std::string& chemin, const std::string& nom, int clients);
void commencerExecution(SuiviLot& suivi, long long rang, const std::string& chemin, unsigned int graine,
                        std::chrono::steady_clock::time_point debut);
// A run ended: its row, or none for one that has no row (refused when it
// started); a run recorded earlier has no rank (-1) and was never foreseen.
void terminerExecution(SuiviLot& suivi, long long rang, const LigneLot* ligne);

// Seconds left, from the mean time of each instance's runs so far, else from
// the others' times scaled by size; none before any run has ended.
std::optional<double> resteEstime(const SuiviLot& suivi, std::chrono::steady_clock::time_point maintenant);
// "N/M faites ; reste 3 min 20 s ; écart des meilleures : A 0.12 %, X 1.78 % ; en
// cours : X-n101-k25 graine 3 (12 s), ...": each part once it has something
// to say.
std::string texteSuivi(const SuiviLot& suivi, std::chrono::steady_clock::time_point maintenant);
// "45 s", "3 min 20 s", "2 h 05 min".
std::string texteDuree(double secondes);
// The text cut to `colonnes` characters (code points), for a line that a
// terminal must not wrap.
std::string texteTronque(const std::string& texte, std::size_t colonnes);
