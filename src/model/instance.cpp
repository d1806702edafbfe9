// The instance record: its creation and release, and the checks shared by every
// file format, which each reader applies to what it has read.
#include <cstdint>
#include <limits>
#include <new>
#include <string>

#include "model/model.h"

void creerInstance(Instance& instance) { instance = Instance{}; }

void libererInstance(Instance& instance) {
    instance.distances.clear();
    instance.distances.shrink_to_fit();
    instance.quantites.clear();
    instance.quantites.shrink_to_fit();
    instance.x.clear();
    instance.x.shrink_to_fit();
    instance.y.clear();
    instance.y.shrink_to_fit();
    instance.numeroFichier.clear();
    instance.numeroFichier.shrink_to_fit();
}

std::string problemeNbrClients(int nbrClients) {
    const std::string probleme =
        "nombre de clients " + std::to_string(nbrClients) + " hors de 1 à " + std::to_string(NBRMAXCLIENTS);
    if (nbrClients < 1) return probleme;
    if (nbrClients > NBRMAXCLIENTS)
        return probleme + " (au-delà, la matrice des distances, de (N + 1)² entrées, ne s'indexe plus sur 32 bits)";
    return "";
}

bool reserverMatrice(std::vector<int>& matrice, std::size_t entrees, int nbrClients, std::string& erreur) {
    try {
        matrice.reserve(entrees);
        return true;
    } catch (const std::bad_alloc&) {
    }
    const std::uint64_t mio = (static_cast<std::uint64_t>(entrees) * sizeof(int)) >> 20;
    erreur = "mémoire insuffisante pour les " + std::to_string(entrees) + " distances de l'instance de " +
             std::to_string(nbrClients) + " clients (" + std::to_string(mio) + " Mio)";
    return false;
}

bool matriceSymetrique(const Instance& instance) {
    for (int i = 0; i <= instance.nbrNoeuds; ++i)
        for (int j = 0; j < i; ++j)
            if (distance(instance, i, j) != distance(instance, j, i)) return false;
    return true;
}

std::string validerInstance(const Instance& instance) {
    const int n = instance.nbrNoeuds;
    if (std::string probleme = problemeNbrClients(n); !probleme.empty()) return probleme;
    const std::size_t taille = static_cast<std::size_t>(n) + 1;
    if (instance.dimension != n + 1 || instance.distances.size() != taille * taille ||
        instance.quantites.size() != taille || (!instance.x.empty() && instance.x.size() != taille) ||
        instance.y.size() != instance.x.size() ||
        (!instance.numeroFichier.empty() && instance.numeroFichier.size() != taille))
        return "tableaux de l'instance de tailles incohérentes avec " + std::to_string(n) + " clients";
    if (instance.capacityVehicle < 1) return "capacité " + std::to_string(instance.capacityVehicle) + " inférieure à 1";
    if (instance.quantites[0] != 0)
        return "quantité " + std::to_string(instance.quantites[0]) + " donnée au dépôt (sommet " +
               std::to_string(numeroExterne(instance, 0)) + ")";

    std::int64_t totalQuantites = 0;
    for (int v = 1; v <= n; ++v) {
        const int q = instance.quantites[v];
        if (q < 0 || q > instance.capacityVehicle)
            return "quantité " + std::to_string(q) + " du client " + std::to_string(numeroExterne(instance, v)) +
                   " hors de 0 à la capacité " + std::to_string(instance.capacityVehicle);
        totalQuantites += q;
    }
    // A giant tour carries every quantity in one 32-bit total.
    if (totalQuantites > std::numeric_limits<int>::max())
        return "somme des quantités " + std::to_string(totalQuantites) + " trop grande pour un entier de 32 bits";

    int distanceMax = 0;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            const int d = distance(instance, i, j);
            if (d < 0)
                return "distance négative " + std::to_string(d) + " de " + std::to_string(numeroExterne(instance, i)) +
                       " à " + std::to_string(numeroExterne(instance, j));
            distanceMax = maximum(distanceMax, d);
        }
    // Costs are 32-bit sums of matrix entries: a tour has at most n + 1 edges,
    // and a solution of k non-empty tours n + k <= 2n edges.
    const std::int64_t aretesMax = 2 * std::int64_t{n};
    if (aretesMax * distanceMax > std::numeric_limits<int>::max())
        return "distances trop grandes : " + std::to_string(aretesMax) + " arêtes de longueur " +
               std::to_string(distanceMax) + " dépasseraient un coût de 32 bits (" +
               std::to_string(std::numeric_limits<int>::max()) + ")";
    return "";
}
