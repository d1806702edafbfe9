// What the program adds to the watcher of a run (lancement/surveillance.h):
// SIGINT, SIGTERM and SIGHUP, and the progress line on standard error.
#pragma once

#include <atomic>
#include <functional>

#include "lancement/surveillance.h"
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

// The number of the signal that has come, 0 before any: what every run's
// watcher reads (DemandeExecution::signal).
const std::atomic<int>* signalDuProcessus();

// What shows a run's progress in this mode on standard error, for its
// watcher (DemandeExecution::aChaqueVeille); empty for ModeAvancement::aucun.
std::function<void(const Veille&)> afficheurAvancement(ModeAvancement mode, const Parametres& parametres);
