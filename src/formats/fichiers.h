// The two ways a file is written: replaced whole, only once it is completely
// written, or appended one line at a time as a JSON-lines file is, each line
// a record that a crash cannot cut in two; and such a file read back.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The reason of a failed system call (errno), in French.
std::string texteErreur(int code);

// The file a path leads to once its symbolic links are followed (the path
// itself when it is no link). Relative links are taken from the link's folder;
// ".." is left for the kernel to resolve through linked folders.
std::filesystem::path cibleDesLiens(const std::filesystem::path& chemin);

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
