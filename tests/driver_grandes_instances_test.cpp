// Instances larger than a fixed tour size once allowed (258 customers): a
// public instance of 512 customers through the binary and the checker, a
// generated one of 300 through every stage in this process beside a small run
// on another thread, and the refusal of what the 32-bit indices of the matrix
// or the memory cannot hold.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cycle2/cycle2.h"
#include "model/execution.h"
#include "pipeline/pipeline.h"
#include "support.h"

namespace fs = std::filesystem;

namespace {

using test::Execution;

std::string entreGuillemets(const fs::path& chemin) { return "'" + chemin.string() + "'"; }

// The tests run the built programs in a fresh folder each.
class GrandesInstances : public test::DossierTemporaire {
protected:
    // Runs a built program on a command line of quoted words.
    Execution lancer(const std::string& binaire, const std::string& commande) {
        return test::executerCommande(entreGuillemets(binaire) + " " + commande, dossier_);
    }
};

TEST_F(GrandesInstances, InstancePubliqueDe512ClientsSousLimiteDeTemps) {
    const fs::path vrp = test::dossierCVRPLIB() / "X-n513-k21.vrp";
    ASSERT_TRUE(fs::exists(vrp)) << "instance CVRPLIB absente : " << vrp;
    const fs::path sol = dossier_ / "x513.sol";
    const Execution e = lancer(
        VRP_BINARY, "--seed 1 --quiet --time-limit 3 --sol " + entreGuillemets(sol) + " " + entreGuillemets(vrp));
    ASSERT_EQ(e.statut, 0) << e.erreurs;
    EXPECT_NE(e.sortie.find("X-n513-k21.vrp' (512) avec les paramètres suivants"), std::string::npos);
    EXPECT_NE(e.sortie.find("Voici le détail de la meilleure solution VRP"), std::string::npos);

    const Execution ecrite = lancer(VRP_TOOLS_DIR "/verifier", entreGuillemets(vrp) + " " + entreGuillemets(sol));
    EXPECT_EQ(ecrite.statut, 0) << ecrite.sortie << ecrite.erreurs;
    EXPECT_EQ(ecrite.sortie.rfind("OK : 512 clients, coût ", 0), 0u) << ecrite.sortie;

    // The best known solution published with the instance.
    const fs::path publiee = fs::path(vrp).replace_extension(".sol");
    const Execution connue = lancer(VRP_TOOLS_DIR "/verifier", entreGuillemets(vrp) + " " + entreGuillemets(publiee));
    EXPECT_EQ(connue.statut, 0) << connue.sortie << connue.erreurs;
    EXPECT_EQ(connue.sortie, "OK : 512 clients, coût 24201 sur les distances entières de l'instance\n");
}

// What one run on its thread made: the faults found, and the number of vertex
// entries of every tour it holds (containers and candidate tours).
struct Bilan {
    std::string fautes;
    std::vector<std::size_t> tailles;
};

void verifierContenant(const Instance& instance, const ContenantSolutionsVRP& contenant, Bilan& bilan) {
    if (contenant.nbrSolutions < 1) bilan.fautes += contenant.nom + " vide\n";
    for (int i = 0; i < contenant.nbrSolutions; ++i) {
        const SolutionVRP& solution = contenant.solutions[i];
        for (const SolutionTSP& tour : solution.tournees) bilan.tailles.push_back(tour.sommets.size());
        const std::string faute = test::verifierSolution(instance, solution);
        if (!faute.empty()) bilan.fautes += contenant.nom + "[" + std::to_string(i) + "] : " + faute;
    }
}

// One run on this thread, its report kept apart. With `arreter`, the searches
// of the cycles are asked to stop as the first cycle starts (each ends at its
// first try), so that a large instance takes seconds: its constructions,
// giant-tour searches and VRP production run in full, and so does, after the
// stages, one complete optimisation of the cheapest starting solution.
Bilan executer(const Instance& instance, unsigned graine, bool arreter) {
    Bilan bilan;
    std::ostringstream flux;
    commencerExecution(graine, flux);
    const Parametres parametres;
    ContenantsExecution c;
    executerEtapes(instance, parametres, c, [arreter](Etape etape) {
        if (arreter && etape == Etape::premierCycle) arretExecution = true;
    });
    afficherRapportFinal("grande", instance, parametres, c);
    if (flux.str().find("Voici le détail de la meilleure solution VRP") == std::string::npos)
        bilan.fautes += "rapport incomplet\n";

    const ContenantSolutionsTSP& geants = c.contenantTableauMeilleuresSolutionsTSPpourSPLIT;
    std::vector<int> tous(instance.nbrNoeuds);
    std::iota(tous.begin(), tous.end(), 1);
    for (int i = 0; i < geants.nbrSolutions; ++i) {
        const SolutionTSP& geant = geants.solutions[i];
        bilan.tailles.push_back(geant.sommets.size());
        std::vector<int> clients = test::clientsDe(geant);
        std::sort(clients.begin(), clients.end());
        if (clients != tous) bilan.fautes += geant.nom + " : pas une permutation des clients\n";
    }
    for (const ContenantSolutionsVRP* contenant :
         {&c.contenantTableauSolutionsVRPpour1erCycle, &c.contenantTableauSauvegardeMeilleuresSolutionsVRPpour2emeCycle,
          &c.contenantTableauSauvegardeSolutionsVRPtrouveesAvec2emeCycle})
        verifierContenant(instance, *contenant, bilan);

    arretExecution = false;
    ContenantSolutionsVRP optimisee;
    creerContenantVRP(optimisee, 1);
    optimisee.nom = "optimisee";
    optimisee.nbrSolutions = 1;
    copierSolutionVRP(optimisee.solutions[0], c.contenantTableauSolutionsVRPpour1erCycle.solutions[0]);
    optimiserSolutionVRP(instance, optimisee.solutions[0]);
    verifierContenant(instance, optimisee, bilan);

    for (int k = 0; k < 2; ++k) bilan.tailles.push_back(tamponCandidat(k).sommets.size());
    libererContenants(c, parametres);
    commencerExecution(graine, std::cout);
    return bilan;
}

// The tours of each run are sized from its own instance, while the other runs.
TEST_F(GrandesInstances, InstanceGenereeDe300ClientsDeBoutEnBout) {
    const fs::path chemin = dossier_ / "g300.txt";
    const Execution generation =
        lancer(VRP_TOOLS_DIR "/generateur",
               "--graine 300 --clients 300 --placement mixte --par-tournee 3 --sortie " + entreGuillemets(chemin));
    ASSERT_EQ(generation.statut, 0) << generation.erreurs;
    Instance grande;
    std::string erreur;
    ASSERT_EQ(chargerInstance(chemin.string(), grande, erreur), 0) << erreur;
    ASSERT_EQ(grande.nbrNoeuds, 300);
    const Instance petite = test::instanceAleatoire(12, 5, false, 10, 30);

    Bilan bilanGrande, bilanPetite;
    std::thread filGrande([&] { bilanGrande = executer(grande, 1, true); });
    std::thread filPetite([&] { bilanPetite = executer(petite, 2, false); });
    filGrande.join();
    filPetite.join();

    EXPECT_EQ(bilanGrande.fautes, "");
    EXPECT_EQ(bilanPetite.fautes, "");
    ASSERT_FALSE(bilanGrande.tailles.empty());
    ASSERT_FALSE(bilanPetite.tailles.empty());
    for (std::size_t taille : bilanGrande.tailles) ASSERT_EQ(taille, 302u);
    for (std::size_t taille : bilanPetite.tailles) ASSERT_EQ(taille, 14u);
    // This thread ran nothing: its tours keep the size of tours made outside a run.
    EXPECT_EQ(nbrEntreesTournee, NBRENTREESTOURNEEPARDEFAUT);
}

// ---- What cannot be held -------------------------------------------------------

// Runs `corps` in a child process: what it wrote on its standard output, and its status.
test::Execution dansUnFils(const std::function<bool()>& corps) {
    test::Lancement l;
    l.corps = corps;
    return test::lancer(l);
}

// A header alone may name many customers: the matrix of a native file and
// the weights of a .vrp file are filled as their values are read, so a
// truncated file costs the memory of what it holds, not of what it names
// (here 1.5 GiB). The bound, a quarter of the matrix, leaves room for the
// address sanitizer's shadow of the reserved room (an eighth).
TEST_F(GrandesInstances, EnTeteSeulNOccupePasLaMemoireDeSaMatrice) {
    struct Cas {
        bool cvrplib;
        const char* texte;
        const char* attendu;
    };
    const Cas cas[] = {
        {false, "20000 10 0\n", "fichier tronqué : il manque la distance de 0 à 0"},
        {true,
         "NAME : n\nTYPE : CVRP\nDIMENSION : 20001\nEDGE_WEIGHT_TYPE : EXPLICIT\nEDGE_WEIGHT_FORMAT : FULL_MATRIX\n"
         "EDGE_WEIGHT_SECTION\n",
         "fichier tronqué : il manque le poids de 1 à 1"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.texte);
        const test::Execution fils = dansUnFils([&c]() {
            rusage avant{}, apres{};
            ::getrusage(RUSAGE_SELF, &avant);
            Instance instance;
            std::string erreur;
            const int lu = c.cvrplib ? lireInstanceCVRPLIB(c.texte, instance, erreur)
                                     : lireInstanceNative(c.texte, instance, erreur);
            ::getrusage(RUSAGE_SELF, &apres);
            const long croissanceKio = apres.ru_maxrss - avant.ru_maxrss;
            const long matriceKio = 20001L * 20001L * static_cast<long>(sizeof(int)) / 1024;
            std::cout << lu << "\n" << erreur << "\n" << (croissanceKio < matriceKio / 4 ? "peu" : "beaucoup") << "\n";
            return true;
        });
        ASSERT_EQ(fils.statut, 0) << fils.erreurs;
        const std::string& texte = fils.sortie;
        EXPECT_EQ(texte.rfind("3\n", 0), 0u) << texte;
        EXPECT_NE(texte.find(c.attendu), std::string::npos) << texte;
        EXPECT_NE(texte.find("\npeu\n"), std::string::npos) << texte;
    }
}

// A matrix that the memory cannot hold is refused with its size, as a file
// refused for any other reason, instead of ending the process.
TEST_F(GrandesInstances, MatriceQueLaMemoireNeTientPasEstRefusee) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than the bound set here";
#else
    for (const bool cvrplib : {false, true}) {
        SCOPED_TRACE(cvrplib ? "cvrplib" : "natif");
        const test::Execution fils = dansUnFils([cvrplib]() {
            // The address space of the child bounded to what it uses now and 256 MiB.
            std::ifstream statm("/proc/self/statm");
            long pages = 0;
            statm >> pages;
            const rlim_t borne = static_cast<rlim_t>(pages) * ::sysconf(_SC_PAGESIZE) + (rlim_t{256} << 20);
            const rlimit limite{borne, borne};
            if (::setrlimit(RLIMIT_AS, &limite) != 0) return false;
            Instance instance;
            std::string erreur;
            const int lu = cvrplib ? lireInstanceCVRPLIB(
                                         "NAME : n\nTYPE : CVRP\nDIMENSION : 20001\n"
                                         "EDGE_WEIGHT_TYPE : EXPLICIT\n"
                                         "EDGE_WEIGHT_FORMAT : FULL_MATRIX\n"
                                         "EDGE_WEIGHT_SECTION\n0 1\n",
                                         instance, erreur)
                                   : lireInstanceNative("20000 10 0\n0 1 2\n", instance, erreur);
            std::cout << lu << "\n" << erreur << "\n";
            return true;
        });
        ASSERT_EQ(fils.statut, 0) << fils.erreurs;
        const std::string& texte = fils.sortie;
        const std::string attendu = cvrplib ? "ligne 6 : mémoire insuffisante pour les 400040001 distances de "
                                              "l'instance de 20000 clients (1526 Mio)"
                                            : "mémoire insuffisante pour les 400040001 distances de l'instance de "
                                              "20000 clients (1526 Mio)";
        EXPECT_EQ(texte, "3\n" + attendu + "\n");
    }
#endif
}

}  // namespace
