// The state of one run, all in one place. A run lives on one thread from its
// start to its end, and every piece of its state is thread-local: several runs
// can go on at once in one process, one per thread, without sharing anything
// but the instance they read. commencerExecution() resets all of it, so a run
// never sees what an earlier run on the same thread left.
//
// - the generator (model/aleatoire.h): every draw of the run, in call order;
// - the counters of the work done (model/statistiques.h), read by --stats;
// - nbrNoeudsRegression below: regression-tree nodes visited;
// - the two candidate tours of the exchange and relocation tries below;
// - the stream that receives the run's console report, below.
//
// The generator and the counters are constant-initialised trivial records, so
// that the hot loops read them as plain thread-local data, with no first-use check.
#pragma once

#include <cstdint>
#include <iostream>

#include "model/aleatoire.h"
#include "model/model.h"
#include "model/statistiques.h"

// Nodes of regression trees visited since the start of the run.
inline constinit thread_local std::uint64_t nbrNoeudsRegression = 0;

// The stream of the run's console report (standard output unless the run is
// given another one, as a batch or a test does).
inline constinit thread_local std::ostream* fluxRapport = &std::cout;
inline std::ostream& rapport() { return *fluxRapport; }

// Candidate tours of the exchange and relocation tries: made once per thread,
// so that a try allocates nothing and a refused try touches only them. They
// carry nothing from one try to the next.
inline SolutionTSP& tamponCandidat(int numero) {
    static thread_local SolutionTSP tampons[2];
    SolutionTSP& t = tampons[numero];
    if (t.sommets.empty()) creerSolutionTSP(t);
    return t;
}

// Starts a run on this thread: the generator seeded, the counters at zero, the
// report sent to `flux`.
inline void commencerExecution(unsigned int graine, std::ostream& flux) {
#ifndef VRP_STD_RAND
    tiragesAnterieurs = 0;
    generateur = genererEtat(graine);
#else
    compteurTirages = 0;
    std::srand(graine);
#endif
    statistiques = Statistiques{};
    nbrNoeudsRegression = 0;
    fluxRapport = &flux;
}
