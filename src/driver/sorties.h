// The outputs of the program: the files its command line names, checked
// before any work so that none overwrites the instance, another output or a
// standard stream, and its standard streams, whose losses are seen.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// One output file named on the command line, with the option that names it.
struct SortieDemandee {
    std::string option;  // "--sol", "--svg", ...: how the messages name it
    std::string chemin;  // as given
};

// Empty when every output may be written; otherwise the reason, naming both
// files. An output is refused when it is the instance file (standard input for
// the path "-"), the same file as another output, or the file that standard
// output (or error) goes to. Existing files are compared by identity (links
// followed, hard links seen), absent ones by their normalised path. Devices,
// pipes and folders are never compared: the same /dev/null may receive every output.
std::string verifierSorties(const std::string& cheminInstance, const std::vector<SortieDemandee>& sorties);

// Whether the file `chemin` (its links followed) is in the folder `dossier`,
// the same folder whatever the spelling of either path; its name then in `nom`.
bool dansLeDossier(const std::string& chemin, const std::string& dossier, std::string& nom);

// To be called first: a standard descriptor that was closed is held on
// /dev/null opened read-only, so that no file opened later takes its number
// and whatever is sent to it fails visibly; SIGPIPE and SIGXFSZ are ignored, so
// that a reader gone away or a file size limit is a failed write, seen and
// reported, not a death that loses the files still to be written.
void preparerFluxStandard();

// Flushes the stream; false, after a message on standard error, when part of
// what it was given did not reach its file. `nom` names the stream.
bool fluxEcritEnEntier(std::ostream& flux, const std::string& nom);
// That message, without "vrp : " and its end of line.
std::string texteFluxPerdu(const std::string& nom);
