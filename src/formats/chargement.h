// The instance files: the loader, which reads either format (the native one
// or a CVRPLIB .vrp file, told apart by the first word) from a path or
// standard input, and the two readers over the lexer that it chooses between.
// Each reader reads its format only and checks the result with the checks
// shared by every format; neither knows of the other.
#pragma once

#include <string>
#include <utility>

#include "formats/lecture.h"
#include "model/model.h"
#include "model/types.h"

// Exit statuses of a refused instance file.
inline constexpr int STATUTFICHIERABSENT = 255;  // cannot be opened (-1)
inline constexpr int STATUTFICHIERINVALIDE = 3;  // read but refused

// Reads a native or CVRPLIB file into the instance without ending the process.
// Returns 0, or one of the statuses above with a French message in `erreur`.
int chargerInstance(const std::string& chemin, Instance& instance, std::string& erreur,
                    const ChoixDistances& choix = {});
// The instance path that reads standard input.
inline constexpr const char* CHEMINENTREESTANDARD = "-";
// The loader of a run that goes on whatever the file: prints "Fichier <path>
// ouvert" on the run's report once the file is open, or the message of a file
// that cannot be opened (the report of such a run); returns 0, or the status
// with the message in `erreur` (a refusal is left to the caller to print).
int chargerInstanceAnnoncee(const std::string& chemin, Instance& instance, std::string& erreur,
                            const ChoixDistances& choix = {});
// The loader of the program's run: as above, then a refusal's message on standard
// error, and the process ends with the status of any failure.
void lireInstance(const std::string& chemin, Instance& instance);

// The native format read from text: N, capacity, depot, matrix, N pairs.
int lireInstanceNative(const std::string& texte, Instance& instance, std::string& erreur,
                       const ChoixDistances& choix = {});
// A TSPLIB/CVRPLIB .vrp text.
int lireInstanceCVRPLIB(const std::string& texte, Instance& instance, std::string& erreur,
                        const ChoixDistances& choix = {});
namespace lecture {

// Return 0 with the instance filled, or STATUTFICHIERINVALIDE with the
// problem in `erreur` and the instance untouched.
// `choix` says how distances are measured (ChoixDistances of model.h).
int lireFluxNative(Lecteur& lecteur, Instance& instance, std::string& erreur, const ChoixDistances& choix = {});
int lireFluxCVRPLIB(Lecteur& lecteur, Instance& instance, std::string& erreur, const ChoixDistances& choix = {});

// How both readers end: the instance read is checked and, when valid, noted
// as symmetric or not and handed over; returned as the readers return.
inline int remettreInstance(Instance& lue, Instance& instance, std::string& erreur) {
    erreur = validerInstance(lue);
    if (!erreur.empty()) return STATUTFICHIERINVALIDE;
    lue.symetrique = matriceSymetrique(lue);
    instance = std::move(lue);
    return 0;
}

}  // namespace lecture
