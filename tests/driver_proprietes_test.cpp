// Properties of the whole pipeline over many small instances and seeds: the run
// ends, every giant tour is a permutation of the customers, every solution of
// every stage is feasible with its stored costs, the second cycle loses nothing
// of the first, and a seed fixes the printed text.
//
// VRP_PROPRIETES_RUNS sets the number of runs (instance and seed),
// VRP_PROPRIETES_NMAX the largest size swept (at most 40) and
// VRP_PROPRIETES_DEBUT the first run of the sequence (to share a long run
// between processes). The defaults keep the suite short: 300 runs (150
// instances, two seeds each) of sizes 1..10, and one instance in 40 at 11..40
// customers. A long run:
// VRP_PROPRIETES_RUNS=2400 VRP_PROPRIETES_NMAX=40.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "execution_en_memoire.h"
#include "model/execution.h"
#include "pipeline/pipeline.h"
#include "support.h"

namespace {

constexpr int EXECUTIONSPARDEFAUT = 300;
constexpr int NMAXPARDEFAUT = 10;
constexpr int NMAX = 40;
// A run of these sizes takes seconds (minutes under valgrind); a run still
// going after this long is taken for an endless loop.
constexpr unsigned SECONDESMAXPAREXECUTION = 600;

// The instance families. Distances come from points on a small grid (several
// customers on one point, or on the depot, give zero distances) or are drawn
// freely (no triangle inequality); either may be made asymmetric.
enum class Distances { grille, aleatoires, toutesNulles };
enum class Quantites { aleatoires, egales, zeroEtCapacite, toutesNulles };
enum class Capacite { serree, moyenne, large };

struct Cas {
    int n = 1;
    Distances distances = Distances::grille;
    bool symetrique = true;
    Quantites quantites = Quantites::aleatoires;
    Capacite capacite = Capacite::moyenne;
    bool limite = false;  // service times and a duration limit
    unsigned graineInstance = 0;
    unsigned graineRun = 0;
};

std::string description(const Cas& c) {
    static const char* const d[] = {"grille", "aleatoires", "toutesNulles"};
    static const char* const q[] = {"aleatoires", "egales", "zeroEtCapacite", "toutesNulles"};
    static const char* const k[] = {"serree", "moyenne", "large"};
    std::ostringstream o;
    o << "n=" << c.n << " distances=" << d[static_cast<int>(c.distances)] << (c.symetrique ? " sym" : " asym")
      << " quantites=" << q[static_cast<int>(c.quantites)] << " capacite=" << k[static_cast<int>(c.capacite)]
      << (c.limite ? " limite" : "") << " graineInstance=" << c.graineInstance << " seed=" << c.graineRun;
    return o.str();
}

// Run r of the sequence: instance r / GRAINESPARINSTANCE with its own seed.
// Sizes sweep 1..nMax (the smallest more often, and one instance in 40 above
// nMax); the families cycle at co-prime periods so that every combination
// comes up.
constexpr int GRAINESPARINSTANCE = 2;

Cas casNumero(int r, int nMax) {
    Cas c;
    const int i = r / GRAINESPARINSTANCE;
    const int petites[] = {1, 2, 3, 4, 5};
    if (i % 40 == 39 && nMax < NMAX) c.n = nMax + 1 + (i / 40) * 7 % (NMAX - nMax);
    else c.n = i % 4 == 0 ? petites[(i / 4) % 5] : 1 + (i * 7 + i / nMax) % nMax;
    c.distances = i % 11 == 5 ? Distances::toutesNulles : (i % 3 == 0 ? Distances::aleatoires : Distances::grille);
    c.symetrique = (i / 2) % 2 == 0;
    c.quantites = static_cast<Quantites>(i % 17 == 8 ? 3 : (i / 3) % 3);
    c.capacite = static_cast<Capacite>((i / 5) % 3);
    c.limite = (i / 7) % 2 == 1;
    // One tour through many customers is the slow case of the second cycle
    // (a run of 40 customers in one tour takes minutes): it is swept up to
    // 20 customers.
    if (c.n > 20 && c.capacite == Capacite::large) c.capacite = Capacite::moyenne;
    c.graineInstance = static_cast<unsigned>(i) * 2654435761u + 17u;
    // Seeds include both ends of the accepted range.
    const unsigned extremes[] = {0u, 1u, 4294967295u};
    c.graineRun = r % 13 == 0 ? extremes[(r / 13) % 3] : static_cast<unsigned>(r) * 40503u + 7u;
    return c;
}

Instance instanceDuCas(const Cas& c) {
    unsigned etat = c.graineInstance;
    auto suivant = [&etat](int borne) {  // 0..borne-1, from a generator apart from the solver's
        etat = etat * 1103515245u + 12345u;
        return static_cast<int>((etat >> 8) % static_cast<unsigned>(borne));
    };
    const int n = c.n;
    std::vector<std::vector<int>> m(n + 1, std::vector<int>(n + 1, 0));
    if (c.distances == Distances::grille) {
        // A 6 x 6 grid holds 40 customers only with shared points; the depot's
        // point is drawn like the others, so some customers sit on it.
        std::vector<int> x(n + 1), y(n + 1);
        for (int v = 0; v <= n; ++v) x[v] = suivant(6) * 10, y[v] = suivant(6) * 10;
        for (int i = 0; i <= n; ++i)
            for (int j = 0; j <= n; ++j) m[i][j] = std::abs(x[i] - x[j]) + std::abs(y[i] - y[j]);
    } else if (c.distances == Distances::aleatoires) {
        for (int i = 0; i <= n; ++i)
            for (int j = 0; j <= n; ++j)
                if (i != j) m[i][j] = suivant(4) == 0 ? 0 : suivant(100);
    }
    if (!c.symetrique && c.distances != Distances::toutesNulles)
        for (int i = 0; i <= n; ++i)
            for (int j = 0; j < i; ++j) m[i][j] = m[j][i] + suivant(30);
    else
        for (int i = 0; i <= n; ++i)
            for (int j = 0; j < i; ++j) m[i][j] = m[j][i];

    std::vector<int> q(n + 1, 0);
    const int egale = 1 + suivant(9);
    for (int v = 1; v <= n; ++v) {
        switch (c.quantites) {
            case Quantites::aleatoires:
                q[v] = 1 + suivant(10);
                break;
            case Quantites::egales:
                q[v] = egale;
                break;
            case Quantites::zeroEtCapacite:
                q[v] = suivant(3) == 0 ? 0 : 1 + suivant(10);
                break;
            case Quantites::toutesNulles:
                break;
        }
    }
    int plusGrande = 1, somme = 0;
    for (int v = 1; v <= n; ++v) plusGrande = std::max(plusGrande, q[v]), somme += q[v];
    int capacite = plusGrande;
    if (c.capacite == Capacite::moyenne) capacite = std::max(plusGrande, somme / 4 + suivant(5));
    if (c.capacite == Capacite::large) capacite = std::max(1, somme) + suivant(1000);
    if (c.quantites == Quantites::zeroEtCapacite) {
        // At least one customer fills a vehicle alone.
        q[1 + suivant(n)] = capacite;
    }
    Instance instance = test::instanceDe(m, q, capacite);
    if (c.limite) {
        // Service times of 0 to 9, and a limit from what the farthest customer
        // needs alone (a customer can then only be served alone) to two or
        // three of them in a tour. Drawn last: the rest of the case is the same.
        instance.durees.service.assign(n + 1, 0);
        long long seul = 0;
        for (int v = 1; v <= n; ++v) {
            instance.durees.service[v] = suivant(10);
            seul = std::max<long long>(seul, m[0][v] + m[v][0] + instance.durees.service[v]);
        }
        instance.durees.limitee = true;
        instance.durees.limiteUnites = seul + suivant(3) * seul / 2;
        instance.durees.limite = static_cast<double>(instance.durees.limiteUnites);
    }
    return instance;
}

// ---- Watchdog -----------------------------------------------------------------
// An endless loop would otherwise hang the suite without saying which case.
char casEnCours[256];

void surAlarme(int) {
    const char debut[] = "\nrun sans fin (alarme) : ";
    ssize_t ignore = ::write(2, debut, sizeof debut - 1);
    ignore = ::write(2, casEnCours, std::strlen(casEnCours));
    ignore = ::write(2, "\n", 1);
    (void)ignore;
    std::_Exit(1);
}

// ---- Checks ---------------------------------------------------------------------

std::string verifierTourGeant(const Instance& instance, const SolutionTSP& tour) {
    const int n = instance.nbrNoeuds;
    std::ostringstream o;
    if (tour.nbrSommets != n) return (o << tour.nom << " : " << tour.nbrSommets << " sommets", o.str());
    if (tour.sommets[0] != 0 || tour.sommets[n + 1] != 0) return tour.nom + " : pas de dépôt aux deux bouts";
    std::vector<int> vu(n + 1, 0);
    long long cout = 0, quantite = 0;
    for (int p = 1; p <= n; ++p) {
        const int v = tour.sommets[p];
        if (v < 1 || v > n || vu[v]++) return (o << tour.nom << " : sommet " << v << " en position " << p, o.str());
        quantite += instance.quantites[v];
    }
    for (int p = 0; p <= n; ++p) cout += distance(instance, tour.sommets[p], tour.sommets[p + 1]);
    if (cout != tour.coutTotal)
        return (o << tour.nom << " : coût " << tour.coutTotal << ", recalculé " << cout, o.str());
    if (quantite != tour.quantiteCollectee) return tour.nom + " : quantité stockée fausse";
    return "";
}

std::string verifierContenant(const Instance& instance, const ContenantSolutionsVRP& contenant, int attendues) {
    std::ostringstream o;
    if (contenant.nbrSolutions != attendues)
        return (o << contenant.nom << " : " << contenant.nbrSolutions << " solutions au lieu de " << attendues,
                o.str());
    for (int s = 0; s < contenant.nbrSolutions; ++s) {
        const std::string faute = test::verifierSolution(instance, contenant.solutions[s]);
        if (!faute.empty())
            return (o << contenant.nom << "[" << s << "] " << contenant.solutions[s].nom << " : " << faute, o.str());
    }
    return "";
}

int coutMinimal(const ContenantSolutionsVRP& contenant) {
    int meilleur = contenant.solutions[0].coutTotal;
    for (int s = 1; s < contenant.nbrSolutions; ++s) meilleur = std::min(meilleur, contenant.solutions[s].coutTotal);
    return meilleur;
}

// One complete run; its printed text (with the sorted containers) goes to
// `texte`. Returns the first property that fails, or an empty text.
std::string executer(const Instance& instance, unsigned graine, std::string& texte) {
    const Parametres parametres;
    ContenantsExecution contenants;
    texte = test::executerEnMemoire(instance, graine, contenants, parametres);
    const ContenantSolutionsTSP& toursGeants = contenants.contenantTableauMeilleuresSolutionsTSPpourSPLIT;
    const ContenantSolutionsVRP& pourPremierCycle = contenants.contenantTableauSolutionsVRPpour1erCycle;
    const ContenantSolutionsVRP& premierCycle =
        contenants.contenantTableauSauvegardeMeilleuresSolutionsVRPpour2emeCycle;
    const ContenantSolutionsVRP& deuxiemeCycle = contenants.contenantTableauSauvegardeSolutionsVRPtrouveesAvec2emeCycle;
    std::string faute;

    // Six constructions, duplicates dropped, each kept tour and its reverse.
    if (toursGeants.nbrSolutions < 2 || toursGeants.nbrSolutions > NBRTOURSGEANTS || toursGeants.nbrSolutions % 2 != 0)
        return "nombre de tours géants " + std::to_string(toursGeants.nbrSolutions);
    for (int i = 0; i < toursGeants.nbrSolutions; ++i)
        if (faute = verifierTourGeant(instance, toursGeants.solutions[i]); !faute.empty()) return faute;
    if (faute = verifierContenant(instance, pourPremierCycle, toursGeants.nbrSolutions + 1); !faute.empty())
        return faute;
    const int gardees = std::min(parametres.nbrSolutionsVRPpourDeuxiemeCycle,
                                 capacitePremierCycle(parametres, pourPremierCycle.nbrSolutions));
    if (faute = verifierContenant(instance, premierCycle, gardees); !faute.empty()) return faute;
    if (faute = verifierContenant(instance, deuxiemeCycle, parametres.nbrDeuxiemeCycle * gardees); !faute.empty())
        return faute;
    if (coutMinimal(deuxiemeCycle) > coutMinimal(premierCycle))
        return "meilleur coût du 2ème cycle " + std::to_string(coutMinimal(deuxiemeCycle)) + " pire que celui du 1er " +
               std::to_string(coutMinimal(premierCycle));
    if (deuxiemeCycle.solutions[0].coutTotal != coutMinimal(deuxiemeCycle))
        return "le contenant trié ne commence pas par la moins chère";
    return "";
}

int entierDeLEnvironnement(const char* nom, int parDefaut, int plafond) {
    const char* texte = std::getenv(nom);
    const int n = texte ? std::atoi(texte) : 0;
    return n > 0 ? std::min(n, plafond) : parDefaut;
}

TEST(Proprietes, ExecutionsCompletesSurPetitesInstances) {
    std::signal(SIGALRM, surAlarme);
    const int runs = entierDeLEnvironnement("VRP_PROPRIETES_RUNS", EXECUTIONSPARDEFAUT, 1000000);
    const int nMax = entierDeLEnvironnement("VRP_PROPRIETES_NMAX", NMAXPARDEFAUT, NMAX);
    const int premier = entierDeLEnvironnement("VRP_PROPRIETES_DEBUT", 0, 1000000000);
    int echecs = 0;
    int runsVerifies = 0;
    for (int r = premier; r < premier + runs && echecs < 5; ++r) {
        const Cas c = casNumero(r, nMax);
        const std::string quoi = "run " + std::to_string(r) + " : " + description(c);
        std::snprintf(casEnCours, sizeof casEnCours, "%s", quoi.c_str());
        const Instance instance = instanceDuCas(c);
        ASSERT_EQ(validerInstance(instance), "") << quoi;

        ::alarm(SECONDESMAXPAREXECUTION);
        std::string texte;
        std::string faute = executer(instance, c.graineRun, texte);
        // The same seed prints the same text; checked on every fifth run to
        // keep the suite short.
        if (faute.empty() && r % 5 == 0) {
            std::string encore;
            faute = executer(instance, c.graineRun, encore);
            if (faute.empty() && encore != texte) faute = "la même graine donne un autre texte";
        }
        ::alarm(0);
        if (!faute.empty()) {
            ++echecs;
            ADD_FAILURE() << quoi << "\n  " << faute;
        }
        ++runsVerifies;
    }
    std::signal(SIGALRM, SIG_DFL);
    std::printf("%d runs vérifiés (%d graines par instance) à partir du run %d, tailles 1 à %d\n", runsVerifies,
                GRAINESPARINSTANCE, premier, nMax);
}

// The families are what they claim: the generator of cases does produce zero
// distances, customers on the depot, asymmetric matrices, customers that fill
// a vehicle alone and a capacity that one vehicle's worth of customers fills.
TEST(Proprietes, LesFamillesCouvrentLesCasLimites) {
    int distancesNulles = 0, surLeDepot = 0, asymetriques = 0, pleinesSeules = 0, quantitesNulles = 0, unClient = 0,
        limitees = 0;
    for (int r = 0; r < EXECUTIONSPARDEFAUT; ++r) {
        const Cas c = casNumero(r, NMAX);
        const Instance in = instanceDuCas(c);
        const int n = in.nbrNoeuds;
        unClient += n == 1;
        bool nulle = false, depot = false, asym = false, pleine = false, zero = false;
        for (int i = 0; i <= n; ++i)
            for (int j = 0; j <= n; ++j) {
                if (i != j && i > 0 && j > 0 && distance(in, i, j) == 0) nulle = true;
                if (i == 0 && j > 0 && distance(in, 0, j) == 0) depot = true;
                if (distance(in, i, j) != distance(in, j, i)) asym = true;
            }
        for (int v = 1; v <= n; ++v) pleine |= in.quantites[v] == in.capacityVehicle, zero |= in.quantites[v] == 0;
        distancesNulles += nulle, surLeDepot += depot, asymetriques += asym, pleinesSeules += pleine;
        quantitesNulles += zero;
        // A limit that binds: the tour through all customers does not keep to it.
        if (in.durees.limitee && n > 1) {
            long long tous = 0;
            for (int v = 0; v <= n; ++v) tous += distance(in, v, v < n ? v + 1 : 0) + serviceClient(in, v);
            limitees += tous > in.durees.limiteUnites;
        }
    }
    EXPECT_GT(distancesNulles, EXECUTIONSPARDEFAUT / 4);
    EXPECT_GT(surLeDepot, EXECUTIONSPARDEFAUT / 10);
    EXPECT_GT(asymetriques, EXECUTIONSPARDEFAUT / 4);
    EXPECT_GT(pleinesSeules, EXECUTIONSPARDEFAUT / 4);
    EXPECT_GT(quantitesNulles, EXECUTIONSPARDEFAUT / 10);
    EXPECT_GT(unClient, 10);
    EXPECT_GT(limitees, EXECUTIONSPARDEFAUT / 5);
}

}  // namespace
