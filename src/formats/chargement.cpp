// The loader: opens the instance file, chooses the reader by the file's first
// word and reports a refusal with the file's path.
#include "formats/chargement.h"

#include <cctype>
#include <fstream>
#include <iostream>
#include <new>
#include <string>

#include "formats/lecture.h"
#include "model/execution.h"
#include "model/model.h"

namespace {

// A .vrp text starts with an upper-case keyword such as NAME or TYPE; a native
// file starts with a number.
bool estEnTeteCVRPLIB(lecture::Lecteur& lecteur) {
    lecteur.sauterEspaces();
    const int c = lecteur.prochain();
    return c != std::char_traits<char>::eof() && std::isalpha(c);
}

int lireFlux(std::istream& flux, Instance& instance, std::string& erreur, const ChoixDistances& choix) {
    lecture::Lecteur lecteur(flux);
    return estEnTeteCVRPLIB(lecteur) ? lecture::lireFluxCVRPLIB(lecteur, instance, erreur, choix)
                                     : lecture::lireFluxNative(lecteur, instance, erreur, choix);
}

std::string messageRefus(const std::string& chemin, const std::string& probleme) {
    return "Instance refusée, fichier " + chemin + " : " + probleme;
}

// `annonce` is printed once the file is open, before any value is read. The
// path "-" is standard input.
int chargerFichier(const std::string& chemin, Instance& instance, std::string& erreur, bool annoncer,
                   const ChoixDistances& choix) {
    std::ifstream fichier;
    const bool entreeStandard = chemin == CHEMINENTREESTANDARD;
    if (!entreeStandard && !lecture::ouvrirEnLecture(chemin, fichier)) {
        erreur = "Echec de l'ouverture du fichier" + chemin;
        return STATUTFICHIERABSENT;
    }
    if (annoncer) rapport() << "Fichier " << chemin << " ouvert\n" << std::flush;
    std::string probleme;
    int statut = 0;
    try {
        statut = lireFlux(entreeStandard ? std::cin : fichier, instance, probleme, choix);
    } catch (const std::bad_alloc&) {
        // The matrices are reserved with their own message; this is any other allocation.
        probleme = "mémoire insuffisante pour lire l'instance";
        statut = STATUTFICHIERINVALIDE;
    }
    if (statut != 0) erreur = messageRefus(chemin, probleme);
    return statut;
}

}  // namespace

int chargerInstance(const std::string& chemin, Instance& instance, std::string& erreur, const ChoixDistances& choix) {
    return chargerFichier(chemin, instance, erreur, false, choix);
}

int chargerInstanceAnnoncee(const std::string& chemin, Instance& instance, std::string& erreur,
                            const ChoixDistances& choix) {
    const int statut = chargerFichier(chemin, instance, erreur, true, choix);
    if (statut == STATUTFICHIERABSENT) rapport() << erreur << "\n" << std::flush;
    return statut;
}

void lireInstance(const std::string& chemin, Instance& instance) {
    std::string erreur;
    const int statut = chargerInstanceAnnoncee(chemin, instance, erreur);
    if (statut == 0) return;
    if (statut != STATUTFICHIERABSENT) std::cerr << erreur << "\n" << std::flush;
    std::exit(statut);
}
