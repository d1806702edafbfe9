// Relocation: one customer taken out of its place and put at another, in the
// same tour or in another tour of the solution; the tours touched are
// re-optimised and the move kept when their cost drops strictly.
#include <algorithm>
#include <iostream>

#include "cycle1/candidats.h"
#include "cycle1/cycle1.h"
#include "model/execution.h"
#include "tsp/tsp.h"

namespace {

// A tour that receives a customer must keep its closing depot inside its storage.
bool peutRecevoir(const SolutionTSP& tour) {
    return tour.nbrSommets + 1 <= nbrEntreesTournee - 2 &&
           static_cast<std::size_t>(tour.nbrSommets) + 3 <= tour.sommets.size();
}

}  // namespace

bool tenterDeplacementIntraTournee(const Instance& instance, SolutionTSP& tour, int source, int destination) {
    ++statistiques.deplacementsEssayes;
    SolutionTSP& candidat = tamponCandidat(0);
    const int* s = tour.sommets.data();
    int* c = candidat.sommets.data();
    const int n = tour.nbrSommets;
    const int v = s[source];
    // Built while copying: the stretch between the two positions moves one
    // place towards the vacated one, v lands at `destination`.
    if (source < destination) {
        std::copy(s, s + source, c);
        std::copy(s + source + 1, s + destination + 1, c + source);
    } else {
        std::copy(s, s + destination, c);
        std::copy(s + destination, s + source, c + destination + 1);
    }
    c[destination] = v;
    const int apres = maximum(source, destination) + 1;
    std::copy(s + apres, s + n + 2, c + apres);
    candidat.nbrSommets = n;
    evaluerSolutionTSP(instance, candidat, false);
    rechercheLocaleTSP(instance, candidat);
    if (candidat.coutTotal >= tour.coutTotal) return false;
    copierTournee(tour, candidat);
    ++statistiques.deplacementsAcceptes;
    return true;
}

bool tenterDeplacementInterTournees(const Instance& instance, SolutionTSP& tourSource, SolutionTSP& tourDestination,
                                    int source, int destination) {
    const int v = tourSource.sommets[source];
    // Capacity before any work; the destination may become exactly full.
    if (tourDestination.quantiteCollectee + instance.quantites[v] > instance.capacityVehicle) return false;
    if (!peutRecevoir(tourDestination)) return false;
    ++statistiques.deplacementsEssayes;

    SolutionTSP& candidat1 = tamponCandidat(0);
    SolutionTSP& candidat2 = tamponCandidat(1);
    // Source without v: the entries after it, closing depot included, one place forward.
    const int* s = tourSource.sommets.data();
    int* c1 = candidat1.sommets.data();
    const int nS = tourSource.nbrSommets;
    std::copy(s, s + source, c1);
    std::copy(s + source + 1, s + nS + 2, c1 + source);
    candidat1.nbrSommets = nS - 1;
    // Destination with v at `destination`: the entries from there on one place back.
    const int* d = tourDestination.sommets.data();
    int* c2 = candidat2.sommets.data();
    const int nD = tourDestination.nbrSommets;
    std::copy(d, d + destination, c2);
    c2[destination] = v;
    std::copy(d + destination, d + nD + 2, c2 + destination + 1);
    candidat2.nbrSommets = nD + 1;

    return garderSiMoinsCher(instance, tourSource, tourDestination, candidat1, candidat2,
                             statistiques.deplacementsAcceptes);
}

namespace {

// Random (tour, position) pairs until total + 1 attempts in a row, usable or
// not, are rejected. A source needs a customer, two for a move inside it.
void phaseAleatoireDeplacement(const Instance& instance, SolutionVRP& solution, int total) {
    const int nbrTournees = solution.nbrTournees;
    int echecs = 0;
    while (echecs <= total && !arretDemande()) {
        ++echecs;
        const int a = tirage() % nbrTournees;
        const int b = tirage() % nbrTournees;
        SolutionTSP& tourA = solution.tournees[a];
        const int nA = tourA.nbrSommets;
        bool accepte = false;
        if (a == b) {
            if (nA < 2) continue;
            int f = 0, t = 0;
            do {
                f = tirage() % nA + 1;
                t = tirage() % nA + 1;
            } while (f == t);
            accepte = tenterDeplacementIntraTournee(instance, tourA, f, t);
        } else {
            if (nA < 1) continue;
            SolutionTSP& tourB = solution.tournees[b];
            const int f = tirage() % nA + 1;
            const int t = tirage() % (tourB.nbrSommets + 1) + 1;
            accepte = tenterDeplacementInterTournees(instance, tourA, tourB, f, t);
        }
        if (accepte) echecs = 0;
    }
}

// First improvement over (source tour, source position, destination tour,
// destination position); inside one tour the identity and the place after
// the last customer are skipped.
bool parcoursDeplacement(const Instance& instance, SolutionVRP& solution) {
    const int nbrTournees = solution.nbrTournees;
    for (int t1 = 0; t1 < nbrTournees && !arretDemande(); ++t1) {
        SolutionTSP& tour1 = solution.tournees[t1];
        for (int p1 = 1; p1 <= tour1.nbrSommets; ++p1) {
            for (int t2 = 0; t2 < nbrTournees; ++t2) {
                SolutionTSP& tour2 = solution.tournees[t2];
                for (int p2 = 1; p2 <= tour2.nbrSommets + 1; ++p2) {
                    if (t1 == t2) {
                        if (p2 == p1 || p2 == tour2.nbrSommets + 1) continue;
                        if (tenterDeplacementIntraTournee(instance, tour1, p1, p2)) return true;
                    } else if (tenterDeplacementInterTournees(instance, tour1, tour2, p1, p2)) {
                        return true;
                    }
                }
            }
        }
    }
    return false;
}

}  // namespace

void optiDeplacementVRP(const Instance& instance, SolutionVRP& solution) {
    // Without tours there is nothing to draw from.
    if (solution.nbrTournees > 0) {
        int total = 0;
        for (int t = 0; t < solution.nbrTournees; ++t) total += solution.tournees[t].nbrSommets;
        do {
            phaseAleatoireDeplacement(instance, solution, total);
        } while (!arretDemande() && parcoursDeplacement(instance, solution));
    }
    evaluerSolutionVRP(instance, solution, false);
}

void rechercheLocaleDeplacementTSP(const Instance& instance, SolutionTSP& tour) {
    const int n = tour.nbrSommets;
    if (n < 2) return;
    bool continuer = true;
    while (continuer && !arretDemande()) {
        rapport() << "\t\t\t\tPatience...\n";
        int echecs = 0;
        while (echecs <= n && !arretDemande()) {
            ++echecs;
            int a = 0, b = 0;
            do {
                a = tirage() % n + 1;
                b = tirage() % n + 1;
            } while (a == b);
            if (tenterDeplacementIntraTournee(instance, tour, a, b)) echecs = 0;
        }
        // Only customers whose detour is long compared with the direct link
        // between their neighbours are moved in the systematic phase.
        continuer = false;
        for (int i = 1; i <= n && !continuer && !arretDemande(); ++i) {
            const int p = tour.sommets[i - 1], v = tour.sommets[i], s = tour.sommets[i + 1];
            if (!estDetourCandidat(distance(instance, p, v), distance(instance, v, s), distance(instance, p, s)))
                continue;
            for (int j = 1; j <= n && !continuer; ++j)
                if (j != i && tenterDeplacementIntraTournee(instance, tour, i, j)) continuer = true;
        }
    }
}
