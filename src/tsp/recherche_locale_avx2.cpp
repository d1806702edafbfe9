// The intra-tour search compiled for processors with AVX2 (tsp/recherche_locale.h):
// rechercheLocaleTSP takes it only where the processor has it.
#define VRP_CIBLE VRP_CIBLE_AVX2

#include "tsp/recherche_locale.h"

#ifdef VRP_VECTORIEL

VRP_DEBUT_CIBLE(VRP_CIBLE)

bool rechercherAvx2(const Instance& instance, SolutionTSP& tour, bool evaluer) {
    return rechercherSelonMatrice<Avx2>(instance, tour, evaluer);
}

int tirerAvx2(PairesAleatoires& tirees, int voulues, std::uint32_t premiere) {
    PairesParFenetres<Avx2> fenetres(tirees);
    return premiere > 0 ? fenetres.tirer(voulues, premiere) : fenetres.tirer(voulues);
}

int passerAvx2(PairesAleatoires& tirees, int nbr) { return PairesParFenetres<Avx2>(tirees).passer(nbr); }

VRP_FIN_CIBLE

#endif
