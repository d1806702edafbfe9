// Checks a solution file in the CVRPLIB format ("Route #k: c1 c2 ...", then
// "Cost N") against an instance, with the checker of the library: every
// customer served exactly once, every route within the vehicle capacity, and
// the stated cost equal to the true one.
// Exit status 0 when the solution is sound ("OK ..."), 1 with every violation
// listed, 2 for a bad command line or an unreadable file.
#include <iostream>
#include <string>

#include "model/model.h"
#include "model/verification.h"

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
        return 1;
    }
    std::cout << "OK : " << instance.nbrNoeuds << " clients, coût " << verification.coutRecalcule << "\n";
    return 0;
}
