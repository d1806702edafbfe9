// What the program writes, as a user runs it: outputs that would overwrite the
// instance, each other or the report are refused before any work; a failed
// write leaves the old file as it was; a lost report is not a success; a
// route map is well-formed XML whatever the instance's name; a map that cannot
// be drawn is refused before any stage; options are checked before anything.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support.h"

namespace fs = std::filesystem;

namespace {

using test::Execution;
using test::Lancement;
using Sortie = test::Flux;

// The solver with these arguments, its standard output as said.
Lancement lancement(std::vector<std::string> arguments, Sortie sortie = Sortie::tube) {
    Lancement l;
    l.arguments = {VRP_BINARY};
    l.arguments.insert(l.arguments.end(), arguments.begin(), arguments.end());
    l.sortie = sortie;
    return l;
}

// Another program than the solver, its output read through a pipe.
Lancement commande(const std::string& binaire, std::vector<std::string> arguments) {
    Lancement l;
    l.arguments = {binaire};
    l.arguments.insert(l.arguments.end(), arguments.begin(), arguments.end());
    return l;
}

std::string decrire(const std::vector<std::string>& mots) {
    std::string texte;
    for (const std::string& mot : mots) texte += "[" + mot + "] ";
    return texte;
}

// Runs a program in `dossier` (relative paths, its standard streams' included,
// are taken from there); standard error is read through a pipe, so that a
// file size limit leaves it whole.
Execution lancer(const fs::path& dossier, Lancement l) {
    l.dossier = dossier;
    if (!l.fichierSortie.empty()) l.fichierSortie = dossier / l.fichierSortie;
    if (!l.fichierEntree.empty()) l.fichierEntree = dossier / l.fichierEntree;
    return test::lancer(l);
}

// Every entry of a folder: its kind, and its bytes or link target.
std::map<std::string, std::string> etatDuDossier(const fs::path& dossier) {
    std::map<std::string, std::string> etat;
    for (const fs::directory_entry& entree : fs::recursive_directory_iterator(dossier)) {
        const std::string nom = entree.path().lexically_relative(dossier).string();
        if (entree.is_symlink()) etat[nom] = "lien -> " + fs::read_symlink(entree.path()).string();
        else if (entree.is_directory()) etat[nom] = "dossier";
        else etat[nom] = "fichier " + test::lireTout(entree.path());
    }
    return etat;
}

mode_t droits(const fs::path& chemin) {
    struct stat etat {};
    EXPECT_EQ(::stat(chemin.c_str(), &etat), 0) << chemin;
    return etat.st_mode & 07777;
}

bool rapportComplet(const Execution& e) {
    return e.sortie.find("Voici le détail de la meilleure solution VRP") != std::string::npos &&
           e.sortie.find("\nLe programme a donc été exécuté en ") != std::string::npos;
}

bool solutionEntiere(const std::string& texte) {
    return texte.rfind("Route #1: ", 0) == 0 && texte.find("\nCost ") != std::string::npos && texte.back() == '\n';
}

class Sorties : public test::DossierTemporaire {
protected:
    void SetUp() override {
        test::DossierTemporaire::SetUp();
        fs::copy_file(fs::path(VRP_SOURCE_DIR) / "tests/fixtures/quatre_euc2d.vrp", dossier_ / "q.vrp");
        fs::copy_file(fs::path(VRP_SOURCE_DIR) / "tests/fixtures/quatre.txt", dossier_ / "v.txt");
    }

    void ecrire(const std::string& nom, const std::string& contenu) {
        std::ofstream(dossier_ / nom, std::ios::binary) << contenu;
    }
    Execution lancer(const Lancement& l) { return ::lancer(dossier_, l); }
};

// ---- Outputs and identity ----------------------------------------------------

TEST_F(Sorties, SortiesQuiEcraseraientUnAutreFichierRefusees) {
    ecrire("F", "ancienne solution\n");
    fs::create_hard_link(dossier_ / "F", dossier_ / "durF");
    fs::create_symlink("F", dossier_ / "lienF");
    fs::create_symlink("q.vrp", dossier_ / "lien.vrp");
    fs::create_symlink("H", dossier_ / "lienH");  // to a file not yet there
    fs::create_directories(dossier_ / "sous");
    ecrire("rep.txt", "");
    struct Cas {
        const char* quoi;
        std::vector<std::string> arguments;
        Sortie sortie;
        std::vector<std::string> nomme;  // the message names both files
        std::string entree = "";         // standard input, for the instance "-"
    };
    const std::vector<Cas> cas = {
        {"solution sur l'instance",
         {"--seed", "1", "--sol", "v.txt", "v.txt"},
         Sortie::tube,
         {"--sol 'v.txt'", "instance 'v.txt'"}},
        {"carte sur l'instance", {"--svg", "q.vrp", "q.vrp"}, Sortie::tube, {"--svg 'q.vrp'", "instance 'q.vrp'"}},
        {"carte sur l'instance lue par un lien",
         {"--svg", "q.vrp", "lien.vrp"},
         Sortie::tube,
         {"--svg 'q.vrp'", "instance 'lien.vrp'"}},
        {"deux sorties, un fichier existant",
         {"--sol", "F", "--svg", "F", "q.vrp"},
         Sortie::tube,
         {"--svg 'F'", "--sol 'F'"}},
        {"deux sorties, un fichier absent",
         {"--sol", "G", "--svg", "G", "q.vrp"},
         Sortie::tube,
         {"--svg 'G'", "--sol 'G'"}},
        {"deux écritures d'un absent",
         {"--sol", "sous/../G", "--svg", "./G", "q.vrp"},
         Sortie::tube,
         {"--svg './G'", "--sol 'sous/../G'"}},
        {"un lien et sa cible",
         {"--sol", "lienF", "--svg", "F", "q.vrp"},
         Sortie::tube,
         {"--svg 'F'", "--sol 'lienF'"}},
        {"un lien vers un absent et l'absent",
         {"--sol", "lienH", "--svg", "H", "q.vrp"},
         Sortie::tube,
         {"--svg 'H'", "--sol 'lienH'"}},
        {"compte rendu et solution",
         {"--json", "F", "--sol", "./F", "q.vrp"},
         Sortie::tube,
         {"--json 'F'", "--sol './F'"}},
        {"deux liens durs", {"--sol", "F", "--svg", "durF", "q.vrp"}, Sortie::tube, {"--svg 'durF'", "--sol 'F'"}},
        {"page sur l'instance", {"--html", "q.vrp", "q.vrp"}, Sortie::tube, {"--html 'q.vrp'", "instance 'q.vrp'"}},
        {"page et carte", {"--svg", "F", "--html", "./F", "q.vrp"}, Sortie::tube, {"--svg 'F'", "--html './F'"}},
        {"page d'un lot sur une instance",
         {"--seeds", "1-2", "--html", "q.vrp", "q.vrp"},
         Sortie::tube,
         {"--html 'q.vrp'", "instance 'q.vrp'"}},
        {"page d'une fusion sur un fichier fusionné",
         {"--merge", "F", "--html", "./F"},
         Sortie::tube,
         {"--html './F'"}},
        {"/dev/stdout vers un fichier",
         {"--sol", "/dev/stdout", "q.vrp"},
         Sortie::fichier,
         {"--sol '/dev/stdout'", "sortie standard"}},
        {"solution sur l'instance lue sur l'entrée standard",
         {"--sol", "v.txt", "-"},
         Sortie::tube,
         {"--sol 'v.txt'", "instance '-'"},
         "v.txt"},
        {"le fichier de la sortie standard",
         {"--svg", "rep.txt", "q.vrp"},
         Sortie::fichier,
         {"--svg 'rep.txt'", "sortie standard"}},
        // A file of the batch's own name in one of its folders, which a run would replace.
        {"comptes rendus sous un nom de rapport",
         {"--seeds", "1-2", "--reports", "d", "--json-lines", "d/q.seed2.txt", "q.vrp"},
         Sortie::tube,
         {"--json-lines 'd/q.seed2.txt'", "dossier 'd' de --reports", "NOM.seedS.txt"}},
        {"page du lot sous un nom de solution",
         {"--seeds", "1-2", "--sol", "d2", "--html", "./d2/q.seed1.sol", "q.vrp"},
         Sortie::tube,
         {"--html './d2/q.seed1.sol'", "dossier 'd2' de --sol", "NOM.seedS.sol"}},
        {"comptes rendus sous un nom de page",
         {"--seeds", "1-2", "--html", "lot.html", "--json-lines", "sous/../lot_instances/q.html", "q.vrp"},
         Sortie::tube,
         {"--json-lines 'sous/../lot_instances/q.html'", "de --html", "NOM.html"}},
    };
    for (const Cas& c : cas) {
        const auto avant = etatDuDossier(dossier_);
        Lancement l = lancement(c.arguments, c.sortie);
        l.fichierSortie = "rep.txt";
        l.fichierEntree = c.entree;
        Execution e = lancer(l);
        EXPECT_EQ(e.statut, 2) << c.quoi << " : " << e.erreurs;
        for (const std::string& nom : c.nomme)
            EXPECT_NE(e.erreurs.find(nom), std::string::npos) << c.quoi << " : " << e.erreurs;
        EXPECT_TRUE(test::refusCourt(e.erreurs)) << c.quoi << e.erreurs;
        EXPECT_TRUE(e.sortie.empty()) << c.quoi;
        EXPECT_EQ(etatDuDossier(dossier_), avant) << c.quoi;  // rep.txt included: nothing reached it
    }
}

// Devices are no files to protect: every output may go to the same /dev/null,
// and /dev/stdout is fine when standard output is no regular file.
TEST_F(Sorties, PeripheriquesAcceptes) {
    const std::vector<std::pair<std::vector<std::string>, Sortie>> cas = {
        {{"--seed", "1", "--sol", "/dev/null", "--svg", "/dev/null", "q.vrp"}, Sortie::tube},
        {{"--seed", "1", "--sol", "/dev/stdout", "--svg", "/dev/null", "q.vrp"}, Sortie::nul},
    };
    for (const auto& [arguments, sortie] : cas) {
        Execution e = lancer(lancement(arguments, sortie));
        EXPECT_EQ(e.statut, 0) << decrire(arguments) << e.erreurs;
        EXPECT_EQ(e.erreurs.find("vrp : "), std::string::npos) << decrire(arguments) << e.erreurs;
    }
}

// A pipe is written directly, even named through a link (/dev/stdout, a
// shell's >(...), a FIFO); a batch's summary page that goes to one comes alone,
// there being no folder beside it for the instance pages.
TEST_F(Sorties, TubesEcritsDirectement) {
    ASSERT_EQ(::mkfifo((dossier_ / "tube").c_str(), 0600), 0);
    struct Cas {
        const char* quoi;
        std::vector<std::string> arguments;
        const char* attendu;  // at the start of what the pipe receives
    };
    const std::vector<Cas> cas = {
        {"solution sur /dev/stdout, un tube", {"--seed", "1", "--sol", "/dev/stdout", "q.vrp"}, ""},
        {"solution dans un tube nommé", {"--seed", "1", "--sol", "tube", "q.vrp"}, "Route #1: "},
        {"page du lot dans un tube nommé", {"--seeds", "1-2", "--html", "tube", "q.vrp"}, "<!DOCTYPE html>"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        std::string recu;
        std::thread lecteur;
        if (std::string(c.attendu).size() > 0) lecteur = std::thread([&] { recu = test::lireTout(dossier_ / "tube"); });
        Execution e = lancer(lancement(c.arguments));
        if (lecteur.joinable()) lecteur.join();
        EXPECT_EQ(e.statut, 0) << e.erreurs;
        if (recu.empty()) recu = e.sortie.substr(e.sortie.find("Route #1: "));
        EXPECT_EQ(recu.rfind(*c.attendu ? c.attendu : "Route #1: ", 0), 0u) << recu.substr(0, 200);
        EXPECT_FALSE(fs::exists(dossier_ / "tube_instances"));
        EXPECT_EQ(e.erreurs.find("temporaire"), std::string::npos) << e.erreurs;
        if (c.arguments[0] == "--seeds") {
            EXPECT_NE(e.erreurs.find("n'est pas un fichier ordinaire : la page du lot seule"), std::string::npos)
                << e.erreurs;
        }
    }
}

// ---- Failed writes ---------------------------------------------------------------

// A file size limit makes the new content fail half-way: the old file stays
// byte for byte, a new one is not left half-written, no temporary remains, and
// the run ends complete with status 4.
TEST_F(Sorties, EcritureEchoueeLaisseLAncienFichier) {
    std::string ancienneSolution;
    for (int k = 1; ancienneSolution.size() < 3900; ++k)
        ancienneSolution += "Route #" + std::to_string(k) + ": 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19\n";
    ancienneSolution += "Cost 123456\n";
    struct Cas {
        const char* quoi;
        std::vector<std::string> arguments;
        long long limite;  // the new solution has 34 bytes, the map 1190 and the page some 10 000
        const char* message;
        std::vector<std::string> ecrits;  // written whole all the same
    };
    const std::vector<Cas> cas = {
        {"solution existante", {"--sol", "keep.sol"}, 16, "impossible d'écrire la solution dans 'keep.sol'", {}},
        {"solution par un lien", {"--sol", "lien.sol"}, 16, "impossible d'écrire la solution dans 'lien.sol'", {}},
        {"solution absente", {"--sol", "neuve.sol"}, 16, "impossible d'écrire la solution dans 'neuve.sol'", {}},
        {"carte existante, solution écrite",
         {"--svg", "keep.svg", "--sol", "autre.sol"},
         512,
         "impossible d'écrire la carte dans 'keep.svg'",
         {"autre.sol"}},
        {"page existante, solution écrite",
         {"--html", "keep.html", "--sol", "autre.sol"},
         512,
         "impossible d'écrire la page dans 'keep.html'",
         {"autre.sol"}},
    };
    for (const Cas& c : cas) {
        std::error_code code;
        fs::remove(dossier_ / "autre.sol", code);
        ecrire("keep.sol", ancienneSolution);
        ecrire("keep.svg", "<svg/>\n");
        ecrire("keep.html", "<html/>\n");
        fs::permissions(dossier_ / "keep.sol", fs::perms(0640));
        fs::remove(dossier_ / "lien.sol", code);
        fs::create_symlink("keep.sol", dossier_ / "lien.sol");
        const auto avant = etatDuDossier(dossier_);

        Lancement l = lancement({"--seed", "3"});
        l.arguments.insert(l.arguments.end(), c.arguments.begin(), c.arguments.end());
        l.arguments.push_back("q.vrp");
        l.limiteOctets = c.limite;
        Execution e = lancer(l);
        EXPECT_EQ(e.statut, 4) << c.quoi << " : " << e.erreurs;
        EXPECT_NE(e.erreurs.find(c.message), std::string::npos) << c.quoi << " : " << e.erreurs;
        EXPECT_TRUE(rapportComplet(e)) << c.quoi;
        auto apres = etatDuDossier(dossier_);
        for (const std::string& nom : c.ecrits) {
            EXPECT_TRUE(solutionEntiere(test::lireTout(dossier_ / nom))) << c.quoi << " : " << nom;
            apres.erase(nom);
        }
        EXPECT_EQ(apres, avant) << c.quoi;  // old files byte-identical, nothing new, no temporary left
        EXPECT_EQ(droits(dossier_ / "keep.sol"), 0640u) << c.quoi;
    }
}

// A replacement that succeeds keeps what the old file had besides its bytes:
// its permission bits, and the link through which it was named.
TEST_F(Sorties, RemplacementGardeDroitsEtLiens) {
    ecrire("keep.sol", "ancienne\n");
    ecrire("keep.svg", "ancienne\n");
    fs::permissions(dossier_ / "keep.sol", fs::perms(0640));
    fs::permissions(dossier_ / "keep.svg", fs::perms(0604));
    fs::create_directories(dossier_ / "ailleurs");
    fs::create_symlink("../keep.sol", dossier_ / "ailleurs" / "lien.sol");
    const mode_t masque = ::umask(022);
    Execution e = lancer(lancement({"--seed", "1", "--sol", "ailleurs/lien.sol", "--svg", "keep.svg", "q.vrp"}));
    Execution neuve = lancer(lancement({"--seed", "1", "--sol", "neuve.sol", "q.vrp"}));
    ::umask(masque);
    ASSERT_EQ(e.statut, 0) << e.erreurs;
    ASSERT_EQ(neuve.statut, 0) << neuve.erreurs;
    EXPECT_TRUE(fs::is_symlink(dossier_ / "ailleurs" / "lien.sol"));
    EXPECT_EQ(fs::read_symlink(dossier_ / "ailleurs" / "lien.sol"), "../keep.sol");
    EXPECT_TRUE(solutionEntiere(test::lireTout(dossier_ / "keep.sol")));
    EXPECT_EQ(test::lireTout(dossier_ / "keep.sol"), test::lireTout(dossier_ / "neuve.sol"));
    EXPECT_EQ(test::lireTout(dossier_ / "keep.svg").rfind("<?xml", 0), 0u);
    EXPECT_EQ(droits(dossier_ / "keep.sol"), 0640u);
    EXPECT_EQ(droits(dossier_ / "keep.svg"), 0604u);
    EXPECT_EQ(droits(dossier_ / "neuve.sol"), 0644u);  // as any file created under umask 022
    std::vector<std::string> noms;
    for (const auto& [nom, contenu] : etatDuDossier(dossier_)) noms.push_back(nom);
    EXPECT_EQ(noms, (std::vector<std::string>{"ailleurs", "ailleurs/lien.sol", "keep.sol", "keep.svg", "neuve.sol",
                                              "q.vrp", "v.txt"}));
}

// ---- A lost report -----------------------------------------------------------------

// Standard output that cannot take the report: status 5 and a message, the
// requested files written all the same; a report read to its end stays a success.
TEST_F(Sorties, RapportPerduStatutCinq) {
    struct Cas {
        const char* quoi;
        std::vector<std::string> arguments;
        Sortie sortie;
        int statut;
    };
    const std::vector<Cas> cas = {
        {"sortie lue jusqu'au bout", {"--seed", "1", "--sol", "p.sol", "q.vrp"}, Sortie::tube, 0},
        {"sortie pleine", {"--seed", "1", "--sol", "p.sol", "q.vrp"}, Sortie::plein, 5},
        {"sortie fermée", {"--seed", "1", "--sol", "p.sol", "q.vrp"}, Sortie::ferme, 5},
        {"tube dont le lecteur est parti", {"--seed", "1", "--sol", "p.sol", "q.vrp"}, Sortie::tubeSansLecteur, 5},
        {"aide sur une sortie pleine", {"--help"}, Sortie::plein, 5},
        // The lost report outweighs the lost file.
        {"sortie et solution pleines", {"--seed", "1", "--sol", "/dev/full", "q.vrp"}, Sortie::plein, 5},
    };
    for (const Cas& c : cas) {
        std::error_code code;
        fs::remove(dossier_ / "p.sol", code);
        Execution e = lancer(lancement(c.arguments, c.sortie));
        EXPECT_EQ(e.statut, c.statut) << c.quoi << " : " << e.erreurs;
        const bool message =
            e.erreurs.find("sur la sortie standard n'a pas pu y être écrit en entier") != std::string::npos;
        EXPECT_EQ(message, c.statut == 5) << c.quoi << " : " << e.erreurs;
        if (c.arguments.size() < 4 || c.arguments[3] != "p.sol") continue;
        const std::string sol = test::lireTout(dossier_ / "p.sol");
        EXPECT_TRUE(solutionEntiere(sol)) << c.quoi << " : " << sol;
        Execution verif = lancer(commande(VRP_TOOLS_DIR "/verifier", {"q.vrp", "p.sol"}));
        EXPECT_EQ(verif.statut, 0) << c.quoi << " : " << verif.sortie;
    }
}

// ---- The route map -------------------------------------------------------------------

// Runs a real XML parser on the file; returns the text of the title (python3),
// or an empty text after a failure; `parseur` names the parser, empty when none is installed.
std::string titreAnalyse(const fs::path& dossier, const fs::path& svg, std::string& parseur, std::string& erreur) {
    const fs::path programme = dossier / "titre.py";
    std::ofstream(programme) << "import sys, xml.etree.ElementTree as E\n"
                                "titre = E.parse(sys.argv[1]).getroot().find('{http://www.w3.org/2000/svg}text')\n"
                                "sys.stdout.buffer.write(titre.text.encode('utf-8'))\n";
    if (std::system("command -v python3 >/dev/null 2>&1") == 0) {
        parseur = "python3";
        Execution e = lancer(dossier, commande("/usr/bin/env", {"python3", programme.string(), svg.string()}));
        erreur = e.erreurs;
        return e.statut == 0 ? e.sortie : "";
    }
    if (std::system("command -v xmllint >/dev/null 2>&1") == 0) {
        parseur = "xmllint";
        Execution e = lancer(dossier, commande("/usr/bin/env", {"xmllint", "--noout", svg.string()}));
        erreur = e.erreurs;
        return e.statut == 0 ? "(bien formé)" : "";
    }
    parseur.clear();
    return "";
}

// Names that XML cannot carry as they are: the map still parses, the bytes it
// cannot hold became U+FFFD one for one, and the rest of the name is intact.
TEST_F(Sorties, CarteBienFormeeQuelQueSoitLeNom) {
    const std::string r = "\xEF\xBF\xBD";  // U+FFFD
    struct Cas {
        const char* quoi;
        std::string nom;  // empty: no NAME line, the path is the title
        std::string fichier;
        std::string titre;
    };
    const std::vector<Cas> cas = {
        {"octet de contrôle",
         "a\x01"
         "b",
         "n.vrp", "a" + r + "b"},
        {"échappement de terminal", "x\x1b[31my", "n.vrp", "x" + r + "[31my"},
        {"latin-1", "caf\xE9", "n.vrp", "caf" + r},
        {"forme trop longue",
         "a\xC0\xAF"
         "b",
         "n.vrp", "a" + r + r + "b"},
        {"demi-codet UTF-16",
         "a\xED\xA0\x80"
         "b",
         "n.vrp", "a" + r + r + r + "b"},
        {"U+FFFF",
         "a\xEF\xBF\xBF"
         "b",
         "n.vrp", "a" + r + r + r + "b"},
        {"séquence tronquée", "a\xE2\x82", "n.vrp", "a" + r + r},
        {"balisage et UTF-8 valides", "été & <b> \"q\" 𝄞", "n.vrp", "été & <b> \"q\" 𝄞"},
        {"chemin comme titre", "",
         "d\x02"
         "e.vrp",
         "d" + r + "e.vrp"},
    };
    const std::string modele = test::lireTout(dossier_ / "q.vrp");
    for (const Cas& c : cas) {
        std::string texte = modele;
        texte.replace(0, texte.find('\n') + 1, c.nom.empty() ? "" : "NAME : " + c.nom + "\n");
        ecrire(c.fichier, texte);
        std::error_code code;
        fs::remove(dossier_ / "carte.svg", code);
        Execution e = lancer(lancement({"--seed", "1", "--svg", "carte.svg", c.fichier}));
        ASSERT_EQ(e.statut, 0) << c.quoi << " : " << e.erreurs;
        std::string parseur, erreur;
        const std::string titre = titreAnalyse(dossier_, dossier_ / "carte.svg", parseur, erreur);
        if (parseur.empty()) GTEST_SKIP() << "ni python3 ni xmllint : la carte ne peut pas être analysée";
        ASSERT_FALSE(titre.empty()) << c.quoi << " : " << parseur << " refuse la carte : " << erreur;
        if (parseur == "python3") {
            EXPECT_EQ(titre.substr(0, titre.find(" — ")), c.titre) << c.quoi;
        }
    }
}

// What makes a map impossible is known once the instance is read: refused
// then, before any stage and any file, with status 3 and the reason.
TEST_F(Sorties, CarteImpossibleRefuseeAvantLesEtapes) {
    auto explicite = [](double a, double b) {
        std::ostringstream texte;
        texte.precision(17);
        texte << "NAME : loin\nTYPE : CVRP\nDIMENSION : 3\nEDGE_WEIGHT_TYPE : EXPLICIT\n"
                 "EDGE_WEIGHT_FORMAT : FULL_MATRIX\nCAPACITY : 10\nEDGE_WEIGHT_SECTION\n0 1 1\n1 0 1\n1 1 0\n"
                 "NODE_COORD_SECTION\n1 "
              << a << " 0\n2 " << b << " 1\n3 0 " << a
              << "\nDEMAND_SECTION\n1 0\n2 1\n3 1\nDEPOT_SECTION\n1\n-1\nEOF\n";
        return texte.str();
    };
    ecrire("infini.vrp", explicite(-1.7e308, 1.7e308));
    ecrire("fini.vrp", explicite(-8e307, 8e307));  // an extent of 1.6e308 is still a number
    struct Cas {
        const char* instance;
        int statut;
        const char* raison;
    };
    const std::vector<Cas> cas = {
        {"v.txt", 3, "l'instance n'a pas de coordonnées"},
        {"infini.vrp", 3, "l'étendue des coordonnées de l'instance n'est pas un nombre fini"},
        {"fini.vrp", 0, ""},
    };
    for (const Cas& c : cas) {
        std::error_code code;
        fs::remove(dossier_ / "c.svg", code);
        fs::remove(dossier_ / "c.sol", code);
        fs::remove(dossier_ / "c.json", code);
        Execution e =
            lancer(lancement({"--seed", "1", "--sol", "c.sol", "--json", "c.json", "--svg", "c.svg", c.instance}));
        EXPECT_EQ(e.statut, c.statut) << c.instance << " : " << e.erreurs;
        if (c.statut == 0) {
            const std::string carte = test::lireTout(dossier_ / "c.svg");
            EXPECT_EQ(carte.find("nan"), std::string::npos) << carte;
            EXPECT_EQ(carte.find("inf"), std::string::npos) << carte;
            continue;
        }
        EXPECT_NE(e.erreurs.find("pas de carte 'c.svg' (--svg) pour '" + std::string(c.instance) + "' : " + c.raison),
                  std::string::npos)
            << e.erreurs;
        EXPECT_NE(e.sortie.find("Fichier " + std::string(c.instance) + " ouvert\n"), std::string::npos);
        EXPECT_EQ(e.sortie.find("Run production"), std::string::npos) << c.instance;
        EXPECT_FALSE(fs::exists(dossier_ / "c.svg")) << c.instance;
        EXPECT_FALSE(fs::exists(dossier_ / "c.sol")) << c.instance;
        EXPECT_FALSE(fs::exists(dossier_ / "c.json")) << c.instance;
    }
}

// ---- Options -----------------------------------------------------------------------

TEST_F(Sorties, OptionsRefuseesAvantToutFichier) {
    struct Cas {
        std::vector<std::string> arguments;
        const char* raison;
    };
    const std::vector<Cas> cas = {
        {{"--sol", "--stats", "q.vrp"}, "--sol attend un nom de fichier, pas l'option '--stats'"},
        {{"--svg", "--sol", "x.sol", "q.vrp"}, "--svg attend un nom de fichier, pas l'option '--sol'"},
        {{"--seed", "--stats", "q.vrp"}, "--seed attend un entier de 0 à 4294967295"},
        {{"--sol", "--", "q.vrp"}, "--sol attend un nom de fichier, pas l'option '--'"},
        {{"--seed", "1", "--seed", "2", "q.vrp"}, "--seed est donnée plusieurs fois"},
        {{"--seed", "1", "q.vrp", "--seed", "1"}, "--seed est donnée plusieurs fois"},
        {{"--sol", "a.sol", "--sol", "b.sol", "q.vrp"}, "--sol est donnée plusieurs fois"},
        {{"--svg", "a.svg", "--svg", "a.svg", "q.vrp"}, "--svg est donnée plusieurs fois"},
        {{"q.vrp", "v.txt", "--json", "r.json"}, "--json ne vaut que pour une exécution seule"},
        {{"--sol=--stats", "q.vrp"}, "--sol attend un nom de fichier, pas l'option '--stats'"},
        {{"--stats=oui", "q.vrp"}, "--stats ne prend pas de valeur (dans '--stats=oui')"},
        {{"--stat=1", "q.vrp"}, "option inconnue '--stat' (dans '--stat=1')"},
        {{"--stat", "q.vrp"}, "option inconnue '--stat'"},
        {{"-h.vrp"}, "option inconnue '-h.vrp' (un fichier dont le nom commence par - se donne après --)"},
        {{"--seed", "1", "-x", "q.vrp"}, "option inconnue '-x'"},
        {{"--param", "NBRPREMIERCYCLE=1", "--param", "NBRPREMIERCYCLE=2", "q.vrp"},
         "--param NBRPREMIERCYCLE est donné plusieurs fois ; une seule valeur est attendue"},
        {{"q.vrp", "--param"}, "--param attend NOM=VALEUR"},
        {{"q.vrp", "--svg"}, "--svg attend un nom de fichier"},
    };
    const auto avant = etatDuDossier(dossier_);
    for (const Cas& c : cas) {
        Execution e = lancer(lancement(c.arguments));
        EXPECT_EQ(e.statut, 2) << decrire(c.arguments);
        EXPECT_TRUE(e.sortie.empty()) << decrire(c.arguments);
        EXPECT_EQ(e.erreurs.rfind(std::string("vrp : ") + c.raison, 0), 0u) << decrire(c.arguments) << e.erreurs;
        EXPECT_TRUE(test::refusCourt(e.erreurs)) << decrire(c.arguments) << e.erreurs;
        EXPECT_EQ(etatDuDossier(dossier_), avant) << decrire(c.arguments);
    }
    // "--" ends the options, so that a file named like one can be read.
    fs::copy_file(dossier_ / "q.vrp", dossier_ / "-h.vrp");
    Execution e = lancer(lancement({"--seed", "1", "--", "-h.vrp"}));
    EXPECT_EQ(e.statut, 0) << e.erreurs;
    EXPECT_TRUE(rapportComplet(e));
    EXPECT_NE(e.sortie.find("Fichier -h.vrp ouvert"), std::string::npos);
}

// The usage names every option, every exit status and both instance formats.
TEST_F(Sorties, AideComplete) {
    Execution e = lancer(lancement({"--help"}));
    ASSERT_EQ(e.statut, 0);
    EXPECT_TRUE(e.erreurs.empty());
    for (const char* mot : {"--seed N", "--sol FICHIER", "--svg FICHIER", "--stats", "--help", "\n  natif ",
                            "\n  CVRPLIB .vrp ", "\n  0 ", "\n  2 ", "\n  3 ", "\n  4 ", "\n  5 ", "\n  255 "})
        EXPECT_NE(e.sortie.find(mot), std::string::npos) << mot;
    Execution h = lancer(lancement({"-h"}));
    EXPECT_EQ(h.statut, 0);
    EXPECT_EQ(h.sortie, e.sortie);
}

}  // namespace
