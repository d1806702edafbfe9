// A run is one callable unit with its own state: two runs started together in
// two threads of one process print what each prints alone, and draw and count
// the same.
#include <gtest/gtest.h>

#include <latch>
#include <sstream>
#include <string>
#include <thread>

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
Trace executer(const Instance& instance, unsigned graine) {
    ContenantsExecution contenants;
    const std::string texte = test::executerEnMemoire(instance, graine, contenants);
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

}  // namespace
