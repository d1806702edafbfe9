// The direct construction: tours built one after the other from a seed, grown by
// weighted cheapest insertion among the customers of a zone about the depot and
// the seed and, with a duration limit, into the slots that keep the tour within
// it. Deterministic; prints nothing.
#include <cstdint>
#include <vector>

#include "vrp/vrp.h"

namespace {

// The zone of a tour about the depot and its seed: the ellipse with foci depot
// and seed whose string length is facteur * dseed, with facteur = ZONEPARDMIN *
// dmin / dseed + 1, so that it reaches about ZONEPARDMIN times the nearest
// customer's distance and always the seed's own; in far-seed mode also the
// circle of RAYONPARDSEED * dseed about the seed. Seeds are the heaviest
// customers until one carries less than FRACTIONGRAINELOURDE of the capacity,
// the farthest ones after it.
constexpr std::int64_t ZONEPARDMIN = 6;
constexpr float RAYONPARDSEED = 0.5f;
constexpr double FRACTIONGRAINELOURDE = 0.5;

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

// The duration limit as the insertion steps read it: the length and service
// time of the tour being built, and whether a customer inserted into a slot
// keeps the tour within the limit. Without a limit (the instantiation on
// false) every slot is admissible and the checks fold away.
template <bool LIMITE>
struct DureeEnConstruction {
    const Instance& instance;
    std::int64_t longueur = 0;  // of the tour as it stands, depot to depot
    std::int64_t service = 0;   // of its customers

    void commencer(int s) {
        if constexpr (LIMITE) {
            longueur = std::int64_t{distance(instance, 0, s)} + distance(instance, s, 0);
            service = serviceClient(instance, s);
        }
    }
    // m in slot n, between a and b: the edge a-b replaced by a-m and m-b.
    std::int64_t allongement(int a, int b, int m) const {
        return std::int64_t{distance(instance, a, m)} + distance(instance, m, b) - distance(instance, a, b);
    }
    bool admissible(const int* sommets, int n, int m) const {
        if constexpr (!LIMITE) return true;
        return dureeDansLaLimite(instance, longueur + allongement(sommets[n], sommets[n + 1], m),
                                 service + serviceClient(instance, m));
    }
    // Some slot of the tour of `nbrSommets` customers admits m.
    bool unCreneau(const int* sommets, int nbrSommets, int m) const {
        if constexpr (!LIMITE) return true;
        for (int n = 0; n <= nbrSommets; ++n)
            if (admissible(sommets, n, m)) return true;
        return false;
    }
    void inserer(const int* sommets, int n, int m) {
        if constexpr (LIMITE) {
            longueur += allongement(sommets[n], sommets[n + 1], m);
            service += serviceClient(instance, m);
        }
    }
};

template <bool LIMITE>
void construire(const Instance& instance, SolutionVRP& solution) {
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
        DureeEnConstruction<LIMITE> duree{instance};
        duree.commencer(s);

        const int dseed = depuisDepot[s];
        // A seed at the depot's place would divide by zero: the factor is then 1.
        // ZONEPARDMIN * dmin is formed in 64 bits: a depot distance may reach half of the 32-bit range.
        const float facteur = dseed == 0 ? 1.0f : static_cast<float>((ZONEPARDMIN * dmin) / dseed + 1);
        const float longueurEllipse = facteur * static_cast<float>(dseed);
        const float rayonCercle = RAYONPARDSEED * static_cast<float>(dseed);

        for (;;) {
            int nbrEligibles = 0;
            for (int m = 1; m <= n; ++m) {
                if (!sommetsRestants[m] || instance.quantites[m] + tour.quantiteCollectee > capacite) continue;
                float e = static_cast<float>(distance(instance, m, 0) + distance(instance, m, s));
                bool dansZone = longueurEllipse >= e ||
                                (modeGrainesLointaines && rayonCercle >= static_cast<float>(distance(instance, m, s)));
                // With a duration limit, a customer that no slot admits is not eligible.
                if (dansZone && duree.unCreneau(sommets, tour.nbrSommets, m)) sommetsEligibles[nbrEligibles++] = m;
            }
            if (nbrEligibles == 0) break;

            // Largest weighted value over the admissible (customer, slot) pairs,
            // scanned in increasing order with a strict comparison: ties go to the
            // lowest customer, then the lowest slot. The first pair is the starting
            // choice, so a NaN there (a slot whose two new edges have length 0) is
            // kept; elsewhere a NaN never replaces the choice and never blocks a
            // later pair.
            int choixM = sommetsEligibles[0];
            int choixN = 0;
            while (!duree.admissible(sommets, choixN, choixM)) ++choixN;
            float meilleur = coutRelatifPondere(instance, sommets[choixN], sommets[choixN + 1], choixM);
            for (int e = 0; e < nbrEligibles; ++e) {
                const int m = sommetsEligibles[e];
                for (int p = (e == 0 ? choixN + 1 : 0); p <= tour.nbrSommets; ++p) {
                    if (!duree.admissible(sommets, p, m)) continue;
                    float valeur = coutRelatifPondere(instance, sommets[p], sommets[p + 1], m);
                    if (valeur > meilleur) {
                        meilleur = valeur;
                        choixM = m;
                        choixN = p;
                    }
                }
            }

            // Insert at position choixN + 1, the closing depot shifted too.
            duree.inserer(sommets, choixN, choixM);
            for (int p = tour.nbrSommets + 1; p > choixN; --p) sommets[p + 1] = sommets[p];
            sommets[choixN + 1] = choixM;
            ++tour.nbrSommets;
            tour.quantiteCollectee += instance.quantites[choixM];
            sommetsRestants[choixM] = false;
            --nbrAPlacer;
        }

        // The switch takes effect from the next tour on, and is never undone.
        if (!modeGrainesLointaines &&
            FRACTIONGRAINELOURDE * static_cast<double>(capacite) > static_cast<double>(instance.quantites[s]))
            modeGrainesLointaines = true;
        evaluerSolutionTSP(instance, tour, false);
        ++k;
    }
    solution.nbrTournees = k;
    evaluerSolutionVRP(instance, solution, false);
}

}  // namespace

void construireVRPsommetsLointainsPuisCheapestInsertion(const Instance& instance, SolutionVRP& solution) {
    if (instance.durees.limitee) construire<true>(instance, solution);
    else construire<false>(instance, solution);
}
