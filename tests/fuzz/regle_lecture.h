// The rule every reader must keep, whatever bytes it is given: an accepted
// instance passes the shared checks; a refusal has status 3, a message, an
// untouched instance, and a message that quotes the file's words without its
// control characters. The fuzz targets stop on the first input that breaks it.
#pragma once

#include <string>

#include "model/model.h"

inline bool sansCaractereDeControle(const std::string& texte) {
    for (char c : texte)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    return true;
}

inline bool lectureConforme(int statut, const Instance& instance, const std::string& erreur) {
    if (statut == 0) return validerInstance(instance).empty() && erreur.empty();
    return statut == STATUT_FICHIER_INVALIDE && !erreur.empty() && instance.nbrNoeuds == 0 &&
           sansCaractereDeControle(erreur);
}
