// The direct construction: tours built one after the other from a seed, grown by
// weighted cheapest insertion among the customers of a zone about the depot and
// the seed. Deterministic; prints nothing.
#include <cstdint>
#include <vector>

#include "vrp/vrp.h"

namespace {

// Weighted relative cost of inserting m between a and b: the edge removed over
// the two edges added, weighted by the quantity of m and its distance to the
// depot; single precision, multiplied left to right.
inline float coutRelatifPondere(const Instance& instance, int a, int b, int m) {
    float ratio = static_cast<float>(distance(instance, a, b)) /
                  static_cast<float>(distance(instance, a, m) + distance(instance, b, m));
    return ratio * static_cast<float>(instance.quantites[m]) * static_cast<float>(distance(instance, m, 0));
}

// Seed of a new tour: the remaining customer of largest quantity, or in far-seed
// mode the one farthest from the depot; ties to the lowest index. When no
// customer beats the depot's start value the depot would be chosen: the lowest
// remaining customer is taken instead.
int choisirGraine(const Instance& instance, const std::vector<char>& sommetsRestants, bool modeGrainesLointaines) {
    const int n = instance.nbrNoeuds;
    const int* depuisDepot = ligneDistances(instance, 0);
    int s = 0;
    int meilleur = modeGrainesLointaines ? depuisDepot[0] : instance.quantites[0];
    for (int v = 1; v <= n; ++v) {
        if (!sommetsRestants[v]) continue;
        int valeur = modeGrainesLointaines ? depuisDepot[v] : instance.quantites[v];
        if (valeur > meilleur) {
            s = v;
            meilleur = valeur;
        }
    }
    if (s == 0)
        for (int v = 1; v <= n && s == 0; ++v)
            if (sommetsRestants[v]) s = v;
    return s;
}

}  // namespace

void construireVRPsommetsLointainsPuisCheapestInsertion(const Instance& instance, SolutionVRP& solution) {
    solution.nom = "solutionVRPsommetsLointainsPuisCheapestInsertion";
    solution.nbrTournees = 0;
    const int n = instance.nbrNoeuds;
    const int capacite = instance.capacityVehicle;
    const int* depuisDepot = ligneDistances(instance, 0);

    int dmin = n >= 1 ? depuisDepot[1] : 0;
    for (int v = 2; v <= n; ++v)
        if (depuisDepot[v] < dmin) dmin = depuisDepot[v];

    // Sized from the instance: built once per run.
    std::vector<char> sommetsRestants(static_cast<std::size_t>(n) + 1, true);
    sommetsRestants[0] = false;
    int nbrAPlacer = n;
    bool modeGrainesLointaines = false;
    // The eligible customers of the current step, in increasing index order.
    std::vector<int> sommetsEligibles(static_cast<std::size_t>(n));
    int k = 0;

    // Every tour takes at least its seed: at most n tours.
    while (nbrAPlacer > 0) {
        assurerTournees(solution, k + 1);
        SolutionTSP& tour = solution.tournees[k];
        tour.nom = "solutionTSPcheapestInsertion";
        int* sommets = tour.sommets.data();

        // The seed is placed without a capacity test.
        const int s = choisirGraine(instance, sommetsRestants, modeGrainesLointaines);
        sommets[0] = 0;
        sommets[1] = s;
        sommets[2] = 0;
        tour.nbrSommets = 1;
        tour.quantiteCollectee = instance.quantites[s];
        sommetsRestants[s] = false;
        --nbrAPlacer;

        const int dseed = depuisDepot[s];
        // Zone: the ellipse with foci depot and seed of string length factor * dseed
        // and, in far-seed mode, the circle of radius dseed / 2 about the seed. A
        // seed at the depot's place would divide by zero: the factor is then 1.
        // 6 * dmin is formed in 64 bits: a depot distance may reach half of the 32-bit range.
        const float facteur = dseed == 0 ? 1.0f : static_cast<float>((6 * std::int64_t{dmin}) / dseed + 1);
        const float longueurEllipse = facteur * static_cast<float>(dseed);
        const float rayonCercle = 0.5f * static_cast<float>(dseed);

        for (;;) {
            int nbrEligibles = 0;
            for (int m = 1; m <= n; ++m) {
                if (!sommetsRestants[m] || instance.quantites[m] + tour.quantiteCollectee > capacite) continue;
                float e = static_cast<float>(distance(instance, m, 0) + distance(instance, m, s));
                bool dansZone = longueurEllipse >= e ||
                                (modeGrainesLointaines && rayonCercle >= static_cast<float>(distance(instance, m, s)));
                if (dansZone) sommetsEligibles[nbrEligibles++] = m;
            }
            if (nbrEligibles == 0) break;

            // Largest weighted value over (customer, slot), scanned in increasing
            // order with a strict comparison: ties go to the lowest customer, then
            // the lowest slot. The first pair is the starting choice, so a NaN there
            // (a slot whose two new edges have length 0) is kept; elsewhere a NaN
            // never replaces the choice and never blocks a later pair.
            int choixM = sommetsEligibles[0];
            int choixN = 0;
            float meilleur = coutRelatifPondere(instance, sommets[0], sommets[1], choixM);
            for (int e = 0; e < nbrEligibles; ++e) {
                const int m = sommetsEligibles[e];
                for (int p = (e == 0 ? 1 : 0); p <= tour.nbrSommets; ++p) {
                    float valeur = coutRelatifPondere(instance, sommets[p], sommets[p + 1], m);
                    if (valeur > meilleur) {
                        meilleur = valeur;
                        choixM = m;
                        choixN = p;
                    }
                }
            }

            // Insert at position choixN + 1, the closing depot shifted too.
            for (int p = tour.nbrSommets + 1; p > choixN; --p) sommets[p + 1] = sommets[p];
            sommets[choixN + 1] = choixM;
            ++tour.nbrSommets;
            tour.quantiteCollectee += instance.quantites[choixM];
            sommetsRestants[choixM] = false;
            --nbrAPlacer;
        }

        // The switch takes effect from the next tour on, and is never undone.
        if (!modeGrainesLointaines && 0.5 * static_cast<double>(capacite) > static_cast<double>(instance.quantites[s]))
            modeGrainesLointaines = true;
        evaluerSolutionTSP(instance, tour, false);
        ++k;
    }
    solution.nbrTournees = k;
    evaluerSolutionVRP(instance, solution, false);
}
