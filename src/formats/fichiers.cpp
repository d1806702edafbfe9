#include "formats/fichiers.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <random>
#include <thread>

#include "model/model.h"

namespace fs = std::filesystem;

struct PlaceTemporaire {
    std::atomic<bool> prise{false};   // held by a TemporaireEnCours
    std::atomic<bool> nommee{false};  // `chemin` holds its temporary's path
    char chemin[PATH_MAX];
};

namespace {

// Links followed before giving up, as the kernel does (ELOOP).
constexpr int SAUTSMAXLIENS = 40;
// Room left in a file name for the temporary's prefix and suffix.
constexpr std::size_t LONGUEURMAXNOMTEMPORAIRE = 200;

bool echec(std::string& raison, const std::string& quoi, int code) {
    raison = quoi + " (" + texteErreur(code) + ")";
    return false;
}

// Closes its descriptor when it goes out of scope, unless already closed.
struct Descripteur {
    int fd = -1;
    explicit Descripteur(int f) : fd(f) {}
    Descripteur(const Descripteur&) = delete;
    Descripteur& operator=(const Descripteur&) = delete;
    ~Descripteur() {
        if (fd >= 0) ::close(fd);
    }
    // Closes now; false (errno set) when the close reports a lost write.
    bool fermer() {
        const int f = fd;
        fd = -1;
        return ::close(f) == 0;
    }
};

// False with errno set when some byte could not be written.
bool ecrireTout(int fd, const std::string& contenu) {
    const char* debut = contenu.data();
    std::size_t reste = contenu.size();
    while (reste > 0) {
        const ssize_t n = ::write(fd, debut, reste);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = EIO;
            return false;
        }
        debut += n;
        reste -= static_cast<std::size_t>(n);
    }
    return true;
}

bool ecrireDirectement(const fs::path& cible, const std::string& contenu, std::string& raison) {
    Descripteur fichier(::open(cible.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
    if (fichier.fd < 0) return echec(raison, "ouverture impossible", errno);
    if (!ecrireTout(fichier.fd, contenu)) return echec(raison, "écriture interrompue", errno);
    if (!fichier.fermer()) return echec(raison, "écriture perdue à la fermeture", errno);
    return true;
}

mode_t masqueCreation() {
    const mode_t masque = ::umask(0);
    ::umask(masque);
    return masque;
}

// Gives the temporary the permissions (and, where allowed, the owner) of the
// file it replaces, or those of a file newly created.
void donnerDroits(int fd, bool remplace, const struct stat& ancien) {
    if (!remplace) {
        ::fchmod(fd, 0666 & ~masqueCreation());
        return;
    }
    if (ancien.st_uid != ::geteuid() || ancien.st_gid != ::getegid()) {
        if (::fchown(fd, ancien.st_uid, ancien.st_gid) != 0) {
            // best effort: only the owner's own groups, or root, may be given
        }
    }
    ::fchmod(fd, ancien.st_mode & 07777);
}

void synchroniserDossier(const fs::path& dossier) {
    Descripteur d(::open(dossier.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (d.fd >= 0) ::fsync(d.fd);  // best effort: the file itself is already whole on the disk
}

// Places where each write names its temporary for the second signal's
// handler (retirerTemporairesEnCours), from before the file exists until it
// is renamed or removed: plain memory, read without a lock.
constexpr std::size_t NBRMAXTEMPORAIRES = 256;
PlaceTemporaire placesTemporaires[NBRMAXTEMPORAIRES];

// Position just past the last '\n' of the first `taille` bytes, 0 when there is none.
bool finDuDernierEnregistrement(int fd, off_t taille, off_t& fin) {
    char bloc[4096];
    for (off_t haut = taille; haut > 0;) {
        const off_t bas = haut > static_cast<off_t>(sizeof bloc) ? haut - static_cast<off_t>(sizeof bloc) : 0;
        const ssize_t n = ::pread(fd, bloc, static_cast<std::size_t>(haut - bas), bas);
        if (n < 0 && errno == EINTR) continue;
        if (n != haut - bas) {
            if (n >= 0) errno = EIO;
            return false;
        }
        if (const void* saut = ::memrchr(bloc, '\n', static_cast<std::size_t>(n))) {
            fin = bas + (static_cast<const char*>(saut) - bloc) + 1;
            return true;
        }
        haut = bas;
    }
    fin = 0;
    return true;
}

}  // namespace

// The file a path leads to once its symbolic links are followed (the path
// itself when it is no link). Relative links are taken from the link's folder;
// ".." is left for the kernel to resolve through linked folders.
fs::path cibleDesLiens(const fs::path& chemin) {
    fs::path cible = chemin;
    for (int sauts = 0; sauts < SAUTSMAXLIENS; ++sauts) {
        std::error_code code;
        if (!fs::is_symlink(fs::symlink_status(cible, code))) return cible;
        const fs::path lien = fs::read_symlink(cible, code);
        if (code) return cible;
        cible = lien.is_absolute() ? lien : cible.parent_path() / lien;
    }
    return cible;
}

std::string texteErreur(int code) {
    switch (code) {
        case ENOSPC:
            return "plus de place sur le support";
        case EDQUOT:
            return "quota dépassé";
        case EFBIG:
            return "taille maximale de fichier dépassée";
        case ENOENT:
            return "dossier absent";
        case EACCES:
        case EPERM:
            return "permission refusée";
        case EISDIR:
            return "c'est un dossier";
        case ENOTDIR:
            return "un élément du chemin n'est pas un dossier";
        case EROFS:
            return "système de fichiers en lecture seule";
        case ENAMETOOLONG:
            return "nom trop long";
        case ELOOP:
            return "trop de liens symboliques";
        case EIO:
            return "erreur d'entrée-sortie";
        case EPIPE:
            return "le lecteur du tube est parti";
        case EBADF:
            return "descripteur fermé ou en lecture seule";
        default:
            return std::strerror(code);
    }
}

bool ecrireFichierEntier(const std::string& chemin, const std::string& contenu, std::string& raison) {
    // What the path leads to as the kernel follows it: /dev/stdout or a
    // /dev/fd/N of a shell's >(...) are links to a pipe that no path names.
    struct stat ancien {};
    if (::stat(chemin.c_str(), &ancien) == 0 && !S_ISREG(ancien.st_mode))
        return ecrireDirectement(chemin, contenu, raison);
    const fs::path cible = cibleDesLiens(chemin);
    const bool remplace = ::stat(cible.c_str(), &ancien) == 0;
    if (remplace && !S_ISREG(ancien.st_mode)) return ecrireDirectement(cible, contenu, raison);
    // A file its owner made read-only stays so: the rename would not ask.
    if (remplace && ::access(cible.c_str(), W_OK) != 0) return echec(raison, "écriture refusée", errno);

    const fs::path dossier = cible.has_parent_path() ? cible.parent_path() : fs::path(".");
    // Hidden beside its target, so that the rename stays within one file system.
    std::string nomTemporaire(1, '.');
    nomTemporaire.append(cible.filename().string(), 0, LONGUEURMAXNOMTEMPORAIRE);
    TemporaireEnCours enCours;
    Descripteur fichier(enCours.creer((dossier / nomTemporaire).string()));
    if (fichier.fd < 0)
        return echec(raison, "impossible de créer un fichier temporaire dans '" + dossier.string() + "'", errno);
    const std::string& temporaire = enCours.chemin();
    donnerDroits(fichier.fd, remplace, ancien);
    bool ecrit = ecrireTout(fichier.fd, contenu);
    std::string quoi = "écriture interrompue";
    if (ecrit && !(ecrit = ::fsync(fichier.fd) == 0)) quoi = "écriture non confirmée par le disque";
    if (ecrit && !(ecrit = fichier.fermer())) quoi = "écriture perdue à la fermeture";
    if (ecrit && !(ecrit = ::rename(temporaire.c_str(), cible.c_str()) == 0)) quoi = "remplacement impossible";
    if (!ecrit) {
        const int code = errno;
        ::unlink(temporaire.c_str());
        echec(raison, quoi, code);
        if (remplace) raison += " ; l'ancien fichier est resté tel quel";
        return false;
    }
    synchroniserDossier(dossier);
    return true;
}

TemporaireEnCours::TemporaireEnCours() {
    // More writes at once than places: the others end in a moment.
    for (;; std::this_thread::yield())
        for (PlaceTemporaire& place : placesTemporaires)
            if (!place.prise.exchange(true)) {
                place_ = &place;
                return;
            }
}

TemporaireEnCours::~TemporaireEnCours() {
    place_->nommee.store(false);
    place_->prise.store(false);
}

int TemporaireEnCours::creer(const std::string& base) {
    static const char CARACTERES[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::minstd_rand hasard(std::random_device{}());
    for (int essai = 0; essai < 100; ++essai) {
        chemin_ = base + ".";
        for (int k = 0; k < 6; ++k) chemin_ += CARACTERES[hasard() % (sizeof CARACTERES - 1)];
        place_->nommee.store(false);
        const bool nommable = chemin_.size() < PATH_MAX;
        if (nommable) std::memcpy(place_->chemin, chemin_.c_str(), chemin_.size() + 1);
        place_->nommee.store(nommable);
        const int fd = ::open(chemin_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

void retirerTemporairesEnCours() {
    for (PlaceTemporaire& place : placesTemporaires)
        if (place.nommee.load()) ::unlink(place.chemin);
}

bool ajouterEnregistrement(const std::string& chemin, const std::string& ligne, std::string& raison) {
    if (ligne.find('\n') != std::string::npos) {
        raison = "un enregistrement tient sur une seule ligne";
        return false;
    }
    Descripteur fichier(::open(chemin.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666));
    if (fichier.fd < 0) return echec(raison, "ouverture impossible", errno);
    while (::flock(fichier.fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    struct stat etat {};
    if (::fstat(fichier.fd, &etat) != 0) return echec(raison, "fichier illisible", errno);
    off_t debut = etat.st_size;
    if (S_ISREG(etat.st_mode) && debut > 0) {
        off_t fin = 0;
        if (!finDuDernierEnregistrement(fichier.fd, debut, fin)) return echec(raison, "fichier illisible", errno);
        if (fin < debut && ::ftruncate(fichier.fd, fin) != 0)
            return echec(raison, "enregistrement inachevé impossible à retirer", errno);
        debut = fin;
    }
    if (!ecrireTout(fichier.fd, ligne + "\n")) {
        const int code = errno;
        if (S_ISREG(etat.st_mode) && ::ftruncate(fichier.fd, debut) != 0) {
            // the cut record stays unterminated: the reader leaves it out and the next append drops it
        }
        return echec(raison, "écriture interrompue", code);
    }
    if (S_ISREG(etat.st_mode) && ::fsync(fichier.fd) != 0)
        return echec(raison, "écriture non confirmée par le disque", errno);
    if (!fichier.fermer()) return echec(raison, "écriture perdue à la fermeture", errno);
    return true;
}

bool verifierAjout(const std::string& chemin, std::string& raison) {
    struct stat etat {};
    const bool existe = ::stat(chemin.c_str(), &etat) == 0;
    if (existe && S_ISDIR(etat.st_mode)) return echec(raison, "ouverture impossible", EISDIR);
    // A pipe or a device is opened when a record comes: opening it now could wait for a reader.
    if (existe && !S_ISREG(etat.st_mode)) return true;
    const int drapeaux = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | (existe ? 0 : O_CREAT | O_EXCL);
    Descripteur fichier(::open(chemin.c_str(), drapeaux, 0666));
    if (fichier.fd < 0) return echec(raison, "ouverture impossible", errno);
    if (!existe) ::unlink(chemin.c_str());
    return true;
}

bool lireEnregistrements(const std::string& chemin, const std::function<bool(const LigneEnregistrement&)>& lire,
                         std::size_t& reste, std::string& raison) {
    Descripteur fichier(::open(chemin.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (fichier.fd < 0) return echec(raison, "ouverture impossible", errno);
    LigneEnregistrement ligne;
    std::string courante;
    char bloc[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fichier.fd, bloc, sizeof bloc);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return echec(raison, "lecture interrompue", errno);
        if (n == 0) break;
        const std::size_t lus = std::min(static_cast<std::size_t>(n), reste);
        for (std::size_t debut = 0; debut < lus;) {
            const char* saut = static_cast<const char*>(std::memchr(bloc + debut, '\n', lus - debut));
            const std::size_t fin = saut ? static_cast<std::size_t>(saut - bloc) : lus;
            ligne.tropLongue = ligne.tropLongue || courante.size() + (fin - debut) > LONGUEURMAXENREGISTREMENT;
            if (!ligne.tropLongue) courante.append(bloc + debut, fin - debut);
            debut = fin + 1;
            if (!saut) break;
            ++ligne.numero;
            ligne.texte = ligne.tropLongue ? std::string_view() : std::string_view(courante);
            if (!lire(ligne)) return true;
            courante.clear();
            ligne.tropLongue = false;
        }
        reste -= lus;
        if (lus < static_cast<std::size_t>(n)) {
            raison = "plus de " + std::to_string(TAILLEMAXENREGISTREMENTS >> 20) +
                     " Mio de comptes rendus à lire : la suite n'est pas lue";
            return false;
        }
    }
    if (!courante.empty() || ligne.tropLongue) {
        ++ligne.numero;
        ligne.inachevee = true;
        ligne.texte = ligne.tropLongue ? std::string_view() : std::string_view(courante);
        lire(ligne);
    }
    return true;
}
