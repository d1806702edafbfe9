// The state of one run, all in one place. A run lives on one thread from its
// start to its end, and every piece of its state is thread-local: several runs
// can go on at once in one process, one per thread, without sharing anything
// but the instance they read. commencerExecution() resets all of it, so a run
// never sees what an earlier run on the same thread left.
//
// - the generator (model/aleatoire.h): every draw of the run, in call order;
// - the counters of the work done (model/statistiques.h), read by --stats;
// - nbrNoeudsRegression below: regression-tree nodes visited;
// - the number of vertex entries of a tour (nbrEntreesTournee, declared in
//   model/model.h beside the creation of tours that reads it), set from the
//   instance when the stages start, and the storage sized by it below: the two candidate tours
//   of the exchange and relocation tries and the records of the intra-tour search;
// - the stream that receives the run's console report, below;
// - the stop request and the progress below, the only part that another thread
//   (the one that watches the time limit, the signals and shows progress) reads
//   or writes while the run goes on: atomics, read and written relaxed;
// - the run's best cost and its improvements, for the run record.
//
// The generator and the counters are constant-initialised trivial records, so
// that the hot loops read them as plain thread-local data, with no first-use check.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <vector>

#include "model/aleatoire.h"
#include "model/model.h"
#include "model/statistiques.h"

// Nodes of regression trees visited since the start of the run.
inline constinit thread_local std::atomic<std::uint64_t> nbrNoeudsRegression = 0;

// Set by another thread to end the run early (time limit, signal). Every pass
// of every search ends at its next try once it is set, keeping its current
// solution; no further first-cycle run or regression tree starts.
inline constinit thread_local std::atomic<bool> arretExecution = false;
inline bool arretDemande() { return arretExecution.load(std::memory_order_relaxed); }
// Why a run was stopped before the end of its stages, for what it reports of
// itself: its time limit, a signal, or a stop asked by a caller of the library.
enum class RaisonArret { aucune, limiteDeTemps, sigint, sigterm, sighup, demande };

// Where the run has got to, for the progress line. Numbers count from 1; 0
// where the stage has not got that far.
struct Avancement {
    std::atomic<int> etape = -1;         // the stage under way (pipeline's Etape), -1 before the first
    std::atomic<int> execution = 0;      // first cycle: its run; second cycle: its cycle
    std::atomic<int> solution = 0;       // solution of the container under work
    std::atomic<int> nbrSolutions = 0;   // solutions of that container
    std::atomic<int> arbre = 0;          // second cycle: regression tree of that solution
    std::atomic<int> meilleurCout = -1;  // best solution cost known so far, -1 before the first
};
inline constinit thread_local Avancement avancement;
inline void noterAvancement(std::atomic<int>& champ, int valeur) { champ.store(valeur, std::memory_order_relaxed); }
inline void noterDebutEtape(int etape) {
    for (std::atomic<int>* champ :
         {&avancement.execution, &avancement.solution, &avancement.nbrSolutions, &avancement.arbre})
        noterAvancement(*champ, 0);
    noterAvancement(avancement.etape, etape);
}

// The best cost so far and each time it fell (seconds since the run started,
// stage, cost), for the run record.
struct Amelioration {
    double secondes;
    int etape;
    int cout;
};
inline thread_local std::vector<Amelioration> ameliorations;
inline constinit thread_local std::chrono::steady_clock::time_point debutExecution{};

// A complete solution of cost `cout` exists: the best so far when it is cheaper.
inline void noterSolution(int cout) {
    if (avancement.meilleurCout.load(std::memory_order_relaxed) >= 0 &&
        cout >= avancement.meilleurCout.load(std::memory_order_relaxed))
        return;
    avancement.meilleurCout.store(cout, std::memory_order_relaxed);
    const double secondes = std::chrono::duration<double>(std::chrono::steady_clock::now() - debutExecution).count();
    ameliorations.push_back({secondes, avancement.etape.load(std::memory_order_relaxed), cout});
}

// The stream of the run's console report (standard output unless the run is
// given another one, as a batch or a test does).
inline constinit thread_local std::ostream* fluxRapport = &std::cout;
inline std::ostream& rapport() { return *fluxRapport; }

// Candidate tours of the exchange and relocation tries: made once per run with
// nbrEntreesTournee entries, so that a try allocates nothing and a refused try
// touches only them. They carry nothing from one try to the next.
inline SolutionTSP* candidatsDuFil() {
    static thread_local SolutionTSP tampons[2];
    return tampons;
}
inline SolutionTSP& tamponCandidat(int numero) {
    SolutionTSP& t = candidatsDuFil()[numero];
    if (t.sommets.empty()) creerSolutionTSP(t);
    return t;
}

// The terms of one position of a tour under the intra-tour search
// (tsp/recherche_locale.cpp says what each holds), together so that a try
// reads them through one pointer.
struct PositionRecherche {
    const int* ligne;
    int sommet, arete, ecart, voisines, retour;
};
// The search's records, one entry more than a tour has vertex entries: made
// once per run, so that a search, run about 10^8 times, allocates nothing.
struct TamponsRecherche {
    std::vector<PositionRecherche> positions;
};
inline void redimensionnerTampons(TamponsRecherche& tampons, int nbrEntrees) {
    tampons.positions.resize(static_cast<std::size_t>(nbrEntrees) + 1);
}
// The records, with room for a tour of `nbrEntrees` entries: the run's tours,
// or a larger tour made by hand outside a run.
inline TamponsRecherche& tamponsRecherche(int nbrEntrees) {
    static thread_local TamponsRecherche tampons;
    if (tampons.positions.size() < static_cast<std::size_t>(nbrEntrees) + 1) redimensionnerTampons(tampons, nbrEntrees);
    return tampons;
}

// Sizes this thread's storage for tours of `nbrEntrees` entries: the tours
// made from now on, and the buffers above, here and not during the run.
inline void fixerNbrEntreesTournee(int nbrEntrees) {
    nbrEntreesTournee = nbrEntrees;
    for (int k = 0; k < 2; ++k) creerSolutionTSP(candidatsDuFil()[k]);
    redimensionnerTampons(tamponsRecherche(nbrEntrees), nbrEntrees);
}
// The run's storage for an instance of `nbrClients` customers.
inline void dimensionnerExecution(int nbrClients) { fixerNbrEntreesTournee(nbrClients + 2); }

// Starts a run on this thread: the generator seeded, the counters at zero, the
// report sent to `flux`, tours of the default size until the stages start.
inline void commencerExecution(unsigned int graine, std::ostream& flux) {
#ifndef VRP_STD_RAND
    preparerGenerateur();
    tiragesAnterieurs = 0;
    generateurDuFil() = genererEtat(graine);
#else
    compteurTirages = 0;
    std::srand(graine);
#endif
    statistiques = Statistiques{};
    nbrNoeudsRegression = 0;
    fluxRapport = &flux;
    fixerNbrEntreesTournee(NBRENTREESTOURNEEPARDEFAUT);
    arretExecution = false;
    noterDebutEtape(-1);
    avancement.meilleurCout = -1;
    ameliorations.clear();
    debutExecution = std::chrono::steady_clock::now();
}
