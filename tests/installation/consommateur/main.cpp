// consommateur INSTANCE SOLUTION_ROUTES...: reads the instance, checks the
// routes given as "1,2,3" words, and prints what the library finds.
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <vrp/solveur.h>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    vrp::Instance instance;
    vrp::Erreur erreur;
    if (!vrp::lireInstance(argv[1], instance, erreur)) {
        std::cerr << erreur.message << "\n";
        return erreur.statut;
    }
    std::vector<std::vector<int>> routes;
    for (int k = 2; k < argc; ++k) {
        // std::getline on commas turns "1,2,3" into the route 1, 2, 3. An empty argument still
        // adds a route, one without customers, since the route is created before the first word is
        // read.
        std::istringstream mots(argv[k]);
        std::vector<int>& route = routes.emplace_back();
        for (std::string client; std::getline(mots, client, ',');) route.push_back(std::stoi(client));
    }
    const vrp::Verdict verdict = vrp::verifier(instance, routes);
    std::cout << vrp::version() << " " << vrp::nom(instance) << " " << vrp::nbrClients(instance) << " clients, coût "
              << verdict.cout << (verdict.realisable ? ", réalisable" : ", refusée") << "\n";
    // Status 1 is kept for routes the checker refuses: 2 is a missing argument, and a failed read
    // returned erreur.statut above.
    return verdict.realisable ? 0 : 1;
}
