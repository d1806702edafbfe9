// The intra-tour search compiled for processors with AVX-512 (tsp/recherche_locale.h):
// rechercheLocaleTSP takes it only where the processor has it.
#define VRP_CIBLE VRP_CIBLE_AVX512

#include "tsp/recherche_locale.h"

#ifdef VRP_VECTORIEL

VRP_DEBUT_CIBLE(VRP_CIBLE)

bool rechercherAvx512(const Instance& instance, SolutionTSP& tour, bool evaluer) {
    return rechercherSelonMatrice<Avx512>(instance, tour, evaluer);
}

int tirerAvx512(PairesAleatoires& tirees, int voulues, std::uint32_t premiere) {
    PairesParFenetres<Avx512> fenetres(tirees);
    return premiere > 0 ? fenetres.tirer(voulues, premiere) : fenetres.tirer(voulues);
}

int passerAvx512(PairesAleatoires& tirees, int nbr) { return PairesParFenetres<Avx512>(tirees).passer(nbr); }

VRP_FIN_CIBLE

#endif
