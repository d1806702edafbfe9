// Whole runs, in this process, on instances whose distances sit at the largest
// value the loader accepts: 2N times the largest distance within 32 bits. No
// sum or product of distances may pass 32 bits on them (the sanitizer build
// stops on a signed overflow), and the best solution's cost is its routes' cost.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "model/model.h"
#include "support.h"

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t INT32MAX = std::numeric_limits<std::int32_t>::max();

// The largest distance accepted with n customers. INT32_MAX is odd, so 2N
// times it never equals INT32_MAX exactly; one more is refused.
int distanceMax(int n) { return static_cast<int>(INT32MAX / (2 * n)); }

enum class Famille { depotLoin, toutesLoin, asymetrique };
enum class Charge { uneTourneeParClient, uneSeuleTournee };

struct Cas {
    int n;
    Famille famille;
    Charge charge;
};

std::string nom(const Cas& c) {
    static const char* const f[] = {"depotLoin", "toutesLoin", "asymetrique"};
    static const char* const q[] = {"uneTourneeParClient", "uneSeuleTournee"};
    return "n=" + std::to_string(c.n) + " " + f[static_cast<int>(c.famille)] + " " + q[static_cast<int>(c.charge)];
}

std::vector<std::vector<int>> matrice(const Cas& c, int m) {
    std::vector<std::vector<int>> d(c.n + 1, std::vector<int>(c.n + 1, 0));
    for (int i = 0; i <= c.n; ++i)
        for (int j = 0; j <= c.n; ++j) {
            switch (c.famille) {
                case Famille::depotLoin:  // far from the depot, close to each other
                    d[i][j] = i == j ? 0 : (i == 0 || j == 0 ? m : 1);
                    break;
                case Famille::toutesLoin:  // the diagonal too: an empty tour costs m
                    d[i][j] = m;
                    break;
                case Famille::asymetrique:  // forward far, backward free
                    d[i][j] = (i == 0 && j > 0) || (i > 0 && j > i) ? m : 0;
                    break;
            }
        }
    return d;
}

std::string texteNatif(const std::vector<std::vector<int>>& d, const std::vector<int>& q, int capacite) {
    const int n = static_cast<int>(d.size()) - 1;
    std::ostringstream texte;
    texte << n << " " << capacite << " 0\n";
    for (const auto& ligne : d) {
        for (int v : ligne) texte << v << " ";
        texte << "\n";
    }
    for (int v = 1; v <= n; ++v) texte << v << " " << q[v] << "\n";
    return texte.str();
}

class Bornes : public ::testing::Test {
protected:
    void SetUp() override {
        // The program turns the synchronisation off, which gives the standard
        // output a new buffer; done here first, its call changes nothing and
        // the capture of the report holds.
        std::ios::sync_with_stdio(false);
        dossier_ = fs::temp_directory_path() / ("vrp_bornes_" + std::to_string(::getpid()) + "_" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dossier_);
    }
    void TearDown() override {
        std::error_code code;
        fs::remove_all(dossier_, code);
    }

    fs::path ecrire(const std::string& nom, const std::string& contenu) {
        const fs::path chemin = dossier_ / nom;
        std::ofstream(chemin, std::ios::binary) << contenu;
        return chemin;
    }

    // The program as from the command line, its console report kept aside.
    int lancer(const fs::path& instance, const std::string& graine, const fs::path& sol) {
        std::vector<std::string> mots = {"vrp", "--seed", graine, "--sol", sol.string(), instance.string()};
        std::vector<char*> argv;
        for (std::string& mot : mots) argv.push_back(mot.data());
        argv.push_back(nullptr);
        test::CaptureSortie capture;
        const int statut = lancerProgramme(static_cast<int>(mots.size()), argv.data());
        rapport_ = capture.texte();
        return statut;
    }

    // Checks the solution file against the instance: every customer once, each
    // route within the capacity, and the cost its routes' cost plus that of
    // the empty tours (not written, each one costing d[0][0]).
    std::string verifierSol(const Instance& instance, const fs::path& sol) {
        std::istringstream lignes(test::lireTout(sol));
        std::string ligne;
        std::vector<int> visites(instance.nbrNoeuds + 1, 0);
        std::int64_t coutRoutes = 0, cout = -1;
        while (std::getline(lignes, ligne)) {
            std::istringstream mots(ligne);
            std::string tete;
            mots >> tete;
            if (tete == "Cost") {
                mots >> cout;
                continue;
            }
            if (tete != "Route") return "ligne inattendue : " + ligne;
            mots >> tete;  // "#k:"
            int precedent = 0, v = 0;
            std::int64_t charge = 0;
            while (mots >> v) {
                if (v < 1 || v > instance.nbrNoeuds || visites[v]++)
                    return "client " + std::to_string(v) + " : " + ligne;
                coutRoutes += distance(instance, precedent, v);
                charge += instance.quantites[v];
                precedent = v;
            }
            coutRoutes += distance(instance, precedent, 0);
            if (charge > instance.capacityVehicle) return "route au-delà de la capacité : " + ligne;
        }
        for (int v = 1; v <= instance.nbrNoeuds; ++v)
            if (visites[v] != 1) return "client " + std::to_string(v) + " non servi";
        const std::int64_t videes = cout - coutRoutes;
        const int boucle = distance(instance, 0, 0);
        if (cout < 0 || cout > INT32MAX || videes < 0 || (boucle == 0 ? videes != 0 : videes % boucle != 0))
            return "coût " + std::to_string(cout) + " pour des routes de coût " + std::to_string(coutRoutes);
        return "";
    }

    fs::path dossier_;
    std::string rapport_;
};

TEST_F(Bornes, ExecutionsCompletesAuxDistancesMaximales) {
    std::vector<Cas> cas;
    for (int n = 1; n <= 3; ++n)
        for (Famille f : {Famille::depotLoin, Famille::toutesLoin, Famille::asymetrique})
            for (Charge q : {Charge::uneTourneeParClient, Charge::uneSeuleTournee}) cas.push_back({n, f, q});
    for (const Cas& c : cas) {
        const std::string quoi = nom(c);
        const int m = distanceMax(c.n);
        const int capacite = c.charge == Charge::uneSeuleTournee ? c.n : 7;
        std::vector<int> q(c.n + 1, c.charge == Charge::uneSeuleTournee ? 1 : capacite);
        q[0] = 0;

        // One more than the largest distance is refused with its reason.
        Instance refusee;
        std::string erreur;
        const fs::path tropLoin = ecrire("trop_loin.txt", texteNatif(matrice(c, m + 1), q, capacite));
        EXPECT_EQ(chargerInstance(tropLoin.string(), refusee, erreur), STATUT_FICHIER_INVALIDE) << quoi;
        EXPECT_NE(erreur.find("distances trop grandes"), std::string::npos) << quoi << " : " << erreur;

        const fs::path chemin = ecrire("loin.txt", texteNatif(matrice(c, m), q, capacite));
        Instance instance;
        ASSERT_EQ(chargerInstance(chemin.string(), instance, erreur), 0) << quoi << " : " << erreur;
        for (const char* graine : {"1", "2"}) {
            const fs::path sol = dossier_ / "loin.sol";
            ASSERT_EQ(lancer(chemin, graine, sol), 0) << quoi << " seed " << graine;
            EXPECT_NE(rapport_.find("Voici le détail de la meilleure solution VRP"), std::string::npos) << quoi;
            EXPECT_EQ(verifierSol(instance, sol), "") << quoi << " seed " << graine;
        }
    }
}

// The instance of the overflow once found in the direct construction, natively
// and as an explicit .vrp matrix, and a .vrp at the bound for two customers.
TEST_F(Bornes, InstancesDuDepassementTrouve) {
    struct Fichier {
        const char* nom;
        std::string texte;
    };
    const std::vector<Fichier> fichiers = {
        {"un_client.txt", "1 10 0\n0 1073741823\n1073741823 0\n1 5\n"},
        {"un_client.vrp",
         "NAME : loin\nTYPE : CVRP\nDIMENSION : 2\nEDGE_WEIGHT_TYPE : EXPLICIT\nEDGE_WEIGHT_FORMAT : FULL_MATRIX\n"
         "CAPACITY : 10\nEDGE_WEIGHT_SECTION\n0 1073741823\n1073741823 0\nDEMAND_SECTION\n1 0\n2 5\n"
         "DEPOT_SECTION\n1\n-1\nEOF\n"},
        {"deux_clients.vrp",
         "NAME : loin2\nTYPE : CVRP\nDIMENSION : 3\nEDGE_WEIGHT_TYPE : EXPLICIT\nEDGE_WEIGHT_FORMAT : LOWER_ROW\n"
         "CAPACITY : 10\nEDGE_WEIGHT_SECTION\n536870911\n536870911 536870911\nDEMAND_SECTION\n1 0\n2 5\n3 6\n"
         "DEPOT_SECTION\n1\n-1\nEOF\n"},
    };
    for (const Fichier& f : fichiers) {
        const fs::path chemin = ecrire(f.nom, f.texte);
        Instance instance;
        std::string erreur;
        ASSERT_EQ(chargerInstance(chemin.string(), instance, erreur), 0) << f.nom << " : " << erreur;
        const fs::path sol = dossier_ / "s.sol";
        ASSERT_EQ(lancer(chemin, "1", sol), 0) << f.nom;
        EXPECT_EQ(verifierSol(instance, sol), "") << f.nom;
    }
}

}  // namespace
