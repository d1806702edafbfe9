// Problem model: creation, copies, sorts and helpers of the records, the
// instance loader, the cost evaluation and the console reports.
#pragma once

#include <string>

#include "model/types.h"

// ---- Records -------------------------------------------------------------
// Creation gives a record its storage; release frees it. Copies are deep and
// cost the part in use: a tour's nbrSommets + 2 entries, a solution's tours in use.
// A tour is created with the run's number of vertex entries (nbrEntreesTournee,
// model/execution.h).
void creerSolutionTSP(SolutionTSP& tour);
void libererSolutionTSP(SolutionTSP& tour);
void creerSolutionVRP(SolutionVRP& solution);
void libererSolutionVRP(SolutionVRP& solution);
void creerContenantTSP(ContenantSolutionsTSP& contenant, int capacite);
void creerContenantVRP(ContenantSolutionsVRP& contenant, int capacite);
void libererContenantTSP(ContenantSolutionsTSP& contenant, int capacite);
void libererContenantVRP(ContenantSolutionsVRP& contenant, int capacite);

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
// Exit statuses of a refused instance file.
inline constexpr int STATUT_FICHIER_ABSENT = 255;  // cannot be opened (-1)
inline constexpr int STATUT_FICHIER_INVALIDE = 3;  // read but refused

void creerInstance(Instance& instance);
void libererInstance(Instance& instance);
// Makes room for `entrees` matrix entries of an instance of `nbrClients`
// customers without touching them. Returns false with a French message in
// `erreur` when the memory cannot hold them.
bool reserverMatrice(std::vector<int>& matrice, std::size_t entrees, int nbrClients, std::string& erreur);
// The refusal of a number of customers outside 1..NBRMAXCLIENTS, else empty.
std::string problemeNbrClients(int nbrClients);

// Reads a native or CVRPLIB file into the instance without ending the process.
// Returns 0, or one of the statuses above with a French message in `erreur`.
int chargerInstance(const std::string& chemin, Instance& instance, std::string& erreur);
// The instance path that reads standard input.
inline constexpr const char* CHEMIN_ENTREE_STANDARD = "-";
// The loader of a run that goes on whatever the file: prints "Fichier <path>
// ouvert" on the run's report once the file is open, or the message of a file
// that cannot be opened (the report of such a run); returns 0, or the status
// with the message in `erreur` (a refusal is left to the caller to print).
int chargerInstanceAnnoncee(const std::string& chemin, Instance& instance, std::string& erreur);
// The loader of a run alone: as above, then a refusal's message on standard
// error, and the process ends with the status of any failure.
void lireInstance(const std::string& chemin, Instance& instance);

// The native format read from text: N, capacity, depot, matrix, N pairs.
int lireInstanceNative(const std::string& texte, Instance& instance, std::string& erreur);
// A TSPLIB/CVRPLIB .vrp text.
int lireInstanceCVRPLIB(const std::string& texte, Instance& instance, std::string& erreur);
// Checks an instance read from any format; returns an empty text when valid.
std::string validerInstance(const Instance& instance);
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

// ---- Console reports (standard output) ---------------------------------------
std::string espace(const std::string& nom);
void afficherSolutionTSP(const SolutionTSP& tour);
void afficherSolutionVRP(const SolutionVRP& solution);
void afficherContenantTSP(const ContenantSolutionsTSP& contenant);
void afficherContenantVRP(const ContenantSolutionsVRP& contenant);
void afficherSommetsTSP(const SolutionTSP& tour);
void afficherDetailVRP(const SolutionVRP& solution);
