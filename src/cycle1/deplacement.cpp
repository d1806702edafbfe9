// Relocation: one customer taken out of its place and put at another, in the
// same tour or in another tour of the solution; the tours touched are
// re-optimised and the move kept when their cost drops strictly.
#include <algorithm>
#include <iostream>
#include <memory>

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
    evaluerEtRechercherTSP(instance, candidat);
    if (candidat.coutTotal >= tour.coutTotal) return false;
    copierTournee(tour, candidat);
    ++statistiques.deplacementsAcceptes;
    return true;
}

namespace {

// What is known of the relocations' source candidates: the source tour without
// its customer at a position is the same order for every destination, as long
// as the tour is unchanged. Once the search of that order has accepted nothing,
// it is proven (rechercheLocaleTSP), and later searches of it only make their
// draws. The entry of (tour t, position p) holds for the tour's current order:
// it is forgotten whenever tour t changes.
struct PreuvesSources {
    std::unique_ptr<bool[]> prouvee;  // [t * nbrEntreesTournee + p], all false at first

    explicit PreuvesSources(int nbrTournees)
        : prouvee(std::make_unique<bool[]>(static_cast<std::size_t>(nbrTournees) * nbrEntreesTournee)) {}
    bool* entree(int t, int p) { return &prouvee[static_cast<std::size_t>(t) * nbrEntreesTournee + p]; }
    void oublier(int t) { std::fill_n(entree(t, 0), nbrEntreesTournee, false); }
};

// The try of tenterDeplacementInterTournees, with the proof of its source
// candidate when the caller keeps one (`preuve`, null otherwise).
bool deplacerEntreTournees(const Instance& instance, SolutionTSP& tourSource, SolutionTSP& tourDestination, int source,
                           int destination, bool* preuve) {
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
                             statistiques.deplacementsAcceptes, preuve);
}

}  // namespace

bool tenterDeplacementInterTournees(const Instance& instance, SolutionTSP& tourSource, SolutionTSP& tourDestination,
                                    int source, int destination) {
    return deplacerEntreTournees(instance, tourSource, tourDestination, source, destination, nullptr);
}

namespace {

// Random (tour, position) pairs until total + 1 attempts in a row, usable or
// not, are rejected. A source needs a customer, two for a move inside it.
void phaseAleatoireDeplacement(const Instance& instance, SolutionVRP& solution, int total, PreuvesSources& preuves) {
    const int nbrTournees = solution.nbrTournees;
    int echecs = 0;
    while (echecs <= total && !arretDemande()) {
        ++echecs;
        const int a = tirageModulo(nbrTournees);
        const int b = tirageModulo(nbrTournees);
        SolutionTSP& tourA = solution.tournees[a];
        const int nA = tourA.nbrSommets;
        bool accepte = false;
        if (a == b) {
            if (nA < 2) continue;
            int f = 0, t = 0;
            do {
                f = tirageModulo(nA) + 1;
                t = tirageModulo(nA) + 1;
            } while (f == t);
            accepte = tenterDeplacementIntraTournee(instance, tourA, f, t);
            if (accepte) preuves.oublier(a);
        } else {
            if (nA < 1) continue;
            SolutionTSP& tourB = solution.tournees[b];
            const int f = tirageModulo(nA) + 1;
            const int t = tirageModulo(tourB.nbrSommets + 1) + 1;
            accepte = deplacerEntreTournees(instance, tourA, tourB, f, t, preuves.entree(a, f));
            if (accepte) {
                preuves.oublier(a);
                preuves.oublier(b);
            }
        }
        if (accepte) echecs = 0;
    }
}

// First improvement over (source tour, source position, destination tour,
// destination position); inside one tour the identity and the place after
// the last customer are skipped.
// Every accepted move ends the scan; its tours are forgotten by the caller.
bool parcoursDeplacement(const Instance& instance, SolutionVRP& solution, PreuvesSources& preuves) {
    const int nbrTournees = solution.nbrTournees;
    for (int t1 = 0; t1 < nbrTournees && !arretDemande(); ++t1) {
        SolutionTSP& tour1 = solution.tournees[t1];
        for (int p1 = 1; p1 <= tour1.nbrSommets; ++p1) {
            for (int t2 = 0; t2 < nbrTournees; ++t2) {
                SolutionTSP& tour2 = solution.tournees[t2];
                for (int p2 = 1; p2 <= tour2.nbrSommets + 1; ++p2) {
                    if (t1 == t2) {
                        if (p2 == p1 || p2 == tour2.nbrSommets + 1) continue;
                        if (tenterDeplacementIntraTournee(instance, tour1, p1, p2)) {
                            preuves.oublier(t1);
                            return true;
                        }
                    } else if (deplacerEntreTournees(instance, tour1, tour2, p1, p2, preuves.entree(t1, p1))) {
                        preuves.oublier(t1);
                        preuves.oublier(t2);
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
        PreuvesSources preuves(solution.nbrTournees);
        do {
            phaseAleatoireDeplacement(instance, solution, total, preuves);
        } while (!arretDemande() && parcoursDeplacement(instance, solution, preuves));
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
                a = tirageModulo(n) + 1;
                b = tirageModulo(n) + 1;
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
