// The direct construction straight from its description: at every step the
// eligible customers marked in a table of booleans, then the full table of
// weighted insertion values in single precision, then the scan for the largest.
#include <cstdint>
#include <vector>

#include "simple/simple.h"

namespace simple {

void construireVRPsommetsLointainsPuisCheapestInsertion(const Instance& instance, SolutionVRP& solution) {
    const int N = instance.nbrNoeuds;
    // Row m, column n: customer m into slot n; sized from the instance.
    std::vector<std::vector<float>> table(N + 1, std::vector<float>(N + 1));
    auto d = [&](int a, int b) { return distance(instance, a, b); };
    const std::vector<int>& q = instance.quantites;
    solution.nom = "solutionVRPsommetsLointainsPuisCheapestInsertion";
    solution.nbrTournees = 0;
    int dmin = N >= 1 ? d(0, 1) : 0;  // no customer: no distance to read
    for (int v = 2; v <= N; ++v)
        if (d(0, v) < dmin) dmin = d(0, v);
    std::vector<bool> restants(N + 1, false);
    for (int v = 0; v <= N; ++v) restants[v] = true;
    restants[0] = false;
    int aPlacer = N;
    bool lointain = false;
    int k = 0;
    while (aPlacer > 0) {
        assurerTournees(solution, k + 1);
        SolutionTSP& t = solution.tournees[k];
        t.nom = "solutionTSPcheapestInsertion";
        t.nbrSommets = 0;
        t.quantiteCollectee = 0;
        // Seed: largest quantity, or in far-seed mode largest distance from the
        // depot, against the depot's own value; ties to the lowest index.
        int s = 0;
        int meilleur = lointain ? d(0, 0) : q[0];
        for (int v = 1; v <= N; ++v) {
            int valeur = lointain ? d(0, v) : q[v];
            if (restants[v] && valeur > meilleur) s = v, meilleur = valeur;
        }
        if (s == 0)  // the depot would be the seed: the lowest remaining customer
            for (int v = N; v >= 1; --v)
                if (restants[v]) s = v;
        t.sommets[0] = 0, t.sommets[1] = s, t.sommets[2] = 0;
        t.nbrSommets = 1;
        t.quantiteCollectee += q[s];
        restants[s] = false;
        --aPlacer;
        int dseed = d(0, s);
        for (;;) {
            // With a duration limit, slot n of customer m is admissible when the
            // tour with m inserted there, evaluated from scratch, keeps within it.
            std::vector<std::vector<bool>> admissible(N + 1, std::vector<bool>(t.nbrSommets + 1, true));
            if (instance.durees.limitee)
                for (int m = 1; m <= N; ++m)
                    for (int n = 0; n <= t.nbrSommets && restants[m]; ++n) {
                        SolutionTSP avec = t;
                        for (int p = t.nbrSommets + 1; p >= n + 1; --p) avec.sommets[p + 1] = avec.sommets[p];
                        avec.sommets[n + 1] = m;
                        avec.nbrSommets += 1;
                        admissible[m][n] = simple::dansLaLimite(instance, avec);
                    }
            std::vector<bool> eligibles(N + 1, false);
            int nbr = 0;
            for (int m = 0; m <= N; ++m) {
                if (!restants[m] || q[m] + t.quantiteCollectee > instance.capacityVehicle) continue;
                float E = static_cast<float>(d(m, 0) + d(m, s));
                float facteur = dseed == 0 ? 1.0f : static_cast<float>((6 * std::int64_t{dmin}) / dseed + 1);
                bool ok = facteur * static_cast<float>(dseed) >= E ||
                          (lointain && 0.5f * static_cast<float>(dseed) >= static_cast<float>(d(m, s)));
                bool unCreneau = false;
                for (int n = 0; n <= t.nbrSommets; ++n) unCreneau = unCreneau || admissible[m][n];
                if (ok && unCreneau) eligibles[m] = true, ++nbr;
            }
            for (int m = 0; m <= N; ++m) {
                if (!eligibles[m]) continue;
                for (int n = 0; n <= t.nbrSommets; ++n) {
                    int a = t.sommets[n], b = t.sommets[n + 1];
                    float ratio = static_cast<float>(d(a, b)) / static_cast<float>(d(a, m) + d(b, m));
                    table[m][n] = ratio * static_cast<float>(q[m]) * static_cast<float>(d(m, 0));
                }
            }
            if (nbr == 0) break;
            int premier = 0;
            while (!eligibles[premier]) ++premier;
            int cm = premier, cn = 0;
            while (!admissible[premier][cn]) ++cn;
            float best = table[premier][cn];
            for (int m = premier; m <= N; ++m) {
                if (!eligibles[m]) continue;
                for (int n = 0; n <= t.nbrSommets; ++n)
                    if (admissible[m][n] && table[m][n] > best) best = table[m][n], cm = m, cn = n;
            }
            for (int p = t.nbrSommets + 1; p >= cn + 1; --p) t.sommets[p + 1] = t.sommets[p];
            t.sommets[cn + 1] = cm;
            ++t.nbrSommets;
            t.quantiteCollectee += q[cm];
            restants[cm] = false;
            --aPlacer;
        }
        if (!lointain && 0.5 * static_cast<double>(instance.capacityVehicle) > static_cast<double>(q[s]))
            lointain = true;
        evaluerSolutionTSP(instance, t, false);
        ++k;
    }
    solution.nbrTournees = k;
    evaluerSolutionVRP(instance, solution, false);
}

}  // namespace simple
