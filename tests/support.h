// Helpers shared by the tests: small instances, captured console output and
// the location of the public benchmark instances.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "model/model.h"

namespace test {

// An instance from a full (N+1) x (N+1) matrix and quantities 0..N (quantites[0] == 0).
inline Instance instanceDe(const std::vector<std::vector<int>>& matrice, const std::vector<int>& quantites,
                           int capacite) {
    Instance instance;
    instance.nbrNoeuds = static_cast<int>(matrice.size()) - 1;
    instance.dimension = static_cast<int>(matrice.size());
    instance.capacityVehicle = capacite;
    for (const auto& ligne : matrice) instance.distances.insert(instance.distances.end(), ligne.begin(), ligne.end());
    instance.quantites = quantites;
    return instance;
}

// A random instance: distances in 1..maxDistance (symmetric or not), quantities in 1..maxQuantite.
inline Instance instanceAleatoire(int n, unsigned graine, bool symetrique, int maxQuantite = 10, int capacite = 30,
                                  int maxDistance = 100) {
    std::vector<std::vector<int>> m(n + 1, std::vector<int>(n + 1, 0));
    unsigned etat = graine * 2654435761u + 1;
    auto suivant = [&etat]() { etat = etat * 1103515245u + 12345u; return (etat >> 8) & 0xffffff; };
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j)
            if (i != j) m[i][j] = 1 + static_cast<int>(suivant() % maxDistance);
    if (symetrique)
        for (int i = 0; i <= n; ++i)
            for (int j = 0; j < i; ++j) m[i][j] = m[j][i];
    std::vector<int> q(n + 1, 0);
    for (int v = 1; v <= n; ++v) q[v] = 1 + static_cast<int>(suivant() % maxQuantite);
    return instanceDe(m, q, capacite);
}

// Captures what std::cout receives while alive.
class CaptureSortie {
public:
    CaptureSortie() : ancien_(std::cout.rdbuf(flux_.rdbuf())) {}
    ~CaptureSortie() { std::cout.rdbuf(ancien_); }
    std::string texte() const { return flux_.str(); }

private:
    std::ostringstream flux_;
    std::streambuf* ancien_;
};

// Folder of the public benchmark instances, from VRP_CVRPLIB or beside the checkout.
inline std::filesystem::path dossierCVRPLIB() {
    if (const char* env = std::getenv("VRP_CVRPLIB")) return env;
    return std::filesystem::path(VRP_SOURCE_DIR) / ".." / "shared" / "cvrplib";
}

// A tour 0, v1, ..., vn, 0 with its storage and evaluation.
inline SolutionTSP tourDe(const Instance& instance, const std::vector<int>& clients, const std::string& nom = "t") {
    SolutionTSP tour;
    creerSolutionTSP(tour);
    tour.nom = nom;
    tour.nbrSommets = static_cast<int>(clients.size());
    tour.sommets[0] = 0;
    for (std::size_t i = 0; i < clients.size(); ++i) tour.sommets[i + 1] = clients[i];
    tour.sommets[clients.size() + 1] = 0;
    evaluerSolutionTSP(instance, tour, false);
    return tour;
}

// Feasibility of a VRP solution: each customer exactly once across the tours in
// use, the depot at both ends of every tour, every tour within the capacity,
// stored tour figures equal to recomputed ones, solution totals equal to their
// sums. Returns the first violation found, or an empty text.
inline std::string verifierSolution(const Instance& instance, const SolutionVRP& solution) {
    auto texte = [](auto... morceaux) { std::ostringstream o; (o << ... << morceaux); return o.str(); };
    if (solution.nbrTournees < 0 || solution.nbrTournees > static_cast<int>(solution.tournees.size()))
        return texte("nbrTournees ", solution.nbrTournees, " outside the ", solution.tournees.size(), " tour slots");
    std::vector<int> visites(instance.nbrNoeuds + 1, 0);
    long long coutTotal = 0, quantiteTotale = 0;
    for (int t = 0; t < solution.nbrTournees; ++t) {
        const SolutionTSP& tour = solution.tournees[t];
        int n = tour.nbrSommets;
        if (n < 0 || n + 2 > static_cast<int>(tour.sommets.size()))
            return texte("tour ", t, ": nbrSommets ", n, " does not fit its ", tour.sommets.size(), " entries");
        if (tour.sommets[0] != 0 || tour.sommets[n + 1] != 0) return texte("tour ", t, ": no depot at both ends");
        long long cout = 0, quantite = 0;
        for (int i = 0; i <= n; ++i) {
            int v = tour.sommets[i], w = tour.sommets[i + 1];
            if (w < 0 || w > instance.nbrNoeuds) return texte("tour ", t, ": vertex ", w, " at position ", i + 1);
            if (i + 1 <= n) {
                if (w == 0) return texte("tour ", t, ": depot at position ", i + 1);
                if (++visites[w] > 1) return texte("customer ", w, " visited twice (again in tour ", t, ")");
            }
            cout += distance(instance, v, w);
            quantite += instance.quantites[v];
        }
        if (quantite > instance.capacityVehicle)
            return texte("tour ", t, ": quantity ", quantite, " above the capacity ", instance.capacityVehicle);
        if (cout != tour.coutTotal) return texte("tour ", t, ": stored cost ", tour.coutTotal, ", recomputed ", cout);
        if (quantite != tour.quantiteCollectee)
            return texte("tour ", t, ": stored quantity ", tour.quantiteCollectee, ", recomputed ", quantite);
        coutTotal += tour.coutTotal;
        quantiteTotale += tour.quantiteCollectee;
    }
    for (int v = 1; v <= instance.nbrNoeuds; ++v)
        if (visites[v] != 1) return texte("customer ", v, " not visited");
    if (coutTotal != solution.coutTotal) return texte("solution cost ", solution.coutTotal, ", sum of tours ", coutTotal);
    if (quantiteTotale != solution.quantiteCollectee)
        return texte("solution quantity ", solution.quantiteCollectee, ", sum of tours ", quantiteTotale);
    return "";
}

}  // namespace test
