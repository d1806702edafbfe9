/*
 * Creates, releases, copies and sorts the tour and solution records and their containers. A
 * container gets all its solutions at creation, whereas the tour slots of a routing solution
 * appear only when assurerTournees asks for them, at the size given by nbrEntreesTournee, which
 * must therefore be set first. Copies write into the storage the destination already has, and the
 * sorts swap whole records. Creating and releasing change the arrays alone: the counts of entries
 * in use are left to the caller.
 */
#include <algorithm>
#include <utility>

#include "model/model.h"

// As many entries as the run's tours have (nbrEntreesTournee), never a fixed number.
void creerSolutionTSP(SolutionTSP& tour) { tour.sommets.assign(static_cast<std::size_t>(nbrEntreesTournee), 0); }

// clear() keeps the allocated memory, so shrink_to_fit() follows to ask for its return. nbrSommets
// keeps its old value, so the tour must be created and filled again before it is read.
void libererSolutionTSP(SolutionTSP& tour) {
    tour.sommets.clear();
    tour.sommets.shrink_to_fit();
}

// The tour slots are materialised when a stage first writes them
// (assurerTournees), so a solution costs the tours it uses.
void creerSolutionVRP(SolutionVRP& solution) {
    solution.tournees.clear();
    // Only room is reserved, no tour exists yet; a solution with more than 16 tours still grows.
    solution.tournees.reserve(16);
}

void libererSolutionVRP(SolutionVRP& solution) {
    solution.tournees.clear();
    solution.tournees.shrink_to_fit();
}

// Adds slots and never removes any: with 3 present and nbr at 5, slots 3 and 4 are created and 0
// to 2 keep their tours. Growing may move the array, so references to its tours must not be held
// across the call.
void assurerTournees(SolutionVRP& solution, int nbr) {
    int present = static_cast<int>(solution.tournees.size());
    if (nbr <= present) return;
    solution.tournees.resize(nbr);
    for (int k = present; k < nbr; ++k) creerSolutionTSP(solution.tournees[k]);
}

void creerContenantTSP(ContenantSolutionsTSP& contenant, int capacite) {
    contenant.solutions.assign(capacite, SolutionTSP{});
    for (SolutionTSP& tour : contenant.solutions) creerSolutionTSP(tour);
}

void creerContenantVRP(ContenantSolutionsVRP& contenant, int capacite) {
    contenant.solutions.assign(capacite, SolutionVRP{});
    // The reservation is made on each solution after the assign, because copying an empty vector
    // does not carry its reserved room along.
    for (SolutionVRP& solution : contenant.solutions) creerSolutionVRP(solution);
}

// The capacity argument goes unused, since the vector knows its own size; destroying the solutions
// also frees the arrays inside them.
void libererContenantTSP(ContenantSolutionsTSP& contenant, int) {
    contenant.solutions.clear();
    contenant.solutions.shrink_to_fit();
}

void libererContenantVRP(ContenantSolutionsVRP& contenant, int) {
    contenant.solutions.clear();
    contenant.solutions.shrink_to_fit();
}

void copierSolutionTSP(SolutionTSP& destination, const SolutionTSP& source) {
    if (&destination == &source) return;
    destination.nom = source.nom;
    destination.coutTotal = source.coutTotal;
    destination.quantiteCollectee = source.quantiteCollectee;
    destination.nbrSommets = source.nbrSommets;
    // The destination grows when it is shorter and is never cut, so slots used again and again
    // stop allocating. With 3 customers in a source of 102 entries, 5 are copied; a source that
    // was never created has none, and the minimum then gives 0.
    if (destination.sommets.size() < source.sommets.size()) destination.sommets.resize(source.sommets.size());
    // Entries after the closing depot carry no meaning: copy the tour only.
    std::size_t utiles = std::min<std::size_t>(source.sommets.size(), static_cast<std::size_t>(source.nbrSommets) + 2);
    std::copy_n(source.sommets.begin(), utiles, destination.sommets.begin());
}

void copierSolutionVRP(SolutionVRP& destination, const SolutionVRP& source) {
    if (&destination == &source) return;
    destination.nom = source.nom;
    destination.nbrTournees = source.nbrTournees;
    destination.coutTotal = source.coutTotal;
    destination.quantiteCollectee = source.quantiteCollectee;
    // Slots beyond nbrTournees belong to no tour and are never read.
    int nbr = std::min<int>(source.nbrTournees, static_cast<int>(source.tournees.size()));
    // Tours the destination holds beyond this number stay in their slots, out of use.
    assurerTournees(destination, nbr);
    for (int k = 0; k < nbr; ++k) copierSolutionTSP(destination.tournees[k], source.tournees[k]);
}

void copierContenantTSP(ContenantSolutionsTSP& destination, const ContenantSolutionsTSP& source) {
    destination.nom = source.nom;
    destination.nbrSolutions = source.nbrSolutions;
    // The destination must have been created with at least source.nbrSolutions entries, as nothing
    // here enlarges it.
    for (int i = 0; i < source.nbrSolutions; ++i) copierSolutionTSP(destination.solutions[i], source.solutions[i]);
}

void copierContenantVRP(ContenantSolutionsVRP& destination, const ContenantSolutionsVRP& source) {
    destination.nom = source.nom;
    destination.nbrSolutions = source.nbrSolutions;
    for (int i = 0; i < source.nbrSolutions; ++i) copierSolutionVRP(destination.solutions[i], source.solutions[i]);
}

// Selection sort by increasing cost; of equal minima the lowest index is taken,
// and the exchange of two whole records is a swap of their storage.
template <class Contenant>
static void trierParCout(Contenant& contenant) {
    // Equal costs may change order through a swap: 5a, 5b, 3 becomes 3, 5b, 5a, where a stable
    // sort would give 3, 5a, 5b. Another algorithm could thus rank equal solutions differently.
    int n = contenant.nbrSolutions;
    for (int i = 0; i < n - 1; ++i) {
        int m = i;
        int meilleur = contenant.solutions[i].coutTotal;
        for (int j = i + 1; j < n; ++j) {
            if (contenant.solutions[j].coutTotal < meilleur) {
                m = j;
                meilleur = contenant.solutions[j].coutTotal;
            }
        }
        if (m != i) std::swap(contenant.solutions[i], contenant.solutions[m]);
    }
}

void trierContenantTSP(ContenantSolutionsTSP& contenant) { trierParCout(contenant); }
void trierContenantVRP(ContenantSolutionsVRP& contenant) { trierParCout(contenant); }

// Same selection sort, by decreasing load and over the tours in use only. The solution's totals do
// not depend on the order, but a tour index noted before the call may name another tour after it.
void trierTourneesParQuantite(SolutionVRP& solution) {
    int n = solution.nbrTournees;
    for (int i = 0; i < n - 1; ++i) {
        int m = i;
        int meilleure = solution.tournees[i].quantiteCollectee;
        for (int j = i + 1; j < n; ++j) {
            if (solution.tournees[j].quantiteCollectee > meilleure) {
                m = j;
                meilleure = solution.tournees[j].quantiteCollectee;
            }
        }
        if (m != i) std::swap(solution.tournees[i], solution.tournees[m]);
    }
}
