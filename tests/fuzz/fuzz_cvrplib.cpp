// Fuzz target of the .vrp reader: any byte string must end in an accepted
// instance that passes the shared checks, or in a refusal with a message and
// status 3 — never in a crash, a hang or an undefined operation — whose
// message is readable text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
    const std::string texte(reinterpret_cast<const char*>(donnees), taille);
    Instance instance;
    std::string erreur;
    const int statut = lireInstanceCVRPLIB(texte, instance, erreur);
    if (statut == 0) {
        // An accepted instance is one every later stage may rely on.
        if (!validerInstance(instance).empty() || !erreur.empty()) std::abort();
    } else if (statut != STATUT_FICHIER_INVALIDE || erreur.empty() || instance.nbrNoeuds != 0) {
        std::abort();
    } else {
        // The message quotes the file's words without its control characters.
        for (char c : erreur)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) std::abort();
    }
    return 0;
}
