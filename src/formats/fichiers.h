// The files a run writes and its standard streams: the checks made before any
// work, a whole file replaced only once it is completely written, an append-only
// file of one-line records, and a report that cannot be lost without notice.
#pragma once

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// The reason of a failed system call (errno), in French.
std::string texteErreur(int code);

// One output file named on the command line, with the option that names it.
struct SortieDemandee {
    std::string option;  // "--sol", "--svg", ...: how the messages name it
    std::string chemin;  // as given
};

// Empty when every output may be written; otherwise the reason, naming both
// files. An output is refused when it is the instance file (standard input for
// the path "-"), the same file as
// another output, or the file that standard output (or error) goes to. Existing
// files are compared by identity (links followed, hard links seen), absent ones
// by their normalised path. Devices, pipes and folders are never compared: the
// same /dev/null may receive every output.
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

// Makes `contenu` the whole content of `chemin`. A regular or absent file is
// replaced only once the new content is completely written, flushed and closed
// in a temporary file of the same folder, which then takes its name; on any
// failure the temporary is removed and the old file is left as it was. A
// symbolic link is followed: the file it leads to is replaced and keeps its
// permission bits (and, where allowed, its owner); a file the caller may not
// write is refused, as an in-place write would be. A device or a pipe is
// written directly. False with the reason on failure.
bool ecrireFichierEntier(const std::string& chemin, const std::string& contenu, std::string& raison);

// The temporary file of a replacement under way (ecrireFichierEntier),
// known to retirerTemporairesEnCours from before it exists until this ends
// (the caller has renamed or removed it by then).
struct PlaceTemporaire;
class TemporaireEnCours {
public:
    TemporaireEnCours();
    ~TemporaireEnCours();
    TemporaireEnCours(const TemporaireEnCours&) = delete;
    TemporaireEnCours& operator=(const TemporaireEnCours&) = delete;
    // Creates `base` followed by '.' and six random characters, a name of its
    // own, and returns its descriptor (-1 with errno on failure).
    int creer(const std::string& base);
    const std::string& chemin() const { return chemin_; }

private:
    PlaceTemporaire* place_ = nullptr;
    std::string chemin_;
};
// Removes the temporaries of every TemporaireEnCours alive, so that ending
// the process at once leaves none: async-signal-safe, for the handler of a
// second signal.
void retirerTemporairesEnCours();

// Appends `ligne` and its '\n' to `chemin` (created if absent) as one record,
// flushed to the disk before returning, under an exclusive lock against other
// runs writing the same file. A record cut by an earlier crash (an unterminated
// last line) is dropped first, so that it never merges with this one; a write
// that fails half-way is cut back. `ligne` holds no '\n'. False with the reason.
bool ajouterEnregistrement(const std::string& chemin, const std::string& ligne, std::string& raison);

// Whether ajouterEnregistrement can write to `chemin`, without changing it:
// an existing file opened for writing, or an absent one created and removed.
// False with the reason.
bool verifierAjout(const std::string& chemin, std::string& raison);

// Bounds of the records read back: a line, and the lines of all the files
// one process reads (a merge's files together), so that an endless or huge
// file is refused at the limit rather than filling the memory.
inline constexpr std::size_t LONGUEURMAXENREGISTREMENT = std::size_t{16} << 20;
inline constexpr std::size_t TAILLEMAXENREGISTREMENTS = std::size_t{256} << 20;

// One line of a file written by ajouterEnregistrement.
struct LigneEnregistrement {
    std::string_view texte;   // without its '\n'; empty for a line too long
    std::size_t numero = 0;   // from 1
    bool tropLongue = false;  // longer than LONGUEURMAXENREGISTREMENT, not kept
    bool inachevee = false;   // the last line, without its '\n': a record being written or cut by a crash
};
// Gives each line of the file to `lire`, in order, until it returns false.
// `reste` is what may still be read and is decreased by what is; false with
// the reason when the file cannot be read or passes it (the lines before it given).
bool lireEnregistrements(const std::string& chemin, const std::function<bool(const LigneEnregistrement&)>& lire,
                         std::size_t& reste, std::string& raison);
