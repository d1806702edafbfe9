// Endless inputs given to the program through a named pipe or its standard
// input: blank lines, digits, letters, blanks after a keyword. The writer never
// stops by itself; each run must end by refusing the instance (status 3) with
// its reason, the writer then seeing the pipe closed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// A refusal takes a fraction of a second; a run still reading after this long
// is taken for one that never ends.
constexpr unsigned SECONDES_GARDE = 300;

char casEnCours[256];

void surAlarme(int) {
    const char debut[] = "\nentrée sans fin jamais refusée : ";
    ssize_t ignore = ::write(2, debut, sizeof debut - 1);
    ignore = ::write(2, casEnCours, std::strlen(casEnCours));
    ignore = ::write(2, "\n", 1);
    (void)ignore;
    std::_Exit(1);
}

struct Cas {
    const char* quoi;
    bool tubeNomme;  // a named pipe given as the path, else standard input as /dev/stdin
    std::string tete;
    std::string motif;  // repeated for ever after the head
    const char* raison;
};

struct Fin {
    int statut = -1;
    std::string erreurs;
};

// Runs the program on an endless input; the writer goes on until the pipe is closed.
Fin lancer(const fs::path& dossier, const Cas& c) {
    const fs::path erreurs = dossier / "erreurs.txt", tube = dossier / "tube";
    std::error_code code;
    fs::remove(tube, code);
    int bouts[2] = {-1, -1};
    if (c.tubeNomme) EXPECT_EQ(::mkfifo(tube.c_str(), 0600), 0);
    else EXPECT_EQ(::pipe(bouts), 0);

    std::vector<std::string> mots = {VRP_BINARY, "--seed", "1", c.tubeNomme ? tube.string() : "/dev/stdin"};
    std::vector<char*> argv;
    for (std::string& mot : mots) argv.push_back(mot.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, erreurs.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!c.tubeNomme) {
        posix_spawn_file_actions_adddup2(&actions, bouts[0], 0);
        posix_spawn_file_actions_addclose(&actions, bouts[0]);
        posix_spawn_file_actions_addclose(&actions, bouts[1]);
    }
    pid_t pid = -1;
    const int lance = posix_spawn(&pid, VRP_BINARY, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    Fin fin;
    if (lance != 0) {
        ADD_FAILURE() << "lancement impossible de " << VRP_BINARY;
        return fin;
    }
    int ecrivain = bouts[1];
    if (c.tubeNomme) ecrivain = ::open(tube.c_str(), O_WRONLY);  // waits for the program to open it
    else ::close(bouts[0]);

    // Returns false once the program has stopped reading (EPIPE).
    auto ecrireTout = [ecrivain](const std::string& texte) {
        for (std::size_t fait = 0; fait < texte.size();) {
            const ssize_t n = ::write(ecrivain, texte.data() + fait, texte.size() - fait);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            fait += static_cast<std::size_t>(n);
        }
        return true;
    };
    std::string bloc;
    while (bloc.size() < (1u << 16)) bloc += c.motif;
    if (ecrireTout(c.tete))
        while (ecrireTout(bloc)) {
        }
    ::close(ecrivain);
    int brut = 0;
    ::waitpid(pid, &brut, 0);
    fin.statut = WIFEXITED(brut) ? WEXITSTATUS(brut) : -1;
    fin.erreurs = test::lireTout(erreurs);
    return fin;
}

class EntreesSansFin : public test::DossierTemporaire {};

TEST_F(EntreesSansFin, RefuseesAvecLeurRaison) {
    const std::string blancs = "plus de 64 Mio de blancs à la suite sans aucune valeur : entrée sans fin";
    const std::string blancsClients = blancs + " (le nombre de clients)";
    const std::string blancsMotCle = blancs + " (un mot-clé)";
    const std::string blancsMatrice = blancs + " (la distance de 0 à 3)";
    const std::string blancsNom = blancs + " (la valeur de NAME)";
    const std::vector<Cas> cas = {
        {"lignes vides (yes '')", true, "", "\n", blancsClients.c_str()},
        {"marque d'ordre puis lignes vides", false, "\xef\xbb\xbf", "\n", blancsClients.c_str()},
        {"TYPE puis lignes vides", true, "TYPE : CVRP\n", "\n", blancsMotCle.c_str()},
        {"blancs de toutes sortes", false, "NAME : t\n", " \t\r\n\v\f", blancsMotCle.c_str()},
        {"natif coupé dans la matrice", false, "3 10 0\n0 5 6", "\n", blancsMatrice.c_str()},
        {"blancs après un mot-clé", false, "TYPE : CVRP\nNAME", " ", blancsNom.c_str()},
        {"chiffres", false, "3 10 0\n", "7", "valeur trop longue pour un entier (la distance de 0 à 0)"},
        {"zéros en tête sans fin", true, "", "0", "valeur trop longue pour un entier (le nombre de clients)"},
        {"lettres", false, "3 10 0 ", "A", "» n'est pas un entier de 32 bits (la distance de 0 à 0)"},
        {"commentaires", false, "NAME : t\n", "COMMENT : encore\n", "COMMENT répété"},
    };
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGALRM, surAlarme);
    for (const Cas& c : cas) {
        std::snprintf(casEnCours, sizeof casEnCours, "%s", c.quoi);
        ::alarm(SECONDES_GARDE);
        const Fin fin = lancer(dossier_, c);
        ::alarm(0);
        EXPECT_EQ(fin.statut, 3) << c.quoi << " : " << fin.erreurs;
        EXPECT_NE(fin.erreurs.find("Instance refusée, fichier "), std::string::npos) << c.quoi << " : " << fin.erreurs;
        EXPECT_NE(fin.erreurs.find(c.raison), std::string::npos) << c.quoi << " : " << fin.erreurs;
    }
    std::signal(SIGALRM, SIG_DFL);
    std::signal(SIGPIPE, SIG_DFL);
}

}  // namespace
