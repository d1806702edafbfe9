// Whole runs, in this process, on instances whose distances sit at the largest
// value the loader accepts: 2N times the largest distance within 32 bits. No
// sum or product of distances may pass 32 bits on them (the sanitizer build
// stops on a signed overflow), and every stored cost is its edges' sum.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "execution_en_memoire.h"
#include "model/execution.h"
#include "model/model.h"
#include "pipeline/pipeline.h"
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

// The stored cost of a tour against its edges summed in 64 bits.
std::string verifierTour(const Instance& instance, const SolutionTSP& tour) {
    std::int64_t cout = 0;
    for (int p = 0; p <= tour.nbrSommets; ++p) cout += distance(instance, tour.sommets[p], tour.sommets[p + 1]);
    if (cout != tour.coutTotal)
        return tour.nom + " : coût " + std::to_string(tour.coutTotal) + ", recalculé " + std::to_string(cout);
    return "";
}

// One whole run, report included; every tour and solution of every stage is
// checked against its edges summed in 64 bits. Returns the first fault.
std::string executerEtVerifier(const Instance& instance, unsigned graine) {
    ContenantsExecution c;
    const std::string rapport = test::executerEnMemoire(instance, graine, c);

    std::string faute;
    const ContenantSolutionsTSP& geants = c.contenantTableauMeilleuresSolutionsTSPpourSPLIT;
    for (int i = 0; i < geants.nbrSolutions && faute.empty(); ++i) faute = verifierTour(instance, geants.solutions[i]);
    for (const ContenantSolutionsVRP* contenant :
         {&c.contenantTableauSolutionsVRPpour1erCycle, &c.contenantTableauSauvegardeMeilleuresSolutionsVRPpour2emeCycle,
          &c.contenantTableauSauvegardeSolutionsVRPtrouveesAvec2emeCycle}) {
        if (contenant->nbrSolutions < 1 && faute.empty()) faute = contenant->nom + " vide";
        for (int i = 0; i < contenant->nbrSolutions && faute.empty(); ++i) {
            faute = test::verifierSolution(instance, contenant->solutions[i]);
            if (!faute.empty()) faute = contenant->nom + "[" + std::to_string(i) + "] : " + faute;
        }
    }
    if (faute.empty() && rapport.find("Voici le détail de la meilleure solution VRP") == std::string::npos)
        faute = "rapport incomplet";
    return faute;
}

class Bornes : public test::DossierTemporaire {
protected:
    // Written to a file and read back by the loader, as a run reads it.
    Instance charger(const std::string& nom, const std::string& contenu, int& statut, std::string& erreur) {
        const fs::path chemin = dossier_ / nom;
        std::ofstream(chemin, std::ios::binary) << contenu;
        Instance instance;
        statut = chargerInstance(chemin.string(), instance, erreur);
        return instance;
    }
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
        int statut = -1;
        std::string erreur;
        charger("trop_loin.txt", texteNatif(matrice(c, m + 1), q, capacite), statut, erreur);
        EXPECT_EQ(statut, STATUTFICHIERINVALIDE) << quoi;
        EXPECT_NE(erreur.find("distances trop grandes"), std::string::npos) << quoi << " : " << erreur;

        const Instance instance = charger("loin.txt", texteNatif(matrice(c, m), q, capacite), statut, erreur);
        ASSERT_EQ(statut, 0) << quoi << " : " << erreur;
        for (unsigned graine : {1u, 2u})
            EXPECT_EQ(executerEtVerifier(instance, graine), "") << quoi << " seed " << graine;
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
        int statut = -1;
        std::string erreur;
        const Instance instance = charger(f.nom, f.texte, statut, erreur);
        ASSERT_EQ(statut, 0) << f.nom << " : " << erreur;
        EXPECT_EQ(executerEtVerifier(instance, 1), "") << f.nom;
    }
}

}  // namespace
