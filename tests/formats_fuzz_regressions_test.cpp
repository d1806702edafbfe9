// What fuzzing the instance readers found, kept as regression cases, and the
// committed seed inputs of the fuzz targets replayed through the same checks
// as the targets make.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/regle_lecture.h"
#include "model/model.h"
#include "support.h"

namespace fs = std::filesystem;

namespace {

// Refusals quoted the offending word as it stood in the file: a NUL, an
// escape sequence or a carriage return went raw to the terminal. They are now
// written \xNN; other bytes (accented letters) are kept.
TEST(RegressionsFuzz, MotsCitesSansCaracteresDeControle) {
    struct Cas {
        const char* quoi;
        bool vrp;
        std::string texte;
        const char* attendu;
    };
    const std::string tete = "NAME : t\nDIMENSION : 3\n";
    const std::vector<Cas> cas = {
        {"octets nuls", false, std::string("2 \0\0 0", 6),
         "« \\x00\\x00 » n'est pas un entier de 32 bits (la capacité)"},
        {"séquence d'échappement", false, "3\x1b[31m 6 0", "« 3\\x1b[31m » n'est pas un entier"},
        {"effacement", false, "3 6\x7f 0", "« 6\\x7f »"},
        {"retour chariot dans une valeur", true, tete + "TYPE : CV\rRP\n", "TYPE « CV\\x0dRP » : ce solveur"},
        {"sonnerie dans la capacité", true, tete + "CAPACITY : 1\a0\n", "CAPACITY « 1\\x070 » n'est pas un entier"},
        {"mot à la place d'un mot-clé", true, tete + "\x01\x02\n", "mot-clé attendu à la place de « \\x01\\x02 »"},
        {"nombre des coordonnées", true, tete + "NODE_COORD_SECTION\n1 0\x1b 0\n",
         "« 0\\x1b » n'est pas un nombre (une coordonnée du nœud 1)"},
        {"lettres accentuées gardées", true, tete + "TYPE : CVRPé\n", "TYPE « CVRPé »"},
    };
    for (const Cas& c : cas) {
        Instance instance;
        std::string erreur;
        const int statut =
            c.vrp ? lireInstanceCVRPLIB(c.texte, instance, erreur) : lireInstanceNative(c.texte, instance, erreur);
        EXPECT_EQ(statut, STATUTFICHIERINVALIDE) << c.quoi;
        EXPECT_NE(erreur.find(c.attendu), std::string::npos) << c.quoi << " : " << erreur;
        EXPECT_TRUE(sansCaractereDeControle(erreur)) << c.quoi;
    }
}

// The seed inputs of the fuzz targets: each one is accepted as a valid
// instance, or refused with a message and status 3 and the instance left
// untouched; both kinds are present, so that fuzzing starts from both sides.
// Each is also read as the fuzz targets read it, prolonged by its last byte.
TEST(RegressionsFuzz, GrainesDesCiblesDeFuzzing) {
    for (const bool vrp : {false, true}) {
        const fs::path dossier =
            fs::path(VRP_SOURCE_DIR) / "tests" / "fuzz" / (vrp ? "corpus_cvrplib" : "corpus_natif");
        ASSERT_TRUE(fs::is_directory(dossier)) << dossier;
        int acceptees = 0, refusees = 0;
        for (const auto& entree : fs::directory_iterator(dossier)) {
            const std::string texte = test::lireTout(entree.path());
            Instance instance;
            std::string erreur;
            const int statut =
                vrp ? lireInstanceCVRPLIB(texte, instance, erreur) : lireInstanceNative(texte, instance, erreur);
            const std::string nom = entree.path().filename().string();
            EXPECT_TRUE(vrp ? lecturesConformes(texte, lireInstanceCVRPLIB, lecture::lireFluxCVRPLIB, estSautDeLigne)
                            : lecturesConformes(texte, lireInstanceNative, lecture::lireFluxNative, estBlanc))
                << nom;
            if (statut == 0) {
                ++acceptees;
                EXPECT_EQ(validerInstance(instance), "") << nom;
            } else {
                ++refusees;
                EXPECT_EQ(statut, STATUTFICHIERINVALIDE) << nom;
                EXPECT_FALSE(erreur.empty()) << nom;
                EXPECT_EQ(instance.nbrNoeuds, 0) << nom;
            }
        }
        EXPECT_GT(acceptees, 0) << dossier;
        EXPECT_GT(refusees, 0) << dossier;
    }
}

}  // namespace
