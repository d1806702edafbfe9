// The native instance file: N, the capacity, the depot index, the (N+1) x (N+1)
// distance matrix row by row, then N pairs of a vertex and its quantity, all
// decimal integers separated by any whitespace.
#include <sstream>
#include <string>
#include <vector>

#include "formats/chargement.h"
#include "model/model.h"

namespace lecture {
namespace {

// Reads one integer named `quoi` for the messages; false with `erreur` set. A
// file that ends is named without a line, every other problem with its line.
bool lireValeur(Lecteur& lecteur, int& valeur, const std::string& quoi, std::string& erreur) {
    std::string probleme;
    const Mot lu = lireEntier(lecteur, valeur, quoi, probleme);
    if (lu == Mot::lu) return true;
    erreur = lu == Mot::fin ? probleme : "ligne " + std::to_string(lecteur.ligne()) + " : " + probleme;
    return false;
}

}  // namespace

int lireFluxNative(Lecteur& lecteur, Instance& instance, std::string& erreur, const ChoixDistances& choix) {
    Instance lue;
    int n = 0;
    if (!lireValeur(lecteur, n, "le nombre de clients", erreur)) return STATUTFICHIERINVALIDE;
    // Before the matrix is made: a header alone may ask for more than memory holds.
    erreur = problemeNbrClients(n);
    if (!erreur.empty()) return STATUTFICHIERINVALIDE;
    lue.nbrNoeuds = n;
    lue.dimension = n + 1;
    if (!lireValeur(lecteur, lue.capacityVehicle, "la capacité", erreur)) return STATUTFICHIERINVALIDE;
    if (lue.capacityVehicle < 1) {
        erreur = "capacité " + std::to_string(lue.capacityVehicle) + " inférieure à 1";
        return STATUTFICHIERINVALIDE;
    }
    int indiceNoeudDepot = 0;
    if (!lireValeur(lecteur, indiceNoeudDepot, "l'indice du dépôt", erreur)) return STATUTFICHIERINVALIDE;
    if (indiceNoeudDepot != 0) {
        erreur = "indice du dépôt " + std::to_string(indiceNoeudDepot) + " : le dépôt doit être le sommet 0";
        return STATUTFICHIERINVALIDE;
    }

    // Room made at once but filled as the values come: a truncated file uses
    // only the memory of what it holds.
    if (!reserverMatrice(lue.distances, static_cast<std::size_t>(lue.dimension) * lue.dimension, n, erreur))
        return STATUTFICHIERINVALIDE;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            int d = 0;
            if (!lireValeur(lecteur, d, "la distance de " + std::to_string(i) + " à " + std::to_string(j), erreur))
                return STATUTFICHIERINVALIDE;
            lue.distances.push_back(d);
        }

    // A later pair for the same vertex overwrites an earlier one; a customer
    // that no pair names is refused below.
    lue.quantites.assign(lue.dimension, 0);
    std::vector<bool> nomme(lue.dimension, false);
    for (int k = 1; k <= n; ++k) {
        const std::string couple = "du couple " + std::to_string(k) + " sur " + std::to_string(n);
        int indiceNoeud = 0;
        int quantityCollectable = 0;
        if (!lireValeur(lecteur, indiceNoeud, "le sommet " + couple, erreur)) return STATUTFICHIERINVALIDE;
        if (indiceNoeud < 0 || indiceNoeud > n) {
            erreur =
                "le sommet " + std::to_string(indiceNoeud) + " " + couple + " est hors de 0 à " + std::to_string(n);
            return STATUTFICHIERINVALIDE;
        }
        if (!lireValeur(lecteur, quantityCollectable, "la quantité " + couple, erreur)) return STATUTFICHIERINVALIDE;
        if (indiceNoeud == 0 && quantityCollectable != 0) {
            erreur = "quantité " + std::to_string(quantityCollectable) + " donnée au dépôt (" + couple + ")";
            return STATUTFICHIERINVALIDE;
        }
        lue.quantites[indiceNoeud] = quantityCollectable;
        nomme[indiceNoeud] = true;
    }
    for (int v = 1; v <= n; ++v)
        if (!nomme[v]) {
            erreur = "aucun couple ne donne la quantité du client " + std::to_string(v);
            return STATUTFICHIERINVALIDE;
        }
    // Values after the last pair are not read.
    if (distancesExactesSelon(choix, "")) {
        erreur = demandeDistancesExactes(choix) + " : le format natif donne ses distances sans coordonnées";
        return STATUTFICHIERINVALIDE;
    }

    return remettreInstance(lue, instance, erreur);
}

}  // namespace lecture

int lireInstanceNative(const std::string& texte, Instance& instance, std::string& erreur, const ChoixDistances& choix) {
    std::istringstream flux(texte);
    lecture::Lecteur lecteur(flux);
    return lecture::lireFluxNative(lecteur, instance, erreur, choix);
}
