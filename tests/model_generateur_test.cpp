// The instance generator, run as the built tool: the default instance is
// exactly what its documented command writes, and each option does what its
// help says.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <fstream>

#include "support.h"

namespace {

namespace fs = std::filesystem;

// Used by two tests below: one compares the output with the stored instance byte for byte, the
// other checks its size, demands, capacity and distances.
const std::string COMMANDEDEFAUT =
    "--graine 18 --clients 240 --depot centre --placement mixte --demandes uniformes --par-tournee 10";

// Gives a fresh path and creates no file. The process number keeps test programs that run at the
// same time apart, the counter keeps the calls of one program apart.
fs::path fichierTemporaire() {
    static int compteur = 0;
    return fs::path(testing::TempDir()) /
           ("generee_" + std::to_string(getpid()) + "_" + std::to_string(++compteur) + ".txt");
}

// Runs the tool with `arguments`; its standard output goes to `sortie`.
int generer(const std::string& arguments, const fs::path& sortie) {
    // The command goes through the shell, so the tool's path and the output path are quoted:
    // either may hold blanks. The arguments are not, so that the shell splits them into words.
    std::string commande = "\"";
    commande += VRP_TOOLS_DIR;
    commande += "/generateur\" ";
    commande += arguments;
    commande += " > \"";
    commande += sortie.string();
    commande += "\" 2>/dev/null";
    const int statut = std::system(commande.c_str());
    // std::system returns a wait status, not the exit status itself. A tool stopped by a signal
    // gives -1, which matches neither the 0 nor the 2 that the tests expect.
    return WIFEXITED(statut) ? WEXITSTATUS(statut) : -1;
}

// EXPECT is used because ASSERT needs a function that returns void. After a failure the caller
// still gets an instance, perhaps empty, and its own checks go on.
Instance genererInstance(const std::string& arguments) {
    const fs::path chemin = fichierTemporaire();
    EXPECT_EQ(generer(arguments, chemin), 0) << arguments;
    Instance instance;
    std::string erreur;
    EXPECT_EQ(chargerInstance(chemin.string(), instance, erreur), 0) << erreur;
    fs::remove(chemin);
    return instance;
}

TEST(Generateur, RegenereLInstanceParDefautOctetPourOctet) {
    const fs::path chemin = fichierTemporaire();
    // The instance goes to the --sortie file, so standard output is sent to a second file, which
    // keeps it out of the bytes compared and is removed at the end.
    ASSERT_EQ(generer(COMMANDEDEFAUT + " --sortie \"" + chemin.string() + "\"", chemin.string() + ".stdout"), 0);
    const std::string attendu =
        test::lireTout(fs::path(VRP_SOURCE_DIR) / "instances" / "plus de 200 villes" / "VRP_DLP_18.txt");
    // Without this check an empty reference would agree with a tool that wrote nothing.
    ASSERT_FALSE(attendu.empty());
    // A plain comparison inside EXPECT_TRUE: EXPECT_EQ would print both files in full on a
    // difference.
    EXPECT_TRUE(test::lireTout(chemin) == attendu) << "instances/plus de 200 villes/VRP_DLP_18.txt differs from the "
                                                      "output of its command in instances/README.md";
    fs::remove(chemin);
    fs::remove(chemin.string() + ".stdout");
}

TEST(Generateur, InstanceParDefautDeLaFormeAnnoncee) {
    const Instance instance = genererInstance(COMMANDEDEFAUT);
    // Fatal, because the loops below index the quantities and the matrix up to 240.
    ASSERT_EQ(instance.nbrNoeuds, 240);
    long long somme = 0;
    for (int v = 1; v <= 240; ++v) {
        EXPECT_GE(instance.quantites[v], 1);
        EXPECT_LE(instance.quantites[v], 100);
        somme += instance.quantites[v];
    }
    // capacity = ceil(10 * sum / 240), so about 10 customers per route.
    EXPECT_EQ(instance.capacityVehicle, static_cast<int>((10 * somme + 239) / 240));
    // A central depot is within 500 * sqrt(2) of every point of the grid.
    for (int v = 1; v <= 240; ++v) EXPECT_LE(distance(instance, 0, v), 708);
}

TEST(Generateur, MemeGraineMemesOctetsAutreGraineAutreInstance) {
    const fs::path a = fichierTemporaire(), b = fichierTemporaire(), c = fichierTemporaire();
    ASSERT_EQ(generer("--graine 5 --clients 30 --placement groupes --demandes mixtes", a), 0);
    ASSERT_EQ(generer("--graine 5 --clients 30 --placement groupes --demandes mixtes", b), 0);
    // Only the seed differs from the two runs before, so a difference in the bytes comes from it
    // alone.
    ASSERT_EQ(generer("--graine 6 --clients 30 --placement groupes --demandes mixtes", c), 0);
    EXPECT_EQ(test::lireTout(a), test::lireTout(b));
    EXPECT_NE(test::lireTout(a), test::lireTout(c));
    for (const fs::path& p : {a, b, c}) fs::remove(p);
}

TEST(Generateur, ProfilsDeDemandeEtCapacite) {
    // Smallest and largest demand each profile may draw, both included.
    const struct {
        const char* profil;
        int min, max;
    } cas[] = {
        {"unitaires", 1, 1}, {"petites", 1, 10}, {"grandes", 50, 100}, {"mixtes", 1, 100}, {"uniformes", 1, 100}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.profil);
        const Instance instance =
            genererInstance("--graine 3 --clients 200 --demandes " + std::string(c.profil) + " --par-tournee 7.5");
        long long somme = 0;
        int petites = 0;
        for (int v = 1; v <= 200; ++v) {
            const int q = instance.quantites[v];
            EXPECT_GE(q, c.min);
            EXPECT_LE(q, c.max);
            // The mixed profile draws small or large demands and nothing between, so 11 to 49 must
            // not occur; its bounds of 1 and 100 alone would let them pass.
            EXPECT_FALSE(std::string(c.profil) == "mixtes" && q > 10 && q < 50) << q;
            somme += q;
            // The comparison counts as 0 or 1.
            petites += q <= 10;
        }
        // A fractional number of customers per route, so the formula cannot pass by working on
        // integers only.
        EXPECT_EQ(instance.capacityVehicle, static_cast<int>(std::ceil(7.5 * static_cast<double>(somme) / 200)));
        // Mostly small: 70 to 95 % drawn, so well above half and short of all.
        if (std::string(c.profil) == "mixtes") {
            // 120 is 60 % of the 200 customers, and staying below 200 proves that some large
            // demands were drawn.
            EXPECT_GT(petites, 120);
            EXPECT_LT(petites, 200);
        }
    }
    // One customer per route on large demands would be below the largest demand.
    const Instance serree = genererInstance("--graine 3 --clients 50 --demandes grandes --par-tournee 0.5");
    // Half the mean demand is at most 50, while a demand of this profile is at least 50. The
    // capacity is therefore raised to the largest demand, without which that customer would fit in
    // no route.
    EXPECT_EQ(serree.capacityVehicle, *std::max_element(serree.quantites.begin(), serree.quantites.end()));
}

TEST(Generateur, MatriceEuclidienneArrondieEtSaVarianteAsymetrique) {
    const Instance symetrique = genererInstance("--graine 9 --clients 40 --depot aleatoire");
    // Same seed and options except the asymmetry, so the two matrices can be compared entry by
    // entry.
    const Instance asymetrique = genererInstance("--graine 9 --clients 40 --depot aleatoire --asymetrie 5");
    const int n = 40;
    int perturbees = 0;
    for (int i = 0; i <= n; ++i) {
        EXPECT_EQ(distance(symetrique, i, i), 0);
        for (int j = 0; j <= n; ++j) {
            EXPECT_EQ(distance(symetrique, i, j), distance(symetrique, j, i));
            // Rounding to the nearest integer costs at most 1.5 on a detour.
            for (int k = 0; k <= n; k += 7)
                EXPECT_LE(distance(symetrique, i, j), distance(symetrique, i, k) + distance(symetrique, k, j) + 1);
            if (i < j) {
                // The direction from the lower vertex to the higher one keeps its length. Only the
                // way back may grow, by 0 to 5 units.
                EXPECT_EQ(distance(asymetrique, i, j), distance(symetrique, i, j));
                const int ecart = distance(asymetrique, j, i) - distance(symetrique, j, i);
                EXPECT_GE(ecart, 0);
                EXPECT_LE(ecart, 5);
                perturbees += ecart > 0;
            }
        }
    }
    // An option that changed nothing would pass every check in the loop.
    EXPECT_GT(perturbees, 0);
    // The draws for the asymmetry must not shift those of the demands.
    EXPECT_EQ(symetrique.quantites, asymetrique.quantites);
}

TEST(Generateur, OptionsDeDepotEtDePlacement) {
    // Corner depot: the customers lie at up to 1000 * sqrt(2) from it, and on
    // average much farther than from a central one.
    const auto moyenneAuDepot = [](const Instance& instance) {
        double somme = 0;
        for (int v = 1; v <= instance.nbrNoeuds; ++v) somme += distance(instance, 0, v);
        return somme / instance.nbrNoeuds;
    };
    const Instance coin = genererInstance("--graine 4 --clients 200 --depot coin");
    const Instance centre = genererInstance("--graine 4 --clients 200 --depot centre");
    // The margin of 200 keeps the comparison from turning on a small gap between two random
    // instances.
    EXPECT_GT(moyenneAuDepot(coin), moyenneAuDepot(centre) + 200);
    // The diagonal of the grid is 1000 * sqrt(2) = 1414.2, rounded up here.
    for (int v = 1; v <= 200; ++v) EXPECT_LE(distance(coin, 0, v), 1415);

    // Clustered customers have much closer nearest neighbours than random ones.
    const auto plusProcheMoyen = [](const Instance& instance) {
        double somme = 0;
        for (int i = 1; i <= instance.nbrNoeuds; ++i) {
            // Starts above any distance on the grid, so the first other customer replaces it; the
            // depot is left out of the search.
            int meilleur = 1 << 30;
            for (int j = 1; j <= instance.nbrNoeuds; ++j)
                if (j != i) meilleur = std::min(meilleur, distance(instance, i, j));
            somme += meilleur;
        }
        return somme / instance.nbrNoeuds;
    };
    const double groupes = plusProcheMoyen(genererInstance("--graine 4 --clients 200 --placement groupes"));
    const double mixte = plusProcheMoyen(genererInstance("--graine 4 --clients 200 --placement mixte"));
    const double aleatoire = plusProcheMoyen(genererInstance("--graine 4 --clients 200 --placement aleatoire"));
    // The mixed placement must fall strictly between the other two, with the same seed and size
    // for all three.
    EXPECT_LT(groupes, mixte);
    EXPECT_LT(mixte, aleatoire);
}

TEST(Generateur, ErreursDeLigneDeCommandeEtAide) {
    const fs::path sortie = fichierTemporaire();
    EXPECT_EQ(generer("--help", sortie), 0);
    // Help is asked for, so it goes to standard output with status 0; naming one option is enough
    // to recognise it.
    EXPECT_NE(test::lireTout(sortie).find("--par-tournee"), std::string::npos);
    // Each line has one defect: no seed, no number of customers, zero customers, an unknown depot,
    // a seed that is not a number, a negative number per route, and an option without its value.
    for (const char* arguments :
         {"--clients 10", "--graine 1", "--graine 1 --clients 0", "--graine 1 --clients 10 --depot nulle-part",
          "--graine x --clients 10", "--graine 1 --clients 10 --par-tournee -2", "--graine 1 --clients"}) {
        SCOPED_TRACE(arguments);
        EXPECT_EQ(generer(arguments, sortie), 2);
    }
    fs::remove(sortie);
}

}  // namespace

// The CVRPLIB form carries the coordinates, and the reader's rounding gives
// back the native form's matrix and quantities.
TEST(Generateur, FormatVRPMemeInstanceQueLeNatif) {
    const std::string arguments = "--graine 5 --clients 30 --placement groupes --par-tournee 6";
    const Instance natif = genererInstance(arguments);
    const fs::path chemin = fichierTemporaire().replace_extension(".vrp");
    // The instance goes to --sortie, so standard output can be dropped.
    ASSERT_EQ(generer(arguments + " --format vrp --sortie \"" + chemin.string() + "\"", "/dev/null"), 0);
    Instance vrp;
    std::string erreur;
    ASSERT_EQ(chargerInstance(chemin.string(), vrp, erreur), 0) << erreur;
    fs::remove(chemin);
    EXPECT_EQ(vrp.nbrNoeuds, natif.nbrNoeuds);
    EXPECT_EQ(vrp.capacityVehicle, natif.capacityVehicle);
    // Equal entry by entry: the native file holds distances already rounded, while these are
    // computed again from the coordinates.
    EXPECT_EQ(vrp.distances, natif.distances);
    EXPECT_EQ(vrp.quantites, natif.quantites);
    // The depot and 30 customers. The native file has no coordinates to compare with.
    EXPECT_EQ(vrp.x.size(), 31u);
    EXPECT_EQ(generer(arguments + " --format vrp --asymetrie 3", "/dev/null"), 2) << "EUC_2D cannot be asymmetric";
}
