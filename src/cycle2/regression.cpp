// Random regression: one permutation, inversion or relocation drawn at random
// and applied regardless of its cost, within the vehicle capacity.
//
// An attempt that makes no move leaves nothing but its draws, so the attempts
// work directly on the caller's solution: the one that ends the call applies
// its move, evaluates the tours it touched and re-sums the solution, which is
// what evaluating a working copy and copying it back would give.
//
// The draws of the pair of positions, and the attempts themselves, would repeat
// forever on a solution that offers no move of the drawn kind. Before drawing
// anything the call decides which kinds can ever end it; it returns untouched
// when none can, and a kind 0 drawn when no pair passes the capacity test ends
// its attempt at once. Where a move exists the draws are unchanged.
#include <algorithm>

#include "cycle1/cycle1.h"
#include "cycle2/cycle2.h"
#include "model/execution.h"

namespace {

// Whether some pair of positions satisfies every condition of the pair draw
// (the exchange's capacity test, applied as it is when both are in one tour).
// The conditions are symmetric in the two positions, so t1 <= t2 suffices; the
// search stops at the first pair found.
bool existePaireEchangeable(const Instance& instance, const SolutionVRP& solution) {
    for (int t1 = 0; t1 < solution.nbrTournees; ++t1) {
        const SolutionTSP& a = solution.tournees[t1];
        for (int t2 = t1; t2 < solution.nbrTournees; ++t2) {
            const SolutionTSP& b = solution.tournees[t2];
            for (int p1 = 1; p1 <= a.nbrSommets; ++p1) {
                for (int p2 = (t1 == t2 ? p1 + 1 : 1); p2 <= b.nbrSommets; ++p2) {
                    if (echangeTientLaCapacite(instance, a.quantiteCollectee, a.sommets[p1], b.quantiteCollectee,
                                               b.sommets[p2]))
                        return true;
                }
            }
        }
    }
    return false;
}

// The pair draw itself; ends only if some pair is acceptable.
void tirerPaire(const Instance& instance, const SolutionVRP& solution, int& t1, int& t2, int& p1, int& p2) {
    const int nbrTournees = solution.nbrTournees;
    for (;;) {
        do {
            t1 = tirage() % nbrTournees;
            t2 = tirage() % nbrTournees;
        } while (solution.tournees[t1].nbrSommets < 1 || solution.tournees[t2].nbrSommets < 1 ||
                 (t1 == t2 && solution.tournees[t1].nbrSommets < 2));
        const SolutionTSP& a = solution.tournees[t1];
        const SolutionTSP& b = solution.tournees[t2];
        do {
            p1 = tirage() % a.nbrSommets + 1;
            p2 = tirage() % b.nbrSommets + 1;
        } while (t1 == t2 && p1 == p2);
        if (echangeTientLaCapacite(instance, a.quantiteCollectee, a.sommets[p1], b.quantiteCollectee, b.sommets[p2]))
            return;
    }
}

// Two distinct positions 1..n, drawn again as a pair while equal (n >= 2).
void tirerDeuxPositions(int n, int& p, int& q) {
    do {
        p = tirage() % n + 1;
        q = tirage() % n + 1;
    } while (p == q);
}

// Kind 0: the customers at p1 of t1 and p2 of t2 exchange their places.
void appliquerPermutation(const Instance& instance, SolutionVRP& solution, int t1, int t2, int p1, int p2) {
    SolutionTSP& a = solution.tournees[t1];
    SolutionTSP& b = solution.tournees[t2];
    std::swap(a.sommets[p1], b.sommets[p2]);
    evaluerSolutionTSP(instance, a, false);
    if (t1 != t2) evaluerSolutionTSP(instance, b, false);
}

// Kind 1: edges (lo-1, lo) and (hi, hi+1) become (lo-1, hi) and (lo, hi+1), and
// the stretch between is travelled backward.
void appliquerInversion(const Instance& instance, SolutionTSP& tour, int p, int q) {
    const int lo = minimum(p, q);
    const int hi = maximum(p, q);
    std::reverse(tour.sommets.begin() + lo, tour.sommets.begin() + hi + 1);
    evaluerSolutionTSP(instance, tour, false);
}

// Kind 2 inside one tour: the customer at p moves to q, those between shift by one.
void appliquerDeplacementIntra(const Instance& instance, SolutionTSP& tour, int p, int q) {
    int* s = tour.sommets.data();
    const int v = s[p];
    if (p < q) {
        for (int i = p; i <= q - 1; ++i) s[i] = s[i + 1];
    } else {
        for (int i = p; i >= q + 1; --i) s[i] = s[i - 1];
    }
    s[q] = v;
    evaluerSolutionTSP(instance, tour, false);
}

// Kind 2 between tours: the customer at p of `source` is inserted at q of
// `destination` (1..n_b + 1). Returns false, changing nothing, when the
// destination cannot take its quantity, or cannot hold one more customer with
// its closing depot in its storage (never so on an instance that fits).
bool appliquerDeplacementInter(const Instance& instance, SolutionTSP& source, SolutionTSP& destination, int p, int q) {
    const int v = source.sommets[p];
    if (destination.quantiteCollectee + instance.quantites[v] > instance.capacityVehicle) return false;
    const int nb = destination.nbrSommets;
    if (static_cast<std::size_t>(nb) + 3 > destination.sommets.size()) return false;
    int* d = destination.sommets.data();
    for (int i = nb + 2; i >= q + 1; --i) d[i] = d[i - 1];
    d[q] = v;
    destination.nbrSommets = nb + 1;
    int* s = source.sommets.data();
    for (int i = p; i <= source.nbrSommets; ++i) s[i] = s[i + 1];
    source.nbrSommets -= 1;
    evaluerSolutionTSP(instance, source, false);
    evaluerSolutionTSP(instance, destination, false);
    return true;
}

// Which kinds can ever end the call on this solution (decided without a draw).
struct TypesPossibles {
    bool inversion = false;    // some tour holds >= 2 customers
    bool deplacement = false;  // a usable (source, destination) pair exists
};

TypesPossibles typesPossibles(const SolutionVRP& solution) {
    TypesPossibles types;
    bool unClient = false;
    for (int t = 0; t < solution.nbrTournees; ++t) {
        if (solution.tournees[t].nbrSommets >= 2) types.inversion = true;
        if (solution.tournees[t].nbrSommets >= 1) unClient = true;
    }
    types.deplacement = types.inversion || (solution.nbrTournees >= 2 && unClient);
    return types;
}

}  // namespace

void tirerSommets(const Instance& instance, const SolutionVRP& solution, int& tirageTournee1, int& tirageTournee2,
                  int& tirageIndiceSommetTournee1, int& tirageIndiceSommetTournee2) {
    // Without an acceptable pair the draws would never end: nothing is drawn.
    if (!existePaireEchangeable(instance, solution)) {
        tirageTournee1 = tirageTournee2 = tirageIndiceSommetTournee1 = tirageIndiceSommetTournee2 = -1;
        return;
    }
    tirerPaire(instance, solution, tirageTournee1, tirageTournee2, tirageIndiceSommetTournee1,
               tirageIndiceSommetTournee2);
}

void regressionAleatoire(const Instance& instance, SolutionVRP& solution) {
    const TypesPossibles types = typesPossibles(solution);
    // A pair for kind 0 implies a usable relocation, so this covers every kind
    // (and the solution without a tour, or with one tour of < 2 customers).
    if (!types.deplacement) return;
    ++statistiques.regressions;
    // Decided at the first draw of kind 0; the solution is the same at every attempt.
    enum class Paire { inconnue, oui, non } paire = Paire::inconnue;
    const int nbrTournees = solution.nbrTournees;
    for (;;) {
        const int type = tirage() % 3;
        if (type == 0) {
            if (paire == Paire::inconnue) paire = existePaireEchangeable(instance, solution) ? Paire::oui : Paire::non;
            if (paire == Paire::non) continue;
            int t1, t2, p1, p2;
            tirerPaire(instance, solution, t1, t2, p1, p2);
            appliquerPermutation(instance, solution, t1, t2, p1, p2);
            break;
        }
        if (type == 1) {
            SolutionTSP& tour = solution.tournees[tirage() % nbrTournees];
            if (tour.nbrSommets < 2) continue;
            int p, q;
            tirerDeuxPositions(tour.nbrSommets, p, q);
            appliquerInversion(instance, tour, p, q);
            break;
        }
        const int a = tirage() % nbrTournees;
        const int b = tirage() % nbrTournees;
        SolutionTSP& source = solution.tournees[a];
        SolutionTSP& destination = solution.tournees[b];
        if (a == b) {
            if (source.nbrSommets < 2) continue;
            int p, q;
            tirerDeuxPositions(source.nbrSommets, p, q);
            appliquerDeplacementIntra(instance, source, p, q);
            break;
        }
        if (source.nbrSommets < 1) continue;
        const int p = tirage() % source.nbrSommets + 1;
        const int q = tirage() % (destination.nbrSommets + 1) + 1;
        // A refused relocation still ends the call, with the tours as they were.
        appliquerDeplacementInter(instance, source, destination, p, q);
        break;
    }
    evaluerSolutionVRP(instance, solution, false);
}
