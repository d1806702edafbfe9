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
//
// With a duration limit, a pair of the exchange is acceptable only if both
// tours keep within the limit after it, as within the capacity (a refused pair
// is drawn again); an inversion or a relocation that would put a tour beyond it
// is not made, and the call still ends with the tours as they were, as a
// relocation the destination cannot carry does.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "cycle1/cycle1.h"
#include "cycle2/cycle2.h"
#include "model/execution.h"

namespace {

// The durations of a solution's tours (stored length and service time), for
// the limit's tests of the pair draw: the solution does not change while it
// draws. Empty without a limit, and then every pair keeps within it.
class DureesPaires {
public:
    DureesPaires(const Instance& instance, const SolutionVRP& solution) : instance_(instance) {
        if (!instance.durees.limitee) return;
        for (int t = 0; t < solution.nbrTournees; ++t) {
            const SolutionTSP& tour = solution.tournees[t];
            durees_.push_back(tour.coutTotal + serviceTournee(instance, tour));
        }
    }
    // The customers at p1 of tour t1 and p2 of tour t2 (t1 may be t2, p1 != p2) exchanged.
    bool tiennent(const SolutionVRP& solution, int t1, int t2, int p1, int p2) const {
        if (durees_.empty()) return true;
        const SolutionTSP& a = solution.tournees[t1];
        const SolutionTSP& b = solution.tournees[t2];
        if (t1 == t2) return dansLaLimite(durees_[t1] + allongementPermutation(a, minimum(p1, p2), maximum(p1, p2)));
        return dansLaLimite(durees_[t1] + allongementRemplacement(a, p1, b.sommets[p2])) &&
               dansLaLimite(durees_[t2] + allongementRemplacement(b, p2, a.sommets[p1]));
    }

private:
    bool dansLaLimite(std::int64_t duree) const { return duree <= instance_.durees.limiteUnites; }
    std::int64_t d(int i, int j) const { return distance(instance_, i, j); }
    // The customer at p replaced by w: its two edges and its service time.
    std::int64_t allongementRemplacement(const SolutionTSP& tour, int p, int w) const {
        const int* s = tour.sommets.data();
        return d(s[p - 1], w) + d(w, s[p + 1]) - d(s[p - 1], s[p]) - d(s[p], s[p + 1]) + serviceClient(instance_, w) -
               serviceClient(instance_, s[p]);
    }
    // The customers at p < q of one tour exchanged; next to each other, the
    // edge between them is travelled the other way.
    std::int64_t allongementPermutation(const SolutionTSP& tour, int p, int q) const {
        const int* s = tour.sommets.data();
        if (q == p + 1)
            return d(s[p - 1], s[q]) + d(s[q], s[p]) + d(s[p], s[q + 1]) - d(s[p - 1], s[p]) - d(s[p], s[q]) -
                   d(s[q], s[q + 1]);
        return allongementRemplacement(tour, p, s[q]) + allongementRemplacement(tour, q, s[p]);
    }

    const Instance& instance_;
    std::vector<std::int64_t> durees_;
};

// Every condition of the pair draw: the exchange's capacity test, applied as
// it is when both are in one tour, and the duration limit.
bool paireAcceptable(const Instance& instance, const SolutionVRP& solution, const DureesPaires& durees, int t1, int t2,
                     int p1, int p2) {
    const SolutionTSP& a = solution.tournees[t1];
    const SolutionTSP& b = solution.tournees[t2];
    return echangeTientLaCapacite(instance, a.quantiteCollectee, a.sommets[p1], b.quantiteCollectee, b.sommets[p2]) &&
           durees.tiennent(solution, t1, t2, p1, p2);
}

// Whether some pair of positions satisfies every condition of the pair draw.
// The conditions are symmetric in the two positions, so t1 <= t2 suffices; the
// search stops at the first pair found.
bool existePaireEchangeable(const Instance& instance, const SolutionVRP& solution, const DureesPaires& durees) {
    for (int t1 = 0; t1 < solution.nbrTournees; ++t1) {
        const SolutionTSP& a = solution.tournees[t1];
        for (int t2 = t1; t2 < solution.nbrTournees; ++t2) {
            const SolutionTSP& b = solution.tournees[t2];
            for (int p1 = 1; p1 <= a.nbrSommets; ++p1) {
                for (int p2 = (t1 == t2 ? p1 + 1 : 1); p2 <= b.nbrSommets; ++p2) {
                    if (paireAcceptable(instance, solution, durees, t1, t2, p1, p2)) return true;
                }
            }
        }
    }
    return false;
}

// The pair draw itself; ends only if some pair is acceptable.
void tirerPaire(const Instance& instance, const SolutionVRP& solution, const DureesPaires& durees, int& t1, int& t2,
                int& p1, int& p2) {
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
        if (paireAcceptable(instance, solution, durees, t1, t2, p1, p2)) return;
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

// With a duration limit, the tours a move touches as they were before it, so
// that a move that puts one of them beyond the limit is undone; nothing is kept
// without a limit.
class AvantMouvement {
public:
    AvantMouvement(const Instance& instance, SolutionTSP& a, SolutionTSP* b = nullptr)
        : instance_(instance), a_(a), b_(b) {
        if (!instance.durees.limitee) return;
        avantA_ = a;
        if (b != nullptr) avantB_ = *b;
    }
    // The move made and its tours evaluated: undone when one of them passes the limit.
    void defaireSiHorsLimite() {
        if (!instance_.durees.limitee) return;
        if (tourneeDansLaLimite(instance_, a_) && (b_ == nullptr || tourneeDansLaLimite(instance_, *b_))) return;
        a_ = std::move(avantA_);
        if (b_ != nullptr) *b_ = std::move(avantB_);
    }

private:
    const Instance& instance_;
    SolutionTSP& a_;
    SolutionTSP* b_;
    SolutionTSP avantA_, avantB_;
};

// Kind 1: edges (lo-1, lo) and (hi, hi+1) become (lo-1, hi) and (lo, hi+1), and
// the stretch between is travelled backward.
void appliquerInversion(const Instance& instance, SolutionTSP& tour, int p, int q) {
    AvantMouvement avant(instance, tour);
    const int lo = minimum(p, q);
    const int hi = maximum(p, q);
    std::reverse(tour.sommets.begin() + lo, tour.sommets.begin() + hi + 1);
    evaluerSolutionTSP(instance, tour, false);
    avant.defaireSiHorsLimite();
}

// Kind 2 inside one tour: the customer at p moves to q, those between shift by one.
void appliquerDeplacementIntra(const Instance& instance, SolutionTSP& tour, int p, int q) {
    AvantMouvement avant(instance, tour);
    int* s = tour.sommets.data();
    const int v = s[p];
    if (p < q) {
        for (int i = p; i <= q - 1; ++i) s[i] = s[i + 1];
    } else {
        for (int i = p; i >= q + 1; --i) s[i] = s[i - 1];
    }
    s[q] = v;
    evaluerSolutionTSP(instance, tour, false);
    avant.defaireSiHorsLimite();
}

// Kind 2 between tours: the customer at p of `source` is inserted at q of
// `destination` (1..n_b + 1). Changes nothing when the destination cannot take
// its quantity, or cannot hold one more customer with its closing depot in its
// storage (never so on an instance that fits).
void appliquerDeplacementInter(const Instance& instance, SolutionTSP& source, SolutionTSP& destination, int p, int q) {
    const int v = source.sommets[p];
    if (destination.quantiteCollectee + instance.quantites[v] > instance.capacityVehicle) return;
    const int nb = destination.nbrSommets;
    if (static_cast<std::size_t>(nb) + 3 > destination.sommets.size()) return;
    AvantMouvement avant(instance, source, &destination);
    int* d = destination.sommets.data();
    for (int i = nb + 2; i >= q + 1; --i) d[i] = d[i - 1];
    d[q] = v;
    destination.nbrSommets = nb + 1;
    int* s = source.sommets.data();
    for (int i = p; i <= source.nbrSommets; ++i) s[i] = s[i + 1];
    source.nbrSommets -= 1;
    evaluerSolutionTSP(instance, source, false);
    evaluerSolutionTSP(instance, destination, false);
    avant.defaireSiHorsLimite();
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
    const DureesPaires durees(instance, solution);
    if (!existePaireEchangeable(instance, solution, durees)) {
        tirageTournee1 = tirageTournee2 = tirageIndiceSommetTournee1 = tirageIndiceSommetTournee2 = -1;
        return;
    }
    tirerPaire(instance, solution, durees, tirageTournee1, tirageTournee2, tirageIndiceSommetTournee1,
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
    const DureesPaires durees(instance, solution);
    const int nbrTournees = solution.nbrTournees;
    for (;;) {
        const int type = tirage() % 3;
        if (type == 0) {
            if (paire == Paire::inconnue)
                paire = existePaireEchangeable(instance, solution, durees) ? Paire::oui : Paire::non;
            if (paire == Paire::non) continue;
            int t1, t2, p1, p2;
            tirerPaire(instance, solution, durees, t1, t2, p1, p2);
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
