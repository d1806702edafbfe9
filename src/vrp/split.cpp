// The cutting stage: one greedy pass over the giant tour, in its own order.
#include <cstdint>
#include <string>
#include <string_view>

#include "vrp/vrp.h"

// Every giant tour is named "solutionTSP..."; the rest of its name names the solution.
constexpr std::string_view PREFIXETOURGEANT = "solutionTSP";

void split(const Instance& instance, const SolutionTSP& tourGeant, SolutionVRP& solution) {
    const std::string& nomGeant = tourGeant.nom;
    solution.nom = "solutionVRP" + (nomGeant.size() > PREFIXETOURGEANT.size() ? nomGeant.substr(PREFIXETOURGEANT.size())
                                                                              : std::string());

    const int* geant = tourGeant.sommets.data();
    const int nbrGeant = tourGeant.nbrSommets;
    int i = 1;  // position in the giant tour of the next customer to place
    int j = 0;  // tour being built
    const DureesTournees& durees = instance.durees;
    while (i <= nbrGeant) {
        // A customer heavier than the vehicle, or too far to be served alone
        // within the duration limit, would open an empty tour again and again;
        // the loader refuses such instances, and this pass stops on one. Every
        // other tour takes at least one customer: at most one per customer.
        if (instance.quantites[geant[i]] > instance.capacityVehicle) break;
        if (!seulDansLaLimite(instance, geant[i])) break;
        assurerTournees(solution, j + 1);
        SolutionTSP& tour = solution.tournees[j];
        tour.nom = "TSP numéro " + std::to_string(j) + " de la " + solution.nom;
        int capaciteRestante = instance.capacityVehicle;
        // With a duration limit: the length from the depot to the last customer
        // taken, and their service time.
        std::int64_t longueur = 0, service = 0;
        tour.sommets[0] = 0;
        int k = 1;
        for (;;) {
            // The capacity test comes first: at i = nbrGeant + 1 it reads the closing depot.
            int v = geant[i];
            if (instance.quantites[v] > capaciteRestante) break;
            if (i > nbrGeant) break;
            if (durees.limitee) {
                // The tour closed right after v must end within the limit.
                const std::int64_t jusquaV = longueur + distance(instance, tour.sommets[k - 1], v);
                const std::int64_t serviceAvecV = service + serviceClient(instance, v);
                if (!dureeDansLaLimite(instance, jusquaV + distance(instance, v, 0), serviceAvecV)) break;
                longueur = jusquaV;
                service = serviceAvecV;
            }
            tour.sommets[k] = v;
            capaciteRestante -= instance.quantites[v];
            ++i;
            ++k;
        }
        tour.nbrSommets = k - 1;
        tour.sommets[k] = 0;
        evaluerSolutionTSP(instance, tour, false);
        ++j;
    }
    solution.nbrTournees = j;
    evaluerSolutionVRP(instance, solution, false);
}
