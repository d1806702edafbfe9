// Checks a solution file in the CVRPLIB format ("Route #k: c1 c2 ...", then
// "Cost N") against an instance: every customer served exactly once, every
// route within the vehicle capacity, and the stated cost equal to the true one.
// Exit status 0 when the solution is sound, 1 with the first violation,
// 2 for a bad command line or an unreadable file.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "model/model.h"

namespace {

int refuser(const std::string& message) {
    std::cout << "REFUSÉE : " << message << "\n";
    return 1;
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
    std::ifstream fichier(argv[2]);
    if (!fichier) {
        std::cerr << "verifier : impossible d'ouvrir '" << argv[2] << "'\n";
        return 2;
    }
    // Vertex of each solution number (the numbering of numeroSolution).
    std::vector<int> sommetDuNumero;
    for (int v = 1; v <= instance.nbrNoeuds; ++v) {
        int numero = numeroSolution(instance, v);
        if (numero >= static_cast<int>(sommetDuNumero.size())) sommetDuNumero.resize(numero + 1, -1);
        sommetDuNumero[numero] = v;
    }

    std::vector<int> visites(instance.nbrNoeuds + 1, 0);
    long long coutReel = 0;
    bool coutDonne = false;
    long long coutAnnonce = 0;
    std::string ligne;
    int numeroLigne = 0;
    while (std::getline(fichier, ligne)) {
        ++numeroLigne;
        std::istringstream mots(ligne);
        std::string premier;
        if (!(mots >> premier)) continue;
        if (premier == "Route") {
            std::string etiquette;
            mots >> etiquette;
            std::vector<int> route;
            long long numero;
            while (mots >> numero) {
                if (numero < 0 || numero >= static_cast<long long>(sommetDuNumero.size()) || sommetDuNumero[numero] < 0)
                    return refuser("ligne " + std::to_string(numeroLigne) + " : client " + std::to_string(numero) +
                                   " inconnu");
                route.push_back(sommetDuNumero[numero]);
            }
            if (!mots.eof())
                return refuser("ligne " + std::to_string(numeroLigne) + " : texte qui n'est pas un numéro de client");
            if (route.empty()) return refuser("ligne " + std::to_string(numeroLigne) + " : tournée vide");
            long long charge = 0;
            int precedent = 0;
            for (int v : route) {
                if (++visites[v] > 1)
                    return refuser("client " + std::to_string(numeroSolution(instance, v)) + " servi plusieurs fois");
                charge += instance.quantites[v];
                coutReel += distance(instance, precedent, v);
                precedent = v;
            }
            coutReel += distance(instance, precedent, 0);
            if (charge > instance.capacityVehicle)
                return refuser(etiquette.empty()
                                   ? "tournée surchargée"
                                   : "tournée " + etiquette + " chargée à " + std::to_string(charge) +
                                         " pour une capacité de " + std::to_string(instance.capacityVehicle));
        } else if (premier == "Cost") {
            if (!(mots >> coutAnnonce)) return refuser("ligne " + std::to_string(numeroLigne) + " : coût illisible");
            coutDonne = true;
        }
    }
    for (int v = 1; v <= instance.nbrNoeuds; ++v)
        if (visites[v] == 0) return refuser("client " + std::to_string(numeroSolution(instance, v)) + " non servi");
    if (!coutDonne) return refuser("pas de ligne « Cost »");
    if (coutAnnonce != coutReel)
        return refuser("coût annoncé " + std::to_string(coutAnnonce) + ", coût réel " + std::to_string(coutReel));
    std::cout << "OK : " << instance.nbrNoeuds << " clients, coût " << coutReel << "\n";
    return 0;
}
