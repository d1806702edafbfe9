// The intra-tour search's entry points, and the choice of its path: the
// scalar one, compiled here from tsp/recherche_locale.h, or a vector one
// (recherche_locale_avx2.cpp, recherche_locale_avx512.cpp) where the build and
// the processor have it.
#include <atomic>

#include "tsp/recherche_locale.h"

namespace {

// The searches' path: the widest the build and the processor have, until a
// test imposes another.
CheminRecherche meilleurChemin() {
    for (CheminRecherche c : {CheminRecherche::avx512, CheminRecherche::avx2})
        if (cheminDisponible(c)) return c;
    return CheminRecherche::scalaire;
}
std::atomic<CheminRecherche> cheminActif{meilleurChemin()};

bool rechercher(const Instance& instance, SolutionTSP& tour, bool evaluer) {
    switch (cheminActif.load(std::memory_order_relaxed)) {
#ifdef VRP_VECTORIEL
        case CheminRecherche::avx512:
            return rechercherAvx512(instance, tour, evaluer);
        case CheminRecherche::avx2:
            return rechercherAvx2(instance, tour, evaluer);
#endif
        default:
            return rechercherSelonMatrice<Scalaire>(instance, tour, evaluer);
    }
}

}  // namespace

bool rechercheLocaleTSP(const Instance& instance, SolutionTSP& tour) {
    if (tour.nbrSommets < 2) return !arretDemande();
    return rechercher(instance, tour, false);
}

bool evaluerEtRechercherTSP(const Instance& instance, SolutionTSP& tour) {
    if (tour.nbrSommets < 2) {
        evaluerSolutionTSP(instance, tour, false);
        return !arretDemande();
    }
    return rechercher(instance, tour, true);
}

// True cost of the tour's current order.
static long long coutOrdre(const Instance& instance, const SolutionTSP& tour) {
    long long total = 0;
    for (int k = 0; k <= tour.nbrSommets; ++k) total += distance(instance, tour.sommets[k], tour.sommets[k + 1]);
    return total;
}

// Single tries on their own, applied in place and undone when refused: the
// same decision as a candidate evaluated from scratch.
bool tenterPermutation(const Instance& instance, int p1, int p2, SolutionTSP& tour) {
    int* s = tour.sommets.data();
    std::swap(s[p1], s[p2]);
    if (coutOrdre(instance, tour) < tour.coutTotal) {
        evaluerSolutionTSP(instance, tour, false);
        return true;
    }
    std::swap(s[p1], s[p2]);
    return false;
}

bool tenterInversion(const Instance& instance, int p1, int p2, SolutionTSP& tour) {
    int lo = minimum(p2, p1), hi = maximum(p1, p2);
    int* s = tour.sommets.data();
    std::reverse(s + lo, s + hi + 1);
    if (coutOrdre(instance, tour) < tour.coutTotal) {
        evaluerSolutionTSP(instance, tour, false);
        return true;
    }
    std::reverse(s + lo, s + hi + 1);
    return false;
}

bool cheminDisponible(CheminRecherche chemin) {
#ifdef VRP_VECTORIEL
    __builtin_cpu_init();  // may run before the constructors that would do it
    const bool avx2 =
        __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("popcnt");
    switch (chemin) {
        case CheminRecherche::avx2:
            return avx2;
        case CheminRecherche::avx512:
            return avx2 && __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("avx512f") &&
                   __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq") &&
                   __builtin_cpu_supports("avx512vl");
        default:
            break;
    }
#endif
    return chemin == CheminRecherche::scalaire;
}

CheminRecherche cheminRecherche() { return cheminActif.load(std::memory_order_relaxed); }

bool imposerCheminRecherche(CheminRecherche chemin) {
    if (!cheminDisponible(chemin)) return false;
    cheminActif.store(chemin, std::memory_order_relaxed);
    return true;
}

int tirerSelonChemin(CheminRecherche chemin, PairesAleatoires& tirees, int voulues, std::uint32_t premiere) {
#ifdef VRP_VECTORIEL
    if (chemin == CheminRecherche::avx512) return tirerAvx512(tirees, voulues, premiere);
    if (chemin == CheminRecherche::avx2) return tirerAvx2(tirees, voulues, premiere);
#endif
    (void)chemin;
    return premiere > 0 ? tirees.tirer(voulues, premiere) : tirees.tirer(voulues);
}

int passerSelonChemin(CheminRecherche chemin, PairesAleatoires& tirees, int nbr) {
#ifdef VRP_VECTORIEL
    if (chemin == CheminRecherche::avx512) return passerAvx512(tirees, nbr);
    if (chemin == CheminRecherche::avx2) return passerAvx2(tirees, nbr);
#endif
    (void)chemin;
    return tirees.passer(nbr);
}
