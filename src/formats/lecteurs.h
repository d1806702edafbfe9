// The two instance readers over the lexer, for the loader that chooses between
// them. Each one reads its format only and checks the result with the checks
// shared by every format; neither knows of the other.
#pragma once

#include <string>
#include <utility>

#include "formats/lecture.h"
#include "model/model.h"
#include "model/types.h"

namespace lecture {

// Return 0 with the instance filled, or STATUT_FICHIER_INVALIDE with the
// problem in `erreur` and the instance untouched.
// `choix` says how distances are measured (ChoixDistances of model.h).
int lireFluxNative(Lecteur& lecteur, Instance& instance, std::string& erreur, const ChoixDistances& choix = {});
int lireFluxCVRPLIB(Lecteur& lecteur, Instance& instance, std::string& erreur, const ChoixDistances& choix = {});

// How both readers end: the instance read is checked and, when valid, noted
// as symmetric or not and handed over; returned as the readers return.
inline int remettreInstance(Instance& lue, Instance& instance, std::string& erreur) {
    erreur = validerInstance(lue);
    if (!erreur.empty()) return STATUT_FICHIER_INVALIDE;
    lue.symetrique = matriceSymetrique(lue);
    instance = std::move(lue);
    return 0;
}

}  // namespace lecture
