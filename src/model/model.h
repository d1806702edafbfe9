// Problem model: creation, copies, sorts and helpers of the records, the
// checks of an instance, the cost evaluation and the console reports.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/types.h"

// ---- Records -------------------------------------------------------------
// Creation gives a record its storage; release frees it. Copies are deep and
// cost the part in use: a tour's nbrSommets + 2 entries, a solution's tours in use.
// A tour is created with the run's number of vertex entries, below.
void creerSolutionTSP(SolutionTSP& tour);
void libererSolutionTSP(SolutionTSP& tour);
void creerSolutionVRP(SolutionVRP& solution);
void libererSolutionVRP(SolutionVRP& solution);
void creerContenantTSP(ContenantSolutionsTSP& contenant, int capacite);
void creerContenantVRP(ContenantSolutionsVRP& contenant, int capacite);
void libererContenantTSP(ContenantSolutionsTSP& contenant, int capacite);
void libererContenantVRP(ContenantSolutionsVRP& contenant, int capacite);

// Vertex entries of every tour made on this thread (creerSolutionTSP), both
// depot entries included: the instance's customers + 2 once the stages of a
// run start (dimensionnerExecution, model/execution.h, which keeps the rest of
// a run's state). Outside a run, tours made by hand have the default number,
// room for NBRENTREESTOURNEEPARDEFAUT - 2 customers.
inline constexpr int NBRENTREESTOURNEEPARDEFAUT = 260;
inline constinit thread_local int nbrEntreesTournee = NBRENTREESTOURNEEPARDEFAUT;

// Makes sure slots 0..nbr-1 of the solution exist with their vertex storage.
void assurerTournees(SolutionVRP& solution, int nbr);

void copierSolutionTSP(SolutionTSP& destination, const SolutionTSP& source);
void copierSolutionVRP(SolutionVRP& destination, const SolutionVRP& source);
void copierContenantTSP(ContenantSolutionsTSP& destination, const ContenantSolutionsTSP& source);
void copierContenantVRP(ContenantSolutionsVRP& destination, const ContenantSolutionsVRP& source);

// Selection sorts, not stable: an exchange can carry a record past equal ones.
void trierContenantTSP(ContenantSolutionsTSP& contenant);  // coutTotal ascending
void trierContenantVRP(ContenantSolutionsVRP& contenant);  // coutTotal ascending
void trierTourneesParQuantite(SolutionVRP& solution);      // quantiteCollectee descending

inline void echangerPositions(SolutionTSP& tour, int p1, int p2) {
    int temp = tour.sommets[p1];
    tour.sommets[p1] = tour.sommets[p2];
    tour.sommets[p2] = temp;
}
inline int maximum(int a, int b) { return b > a ? b : a; }
inline int minimum(int a, int b) { return b < a ? b : a; }

// ---- Instance --------------------------------------------------------------
void creerInstance(Instance& instance);
void libererInstance(Instance& instance);
// Makes room for `entrees` matrix entries of an instance of `nbrClients`
// customers without touching them. Returns false with a French message in
// `erreur` when the memory cannot hold them.
bool reserverMatrice(std::vector<int>& matrice, std::size_t entrees, int nbrClients, std::string& erreur);
// The refusal of a number of customers outside 1..NBRMAXCLIENTS, else empty.
std::string problemeNbrClients(int nbrClients);

// How the distances of an instance are measured (--distances): the file's own
// (for coordinates, Euclidean distances rounded as the file says), unrounded
// Euclidean distances in thousandths (ECHELLEEXACTE; EUC_2D coordinates only),
// or, per instance, the convention of its best known cost: unrounded when that
// cost is written with decimals.
enum class ModeDistances { arrondies, exactes, selonMeilleurConnu };
struct ChoixDistances {
    ModeDistances mode = ModeDistances::arrondies;
    // For selonMeilleurConnu: whether the best known cost of the instance of
    // this NAME (empty when the file has none) is written with decimals.
    std::function<bool(const std::string& nom)> meilleurConnuNonArrondi;
};
// Whether `choix` asks for unrounded distances for the instance of that NAME.
bool distancesExactesSelon(const ChoixDistances& choix, const std::string& nom);
// How the refusal of an instance that cannot have them names the request.
std::string demandeDistancesExactes(const ChoixDistances& choix);

// Checks an instance read from any format; returns an empty text when valid.
// With a limit on durations, every customer must fit in a tour of its own.
std::string validerInstance(const Instance& instance);
// Sets the durations of an instance whose `echelle` is set from the values of
// its file, in the instance's units: the limit (none when absent) and the
// service time of every vertex (none when empty). Empty, or the reason they
// cannot be counted in units of its distances (a service time finer than them).
std::string fixerDurees(Instance& instance, std::optional<double> limite, const std::vector<double>& service);
// A length or a duration in units of `distances`, written in the instance's
// units: an integer, or three decimals on thousandths.
std::string texteEnUnites(const Instance& instance, std::int64_t valeur);
// d(i, j) == d(j, i) for every pair of vertices.
bool matriceSymetrique(const Instance& instance);
// The number of vertex v for the outside world (the file's own numbering).
inline int numeroExterne(const Instance& instance, int v) {
    return instance.numeroFichier.empty() ? v : instance.numeroFichier[v];
}
// Number of vertex v in a CVRPLIB solution file: its node number minus one for
// a .vrp file (the depot being node 1 in the usual files), v itself otherwise.
inline int numeroSolution(const Instance& instance, int v) {
    return instance.numeroFichier.empty() ? v : instance.numeroFichier[v] - 1;
}

// ---- Evaluation ------------------------------------------------------------
void evaluerSolutionTSP(const Instance& instance, SolutionTSP& tour, bool afficher);
void evaluerSolutionVRP(const Instance& instance, SolutionVRP& solution, bool verbeux);

// ---- Durations -------------------------------------------------------------
// The service time of vertex v, in units of distances.
inline int serviceClient(const Instance& instance, int v) {
    return instance.durees.service.empty() ? 0 : instance.durees.service[v];
}
// The service time of the tour's customers, in units of distances.
inline std::int64_t serviceTournee(const Instance& instance, const SolutionTSP& tour) {
    if (instance.durees.service.empty()) return 0;
    std::int64_t service = 0;
    for (int i = 1; i <= tour.nbrSommets; ++i) service += instance.durees.service[tour.sommets[i]];
    return service;
}
// A tour of stored length `longueur` whose customers take `service`: within the
// limit (always so without one).
inline bool dureeDansLaLimite(const Instance& instance, std::int64_t longueur, std::int64_t service) {
    return !instance.durees.limitee || longueur + service <= instance.durees.limiteUnites;
}
// Customer v in a tour of its own within the limit: validerInstance demands it
// of every customer.
inline bool seulDansLaLimite(const Instance& instance, int v) {
    return dureeDansLaLimite(instance, std::int64_t{distance(instance, 0, v)} + distance(instance, v, 0),
                             serviceClient(instance, v));
}
// The tour's stored length and its service time within the limit.
inline bool tourneeDansLaLimite(const Instance& instance, const SolutionTSP& tour) {
    return !instance.durees.limitee || dureeDansLaLimite(instance, tour.coutTotal, serviceTournee(instance, tour));
}

// ---- Console reports (standard output) ---------------------------------------
std::string espace(const std::string& nom);
void afficherSolutionTSP(const SolutionTSP& tour);
void afficherSolutionVRP(const SolutionVRP& solution);
void afficherContenantTSP(const ContenantSolutionsTSP& contenant);
void afficherContenantVRP(const ContenantSolutionsVRP& contenant);
void afficherSommetsTSP(const SolutionTSP& tour);
void afficherDetailVRP(const SolutionVRP& solution);
