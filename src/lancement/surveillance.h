// What watches a run from beside it: its time limit, its stop requests (asked
// from another thread, or a signal that a handler of the caller has noted)
// and what the caller shows of its progress. A watcher thread wakes twenty
// times a second, reads the run's progress and sets its stop request; the run
// itself only reads that request in its loops.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <thread>

#include "model/execution.h"

// The reason of a stop for a signal: SIGTERM, SIGHUP, else SIGINT.
RaisonArret raisonDuSignal(int numero);

// What the watcher sees of the run when it wakes.
struct Veille {
    const Avancement& avancement;  // the run's own progress (model/execution.h)
    std::uint64_t noeuds;          // regression-tree nodes visited
    double secondes;               // since the start of the run
    bool derniere;                 // the run has ended: the last call
};

struct Surveillance {
    std::chrono::steady_clock::time_point debut;
    std::optional<double> limiteSecondes;              // the run's time limit, from `debut`
    const std::atomic<int>* signal = nullptr;          // a signal number stored by a handler, 0 until one comes
    std::stop_token arret;                             // a stop asked from another thread
    std::function<void(const Veille&)> aChaqueVeille;  // at each wake-up, and once the run has ended
    std::atomic<int> raison{static_cast<int>(RaisonArret::aucune)};
    std::atomic<bool> fini{false};
    std::thread fil;
};

// Starts watching the run of the calling thread (after commencerExecution).
void demarrerSurveillance(Surveillance& surveillance);
// Stops the watcher, after its last call; returns why the run stopped.
RaisonArret arreterSurveillance(Surveillance& surveillance);
