// What watches a run from beside it: the time limit, SIGINT, SIGTERM and SIGHUP, and
// the progress line on standard error. A watcher thread wakes a few times a
// second, reads the run's progress and sets its stop request; the run itself
// only reads that request in its loops.
#pragma once

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "model/execution.h"
#include "model/parametres.h"

// Exit status of a run stopped for this reason (0, 130, 143, 129).
int statutArret(RaisonArret raison);
// Whether the run was stopped by a signal (a batch then records nothing of it).
bool arretParSignal(RaisonArret raison);
// Exit status after a second signal, which ends the process at once: the
// report and the files being written may be incomplete (their temporaries
// are removed, the files they were to replace stay as they were).
inline constexpr int STATUTSECONDSIGNAL = 6;

enum class ModeAvancement {
    aucun,
    terminal,  // one line rewritten in place, a few times a second
    lignes     // a new line at each stage start, then at most one a second
};

// SIGINT, SIGTERM and SIGHUP ask every watched run to stop; a second one
// removes the temporaries of the writes in progress and ends the process at
// once with STATUTSECONDSIGNAL.
void installerGestionSignaux();
// Whether one of them has come (a batch then starts no other run), and
// why the runs stop for it; RaisonArret::aucune before any.
RaisonArret raisonSignalRecu();

struct Surveillance {
    std::chrono::steady_clock::time_point debut;
    std::optional<double> limiteSecondes;  // the run's time limit, from `debut`
    ModeAvancement mode = ModeAvancement::aucun;
    Parametres parametres;
    std::atomic<int> raison{static_cast<int>(RaisonArret::aucune)};
    std::atomic<bool> fini{false};
    std::thread fil;
};

// Starts watching the run of the calling thread (after commencerExecution).
void demarrerSurveillance(Surveillance& surveillance);
// Stops the watcher and clears the progress line; returns why the run stopped.
RaisonArret arreterSurveillance(Surveillance& surveillance);
