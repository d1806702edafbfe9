// The fast kernels against their plain versions (src/simple/): the cases shared
// by the comparisons, and the comparison itself.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include "model/aleatoire.h"
#include "model/statistiques.h"
#include "simple/simple.h"
#include "support.h"
#include "tsp/tsp.h"

// The search's paths by name in the tests' messages.
inline void PrintTo(CheminRecherche chemin, std::ostream* sortie) { *sortie << nomChemin(chemin); }

namespace test {

// ---- The cases ----------------------------------------------------------------------

// A random instance (instanceAleatoire) of `clients` customers with quantities
// 1..maxQuantite and that capacity, compared on seeds 1..graines; with
// `limite`, service times and a duration limit that binds (limiterDurees).
struct CasDifferentiel {
    int clients;
    bool symetrique;
    int maxQuantite;
    int capacite;
    unsigned graines;
    bool limite = false;
};

// From no customer to the largest instance; tight capacities at 20 and 25
// customers (one to three customers a tour), a loose one at 40.
inline const std::vector<CasDifferentiel> casDifferentiels = {
    {0, true, 10, 30, 4},    {1, false, 10, 30, 4},   {2, false, 10, 30, 12},   {2, true, 10, 30, 12},
    {3, false, 10, 30, 12},  {5, true, 10, 30, 12},   {8, false, 10, 30, 12},   {12, false, 10, 30, 12},
    {16, false, 10, 30, 12}, {16, true, 10, 30, 12},  {20, false, 9, 10, 12},   {25, true, 20, 40, 12},
    {30, false, 10, 30, 12}, {30, true, 10, 30, 12},  {40, false, 10, 100, 12}, {60, false, 10, 30, 12},
    {120, true, 10, 30, 2},  {258, false, 10, 30, 2}, {258, true, 10, 30, 2},
};

// With a duration limit, for the stages that keep to it: tight and loose capacities.
inline const std::vector<CasDifferentiel> casDifferentielsLimites = {
    {3, true, 10, 30, 12, true},
    {12, false, 10, 30, 12, true},
    {25, true, 20, 40, 12, true},
    {40, false, 10, 100, 12, true},
};

// The cases of clientsMin to clientsMax customers, with and without a limit,
// for the comparisons that need customers or whose plain version is too slow beyond.
inline std::vector<CasDifferentiel> casDifferentielsDe(int clientsMin, int clientsMax) {
    std::vector<CasDifferentiel> cas;
    for (const auto* table : {&casDifferentiels, &casDifferentielsLimites})
        for (const CasDifferentiel& c : *table)
            if (c.clients >= clientsMin && c.clients <= clientsMax) cas.push_back(c);
    return cas;
}

// The instance of a case for one seed.
inline Instance instanceDuCas(const CasDifferentiel& cas, unsigned graine) {
    return instanceAleatoire(cas.clients, graine * 7 + static_cast<unsigned>(cas.clients), cas.symetrique,
                             cas.maxQuantite, cas.capacite);
}

// For a case with a duration limit: service times that bring every tour of the
// solution to the length of the longest, and that length, plus a slack of 0,
// 3 or 6 with the seed, as the limit (at least what every customer needs
// alone): the solution keeps within it, and most moves that lengthen a tour or
// bring it more service are refused.
inline void limiterDurees(const CasDifferentiel& cas, Instance& instance, const SolutionVRP& solution,
                          unsigned graine) {
    if (!cas.limite) return;
    long long longueur = 0;
    for (int t = 0; t < solution.nbrTournees; ++t)
        longueur = std::max<long long>(longueur, solution.tournees[t].coutTotal);
    instance.durees.service.assign(instance.nbrNoeuds + 1, 0);
    for (int t = 0; t < solution.nbrTournees; ++t) {
        const SolutionTSP& tour = solution.tournees[t];
        const long long reste = longueur - tour.coutTotal;
        for (int p = 1; p <= tour.nbrSommets; ++p)
            instance.durees.service[tour.sommets[p]] =
                static_cast<int>(reste / tour.nbrSommets + (p == 1 ? reste % tour.nbrSommets : 0));
    }
    long long limite = longueur + 3 * (graine % 3);
    for (int v = 1; v <= instance.nbrNoeuds; ++v)
        limite = std::max<long long>(limite,
                                     distance(instance, 0, v) + distance(instance, v, 0) + instance.durees.service[v]);
    instance.durees.limitee = true;
    instance.durees.limite = static_cast<double>(limite);
    instance.durees.limiteUnites = limite;
}

// A solution of that instance for the passes between tours: 2 to 8 tours
// (fewer on small instances), tour 0 left empty for even seeds, and a capacity
// drawn to leave the tours some room (written into the instance).
inline SolutionVRP solutionDuCas(Instance& instance, const CasDifferentiel& cas, unsigned graine) {
    const unsigned etendue = static_cast<unsigned>(std::clamp(cas.clients - 2, 1, 7));
    SolutionVRP solution =
        solutionEtCapaciteAleatoires(instance, 2 + static_cast<int>(graine % etendue), graine, graine % 2 == 0);
    limiterDurees(cas, instance, solution, graine);
    return solution;
}

// "n30_asym": the name of a case among the parameters of a test.
inline std::string nomDuCas(const CasDifferentiel& cas) {
    std::string nom("n");  // appended piece by piece: GCC 12 warns wrongly on "n" + std::string
    nom += std::to_string(cas.clients);
    nom += cas.symetrique ? "_sym" : "_asym";
    if (cas.limite) nom += "_limite";
    return nom;
}
inline std::string nomDuParametre(const ::testing::TestParamInfo<CasDifferentiel>& info) {
    return nomDuCas(info.param);
}

inline void PrintTo(const CasDifferentiel& cas, std::ostream* sortie) {
    *sortie << cas.clients << " clients, " << (cas.symetrique ? "symétrique" : "asymétrique") << ", quantités 1.."
            << cas.maxQuantite << ", capacité " << cas.capacite << ", graines 1.." << cas.graines
            << (cas.limite ? ", durée limitée" : "");
}

// ---- The search's paths ----------------------------------------------------------------

// Every path of the intra-tour search, for the tests that run on each.
inline const auto cheminsRecherche =
    ::testing::Values(CheminRecherche::scalaire, CheminRecherche::avx2, CheminRecherche::avx512);
inline std::string nomDuChemin(const ::testing::TestParamInfo<CheminRecherche>& info) { return nomChemin(info.param); }

// The searches take `chemin` while it lives, then the path they took before;
// `pris` is false where the processor lacks it (the test is then skipped).
struct CheminImpose {
    CheminRecherche avant = cheminRecherche();
    bool pris;
    explicit CheminImpose(CheminRecherche chemin) : pris(imposerCheminRecherche(chemin)) {}
    ~CheminImpose() { imposerCheminRecherche(avant); }
    CheminImpose(const CheminImpose&) = delete;
    CheminImpose& operator=(const CheminImpose&) = delete;
};
#define VRP_PRENDRE_CHEMIN(chemin)                  \
    const test::CheminImpose cheminImpose_(chemin); \
    if (!cheminImpose_.pris) GTEST_SKIP() << "chemin " << nomChemin(chemin) << " absent de ce processeur"

// ---- The comparison ---------------------------------------------------------------------

// What a call did to the run's generator and counters.
struct Trace {
    std::uint64_t tirages = 0;  // draws made
    int suivant = 0;            // the draw that comes next
    Statistiques travail;       // tries and acceptances counted
};

template <class Appel>
Trace traceDe(unsigned graine, Appel&& appel) {
    initialiserGenerateur(graine);
    const std::uint64_t avant = nbrTirages();
    const Statistiques travailAvant = statistiques;
    appel();
    Trace trace;
    trace.tirages = nbrTirages() - avant;
    trace.travail = combiner(statistiques, travailAvant, -1);
    trace.suivant = tirage();
    return trace;
}

inline void attendreMemesComptes(const Statistiques& a, const Statistiques& b) {
    EXPECT_EQ(a.permutationsEssayees, b.permutationsEssayees);
    EXPECT_EQ(a.permutationsAcceptees, b.permutationsAcceptees);
    EXPECT_EQ(a.inversionsEssayees, b.inversionsEssayees);
    EXPECT_EQ(a.inversionsAcceptees, b.inversionsAcceptees);
    EXPECT_EQ(a.echangesEssayes, b.echangesEssayes);
    EXPECT_EQ(a.echangesAcceptes, b.echangesAcceptes);
    EXPECT_EQ(a.deplacementsEssayes, b.deplacementsEssayes);
    EXPECT_EQ(a.deplacementsAcceptes, b.deplacementsAcceptes);
    EXPECT_EQ(a.regressions, b.regressions);
    EXPECT_EQ(a.optimisationsCompletes, b.optimisationsCompletes);
}

// Same content where it has a meaning: name, figures and the entries up to the
// closing depot.
inline void attendreMemeResultat(const SolutionTSP& a, const SolutionTSP& b) {
    ASSERT_EQ(a.nom, b.nom);
    ASSERT_EQ(a.nbrSommets, b.nbrSommets);
    ASSERT_EQ(a.coutTotal, b.coutTotal);
    ASSERT_EQ(a.quantiteCollectee, b.quantiteCollectee);
    ASSERT_EQ(sommetsDe(a), sommetsDe(b));
}
inline void attendreMemeResultat(const SolutionVRP& a, const SolutionVRP& b) { attendreMemeSolution(a, b); }

// The fast version on `rapide`, then the plain one on `simple`, each from
// `graine`: the same number of draws, the same next draw, the same counts of
// tries and the same result. `tirages` receives the draws of the fast one.
template <class Etat, class Rapide, class Simple>
void attendreCommeLaVersionSimple(unsigned graine, Etat& rapide, Etat& simple, Rapide&& versionRapide,
                                  Simple&& versionSimple, std::uint64_t* tirages = nullptr) {
    SCOPED_TRACE(::testing::Message() << "graine " << graine);
    const Trace r = traceDe(graine, [&] { versionRapide(rapide); });
    const Trace s = traceDe(graine, [&] { versionSimple(simple); });
    if (tirages != nullptr) *tirages = r.tirages;
    ASSERT_EQ(r.tirages, s.tirages);
    ASSERT_EQ(r.suivant, s.suivant);
    attendreMemesComptes(r.travail, s.travail);
    attendreMemeResultat(rapide, simple);
}

// For each seed 1..cas.graines of a case: its instance, the state that
// `depart(instance, graine)` makes on it (a tour or a solution), then the fast
// version and the plain one, each on its own copy of that state, `appels`
// times in a row, compared as attendreCommeLaVersionSimple compares them, from
// the seed itself for a single call, from graine * 1000 + k for the k-th of
// several; a solution stays sound after each call. Returns the number of
// seeds whose fast result costs less than its start, so that a case can ask
// that the comparison met accepted moves and not only refusals.
template <class Depart, class Rapide, class Simple>
unsigned comparerSurLesGraines(const CasDifferentiel& cas, Depart&& depart, Rapide&& versionRapide,
                               Simple&& versionSimple, unsigned appels = 1) {
    unsigned ameliorees = 0;
    for (unsigned graine = 1; graine <= cas.graines; ++graine) {
        Instance instance = instanceDuCas(cas, graine);
        auto rapide = depart(instance, graine);
        auto simple = rapide;
        const int coutDepart = rapide.coutTotal;
        for (unsigned k = 0; k < appels; ++k) {
            const unsigned g = appels == 1 ? graine : graine * 1000 + k;
            attendreCommeLaVersionSimple(
                g, rapide, simple, [&](auto& etat) { versionRapide(instance, etat); },
                [&](auto& etat) { versionSimple(instance, etat); });
            if (::testing::Test::HasFatalFailure()) return ameliorees;
            if constexpr (std::is_same_v<decltype(rapide), SolutionVRP>) {
                EXPECT_EQ(verifierSolution(instance, rapide), "") << "graine " << g;
            }
        }
        if (rapide.coutTotal < coutDepart) ++ameliorees;
    }
    return ameliorees;
}

}  // namespace test
