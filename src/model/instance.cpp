// The instance record: its creation and release, and the checks shared by every
// file format, which each reader applies to what it has read.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <limits>
#include <new>
#include <sstream>
#include <string>

#include "model/model.h"

void creerInstance(Instance& instance) { instance = Instance{}; }

// Empties the arrays and asks for their memory back, since clear() alone would keep the capacity.
// The scalar fields, the duration limit among them, keep their values; creerInstance is what
// resets the whole record.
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
    instance.durees.service.clear();
    instance.durees.service.shrink_to_fit();
}

// The callback is consulted only for selonMeilleurConnu. When none was given the answer is false,
// where calling an empty std::function would throw.
bool distancesExactesSelon(const ChoixDistances& choix, const std::string& nom) {
    switch (choix.mode) {
        case ModeDistances::arrondies:
            return false;
        case ModeDistances::exactes:
            return true;
        case ModeDistances::selonMeilleurConnu:
            return choix.meilleurConnuNonArrondi && choix.meilleurConnuNonArrondi(nom);
    }
    return false;
}

// Every mode other than exactes gets the "auto" wording, so the text only makes sense once
// distancesExactesSelon has returned true for the same choice.
std::string demandeDistancesExactes(const ChoixDistances& choix) {
    return choix.mode == ModeDistances::exactes
               ? "--distances exact"
               : "--distances auto (le meilleur coût connu est sur des distances non arrondies)";
}

// With 1000 units to one, a stored 12345 reads "12.345"; with a scale of 1 it stays "12345".
std::string texteEnUnites(const Instance& instance, std::int64_t valeur) {
    if (instance.echelle == 1) return std::to_string(valeur);
    std::ostringstream texte;
    texte << std::fixed << std::setprecision(3) << static_cast<double>(valeur) / instance.echelle;
    return texte.str();
}

namespace {

// A value of the file in the instance's units, in units of `distances`:
// `entiere` when it is a whole number of them (to a relative 1e-9).
double enUnites(const Instance& instance, double valeur, bool& entiere) {
    // The tolerance absorbs binary rounding: a product that lands on 1004.9999999999999 counts as
    // the whole number 1005, where a plain cast would give 1004. Below 1 the tolerance is an
    // absolute 1e-9. An infinity or a NaN makes the difference NaN, so the comparison fails and
    // `entiere` is false.
    const double unites = valeur * instance.echelle;
    entiere = std::fabs(unites - std::nearbyint(unites)) <= 1e-9 * std::max(1.0, std::fabs(unites));
    return entiere ? std::nearbyint(unites) : unites;
}

std::string texteReel(double valeur) {
    std::ostringstream texte;
    texte << std::setprecision(10) << valeur;
    return texte.str();
}

}  // namespace

// Works on a local record that replaces instance.durees only at the very end, so a refusal leaves
// the instance's durations as they were. The file's vertex numbers, if it has any, must already be
// in place, because the messages quote them.
std::string fixerDurees(Instance& instance, std::optional<double> limite, const std::vector<double>& service) {
    DureesTournees durees;
    if (limite) {
        // Written as a negated >= so that a NaN, for which every ordering comparison is false, is
        // refused too.
        if (!(*limite >= 0) || !std::isfinite(*limite)) return "limite de durée " + texteReel(*limite) + " négative";
        bool entiere = false;
        // Far beyond any duration (a tour's length fits 32 bits, its service
        // 32 bits a customer), so that it reads as it is.
        const double plafond = std::ldexp(1.0, 62);
        durees.limitee = true;
        durees.limite = *limite;
        // Rounding down loses nothing: tour durations are whole units, so a limit of 10.5 admits
        // exactly the totals that 10 admits. The cap is applied before the cast because converting
        // a double beyond the range of the 64-bit integer is undefined.
        durees.limiteUnites =
            static_cast<std::int64_t>(std::min(std::floor(enUnites(instance, *limite, entiere)), plafond));
    }
    if (!service.empty()) {
        durees.service.assign(service.size(), 0);
        for (std::size_t v = 0; v < service.size(); ++v) {
            bool entiere = false;
            const double unites = enUnites(instance, service[v], entiere);
            const std::string quoi = "temps de service " + texteReel(service[v]) + " du nœud " +
                                     std::to_string(numeroExterne(instance, static_cast<int>(v)));
            // Comes before the test of `entiere`, which is false for infinities and NaN as well;
            // they are refused here and not as values that are too fine.
            if (!(service[v] >= 0) || !std::isfinite(service[v])) return quoi + " négatif";
            // A service time is never rounded: 2.5 is refused on whole distances but becomes 2500
            // on thousandths, where 0.0005 would be half a unit and is refused.
            if (!entiere)
                return quoi + (instance.echelle == 1
                                   ? " non entier, sur des distances entières (--distances exact les compte en "
                                     "millièmes)"
                                   : " plus fin que le millième des distances");
            if (unites > std::numeric_limits<int>::max()) return quoi + " trop grand pour un entier de 32 bits";
            durees.service[v] = static_cast<int>(unites);
        }
    }
    // Without service times the array stays empty, which serviceClient and serviceTournee read as
    // zero for every vertex.
    instance.durees = std::move(durees);
    return "";
}

std::string problemeNbrClients(int nbrClients) {
    const std::string probleme =
        "nombre de clients " + std::to_string(nbrClients) + " hors de 1 à " + std::to_string(NBRMAXCLIENTS);
    if (nbrClients < 1) return probleme;
    if (nbrClients > NBRMAXCLIENTS)
        return probleme + " (au-delà, la matrice des distances, de (N + 1)² entrées, ne s'indexe plus sur 32 bits)";
    return "";
}

// Only capacity is reserved: the size does not change, and the caller still has to append the
// entries.
bool reserverMatrice(std::vector<int>& matrice, std::size_t entrees, int nbrClients, std::string& erreur) {
    try {
        matrice.reserve(entrees);
        return true;
    } catch (const std::bad_alloc&) {
    }
    // Bytes shifted right by 20 give mebibytes, rounded down: 100020001 entries of 4 bytes show as
    // 381. The product is taken in 64 bits whatever the width of size_t.
    const std::uint64_t mio = (static_cast<std::uint64_t>(entrees) * sizeof(int)) >> 20;
    erreur = "mémoire insuffisante pour les " + std::to_string(entrees) + " distances de l'instance de " +
             std::to_string(nbrClients) + " clients (" + std::to_string(mio) + " Mio)";
    return false;
}

// Compares each unordered pair once, from below the diagonal, and stops at the first difference.
// The depot, vertex 0, is included.
bool matriceSymetrique(const Instance& instance) {
    for (int i = 0; i <= instance.nbrNoeuds; ++i)
        for (int j = 0; j < i; ++j)
            if (distance(instance, i, j) != distance(instance, j, i)) return false;
    return true;
}

namespace {

// The durations: service times of the instance's vertices, none at the depot,
// and every customer within the limit in a tour of its own, so that every
// stage can always give a customer a tour.
std::string problemeDurees(const Instance& instance) {
    // Calls distance() and indexes by vertex, so the matrix must already have passed the size
    // checks of validerInstance. An empty service array is valid.
    const DureesTournees& durees = instance.durees;
    const std::vector<int>& service = durees.service;
    if (!service.empty() && service.size() != static_cast<std::size_t>(instance.dimension))
        return "temps de service de " + std::to_string(service.size()) + " sommets pour " +
               std::to_string(instance.dimension);
    for (std::size_t v = 0; v < service.size(); ++v)
        if (service[v] < 0 || (v == 0 && service[v] != 0))
            return "temps de service " + texteEnUnites(instance, service[v]) +
                   (v == 0 ? " donné au dépôt (sommet " : " négatif (sommet ") +
                   std::to_string(numeroExterne(instance, static_cast<int>(v))) + ")";
    if (!durees.limitee) return "";
    if (durees.limiteUnites < 0) return "limite de durée " + texteEnUnites(instance, durees.limiteUnites) + " négative";
    for (int v = 1; v <= instance.nbrNoeuds; ++v) {
        if (seulDansLaLimite(instance, v)) continue;
        // Widening the first term makes the whole sum 64-bit. With 40 out, 45 back and a service
        // of 20, the customer needs 105 and is refused under a limit of 100.
        const std::int64_t allerRetour = std::int64_t{distance(instance, 0, v)} + distance(instance, v, 0);
        return "client " + std::to_string(numeroExterne(instance, v)) + " : seul dans sa tournée, il lui faut " +
               texteEnUnites(instance, allerRetour + serviceClient(instance, v)) + " (aller et retour " +
               texteEnUnites(instance, allerRetour) + ", service " +
               texteEnUnites(instance, serviceClient(instance, v)) + "), au-delà de la limite de durée " +
               texteEnUnites(instance, durees.limiteUnites);
    }
    return "";
}

}  // namespace

// Returns the first problem found. The order matters: the number of customers and the array sizes
// are settled before anything is indexed, and the durations come last because they rely on the
// matrix.
std::string validerInstance(const Instance& instance) {
    const int n = instance.nbrNoeuds;
    if (std::string probleme = problemeNbrClients(n); !probleme.empty()) return probleme;
    const std::size_t taille = static_cast<std::size_t>(n) + 1;
    // Coordinates are optional but x and y go together: both empty or both with one entry per
    // vertex. The file's numbering is optional in the same way.
    if (instance.dimension != n + 1 || instance.distances.size() != taille * taille ||
        instance.quantites.size() != taille || (!instance.x.empty() && instance.x.size() != taille) ||
        instance.y.size() != instance.x.size() ||
        (!instance.numeroFichier.empty() && instance.numeroFichier.size() != taille))
        return "tableaux de l'instance de tailles incohérentes avec " + std::to_string(n) + " clients";
    if (instance.echelle != 1 && instance.echelle != ECHELLEEXACTE)
        return "échelle des distances " + std::to_string(instance.echelle) + " ni 1 ni " +
               std::to_string(ECHELLEEXACTE);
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
        // Each quantity fits an int, but the sum of many may not, hence the 64-bit total that is
        // compared with the 32-bit maximum after the loop.
        totalQuantites += q;
    }
    // A giant tour carries every quantity in one 32-bit total.
    if (totalQuantites > std::numeric_limits<int>::max())
        return "somme des quantités " + std::to_string(totalQuantites) + " trop grande pour un entier de 32 bits";

    int distanceMax = 0;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            // The diagonal is checked as well: an empty tour is evaluated as one edge from depot
            // to depot.
            const int d = distance(instance, i, j);
            if (d < 0)
                return "distance négative " + std::to_string(d) + " de " + std::to_string(numeroExterne(instance, i)) +
                       " à " + std::to_string(numeroExterne(instance, j));
            distanceMax = maximum(distanceMax, d);
        }
    // Costs are 32-bit sums of matrix entries: a tour has at most n + 1 edges,
    // and a solution of k non-empty tours n + k <= 2n edges.
    const std::int64_t aretesMax = 2 * std::int64_t{n};
    // The product is 64-bit, so the test itself cannot wrap. With 1000 customers there are at most
    // 2000 edges: a longest distance of 1073741 gives 2147482000 and passes, while 1073742 gives
    // 2147484000 and is refused.
    if (aretesMax * distanceMax > std::numeric_limits<int>::max())
        return "distances trop grandes : " + std::to_string(aretesMax) + " arêtes de longueur " +
               std::to_string(distanceMax) + (instance.echelle == 1 ? "" : " millièmes") +
               " dépasseraient un coût de 32 bits (" + std::to_string(std::numeric_limits<int>::max()) + ")";
    return problemeDurees(instance);
}
