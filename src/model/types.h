// Records shared by every stage of the solver: the instance, tours, solutions
// and their containers. They are plain value types that own their storage;
// copying one never shares an array with the original.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

// The largest number of customers N of an instance. The intra-tour search
// indexes the matrix in 32 bits (i * dimension + j), so its last index
// (N + 1)^2 - 1 must fit an int; the matrix then takes 8.6 GB.
inline constexpr int NBRMAXCLIENTS = 46339;
static_assert(std::int64_t{NBRMAXCLIENTS + 1} * (NBRMAXCLIENTS + 1) - 1 <= std::numeric_limits<int>::max() &&
              std::int64_t{NBRMAXCLIENTS + 2} * (NBRMAXCLIENTS + 2) - 1 > std::numeric_limits<int>::max());

// Distances in thousandths: the precision of unrounded Euclidean distances.
inline constexpr int ECHELLEEXACTE = 1000;

// Route durations (CVRPLIB's DISTANCE and SERVICE_TIME): a tour's duration is
// its length plus the service times of its customers, and may not pass the
// limit. The cost of a tour stays its length.
struct DureesTournees {
    bool limitee = false;           // the file gives a limit (DISTANCE)
    double limite = 0;              // as written, in the instance's units
    std::int64_t limiteUnites = 0;  // in units of `distances`, rounded down: a duration there is an integer
    std::vector<int> service;       // per vertex in units of `distances`, 0 for the depot; empty: none
};

// The problem solved by one run. Vertex 0 is the depot, 1..nbrNoeuds the customers.
struct Instance {
    int nbrNoeuds = 0;           // number of customers N
    int capacityVehicle = 0;     // capacity of every vehicle
    int dimension = 0;           // N + 1, the stride of `distances`
    std::vector<int> distances;  // row-major (N+1) x (N+1): distances[i * dimension + j] from i to j
    std::vector<int> quantites;  // quantites[v] for v in 0..N; quantites[0] == 0
    // Only for files that carry them (CVRPLIB): coordinates per vertex, and the
    // file's own number of each vertex, used wherever a customer is named to the outside.
    std::vector<double> x, y;
    std::vector<int> numeroFichier;  // empty for the native format: vertex v is number v
    std::string nom;                 // NAME of a CVRPLIB file, else empty
    // d(i, j) == d(j, i) for every pair, as the loaders find it: the intra-tour
    // search then leaves out the terms of a reversal that only an asymmetric
    // matrix has. False is always safe, and is what an instance built by hand has.
    bool symetrique = false;
    // One unit of the instance (of its coordinates or of its matrix) is `echelle`
    // units of `distances`: 1 on the file's own distances, ECHELLEEXACTE for
    // unrounded Euclidean distances counted in thousandths (--distances exact).
    int echelle = 1;
    DureesTournees durees;
};

// Distance from vertex i to vertex j, in the direction of travel.
inline int distance(const Instance& instance, int i, int j) {
    return instance.distances[static_cast<std::size_t>(i) * instance.dimension + j];
}
inline const int* ligneDistances(const Instance& instance, int i) {
    return instance.distances.data() + static_cast<std::size_t>(i) * instance.dimension;
}

// One tour: a giant tour through all customers or one vehicle's tour.
// sommets[0] and sommets[nbrSommets + 1] are the depot, sommets[1..nbrSommets]
// the customers in visiting order; later entries carry no meaning.
struct SolutionTSP {
    std::string nom;            // shown in the summary lines
    int coutTotal = 0;          // length of the closed tour
    int quantiteCollectee = 0;  // sum of the quantities of its vertices
    int nbrSommets = 0;         // customers in the tour, depots not counted
    std::vector<int> sommets;   // once created, the run's number of entries (N + 2 in a run)
};

// One solution of the routing problem: tournees[0..nbrTournees-1] are its tours.
// Slots from nbrTournees on belong to no tour and may hold an older one.
struct SolutionVRP {
    std::string nom;
    int nbrTournees = 0;
    int coutTotal = 0;                  // sum of the stored coutTotal of the tours in use
    int quantiteCollectee = 0;          // sum of the stored quantiteCollectee of the tours in use
    std::vector<SolutionTSP> tournees;  // slots materialised on demand, at most one per customer
};

// Named arrays of solutions of a capacity fixed at creation (solutions.size()).
struct ContenantSolutionsTSP {
    std::string nom;
    int nbrSolutions = 0;  // solutions[0..nbrSolutions-1] are in use
    std::vector<SolutionTSP> solutions;
};

struct ContenantSolutionsVRP {
    std::string nom;
    int nbrSolutions = 0;
    std::vector<SolutionVRP> solutions;
};
