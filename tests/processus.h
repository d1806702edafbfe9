// Child processes of the tests: a shell command line (executerCommande), or a
// program or a function started with its standard streams (pipes, files, a
// terminal), its file size limit and its signals under the test's control
// (Processus).
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace test {

// The whole content of a file, bytes as they are; empty when it cannot be read.
inline std::string lireTout(const std::filesystem::path& chemin) {
    std::ifstream fichier(chemin, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(fichier), {});
}

// What a child printed, how it ended and what it took.
struct Execution {
    int statut = -1;  // its exit status, -1 when a signal ended it
    std::string sortie, erreurs;
    long rssMaxKo = 0;         // its peak resident memory (Processus only)
    long long octetsLus = -1;  // the bytes its reads returned (Processus only; -1 unknown)
};

// The bytes the reads of a process have returned so far, from the kernel's
// count; -1 when it cannot be read.
inline long long octetsLusPar(pid_t pid) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string cle;
    long long valeur = 0;
    while (io >> cle >> valeur)
        if (cle == "rchar:") return valeur;
    return -1;
}

// Runs a shell command line, its standard output and error kept apart in
// files of `dossier`.
inline Execution executerCommande(const std::string& ligne, const std::filesystem::path& dossier) {
    const std::filesystem::path out = dossier / "sortie.txt", err = dossier / "erreurs.txt";
    const int brut = std::system((ligne + " >'" + out.string() + "' 2>'" + err.string() + "'").c_str());
    Execution e;
    e.statut = WIFEXITED(brut) ? WEXITSTATUS(brut) : -1;
    e.sortie = lireTout(out);
    e.erreurs = lireTout(err);
    return e;
}

// Where a child's standard output or error goes.
enum class Flux {
    tube,             // a pipe the test reads to its end, whichever of the two fills first
    fichier,          // a file, appended to (Lancement::fichierSortie or fichierErreurs)
    nul,              // /dev/null
    plein,            // /dev/full: every write fails with ENOSPC
    ferme,            // no descriptor at all
    tubeSansLecteur,  // a pipe whose reader is gone, as after `| head -2` once head has exited
    terminal,         // a pseudo-terminal of Lancement::colonnes, read as a pipe, its bytes as written
};

// How a child is started. A set-up that fails in the child (a folder, a file,
// the limit) ends it with status 125, a program that cannot be run with 127.
struct Lancement {
    std::vector<std::string> arguments;  // the program, then its arguments
    // In place of a program: run in a copy of the test's process, whose status
    // is then 0 when it returns true, 1 otherwise.
    std::function<bool()> corps;
    std::filesystem::path dossier;  // its working directory, when not empty

    // Standard input: inherited, read from `fichierEntree`, or, with a `motif`,
    // a pipe fed with `tete` then `motif` over and over, up to `octets` bytes
    // (without end when negative) or until the child stops reading. With a
    // `tubeNomme` it is that named pipe, which the child opens itself, that is
    // fed so, and standard input is left as it is.
    std::filesystem::path fichierEntree;
    std::string tete, motif;
    long long octets = -1;
    std::filesystem::path tubeNomme;

    Flux sortie = Flux::tube, erreurs = Flux::tube;
    std::filesystem::path fichierSortie, fichierErreurs;  // for Flux::fichier
    unsigned short colonnes = 80;                         // for Flux::terminal

    // RLIMIT_FSIZE of the child, none when negative. SIGXFSZ is ignored in the
    // child, so that a write past the limit fails with EFBIG.
    long long limiteOctets = -1;
};

// A child started as a Lancement says, killed (SIGKILL) at the end of the
// object if still running.
class Processus {
public:
    explicit Processus(const Lancement& lancement) { demarrer(lancement); }
    Processus(const Processus&) = delete;
    Processus& operator=(const Processus&) = delete;
    ~Processus() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        for (int fd : {entree_, sortie_, erreurs_})
            if (fd >= 0) ::close(fd);
    }

    // Reads standard output until it holds `texte`; false at its end.
    bool attendre(const std::string& texte) {
        while (execution_.sortie.find(texte) == std::string::npos)
            if (sortie_ < 0 || !avancer()) return false;
        return true;
    }
    // What standard output has given so far.
    const std::string& lu() const { return execution_.sortie; }
    bool enCours() const { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }
    void signaler(int signal) { EXPECT_EQ(::kill(pid_, signal), 0) << "signal " << signal; }

    // Feeds standard input and reads both outputs to their ends, then waits
    // for the child's end.
    Execution terminer() {
        while (avancer()) {
        }
        if (pid_ > 0) {
            // Its count of bytes read is taken while it is a zombie, before it is reaped.
            siginfo_t fin{};
            ::waitid(P_PID, static_cast<id_t>(pid_), &fin, WEXITED | WNOWAIT);
            execution_.octetsLus = octetsLusPar(pid_);
            int brut = 0;
            rusage usage{};
            ::wait4(pid_, &brut, 0, &usage);
            pid_ = -1;
            execution_.statut = WIFEXITED(brut) ? WEXITSTATUS(brut) : -1;
            execution_.rssMaxKo = usage.ru_maxrss;
        }
        return execution_;
    }

private:
    // The pipe of an output read by the test; one whose reader is gone is
    // closed on the test's side before the child exists, so that its first
    // write already finds no reader.
    static void ouvrirTube(Flux flux, int tube[2], unsigned short colonnes) {
        if (flux == Flux::terminal) {
            termios brut{};
            ::cfmakeraw(&brut);  // no "\r\n" for "\n"
            winsize taille{};
            taille.ws_col = colonnes;
            taille.ws_row = 24;
            EXPECT_EQ(::openpty(&tube[0], &tube[1], nullptr, &brut, &taille), 0);
            return;
        }
        if (flux != Flux::tube && flux != Flux::tubeSansLecteur) return;
        EXPECT_EQ(::pipe(tube), 0);
        if (flux == Flux::tubeSansLecteur) {
            ::close(tube[0]);
            tube[0] = -1;
        }
    }
    // The child's side of a stream: a pipe's end or a file opened for it.
    static int ouvrirFlux(Flux flux, const std::filesystem::path& fichier, const int tube[2]) {
        switch (flux) {
            case Flux::tube:
            case Flux::tubeSansLecteur:
            case Flux::terminal:
                return tube[1];
            case Flux::fichier:
                return ::open(fichier.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            case Flux::nul:
                return ::open("/dev/null", O_WRONLY);
            case Flux::plein:
                return ::open("/dev/full", O_WRONLY);
            case Flux::ferme:
                break;
        }
        return -1;
    }
    static bool placer(int fd, int numero) {
        if (fd < 0) return ::close(numero) == 0 || errno == EBADF;
        return fd == numero || ::dup2(fd, numero) == numero;
    }

    void demarrer(const Lancement& l) {
        std::vector<std::string> mots = l.arguments;
        std::vector<char*> argv;
        for (std::string& mot : mots) argv.push_back(mot.data());
        argv.push_back(nullptr);
        const bool nourrie = !l.motif.empty() || !l.tete.empty();
        int tubeEntree[2] = {-1, -1}, tubeSortie[2] = {-1, -1}, tubeErreurs[2] = {-1, -1};
        if (nourrie && l.tubeNomme.empty()) {
            EXPECT_EQ(::pipe(tubeEntree), 0);
        }
        ouvrirTube(l.sortie, tubeSortie, l.colonnes);
        ouvrirTube(l.erreurs, tubeErreurs, l.colonnes);
        // Nothing buffered before the fork is written twice.
        std::cout.flush();
        std::cerr.flush();
        std::fflush(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            const int entree = !l.fichierEntree.empty() ? ::open(l.fichierEntree.c_str(), O_RDONLY) : tubeEntree[0];
            const int sortie = ouvrirFlux(l.sortie, l.fichierSortie, tubeSortie);
            const int erreurs = ouvrirFlux(l.erreurs, l.fichierErreurs, tubeErreurs);
            if ((!l.fichierEntree.empty() && entree < 0) || (l.sortie != Flux::ferme && sortie < 0) ||
                (l.erreurs != Flux::ferme && erreurs < 0))
                ::_exit(125);
            if ((entree >= 0 && !placer(entree, 0)) || !placer(sortie, 1) || !placer(erreurs, 2)) ::_exit(125);
            for (int fd : {tubeEntree[0], tubeEntree[1], tubeSortie[0], tubeSortie[1], tubeErreurs[0], tubeErreurs[1],
                           entree, sortie, erreurs})
                if (fd > 2) ::close(fd);
            if (!l.dossier.empty() && ::chdir(l.dossier.c_str()) != 0) ::_exit(125);
            if (l.limiteOctets >= 0) {
                ::signal(SIGXFSZ, SIG_IGN);
                const rlimit limite = {static_cast<rlim_t>(l.limiteOctets), static_cast<rlim_t>(l.limiteOctets)};
                if (::setrlimit(RLIMIT_FSIZE, &limite) != 0) ::_exit(125);
            }
            if (l.corps) {
                const bool reussi = l.corps();
                std::cout.flush();
                std::cerr.flush();
                std::fflush(nullptr);
                ::_exit(reussi ? 0 : 1);
            }
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        for (int fd : {tubeEntree[0], tubeSortie[1], tubeErreurs[1]})
            if (fd >= 0) ::close(fd);
        sortie_ = tubeSortie[0];
        erreurs_ = tubeErreurs[0];
        if (pid_ < 0) {
            ADD_FAILURE() << "fork : " << std::strerror(errno);
            if (tubeEntree[1] >= 0) ::close(tubeEntree[1]);
            return;
        }
        if (!nourrie) return;
        // A named pipe opens once the child opens it to read.
        entree_ = l.tubeNomme.empty() ? tubeEntree[1] : ::open(l.tubeNomme.c_str(), O_WRONLY);
        EXPECT_GE(entree_, 0) << "entrée de " << (l.arguments.empty() ? "" : l.arguments[0]);
        if (entree_ >= 0) ::fcntl(entree_, F_SETFL, ::fcntl(entree_, F_GETFL) | O_NONBLOCK);
        aEcrire_ = l.tete;
        motif_ = l.motif;
        resteAEcrire_ = l.octets;
    }

    // One round: writes what standard input can take, reads what the outputs
    // give. False once every stream is closed.
    bool avancer() {
        std::vector<pollfd> ouverts;
        if (entree_ >= 0) ouverts.push_back({entree_, POLLOUT, 0});
        for (int fd : {sortie_, erreurs_})
            if (fd >= 0) ouverts.push_back({fd, POLLIN, 0});
        if (ouverts.empty()) return false;
        if (::poll(ouverts.data(), ouverts.size(), -1) < 0) {
            if (errno == EINTR) return true;
            ADD_FAILURE() << "poll : " << std::strerror(errno);
            return false;
        }
        for (const pollfd& p : ouverts) {
            if (p.revents == 0) continue;
            if (p.fd == entree_) nourrir();
            else if (p.fd == sortie_) lire(sortie_, execution_.sortie);
            else lire(erreurs_, execution_.erreurs);
        }
        return true;
    }

    void nourrir() {
        while (aEcrire_.size() < (1u << 16) && !motif_.empty()) aEcrire_ += motif_;
        std::size_t taille = aEcrire_.size();
        if (resteAEcrire_ >= 0 && static_cast<long long>(taille) > resteAEcrire_)
            taille = static_cast<std::size_t>(resteAEcrire_);
        // A write to a pipe whose reader is gone fails with EPIPE instead of a signal.
        struct sigaction ignorer {
        }, ancien{};
        ignorer.sa_handler = SIG_IGN;
        ::sigaction(SIGPIPE, &ignorer, &ancien);
        const ssize_t n = taille == 0 ? 0 : ::write(entree_, aEcrire_.data(), taille);
        ::sigaction(SIGPIPE, &ancien, nullptr);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
        if (n > 0) {
            aEcrire_.erase(0, static_cast<std::size_t>(n));
            if (resteAEcrire_ >= 0) resteAEcrire_ -= n;
        }
        if (n <= 0 || resteAEcrire_ == 0 || (aEcrire_.empty() && motif_.empty())) {
            ::close(entree_);
            entree_ = -1;
        }
    }

    static void lire(int& fd, std::string& texte) {
        char bloc[1 << 14];
        const ssize_t n = ::read(fd, bloc, sizeof bloc);
        if (n < 0 && errno == EINTR) return;
        if (n <= 0) {  // the end; for a terminal, EIO once the child's side is closed
            ::close(fd);
            fd = -1;
            return;
        }
        texte.append(bloc, static_cast<std::size_t>(n));
    }

    pid_t pid_ = -1;
    int entree_ = -1, sortie_ = -1, erreurs_ = -1;  // the test's ends
    std::string aEcrire_, motif_;
    long long resteAEcrire_ = -1;
    Execution execution_;
};

// Runs a child to its end.
inline Execution lancer(const Lancement& lancement) { return Processus(lancement).terminer(); }

}  // namespace test
