// Faults at the program's edges: instance paths that are not readable files,
// huge inputs, odd options and output files that cannot be written. Each one
// ends in a clear message and its exit status, without reading a huge input
// whole.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support.h"

namespace fs = std::filesystem;

namespace {

// Far below what reading a gigabyte whole would take, far above the
// sanitizers' own overhead and the readers' buffers.
constexpr long RSSMAXKO = 200 * 1024;
constexpr long long OCTETSMAXLUS = 64LL << 20;
constexpr long long UNGIGA = 1LL << 30;

using test::Execution;

class Interface : public test::DossierTemporaire {
protected:
    // Runs the solver with these arguments, its output and errors kept apart.
    // With a `motif`, standard input is a pipe fed with `tete`, then `motif`
    // repeated, up to `octets` bytes or until the solver stops reading.
    Execution lancer(const std::vector<std::string>& arguments, const std::string& tete = "",
                     const std::string& motif = "", long long octets = 0) {
        test::Lancement l;
        l.arguments = {VRP_BINARY};
        l.arguments.insert(l.arguments.end(), arguments.begin(), arguments.end());
        l.tete = tete;
        l.motif = motif;
        l.octets = octets;
        return test::lancer(l);
    }

    fs::path ecrire(const std::string& nom, const std::string& contenu) {
        const fs::path chemin = dossier_ / nom;
        std::ofstream(chemin, std::ios::binary) << contenu;
        return chemin;
    }

    // Eight customers with coordinates, so that a route map can be drawn.
    fs::path instanceAvecCoordonnees() {
        std::ostringstream texte;
        texte << "NAME : huit\nTYPE : CVRP\nDIMENSION : 9\nEDGE_WEIGHT_TYPE : EUC_2D\nCAPACITY : 10\n"
                 "NODE_COORD_SECTION\n";
        for (int k = 1; k <= 9; ++k) texte << k << " " << (k * 37) % 100 << " " << (k * 61) % 100 << "\n";
        texte << "DEMAND_SECTION\n1 0\n";
        for (int k = 2; k <= 9; ++k) texte << k << " " << 1 + k % 4 << "\n";
        texte << "DEPOT_SECTION\n1\n-1\nEOF\n";
        return ecrire("huit.vrp", texte.str());
    }

    static bool rapportComplet(const Execution& e) {
        return e.sortie.find("Voici le détail de la meilleure solution VRP") != std::string::npos &&
               e.sortie.find("\nLe programme a donc été exécuté en ") != std::string::npos;
    }
};

// ---- The instance path ----------------------------------------------------------

TEST_F(Interface, DossierCommeInstanceEchecDOuverture) {
    Execution e = lancer({dossier_.string()});
    EXPECT_EQ(e.statut, 255);
    const std::string message = "Echec de l'ouverture du fichier" + dossier_.string() + "\n";
    ASSERT_GE(e.sortie.size(), message.size());
    EXPECT_EQ(e.sortie.substr(e.sortie.size() - message.size()), message);
    EXPECT_EQ(e.sortie.find(" ouvert\n"), std::string::npos);
}

TEST_F(Interface, FichierIllisible) {
    if (::geteuid() == 0) GTEST_SKIP() << "lancé en root : un fichier en mode 000 reste lisible, cas non testable";
    const fs::path chemin = ecrire("illisible.txt", "1 10 0 0 1 1 0 1 5\n");
    fs::permissions(chemin, fs::perms::none);
    Execution e = lancer({chemin.string()});
    EXPECT_EQ(e.statut, 255);
    EXPECT_NE(e.sortie.find("Echec de l'ouverture du fichier" + chemin.string() + "\n"), std::string::npos);
}

// Files that open but hold no instance: refused with the path and the reason
// on standard error, after the file was announced.
TEST_F(Interface, FichiersSansInstanceRefuses) {
    struct Cas {
        const char* nom;
        std::string contenu;
        const char* raison;
    };
    const std::vector<Cas> cas = {
        {"vide.txt", "", "fichier tronqué : il manque le nombre de clients"},
        {"blancs.txt", " \n\t\r\n  \n", "fichier tronqué : il manque le nombre de clients"},
        {"octets_nuls.txt", std::string(64, '\0'), "» n'est pas un entier de 32 bits (le nombre de clients)"},
        {"entete_seul.vrp", "NAME : rien\n", "TYPE manquant"},
    };
    for (const Cas& c : cas) {
        const fs::path chemin = ecrire(c.nom, c.contenu);
        Execution e = lancer({"--seed", "1", chemin.string()});
        EXPECT_EQ(e.statut, 3) << c.nom;
        EXPECT_NE(e.sortie.find("Fichier " + chemin.string() + " ouvert\n"), std::string::npos) << c.nom;
        EXPECT_NE(e.erreurs.find("Instance refusée, fichier " + chemin.string() + " : "), std::string::npos) << c.nom;
        EXPECT_NE(e.erreurs.find(c.raison), std::string::npos) << c.nom << " : " << e.erreurs;
        EXPECT_EQ(e.sortie.find("Run production"), std::string::npos) << c.nom;
    }
}

// A gigabyte of input is refused after its first words, without reading it
// further nor holding it in memory. Standard input is a pipe, so the solver
// cannot know the size in advance; the writer stops when the solver stops
// reading.
TEST_F(Interface, FluxDUnGigaRefuseSansEtreLu) {
    struct Cas {
        const char* quoi;
        std::string debut, motif;
        const char* raison;
    };
    const std::vector<Cas> cas = {
        // One endless number.
        {"chiffres", "", "1", "valeur trop longue pour un entier"},
        // The largest header, then ones for ever: the matrix is read, every
        // pair names customer 1, so customer 2 has none.
        {"entete puis uns", "258 1000 0 ", "1 ", "aucun couple ne donne la quantité du client 2"},
        // A .vrp keyword whose value never ends.
        {"ligne sans fin", "NAME : ", "x", "valeur de NAME trop longue"},
    };
    for (const Cas& c : cas) {
        // The head goes first, then the repeated pattern.
        Execution e = lancer({"/dev/stdin"}, c.debut, c.motif, UNGIGA);
        EXPECT_EQ(e.statut, 3) << c.quoi << " : " << e.erreurs;
        EXPECT_NE(e.erreurs.find(c.raison), std::string::npos) << c.quoi << " : " << e.erreurs;
        EXPECT_GE(e.octetsLus, 0) << c.quoi;
        EXPECT_LT(e.octetsLus, OCTETSMAXLUS) << c.quoi;
        EXPECT_LT(e.rssMaxKo, RSSMAXKO) << c.quoi;
    }
}

// The same on a regular file of one gigabyte (sparse: digits, then a hole
// that reads as zero bytes).
TEST_F(Interface, FichierDUnGigaRefuseSansEtreLu) {
    const fs::path chemin = dossier_ / "giga.txt";
    {
        std::ofstream fichier(chemin, std::ios::binary);
        fichier << std::string(4096, '7');
    }
    ASSERT_EQ(::truncate(chemin.c_str(), UNGIGA), 0);
    ASSERT_EQ(fs::file_size(chemin), static_cast<std::uintmax_t>(UNGIGA));
    Execution e = lancer({chemin.string()});
    EXPECT_EQ(e.statut, 3) << e.erreurs;
    EXPECT_NE(e.erreurs.find("valeur trop longue pour un entier"), std::string::npos) << e.erreurs;
    EXPECT_GE(e.octetsLus, 0);
    EXPECT_LT(e.octetsLus, OCTETSMAXLUS);
    EXPECT_LT(e.rssMaxKo, RSSMAXKO);
}

// ---- Options --------------------------------------------------------------------

TEST_F(Interface, OptionsMalFormeesRefusees) {
    const fs::path instance = ecrire("une.txt", "1 10 0 0 1 1 0 1 5\n");
    const std::vector<std::vector<std::string>> mauvais = {
        {"-x"},
        {"--SEED", "3"},
        {"--seed="},
        {"--stats=1"},
        {"--seed", "+5"},
        {"--seed", " 5"},
        {"--seed", ""},
        {"--seed", "99999999999999999999999"},
        {"--seed", "0x10"},
        // An option after the instance is still checked before anything is read.
        {instance.string(), "--inconnue"},
        {instance.string(), "--seed"},
    };
    for (const auto& arguments : mauvais) {
        std::string ligne;
        for (const std::string& a : arguments) ligne += "[" + a + "] ";
        Execution e = lancer(arguments);
        EXPECT_EQ(e.statut, 2) << ligne;
        EXPECT_TRUE(e.sortie.empty()) << ligne;
        EXPECT_TRUE(test::refusCourt(e.erreurs)) << ligne << e.erreurs;
    }
}

// Both ends of the seed range are accepted; seed 0 is seed 1 for the C
// library's generator, so the two print the same text.
TEST_F(Interface, GrainesAuxBornes) {
    const fs::path instance = ecrire("trois.txt", "3 4 0\n0 2 3 4\n2 0 5 6\n3 5 0 7\n4 6 7 0\n1 2\n2 3\n3 1\n");
    Execution zero = lancer({"--seed", "0", instance.string()});
    Execution un = lancer({"--seed", "1", instance.string()});
    Execution max = lancer({"--seed", "4294967295", instance.string()});
    EXPECT_EQ(zero.statut, 0) << zero.erreurs;
    EXPECT_EQ(un.statut, 0) << un.erreurs;
    EXPECT_EQ(max.statut, 0) << max.erreurs;
    EXPECT_TRUE(rapportComplet(max));
    EXPECT_EQ(test::sansHeures(zero.sortie), test::sansHeures(un.sortie));
}

// ---- Files written on request ------------------------------------------------------

// An output that cannot be written: its own message and status 4, the console
// report still complete, and the other requested file still written.
TEST_F(Interface, FichierDeSortieImpossible) {
    const fs::path instance = instanceAvecCoordonnees();
    const fs::path sol = dossier_ / "bonne.sol", svg = dossier_ / "bonne.svg";
    fs::create_directories(dossier_ / "un_dossier");
    struct Cas {
        std::vector<std::string> arguments;
        const char* message;
        fs::path ecritQuandMeme;
    };
    const std::vector<Cas> cas = {
        // Opens, but the data cannot be stored: the failure is seen when the file is closed.
        {{"--sol", "/dev/full", "--svg", svg.string()}, "impossible d'écrire la solution dans '/dev/full'", svg},
        {{"--sol", (dossier_ / "un_dossier").string(), "--svg", svg.string()}, "impossible d'écrire la solution", svg},
        {{"--sol", sol.string(), "--svg", "/dev/full"}, "impossible d'écrire la carte dans '/dev/full'", sol},
        {{"--sol", sol.string(), "--svg", (dossier_ / "absent" / "c.svg").string()},
         "impossible d'écrire la carte",
         sol},
    };
    for (const Cas& c : cas) {
        std::error_code code;
        fs::remove(sol, code);
        fs::remove(svg, code);
        std::vector<std::string> arguments = {"--seed", "3"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        arguments.push_back(instance.string());
        Execution e = lancer(arguments);
        EXPECT_EQ(e.statut, 4) << c.message;
        EXPECT_NE(e.erreurs.find(c.message), std::string::npos) << e.erreurs;
        EXPECT_TRUE(rapportComplet(e)) << c.message;
        EXPECT_GT(fs::exists(c.ecritQuandMeme) ? fs::file_size(c.ecritQuandMeme) : 0u, 0u) << c.message;
    }
}

TEST_F(Interface, DossierDeSortieSansDroitDEcriture) {
    if (::geteuid() == 0) GTEST_SKIP() << "lancé en root : un dossier en mode 500 reste inscriptible, cas non testable";
    const fs::path instance = instanceAvecCoordonnees();
    const fs::path ferme = dossier_ / "ferme";
    fs::create_directories(ferme);
    fs::permissions(ferme, fs::perms::owner_read | fs::perms::owner_exec);
    Execution e = lancer({"--seed", "3", "--sol", (ferme / "x.sol").string(), instance.string()});
    EXPECT_EQ(e.statut, 4);
    EXPECT_NE(e.erreurs.find("impossible d'écrire la solution"), std::string::npos);
    EXPECT_TRUE(rapportComplet(e));
}

}  // namespace
