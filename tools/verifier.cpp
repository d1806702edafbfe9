// Checks a solution file in the CVRPLIB format ("Route #k: c1 c2 ...", then
// "Cost N") against an instance, with the checker of the library: every
// customer served exactly once, every route within the vehicle capacity and
// the instance's route-duration limit, and the stated cost equal to the true one: exactly for an integer cost (the
// instance's own distances), within 0.01 or half a unit of its last digit for
// a cost with decimals (unrounded Euclidean distances of the coordinates, the
// convention of the CMT, Golden and Taillard files). For an instance with
// coordinates, where both conventions could be meant, the "OK" line names the
// one it used.
// Exit status 0 when the solution is sound ("OK ..."), 1 with every violation
// listed, 2 for a bad command line or an unreadable file, 5 when the verdict
// could not be written whole on standard output (a full disk, a closed pipe):
// a lost verdict is no success.
#include <algorithm>
#include <iomanip>
#include <iostream>
#include <string>

#include "formats/chargement.h"
#include "formats/solution_cvrplib.h"
#include "model/model.h"
#include "model/verification.h"

namespace {

// The verdict's status, or 5 after a message when standard output lost part of it.
int verdict(int statut) {
    std::cout.flush();
    if (std::cout) return statut;
    std::cerr << "verifier : le verdict n'a pas pu être écrit en entier sur la sortie standard\n";
    return 5;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "Usage : verifier INSTANCE SOLUTION.sol\n";
        return 2;
    }
    Instance instance;
    std::string erreur;
    if (chargerInstance(argv[1], instance, erreur) != 0) {
        std::cerr << erreur << "\n";
        return 2;
    }
    SolutionCVRPLIB solution;
    if (!chargerSolutionCVRPLIB(argv[2], solution, erreur)) {
        std::cerr << "verifier : " << erreur << "\n";
        return 2;
    }
    const Verification verification = verifierSolutionCVRPLIB(instance, solution);
    if (!verification.violations.empty()) {
        const std::size_t n = verification.violations.size();
        std::cout << "REFUSÉE : " << n << (n == 1 ? " violation" : " violations") << "\n";
        for (const std::string& violation : verification.violations) std::cout << "- " << violation << "\n";
        return verdict(1);
    }
    std::cout << "OK : " << instance.nbrNoeuds << " clients, coût ";
    if (verification.nonArrondi)
        std::cout << std::fixed << std::setprecision(std::max(solution.decimales, 2))
                  << verification.coutRecalculeNonArrondi
                  << " sur les distances euclidiennes non arrondies (coût annoncé " << solution.coutAnnonceReel
                  << ")\n";
    else if (aDesCoordonnees(instance))
        std::cout << verification.coutRecalcule << " sur les distances entières de l'instance\n";
    else std::cout << verification.coutRecalcule << "\n";
    return verdict(0);
}
