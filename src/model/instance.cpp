// The instance and its loader: the native file of integers, the checks shared
// by every format, and the run's entry point that reports or ends the process.
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>

#include "model/execution.h"
#include "model/lecture.h"
#include "model/model.h"

namespace lecture {

void Lecteur::avancer() {
    if (tampon_->sbumpc() == '\n') ++ligne_;
}

void Lecteur::sauterEspaces() {
    for (int c = prochain(); c != std::char_traits<char>::eof() && std::isspace(c); c = prochain()) avancer();
}

void Lecteur::sauterBlancsLigne() {
    for (int c = prochain(); c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; c = prochain()) avancer();
}

Mot Lecteur::lireMot(std::string& mot, std::size_t longueurMax) {
    mot.clear();
    sauterEspaces();
    for (int c = prochain(); c != std::char_traits<char>::eof() && !std::isspace(c); c = prochain()) {
        if (mot.size() == longueurMax) return Mot::tropLong;
        mot.push_back(static_cast<char>(c));
        avancer();
    }
    return mot.empty() ? Mot::fin : Mot::lu;
}

Mot Lecteur::lireFinDeLigne(std::string& texte, std::size_t longueurMax) {
    texte.clear();
    sauterBlancsLigne();
    for (int c = prochain(); c != std::char_traits<char>::eof() && c != '\n'; c = prochain()) {
        if (texte.size() == longueurMax) return Mot::tropLong;
        texte.push_back(static_cast<char>(c));
        avancer();
    }
    if (prochain() == '\n') avancer();
    while (!texte.empty() && std::isspace(static_cast<unsigned char>(texte.back()))) texte.pop_back();
    return Mot::lu;
}

Mot Lecteur::lireMotCle(std::string& motCle, std::size_t longueurMax) {
    motCle.clear();
    sauterEspaces();
    for (int c = prochain(); c != std::char_traits<char>::eof() && (std::isalnum(c) || c == '_'); c = prochain()) {
        if (motCle.size() == longueurMax) return Mot::tropLong;
        motCle.push_back(static_cast<char>(c));
        avancer();
    }
    if (motCle.empty()) return finDeFichier() ? Mot::fin : Mot::lu;
    sauterBlancsLigne();
    if (prochain() == ':') avancer();
    return Mot::lu;
}

bool enEntier(const std::string& mot, int& valeur) {
    std::size_t i = (!mot.empty() && (mot[0] == '+' || mot[0] == '-')) ? 1 : 0;
    if (i == mot.size()) return false;
    std::int64_t v = 0;
    for (std::size_t k = i; k < mot.size(); ++k) {
        if (mot[k] < '0' || mot[k] > '9') return false;
        v = v * 10 + (mot[k] - '0');
        if (v > std::int64_t{std::numeric_limits<int>::max()} + 1) return false;
    }
    if (mot[0] == '-') v = -v;
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    valeur = static_cast<int>(v);
    return true;
}

bool enReel(const std::string& mot, double& valeur) {
    if (mot.empty()) return false;
    errno = 0;
    char* fin = nullptr;
    double v = std::strtod(mot.c_str(), &fin);
    if (fin != mot.c_str() + mot.size() || errno == ERANGE || !std::isfinite(v)) return false;
    valeur = v;
    return true;
}

std::string texteLisible(const std::string& mot) {
    static const char chiffres[] = "0123456789abcdef";
    std::string lisible;
    for (char c : mot) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) {
            lisible += "\\x";
            lisible += chiffres[u >> 4];
            lisible += chiffres[u & 0xf];
        } else {
            lisible += c;
        }
    }
    return lisible;
}

namespace {

// Reads one integer named `quoi` for the messages; false with `erreur` set
// when the file ends, or when the word is too long or not an integer.
bool lireEntier(Lecteur& lecteur, int& valeur, const std::string& quoi, std::string& erreur) {
    std::string mot;
    const Mot lu = lecteur.lireMot(mot, LONGUEURMAXENTIER);
    if (lu == Mot::fin) {
        erreur = "fichier tronqué : il manque " + quoi;
        return false;
    }
    if (lu == Mot::tropLong) {
        erreur = "ligne " + std::to_string(lecteur.ligne()) + " : valeur trop longue pour un entier (" + quoi + ")";
        return false;
    }
    if (!enEntier(mot, valeur)) {
        erreur = "ligne " + std::to_string(lecteur.ligne()) + " : « " + texteLisible(mot) +
                 " » n'est pas un entier de 32 bits (" + quoi + ")";
        return false;
    }
    return true;
}

}  // namespace

int lireFluxNative(Lecteur& lecteur, Instance& instance, std::string& erreur) {
    Instance lue;
    int n = 0;
    if (!lireEntier(lecteur, n, "le nombre de clients", erreur)) return STATUT_FICHIER_INVALIDE;
    if (n < 1 || n > NBRMAXSOMMETS - 2) {
        erreur = "nombre de clients " + std::to_string(n) + " hors de 1 à " + std::to_string(NBRMAXSOMMETS - 2);
        return STATUT_FICHIER_INVALIDE;
    }
    lue.nbrNoeuds = n;
    lue.dimension = n + 1;
    if (!lireEntier(lecteur, lue.capacityVehicle, "la capacité", erreur)) return STATUT_FICHIER_INVALIDE;
    if (lue.capacityVehicle < 1) {
        erreur = "capacité " + std::to_string(lue.capacityVehicle) + " inférieure à 1";
        return STATUT_FICHIER_INVALIDE;
    }
    int indiceNoeudDepot = 0;
    if (!lireEntier(lecteur, indiceNoeudDepot, "l'indice du dépôt", erreur)) return STATUT_FICHIER_INVALIDE;
    if (indiceNoeudDepot != 0) {
        erreur = "indice du dépôt " + std::to_string(indiceNoeudDepot) + " : le dépôt doit être le sommet 0";
        return STATUT_FICHIER_INVALIDE;
    }

    lue.distances.assign(static_cast<std::size_t>(lue.dimension) * lue.dimension, 0);
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            int& d = lue.distances[static_cast<std::size_t>(i) * lue.dimension + j];
            if (!lireEntier(lecteur, d, "la distance de " + std::to_string(i) + " à " + std::to_string(j), erreur))
                return STATUT_FICHIER_INVALIDE;
        }

    // A later pair for the same vertex overwrites an earlier one; a customer
    // that no pair names is refused below.
    lue.quantites.assign(lue.dimension, 0);
    std::vector<bool> nomme(lue.dimension, false);
    for (int k = 1; k <= n; ++k) {
        const std::string couple = "du couple " + std::to_string(k) + " sur " + std::to_string(n);
        int indiceNoeud = 0;
        int quantityCollectable = 0;
        if (!lireEntier(lecteur, indiceNoeud, "le sommet " + couple, erreur)) return STATUT_FICHIER_INVALIDE;
        if (indiceNoeud < 0 || indiceNoeud > n) {
            erreur =
                "le sommet " + std::to_string(indiceNoeud) + " " + couple + " est hors de 0 à " + std::to_string(n);
            return STATUT_FICHIER_INVALIDE;
        }
        if (!lireEntier(lecteur, quantityCollectable, "la quantité " + couple, erreur)) return STATUT_FICHIER_INVALIDE;
        if (indiceNoeud == 0 && quantityCollectable != 0) {
            erreur = "quantité " + std::to_string(quantityCollectable) + " donnée au dépôt (" + couple + ")";
            return STATUT_FICHIER_INVALIDE;
        }
        lue.quantites[indiceNoeud] = quantityCollectable;
        nomme[indiceNoeud] = true;
    }
    for (int v = 1; v <= n; ++v)
        if (!nomme[v]) {
            erreur = "aucun couple ne donne la quantité du client " + std::to_string(v);
            return STATUT_FICHIER_INVALIDE;
        }
    // Values after the last pair are not read.

    erreur = validerInstance(lue);
    if (!erreur.empty()) return STATUT_FICHIER_INVALIDE;
    instance = std::move(lue);
    return 0;
}

}  // namespace lecture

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

std::string validerInstance(const Instance& instance) {
    const int n = instance.nbrNoeuds;
    if (n < 1 || n > NBRMAXSOMMETS - 2)
        return "nombre de clients " + std::to_string(n) + " hors de 1 à " + std::to_string(NBRMAXSOMMETS - 2);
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

namespace {

// A .vrp text starts with an upper-case keyword such as NAME or TYPE; a native
// file starts with a number.
bool estEnTeteCVRPLIB(lecture::Lecteur& lecteur) {
    lecteur.sauterEspaces();
    const int c = lecteur.prochain();
    return c != std::char_traits<char>::eof() && std::isalpha(c);
}

int lireFlux(std::istream& flux, Instance& instance, std::string& erreur) {
    lecture::Lecteur lecteur(flux);
    return estEnTeteCVRPLIB(lecteur) ? lecture::lireFluxCVRPLIB(lecteur, instance, erreur)
                                     : lecture::lireFluxNative(lecteur, instance, erreur);
}

std::string messageRefus(const std::string& chemin, const std::string& probleme) {
    return "Instance refusée, fichier " + chemin + " : " + probleme;
}

// `annonce` is printed once the file is open, before any value is read.
int chargerFichier(const std::string& chemin, Instance& instance, std::string& erreur, bool annoncer) {
    std::error_code code;
    std::ifstream flux;
    if (!std::filesystem::is_directory(chemin, code)) flux.open(chemin, std::ios::binary);
    if (!flux.is_open()) {
        erreur = "Echec de l'ouverture du fichier" + chemin;
        return STATUT_FICHIER_ABSENT;
    }
    if (annoncer) rapport() << "Fichier " << chemin << " ouvert\n" << std::flush;
    std::string probleme;
    const int statut = lireFlux(flux, instance, probleme);
    if (statut != 0) erreur = messageRefus(chemin, probleme);
    return statut;
}

}  // namespace

int chargerInstance(const std::string& chemin, Instance& instance, std::string& erreur) {
    return chargerFichier(chemin, instance, erreur, false);
}

int chargerInstanceAnnoncee(const std::string& chemin, Instance& instance, std::string& erreur) {
    const int statut = chargerFichier(chemin, instance, erreur, true);
    if (statut == STATUT_FICHIER_ABSENT) rapport() << erreur << "\n" << std::flush;
    return statut;
}

void lireInstance(const std::string& chemin, Instance& instance) {
    std::string erreur;
    const int statut = chargerInstanceAnnoncee(chemin, instance, erreur);
    if (statut == 0) return;
    if (statut != STATUT_FICHIER_ABSENT) std::cerr << erreur << "\n" << std::flush;
    std::exit(statut);
}

int lireInstanceNative(const std::string& texte, Instance& instance, std::string& erreur) {
    std::istringstream flux(texte);
    lecture::Lecteur lecteur(flux);
    return lecture::lireFluxNative(lecteur, instance, erreur);
}

int lireInstanceCVRPLIB(const std::string& texte, Instance& instance, std::string& erreur) {
    std::istringstream flux(texte);
    lecture::Lecteur lecteur(flux);
    return lecture::lireFluxCVRPLIB(lecteur, instance, erreur);
}
