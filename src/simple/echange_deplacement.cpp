// The exchange and relocation moves and passes written straight from their
// description: every try makes full copies of the tours, applies the move with
// its literal loops, re-evaluates the copies from scratch, improves them with
// the plain intra-tour search and keeps them when the cost drops strictly.
#include <cstdint>

#include "model/execution.h"
#include "simple/simple.h"

namespace {

// Two candidate tours, built from tourA and tourB: re-evaluated, re-optimised,
// and kept in their place when their summed cost is strictly below that of the
// two tours (summed in 64 bits) and, with a duration limit, each re-optimised
// candidate keeps within it. `acceptes` counts the kept pairs.
bool garderSiMoinsCher(const Instance& instance, SolutionTSP& tourA, SolutionTSP& tourB, SolutionTSP& candidatA,
                       SolutionTSP& candidatB, std::uint64_t& acceptes) {
    // The copies still carry the cost of the tours they came from, and the search compares each
    // try with that stored cost, so both are evaluated before either is searched. A is searched
    // before B, which fixes the sequence of random draws.
    evaluerSolutionTSP(instance, candidatA, false);
    evaluerSolutionTSP(instance, candidatB, false);
    simple::rechercheLocaleTSP(instance, candidatA);
    simple::rechercheLocaleTSP(instance, candidatB);
    // Two costs of 1,500,000,000 add up to 3,000,000,000, more than a 32-bit integer holds. An
    // equal sum is refused, so each kept pair lowers the total and the passes cannot cycle between
    // solutions of equal cost.
    bool accepte =
        std::int64_t{candidatA.coutTotal} + candidatB.coutTotal < std::int64_t{tourA.coutTotal} + tourB.coutTotal &&
        simple::dansLaLimite(instance, candidatA) && simple::dansLaLimite(instance, candidatB);
    // Both tours are replaced or neither is: storing only one would leave a moved customer
    // duplicated or lost.
    if (accepte) {
        tourA = candidatA;
        tourB = candidatB;
        ++acceptes;
    }
    return accepte;
}

}  // namespace

namespace simple {

// Positions run from 1 to nbrSommets, as the depot sits at 0 and nbrSommets + 1. The two tours
// must be distinct, since each copy receives only its own half of the exchange.
bool tenterEchangeInterTournees(const Instance& instance, SolutionTSP& tourA, SolutionTSP& tourB, int pA, int pB) {
    int a = tourA.sommets[pA];
    int b = tourB.sommets[pB];
    // With capacity 100, loads 90 and 80, and customers of 30 and 45, the first tour would carry
    // 90 - 30 + 45 = 105, so the pair is refused, uncounted and without a draw.
    if (!echangeTientLaCapacite(instance, tourA.quantiteCollectee, a, tourB.quantiteCollectee, b)) return false;
    ++statistiques.echangesEssayes;
    SolutionTSP solutionTSPtemp1 = tourA;
    SolutionTSP solutionTSPtemp2 = tourB;
    solutionTSPtemp1.sommets[pA] = b;
    solutionTSPtemp2.sommets[pB] = a;
    return garderSiMoinsCher(instance, tourA, tourB, solutionTSPtemp1, solutionTSPtemp2, statistiques.echangesAcceptes);
}

// Random tries run until enough fail in a row, then a systematic scan looks for one improving
// exchange. A success there restarts the random phase; a scan without success ends the pass.
void optiInterVRP(const Instance& instance, SolutionVRP& solution) {
    // Computed once, because an exchange leaves the number of customers in each tour unchanged.
    int total = 0;
    for (int t = 0; t < solution.nbrTournees; ++t) total += solution.tournees[t].nbrSommets;
    if (solution.nbrTournees >= 2) {
        bool continuer = true;
        while (continuer) {
            int compteur = 0;
            // With 10 customers in all, the phase ends after 11 consecutive failures. The counter
            // rises before the empty-tour test, so the loop also ends when no usable pair exists.
            while (compteur <= total && !arretDemande()) {
                ++compteur;
                int t1 = 0, t2 = 0;
                // Equal starting values force a first draw. With a single tour this loop would
                // never end, hence the test for two tours above.
                while (t1 == t2) {
                    t1 = tirage() % solution.nbrTournees;
                    t2 = tirage() % solution.nbrTournees;
                }
                // A tour without customers: rejected attempt, no position drawn.
                if (solution.tournees[t1].nbrSommets == 0 || solution.tournees[t2].nbrSommets == 0) continue;
                int pA = tirage() % solution.tournees[t1].nbrSommets + 1;
                int pB = tirage() % solution.tournees[t2].nbrSommets + 1;
                if (simple::tenterEchangeInterTournees(instance, solution.tournees[t1], solution.tournees[t2], pA, pB))
                    compteur = 0;
            }
            continuer = false;
            // Only pairs with j < l are visited, as an exchange of two customers covers both
            // directions.
            for (int j = 0; j <= solution.nbrTournees - 2 && !continuer && !arretDemande(); ++j)
                for (int k = 1; k <= solution.tournees[j].nbrSommets && !continuer; ++k)
                    for (int l = j + 1; l <= solution.nbrTournees - 1 && !continuer; ++l)
                        for (int m = 1; m <= solution.tournees[l].nbrSommets && !continuer; ++m)
                            if (simple::tenterEchangeInterTournees(instance, solution.tournees[j], solution.tournees[l],
                                                                   k, m))
                                continuer = true;
        }
    }
    evaluerSolutionVRP(instance, solution, false);
}

// Moves the customer at f so that it ends at position t: for A B C D E, f = 2 and t = 4 give A C D
// B E, while f = 4 and t = 2 give A D B C E. The tour keeps its customers, so no capacity test is
// needed.
bool tenterDeplacementIntraTournee(const Instance& instance, SolutionTSP& tour, int f, int t) {
    ++statistiques.deplacementsEssayes;
    SolutionTSP solutionTSPtemp = tour;
    int v = solutionTSPtemp.sommets[f];
    if (f < t) {
        for (int i = f; i <= t - 1; ++i) solutionTSPtemp.sommets[i] = solutionTSPtemp.sommets[i + 1];
    } else {
        for (int i = f; i >= t + 1; --i) solutionTSPtemp.sommets[i] = solutionTSPtemp.sommets[i - 1];
    }
    solutionTSPtemp.sommets[t] = v;
    evaluerSolutionTSP(instance, solutionTSPtemp, false);
    simple::rechercheLocaleTSP(instance, solutionTSPtemp);
    bool accepte = solutionTSPtemp.coutTotal < tour.coutTotal;
    if (accepte) {
        tour = solutionTSPtemp;
        ++statistiques.deplacementsAcceptes;
    }
    return accepte;
}

// Here t may be D.nbrSommets + 1, which places the customer just before the closing depot. S and D
// must be different tours.
bool tenterDeplacementInterTournees(const Instance& instance, SolutionTSP& S, SolutionTSP& D, int f, int t) {
    int v = S.sommets[f];
    if (D.quantiteCollectee + instance.quantites[v] > instance.capacityVehicle) return false;
    if (D.nbrSommets + 1 > nbrEntreesTournee - 2) return false;  // would not fit the tour's storage
    ++statistiques.deplacementsEssayes;
    SolutionTSP solutionTSPtemp1 = S;
    SolutionTSP solutionTSPtemp2 = D;
    // Runs from the right so that each entry is read before it is overwritten. With 3 customers,
    // the closing depot moves first, from 4 to 5.
    for (int i = D.nbrSommets + 2; i >= t + 1; --i) solutionTSPtemp2.sommets[i] = solutionTSPtemp2.sommets[i - 1];
    solutionTSPtemp2.sommets[t] = v;
    solutionTSPtemp2.nbrSommets += 1;
    // The last step brings the closing depot down to position nbrSommets. A source with one
    // customer becomes an empty tour, which the local search leaves as it is.
    for (int i = f; i <= S.nbrSommets; ++i) solutionTSPtemp1.sommets[i] = solutionTSPtemp1.sommets[i + 1];
    solutionTSPtemp1.nbrSommets -= 1;
    return garderSiMoinsCher(instance, S, D, solutionTSPtemp1, solutionTSPtemp2, statistiques.deplacementsAcceptes);
}

void optiDeplacementVRP(const Instance& instance, SolutionVRP& solution) {
    if (solution.nbrTournees == 0) {  // nothing to draw from
        evaluerSolutionVRP(instance, solution, false);
        return;
    }
    // Relocations change the size of individual tours but not this sum, so it stays valid while
    // the sizes are read again for each draw.
    int total = 0;
    for (int t = 0; t < solution.nbrTournees; ++t) total += solution.tournees[t].nbrSommets;
    bool continuer = true;
    while (continuer) {
        int compteur = 0;
        while (compteur <= total && !arretDemande()) {
            compteur += 1;
            int a = tirage() % solution.nbrTournees;
            int b = tirage() % solution.nbrTournees;
            int na = solution.tournees[a].nbrSommets;
            // The source needs a customer, but another destination tour may be empty. Within one
            // tour, two positions are needed or the redraw below would never end.
            bool utilisable = (a != b && na >= 1) || (a == b && na >= 2);
            if (!utilisable) continue;
            bool accepte = false;
            if (a == b) {
                int f = tirage() % na + 1;
                int t = tirage() % na + 1;
                while (f == t) {
                    f = tirage() % na + 1;
                    t = tirage() % na + 1;
                }
                accepte = simple::tenterDeplacementIntraTournee(instance, solution.tournees[a], f, t);
            } else {
                int nb = solution.tournees[b].nbrSommets;
                int f = tirage() % na + 1;
                int t = tirage() % (nb + 1) + 1;
                accepte =
                    simple::tenterDeplacementInterTournees(instance, solution.tournees[a], solution.tournees[b], f, t);
            }
            if (accepte) compteur = 0;
        }
        continuer = false;
        // All ordered pairs of tours are scanned, because moving from t1 to t2 differs from moving
        // from t2 to t1.
        for (int t1 = 0; t1 < solution.nbrTournees && !continuer && !arretDemande(); ++t1)
            for (int p1 = 1; p1 <= solution.tournees[t1].nbrSommets && !continuer; ++p1)
                for (int t2 = 0; t2 < solution.nbrTournees && !continuer; ++t2)
                    for (int p2 = 1; p2 <= solution.tournees[t2].nbrSommets + 1 && !continuer; ++p2) {
                        if (t1 == t2) {
                            // Position nbrSommets + 1 is an insertion place only in another tour;
                            // within the same tour it holds the closing depot, which must not be
                            // overwritten.
                            if (p2 != p1 && p2 != solution.tournees[t2].nbrSommets + 1)
                                continuer =
                                    simple::tenterDeplacementIntraTournee(instance, solution.tournees[t1], p1, p2);
                        } else {
                            continuer = simple::tenterDeplacementInterTournees(instance, solution.tournees[t1],
                                                                               solution.tournees[t2], p1, p2);
                        }
                    }
    }
    evaluerSolutionVRP(instance, solution, false);
}

void rechercheLocaleDeplacementTSP(const Instance& instance, SolutionTSP& tour) {
    int n = tour.nbrSommets;
    // With no customer the draw would divide by zero, and with one it could never yield two
    // different positions.
    if (n < 2) return;
    bool continuer = true;
    while (continuer && !arretDemande()) {
        rapport() << "\t\t\t\tPatience...\n";
        int compteur = 0;
        while (compteur <= n && !arretDemande()) {
            compteur += 1;
            int a = tirage() % n + 1;
            int b = tirage() % n + 1;
            while (a == b) {
                a = tirage() % n + 1;
                b = tirage() % n + 1;
            }
            if (simple::tenterDeplacementIntraTournee(instance, tour, a, b)) compteur = 0;
        }
        continuer = false;
        for (int i = 1; i <= n && !continuer && !arretDemande(); ++i) {
            int p = tour.sommets[i - 1], v = tour.sommets[i], s = tour.sommets[i + 1];
            float somme = static_cast<float>(distance(instance, p, v) + distance(instance, v, s));
            // Only customers that cause a marked detour are tried: with legs 40 and 35 and a
            // direct distance of 50, 75 exceeds 70 and v is tried; with a direct distance of 60
            // the bound is 84 and it is skipped.
            if (!(somme > 1.4 * distance(instance, p, s))) continue;
            for (int j = 1; j <= n && !continuer; ++j)
                if (j != i) continuer = simple::tenterDeplacementIntraTournee(instance, tour, i, j);
        }
    }
}

}  // namespace simple
