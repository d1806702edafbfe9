// The file helpers of the run's outputs, in-process: a whole file replaced
// only once completely written, and the append-only file of one-line records.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "driver/sorties.h"
#include "driver/surveillance.h"
#include "formats/fichiers.h"
#include "support.h"

namespace fs = std::filesystem;

namespace {

mode_t droits(const fs::path& chemin) {
    struct stat etat {};
    EXPECT_EQ(::stat(chemin.c_str(), &etat), 0) << chemin;
    return etat.st_mode & 07777;
}

// Runs `action` in a child limited to files of `octets` bytes (a write past
// the limit fails with EFBIG); true when it returned true.
bool sousLimite(long long octets, const std::function<bool()>& action) {
    test::Lancement l;
    l.corps = action;
    l.limiteOctets = octets;
    const int statut = test::lancer(l).statut;
    EXPECT_NE(statut, 125) << "limite de taille non posée";
    return statut == 0;
}

class Fichiers : public test::DossierTemporaire {
protected:
    std::string chemin(const std::string& nom) const { return (dossier_ / nom).string(); }
    void ecrire(const std::string& nom, const std::string& contenu) const {
        std::ofstream(dossier_ / nom, std::ios::binary) << contenu;
    }
    std::vector<std::string> noms() const {
        std::vector<std::string> liste;
        for (const auto& entree : fs::recursive_directory_iterator(dossier_))
            liste.push_back(entree.path().lexically_relative(dossier_).string());
        std::sort(liste.begin(), liste.end());
        return liste;
    }
};

TEST_F(Fichiers, RemplacementComplet) {
    ecrire("ancien", "ancien contenu, plus long que le nouveau\n");
    fs::permissions(dossier_ / "ancien", fs::perms(0604));
    ecrire("cible", "x");
    fs::permissions(dossier_ / "cible", fs::perms(0640));
    fs::create_directories(dossier_ / "d");
    fs::create_symlink("../lien2", dossier_ / "d" / "lien1");  // relative to the link's own folder
    fs::create_symlink("cible", dossier_ / "lien2");
    const mode_t masque = ::umask(027);
    struct Cas {
        const char* nom;      // written through this name
        const char* fichier;  // the file that must hold the content
        mode_t droits;
    };
    const std::vector<Cas> cas = {
        {"neuf", "neuf", 0640},  // 0666 under umask 027
        {"ancien", "ancien", 0604},
        {"d/lien1", "cible", 0640},
    };
    for (const Cas& c : cas) {
        std::string raison;
        const std::string contenu = std::string("nouveau ") + c.nom + "\n";
        ASSERT_TRUE(ecrireFichierEntier(chemin(c.nom), contenu, raison)) << c.nom << " : " << raison;
        EXPECT_EQ(test::lireTout(dossier_ / c.fichier), contenu) << c.nom;
        EXPECT_EQ(droits(dossier_ / c.fichier), c.droits) << c.nom;
    }
    ::umask(masque);
    EXPECT_TRUE(fs::is_symlink(dossier_ / "d" / "lien1"));
    EXPECT_TRUE(fs::is_symlink(dossier_ / "lien2"));
    EXPECT_EQ(noms(), (std::vector<std::string>{"ancien", "cible", "d", "d/lien1", "lien2", "neuf"}));
    std::string raison;
    EXPECT_TRUE(ecrireFichierEntier("/dev/null", "rien\n", raison)) << raison;
}

// Every failure leaves the old file byte for byte and no temporary behind.
TEST_F(Fichiers, EchecSansDegat) {
    const std::string ancien(3919, 'a');
    ecrire("garde", ancien);
    fs::create_directories(dossier_ / "dossier");
    struct Cas {
        const char* quoi;
        std::string chemin;
        long long limite;  // -1: none
        const char* raison;
    };
    const std::vector<Cas> cas = {
        {"limite de taille", chemin("garde"), 2048, "taille maximale de fichier dépassée"},
        {"limite de taille, fichier absent", chemin("absent"), 2048, "taille maximale de fichier dépassée"},
        {"périphérique plein", "/dev/full", -1, "plus de place sur le support"},
        {"dossier", chemin("dossier"), -1, "c'est un dossier"},
        {"dossier absent", chemin("rien/x"), -1, "dossier absent"},
    };
    const std::string nouveau(3000, 'b');
    for (const Cas& c : cas) {
        std::string raison;
        const auto ecrit = [&] { return ecrireFichierEntier(c.chemin, nouveau, raison); };
        EXPECT_FALSE(c.limite >= 0 ? sousLimite(c.limite, ecrit) : ecrit()) << c.quoi;
        if (c.limite < 0) {
            EXPECT_NE(raison.find(c.raison), std::string::npos) << c.quoi << " : " << raison;
        }
        EXPECT_EQ(test::lireTout(dossier_ / "garde"), ancien) << c.quoi;
        EXPECT_EQ(noms(), (std::vector<std::string>{"dossier", "garde"})) << c.quoi;
    }
    // The reason as the program gives it, seen in-process.
    std::string raison;
    ASSERT_TRUE(sousLimite(2048, [&] {
        return !ecrireFichierEntier(chemin("garde"), nouveau, raison) &&
               raison.find("taille maximale de fichier dépassée") != std::string::npos &&
               raison.find("l'ancien fichier est resté tel quel") != std::string::npos;
    }));
}

// Replacing by a rename needs only the folder's permission: a file its owner
// made read-only must still be refused.
TEST_F(Fichiers, FichierEnLectureSeuleRefuse) {
    if (::geteuid() == 0) GTEST_SKIP() << "lancé en root : un fichier en mode 444 reste inscriptible, cas non testable";
    ecrire("protege", "à garder\n");
    fs::permissions(dossier_ / "protege", fs::perms(0444));
    std::string raison;
    EXPECT_FALSE(ecrireFichierEntier(chemin("protege"), "nouveau\n", raison));
    EXPECT_NE(raison.find("permission refusée"), std::string::npos) << raison;
    EXPECT_EQ(test::lireTout(dossier_ / "protege"), "à garder\n");
    EXPECT_EQ(noms(), std::vector<std::string>{"protege"});
}

// The complete lines of a records file, its unterminated last one left out.
bool lireLignes(const std::string& chemin, std::vector<std::string>& lignes, std::string& raison) {
    lignes.clear();
    std::size_t reste = TAILLEMAXENREGISTREMENTS;
    return lireEnregistrements(
        chemin,
        [&lignes](const LigneEnregistrement& ligne) {
            if (!ligne.inachevee) lignes.emplace_back(ligne.texte);
            return true;
        },
        reste, raison);
}

TEST_F(Fichiers, EnregistrementsEntiersSeulement) {
    const std::string journal = chemin("journal");
    std::string raison;
    std::vector<std::string> lues;
    EXPECT_FALSE(lireLignes(journal, lues, raison));
    for (const char* ligne : {"un", "", "trois \t avec blancs"})
        ASSERT_TRUE(ajouterEnregistrement(journal, ligne, raison)) << raison;
    ASSERT_TRUE(lireLignes(journal, lues, raison)) << raison;
    EXPECT_EQ(lues, (std::vector<std::string>{"un", "", "trois \t avec blancs"}));
    EXPECT_EQ(test::lireTout(journal), "un\n\ntrois \t avec blancs\n");

    EXPECT_FALSE(ajouterEnregistrement(journal, "deux\nlignes", raison));
    EXPECT_EQ(test::lireTout(journal), "un\n\ntrois \t avec blancs\n");

    // A record cut by a crash: never read, and dropped before the next one.
    std::ofstream(journal, std::ios::binary | std::ios::app) << "quatre, inachev";
    ASSERT_TRUE(lireLignes(journal, lues, raison));
    EXPECT_EQ(lues.size(), 3u);
    ASSERT_TRUE(ajouterEnregistrement(journal, "cinq", raison)) << raison;
    ASSERT_TRUE(lireLignes(journal, lues, raison));
    EXPECT_EQ(lues, (std::vector<std::string>{"un", "", "trois \t avec blancs", "cinq"}));

    // A file of one cut record only.
    ecrire("seul", "sans fin de ligne");
    ASSERT_TRUE(lireLignes(chemin("seul"), lues, raison));
    EXPECT_TRUE(lues.empty());
}

// A second signal ends the process at once, with its own status, and
// removes first the temporaries of the replacements under way (here two, in
// a child that has the program's handlers): none is left behind.
TEST_F(Fichiers, UnSecondSignalRetireLesTemporairesEnCours) {
    const std::vector<std::pair<int, int>> signaux = {{SIGINT, SIGINT}, {SIGTERM, SIGHUP}, {SIGHUP, SIGTERM}};
    for (const auto& [premier, second] : signaux) {
        SCOPED_TRACE(std::to_string(premier) + " puis " + std::to_string(second));
        test::Lancement l;
        l.corps = [&, premier = premier, second = second] {
            installerGestionSignaux();
            TemporaireEnCours a, b;
            if (a.creer(chemin(".a")) < 0 || b.creer(chemin(".b")) < 0) return false;
            ::raise(premier);  // asks the runs to stop: the process goes on
            std::cout << "x" << std::flush;
            ::raise(second);
            return true;
        };
        const test::Execution e = test::lancer(l);
        EXPECT_EQ(e.sortie, "x") << "le premier signal a fini le processus";
        EXPECT_EQ(e.statut, STATUTSECONDSIGNAL);
        EXPECT_EQ(noms(), std::vector<std::string>{});
    }
}

// An append that fails half-way is cut back: the file is as before it.
TEST_F(Fichiers, EnregistrementEchoueRetire) {
    const std::string journal = chemin("journal");
    std::string raison;
    ASSERT_TRUE(ajouterEnregistrement(journal, "premier", raison)) << raison;
    const std::string avant = test::lireTout(journal);
    EXPECT_FALSE(sousLimite(12, [&] { return ajouterEnregistrement(journal, "un enregistrement trop long", raison); }));
    EXPECT_EQ(test::lireTout(journal), avant);
    ASSERT_TRUE(ajouterEnregistrement(journal, "second", raison)) << raison;
    EXPECT_EQ(test::lireTout(journal), "premier\nsecond\n");
}

}  // namespace
