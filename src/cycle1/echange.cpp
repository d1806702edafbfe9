// Inter-tour exchange: customer pA of tour A swapped with customer pB of tour
// B, both tours re-optimised, kept when their summed cost drops strictly.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "cycle1/candidats.h"
#include "cycle1/cycle1.h"
#include "model/execution.h"

namespace {

// What is known of the exchanges' candidates: tour t with customer v put at
// position p is one order as long as tour t is unchanged. Once the search of
// that order has accepted nothing it is proven (rechercheLocaleTSP), and later
// searches of it only make their draws. The entries of tour t hold for its
// current order: they are forgotten whenever tour t changes.
class PreuvesEchanges {
public:
    PreuvesEchanges(int nbrTournees, int dimension)
        : mots_((dimension + 63) / 64), bits_(static_cast<std::size_t>(nbrTournees) * nbrEntreesTournee * mots_, 0) {}
    bool prouvee(int t, int p, int v) const { return (bits_[indice(t, p, v)] >> (v % 64) & 1) != 0; }
    void noter(int t, int p, int v) { bits_[indice(t, p, v)] |= std::uint64_t{1} << (v % 64); }
    void oublier(int t) {
        std::fill_n(bits_.begin() + static_cast<std::ptrdiff_t>(indice(t, 0, 0)), nbrEntreesTournee * mots_, 0);
    }

private:
    std::size_t indice(int t, int p, int v) const {
        return (static_cast<std::size_t>(t) * nbrEntreesTournee + static_cast<std::size_t>(p)) * mots_ +
               static_cast<std::size_t>(v / 64);
    }
    int mots_;  // words of one (tour, position): a bit per vertex
    std::vector<std::uint64_t> bits_;
};

// The try of tenterEchangeInterTournees, with the proofs of its candidates when
// the caller keeps them (`preuves` of tours tA and tB, null otherwise).
bool echanger(const Instance& instance, SolutionTSP& tourA, SolutionTSP& tourB, int pA, int pB,
              PreuvesEchanges* preuves, int tA, int tB) {
    const int a = tourA.sommets[pA];
    const int b = tourB.sommets[pB];
    // Capacity before any work.
    if (!echangeTientLaCapacite(instance, tourA.quantiteCollectee, a, tourB.quantiteCollectee, b)) return false;
    ++statistiques.echangesEssayes;

    SolutionTSP& candidat1 = tamponCandidat(0);
    SolutionTSP& candidat2 = tamponCandidat(1);
    copierTournee(candidat1, tourA);
    copierTournee(candidat2, tourB);
    candidat1.sommets[pA] = b;
    candidat2.sommets[pB] = a;
    if (preuves == nullptr)
        return garderSiMoinsCher(instance, tourA, tourB, candidat1, candidat2, statistiques.echangesAcceptes);
    bool preuveA = preuves->prouvee(tA, pA, b), preuveB = preuves->prouvee(tB, pB, a);
    if (garderSiMoinsCher(instance, tourA, tourB, candidat1, candidat2, statistiques.echangesAcceptes, &preuveA,
                          &preuveB)) {
        preuves->oublier(tA);
        preuves->oublier(tB);
        return true;
    }
    if (preuveA) preuves->noter(tA, pA, b);
    if (preuveB) preuves->noter(tB, pB, a);
    return false;
}

}  // namespace

bool tenterEchangeInterTournees(const Instance& instance, SolutionTSP& tourA, SolutionTSP& tourB, int pA, int pB) {
    return echanger(instance, tourA, tourB, pA, pB, nullptr, 0, 0);
}

namespace {

// Random pairs of positions in two different tours until total + 1 attempts
// in a row are rejected. A tour without customers has no position to draw:
// an attempt on one counts as rejected once its two tours are drawn.
void phaseAleatoireEchange(const Instance& instance, SolutionVRP& solution, int total, PreuvesEchanges& preuves) {
    const int nbrTournees = solution.nbrTournees;
    int echecs = 0;
    while (echecs <= total && !arretDemande()) {
        ++echecs;
        int t1 = 0, t2 = 0;
        while (t1 == t2) {
            t1 = tirageModulo(nbrTournees);
            t2 = tirageModulo(nbrTournees);
        }
        SolutionTSP& tour1 = solution.tournees[t1];
        SolutionTSP& tour2 = solution.tournees[t2];
        if (tour1.nbrSommets == 0 || tour2.nbrSommets == 0) continue;
        const int pA = tirageModulo(tour1.nbrSommets) + 1;
        const int pB = tirageModulo(tour2.nbrSommets) + 1;
        if (echanger(instance, tour1, tour2, pA, pB, &preuves, t1, t2)) echecs = 0;
    }
}

// First improvement over (tour j, position k, tour l > j, position m).
bool parcoursEchange(const Instance& instance, SolutionVRP& solution, PreuvesEchanges& preuves) {
    const int nbrTournees = solution.nbrTournees;
    for (int j = 0; j < nbrTournees - 1 && !arretDemande(); ++j)
        for (int k = 1; k <= solution.tournees[j].nbrSommets; ++k)
            for (int l = j + 1; l < nbrTournees; ++l)
                for (int m = 1; m <= solution.tournees[l].nbrSommets; ++m)
                    if (echanger(instance, solution.tournees[j], solution.tournees[l], k, m, &preuves, j, l))
                        return true;
    return false;
}

}  // namespace

void optiInterVRP(const Instance& instance, SolutionVRP& solution) {
    int total = 0;
    for (int t = 0; t < solution.nbrTournees; ++t) total += solution.tournees[t].nbrSommets;
    if (solution.nbrTournees >= 2) {
        PreuvesEchanges preuves(solution.nbrTournees, instance.dimension);
        do {
            phaseAleatoireEchange(instance, solution, total, preuves);
        } while (!arretDemande() && parcoursEchange(instance, solution, preuves));
    }
    evaluerSolutionVRP(instance, solution, false);
}
