// Giant tours: the six constructions, the intra-tour local search by
// permutation and inversion, and the giant-tour stage.
#pragma once

#include "model/model.h"

// ---- Constructions (the tour's storage must exist) ---------------------------
void construireTSPindiceCroissant(const Instance& instance, SolutionTSP& tour);
void construireTSPplusProcheVoisin(const Instance& instance, SolutionTSP& tour);
void construireTSPplusLointainVoisin(const Instance& instance, SolutionTSP& tour);
void construireTSPplusProchesVoisinsRandomized(const Instance& instance, SolutionTSP& tour);
void construireTSPrandom(const Instance& instance, SolutionTSP& tour);
void construireTSPcheapestInsertion(const Instance& instance, SolutionTSP& tour);

// Position among p+1..nbrSommets whose vertex is nearest to (farthest from) the
// vertex at p; ties to the lowest position. Requires p + 1 <= nbrSommets.
int indicePlusProcheVoisin(const Instance& instance, const SolutionTSP& tour, int p);
int indicePlusLointainVoisin(const Instance& instance, const SolutionTSP& tour, int p);

// ---- Intra-tour local search ----------------------------------------------------
// Improves the order of the tour's customers by swaps and reversals: random
// pairs until n + 1 failures in a row, then a first-improvement scan, repeated
// until a scan accepts nothing. A move is kept when the new order's true cost
// is strictly below the stored coutTotal. True when the search ran to its end
// (no stop request) without accepting a move, from a stored cost not below the
// true one: the order is then one that no swap or reversal improves, and a
// later search of the same order with its true cost stored would accept
// nothing either, whatever its draws.
bool rechercheLocaleTSP(const Instance& instance, SolutionTSP& tour);
// evaluerSolutionTSP then rechercheLocaleTSP, the edges read once.
bool evaluerEtRechercherTSP(const Instance& instance, SolutionTSP& tour);
// What rechercheLocaleTSP does on a tour of n customers, with its true cost
// stored, that an earlier search left unchanged and returned true for: the
// same draws and the same counts of tries, without the tries themselves (they
// would all fail). The tour is not read.
void rejouerRechercheSansChangement(int n);
// The single tries (1 <= p1, p2 <= nbrSommets) under the names the search is
// described with: a candidate kept when its true cost is strictly below the
// stored coutTotal. The search does not call them; only the tests do.
bool tenterPermutation(const Instance& instance, int p1, int p2, SolutionTSP& tour);
bool tenterInversion(const Instance& instance, int p1, int p2, SolutionTSP& tour);

// ---- The search's paths ----------------------------------------------------------
// The same search, compiled for the scalar instructions of any x86-64 processor
// and for two vector instruction sets, taken only where the processor has
// them (a build with -DVRP_SCALAIRE=ON has the scalar path only): every path
// makes the same draws, decisions and counts.
enum class CheminRecherche { scalaire, avx2, avx512 };
inline const char* nomChemin(CheminRecherche chemin) {
    return chemin == CheminRecherche::avx512 ? "avx512" : chemin == CheminRecherche::avx2 ? "avx2" : "scalaire";
}
// True when the build and the processor have the path.
bool cheminDisponible(CheminRecherche chemin);
// The path the searches take: the widest one available, unless another was imposed.
CheminRecherche cheminRecherche();
// Makes every search of the process take `chemin` from now on, when it is
// available (true); otherwise changes nothing (false). For the tests.
bool imposerCheminRecherche(CheminRecherche chemin);

// ---- Giant-tour stage ------------------------------------------------------------
// The relocation search run on every giant tour when GROSSEOPTI_TSP_INITIALE is on;
// the caller supplies it (it belongs to the first optimisation cycle).
using RechercheDeplacementTSP = void (*)(const Instance& instance, SolutionTSP& tour);

// Builds the six giant tours, improves them, drops duplicates and appends the
// reversed copies. With `rechercheDeplacement` null the relocation search is skipped.
void produireToursGeants(ContenantSolutionsTSP& contenant, const Instance& instance,
                         RechercheDeplacementTSP rechercheDeplacement = nullptr);
// Each reversed copy is evaluated: on an asymmetric matrix its cost is its own.
void ajouterToursInverses(const Instance& instance, ContenantSolutionsTSP& contenant);
bool estDoublonTSP(const SolutionTSP& a, const SolutionTSP& b);
