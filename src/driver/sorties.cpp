/*
 * Reduces every path or descriptor to an identity, then compares identities to refuse outputs that
 * would collide. Something that exists is known by device and inode, something absent by its
 * normalised path. verifierSorties holds each output against the instance, the outputs already
 * accepted and the two output streams, while dansLeDossier applies the same identities to folders.
 * The standard streams are handled apart: preparerFluxStandard has to run before any file is
 * opened, and fluxEcritEnEntier later turns a lost write into a message and a false result.
 */
#include "driver/sorties.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <iostream>

#include "formats/chargement.h"
#include "formats/fichiers.h"

namespace fs = std::filesystem;

namespace {

// What a path designates, for comparing outputs.
struct Identite {
    bool comparable = false;  // a regular file, or nothing yet: devices, pipes and folders are not compared
    bool existe = false;
    dev_t peripherique = 0;  // of an existing file
    ino_t noeud = 0;
    fs::path normal;  // of an absent file: links and "..", "." resolved as far as the path exists
};

// `normal` stays empty here, since device and inode are enough to compare what exists.
Identite identiteExistante(const struct stat& etat) {
    Identite id;
    id.existe = true;
    id.comparable = S_ISREG(etat.st_mode);
    id.peripherique = etat.st_dev;
    id.noeud = etat.st_ino;
    return id;
}

// stat follows links, so a link and its target get the same numbers. A path it cannot reach is
// taken as absent, yet comparable: two options may name the same file before it is created.
Identite identiteDe(const std::string& chemin) {
    struct stat etat {};
    if (::stat(chemin.c_str(), &etat) == 0) return identiteExistante(etat);
    Identite id;
    id.comparable = true;
    const fs::path cible = cibleDesLiens(chemin);
    std::error_code code;
    // Absolute first: a path none of whose elements exists would stay as written.
    id.normal = fs::weakly_canonical(fs::absolute(cible, code), code);
    // When the path cannot be resolved, the fallback is purely textual: "." and ".." are removed
    // without looking at links.
    if (code) id.normal = fs::absolute(cible, code).lexically_normal();
    return id;
}

// A closed descriptor gives the default identity, which is not comparable and so matches nothing.
Identite identiteDuDescripteur(int fd) {
    struct stat etat {};
    if (::fstat(fd, &etat) != 0) return {};
    return identiteExistante(etat);
}

// An existing file never equals an absent one. Two outputs on /dev/null give false at the first
// test, as a device is not comparable.
bool memeFichier(const Identite& a, const Identite& b) {
    if (!a.comparable || !b.comparable || a.existe != b.existe) return false;
    if (a.existe) return a.peripherique == b.peripherique && a.noeud == b.noeud;
    return a.normal == b.normal;
}

std::string cite(const SortieDemandee& sortie) { return sortie.option + " '" + sortie.chemin + "'"; }

}  // namespace

std::string verifierSorties(const std::string& cheminInstance, const std::vector<SortieDemandee>& sorties) {
    // With the instance on standard input, the descriptor leads to the redirected file, so an
    // output naming that same file is still found.
    const Identite instance =
        cheminInstance == CHEMINENTREESTANDARD ? identiteDuDescripteur(STDIN_FILENO) : identiteDe(cheminInstance);
    const Identite sortieStandard = identiteDuDescripteur(STDOUT_FILENO);
    const Identite sortieErreur = identiteDuDescripteur(STDERR_FILENO);
    std::vector<Identite> vues;
    for (const SortieDemandee& sortie : sorties) {
        const Identite id = identiteDe(sortie.chemin);
        if (memeFichier(id, instance))
            return cite(sortie) + " est le fichier d'instance '" + cheminInstance + "' : il serait écrasé";
        // vues[k] belongs to sorties[k], because each accepted output adds exactly one identity
        // and a refused one returns. If the third output repeats the first, k = 0 matches and the
        // message names those two.
        for (std::size_t k = 0; k < vues.size(); ++k)
            if (memeFichier(id, vues[k]))
                return cite(sortie) + " et " + cite(sorties[k]) + " sont le même fichier : l'un écraserait l'autre";
        if (memeFichier(id, sortieStandard))
            return cite(sortie) + " est le fichier où va la sortie standard : le rapport et le fichier s'y mêleraient";
        if (memeFichier(id, sortieErreur))
            return cite(sortie) +
                   " est le fichier où va la sortie d'erreur : les messages et le fichier s'y mêleraient";
        vues.push_back(id);
    }
    return "";
}

// A bare file name has "." as its folder. `nom` is filled in even when the answer is false.
bool dansLeDossier(const std::string& chemin, const std::string& dossier, std::string& nom) {
    const fs::path cible = cibleDesLiens(chemin);
    const Identite parent = identiteDe(cible.has_parent_path() ? cible.parent_path().string() : ".");
    // An absent folder is compared by its path, where "out/" and "out" would differ. Trailing
    // slashes go, but a lone "/" is kept.
    std::string sansBarre = dossier;
    while (sansBarre.size() > 1 && sansBarre.back() == '/') sansBarre.pop_back();
    const Identite autre = identiteDe(sansBarre);
    // Folders are no files to compare by memeFichier: by identity when both are there.
    const bool meme = parent.existe && autre.existe
                          ? parent.peripherique == autre.peripherique && parent.noeud == autre.noeud
                          : !parent.existe && !autre.existe && parent.normal == autre.normal;
    nom = cible.filename().string();
    return meme;
}

void preparerFluxStandard() {
    // The order must be ascending: with 0 and 2 closed, the first open receives 0, descriptor 1 is
    // skipped, and the next open receives 2.
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free number is `fd` itself, the lower ones being open by now.
        const int tenu = ::open("/dev/null", O_RDONLY);
        if (tenu >= 0 && tenu != fd) {
            ::dup2(tenu, fd);
            ::close(tenu);
        }
    }
    // Once ignored, these signals leave the write to fail with EPIPE or EFBIG, which
    // fluxEcritEnEntier can see in the stream's state.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

std::string texteFluxPerdu(const std::string& nom) {
    return "ce qui devait aller sur " + nom + " n'a pas pu y être écrit en entier (fermée, pleine ou tube interrompu)";
}

// A stream's error state persists, so a write that failed long before this flush is reported too.
bool fluxEcritEnEntier(std::ostream& flux, const std::string& nom) {
    flux.flush();
    if (flux) return true;
    std::cerr << "vrp : " << texteFluxPerdu(nom) << "\n" << std::flush;
    return false;
}
