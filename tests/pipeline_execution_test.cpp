// A run is one callable unit with its own state: two runs started together in
// two threads of one process print what each prints alone, and draw and count
// the same. And every path of the intra-tour search gives the same run.
#include <gtest/gtest.h>

#include <latch>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "differentiel.h"
#include "execution_en_memoire.h"
#include "model/execution.h"
#include "pipeline/pipeline.h"
#include "support.h"

namespace {

struct Trace {
    std::string texte;
    std::uint64_t tirages = 0, essais = 0, noeuds = 0;
};

// One whole run on this thread, its report kept in the trace.
Trace executer(const Instance& instance, unsigned graine, const Parametres& parametres = {}) {
    ContenantsExecution contenants;
    const std::string texte = test::executerEnMemoire(instance, graine, contenants, parametres);
    return {texte, nbrTirages(), essaisTotaux(statistiques), nbrNoeudsRegression};
}

void attendreMemeTrace(const Trace& a, const Trace& b) {
    EXPECT_EQ(a.texte, b.texte);
    EXPECT_EQ(a.tirages, b.tirages);
    EXPECT_EQ(a.essais, b.essais);
    EXPECT_EQ(a.noeuds, b.noeuds);
}

TEST(ExecutionsSimultanees, DeuxFilsImprimentChacunCeQuIlImprimeSeul) {
    const Instance symetrique = test::instanceAleatoire(24, 3, true, 10, 40);
    const Instance asymetrique = test::instanceAleatoire(18, 8, false, 10, 30);
    const Trace seule1 = executer(symetrique, 11);
    const Trace seule2 = executer(asymetrique, 4242);
    ASSERT_NE(seule1.texte, seule2.texte);

    Trace ensemble1, ensemble2;
    std::latch depart(2);
    std::thread fil1([&] {
        depart.arrive_and_wait();
        ensemble1 = executer(symetrique, 11);
    });
    std::thread fil2([&] {
        depart.arrive_and_wait();
        ensemble2 = executer(asymetrique, 4242);
    });
    fil1.join();
    fil2.join();
    attendreMemeTrace(ensemble1, seule1);
    attendreMemeTrace(ensemble2, seule2);
}

// A run starts from nothing that an earlier run on the same thread left: the
// counters and the generator are its own.
TEST(ExecutionsSimultanees, UneExecutionNeVoitRienDeLaPrecedente) {
    const Instance instance = test::instanceAleatoire(15, 5, true, 10, 30);
    const Trace premiere = executer(instance, 9);
    executer(test::instanceAleatoire(12, 6, false), 3);
    attendreMemeTrace(executer(instance, 9), premiere);
}

// Whole runs on each vector path against the scalar one: the public instances
// of few customers, symmetric, and an asymmetric one with a smaller second
// cycle. The report holds every stage's solutions, so any other decision shows.
class ExecutionsParChemin : public ::testing::TestWithParam<CheminRecherche> {};

TEST_P(ExecutionsParChemin, MemeTexteEtMemesComptesQueLeCheminScalaire) {
    if (!cheminDisponible(GetParam())) GTEST_SKIP() << "chemin " << nomChemin(GetParam()) << " absent de ce processeur";
    struct CasChemin {
        Instance instance;
        unsigned graine;
        Parametres parametres;
    };
    std::vector<CasChemin> cas;
    for (auto [fichier, graine] : {std::pair{"E-n13-k4.vrp", 4u}, std::pair{"P-n16-k8.vrp", 2u}}) {
        Instance instance;
        std::string erreur;
        ASSERT_EQ(chargerInstance((test::dossierCVRPLIB() / fichier).string(), instance, erreur), 0) << erreur;
        cas.push_back({instance, graine, {}});
    }
    Parametres court;
    court.nbrDeuxiemeCycle = 1;
    court.nbrDeRunsRegressionRecursive = 2;
    cas.push_back({test::instanceAleatoire(30, 7, false, 10, 40), 5, court});
    for (const CasChemin& c : cas) {
        SCOPED_TRACE(::testing::Message() << c.instance.nbrNoeuds << " clients, graine " << c.graine);
        Trace scalaire, vectoriel;
        {
            const test::CheminImpose chemin(CheminRecherche::scalaire);
            scalaire = executer(c.instance, c.graine, c.parametres);
        }
        {
            const test::CheminImpose chemin(GetParam());
            vectoriel = executer(c.instance, c.graine, c.parametres);
        }
        attendreMemeTrace(vectoriel, scalaire);
    }
}

INSTANTIATE_TEST_SUITE_P(Chemins, ExecutionsParChemin,
                         ::testing::Values(CheminRecherche::avx2, CheminRecherche::avx512), test::nomDuChemin);

}  // namespace
