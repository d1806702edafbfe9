// Endless inputs given to the program through a named pipe or its standard
// input: blank lines, digits, letters, blanks after a keyword. The writer never
// stops by itself; each run must end by refusing the instance (status 3) with
// its reason, the writer then seeing the pipe closed.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support.h"

namespace fs = std::filesystem;

namespace {

// A refusal takes a fraction of a second; a run still reading after this long
// is taken for one that never ends.
constexpr unsigned SECONDESGARDE = 300;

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

// Runs the program on an endless input; the writer goes on until the program
// stops reading.
test::Execution lancer(const fs::path& dossier, const Cas& c) {
    const fs::path tube = dossier / "tube";
    std::error_code code;
    fs::remove(tube, code);
    if (c.tubeNomme) {
        EXPECT_EQ(::mkfifo(tube.c_str(), 0600), 0);
    }
    test::Lancement l;
    l.arguments = {VRP_BINARY, "--seed", "1", c.tubeNomme ? tube.string() : "/dev/stdin"};
    l.tete = c.tete;
    l.motif = c.motif;
    if (c.tubeNomme) l.tubeNomme = tube;
    l.sortie = test::Flux::nul;
    return test::lancer(l);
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
        ::alarm(SECONDESGARDE);
        const test::Execution fin = lancer(dossier_, c);
        ::alarm(0);
        EXPECT_EQ(fin.statut, 3) << c.quoi << " : " << fin.erreurs;
        EXPECT_NE(fin.erreurs.find("Instance refusée, fichier "), std::string::npos) << c.quoi << " : " << fin.erreurs;
        EXPECT_NE(fin.erreurs.find(c.raison), std::string::npos) << c.quoi << " : " << fin.erreurs;
    }
    std::signal(SIGALRM, SIG_DFL);
    std::signal(SIGPIPE, SIG_DFL);
}

}  // namespace
