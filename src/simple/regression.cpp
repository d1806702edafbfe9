// The random regression written straight from its description: every attempt
// works on a full copy of the solution, copied back when the attempt ends the
// call. The kinds that can never end the call on the solution are decided
// first, without a draw, so that the call ends wherever the fast one does.
// With a duration limit, a pair of the exchange must keep both tours within it,
// and an inversion or relocation that would not is left unmade.
#include <utility>

#include "model/execution.h"
#include "simple/simple.h"

namespace {

// The capacity test of the pair draw, also when both positions are in one
// tour, and with a duration limit both tours after the exchange, made on copies
// and evaluated from scratch, within it.
bool paireAcceptable(const Instance& instance, const SolutionVRP& s, int t1, int t2, int p1, int p2) {
    const SolutionTSP& a = s.tournees[t1];
    const SolutionTSP& b = s.tournees[t2];
    if (!simple::echangeTientLaCapacite(instance, a.quantiteCollectee, a.sommets[p1], b.quantiteCollectee,
                                        b.sommets[p2]))
        return false;
    if (!instance.durees.limitee) return true;
    SolutionVRP apres = s;
    std::swap(apres.tournees[t1].sommets[p1], apres.tournees[t2].sommets[p2]);
    return simple::dansLaLimite(instance, apres.tournees[t1]) && simple::dansLaLimite(instance, apres.tournees[t2]);
}

// A move made on tours of the working copy that puts one of them beyond the
// duration limit is not made: they become again those of the solution.
void defaireSiHorsLimite(const SolutionVRP& solution, SolutionVRP& copie, const Instance& instance, int a, int b) {
    if (simple::dansLaLimite(instance, copie.tournees[a]) && simple::dansLaLimite(instance, copie.tournees[b])) return;
    copierSolutionTSP(copie.tournees[a], solution.tournees[a]);
    copierSolutionTSP(copie.tournees[b], solution.tournees[b]);
}

// Every (t1, t2, p1, p2) that the pair draw could return.
bool existePaire(const Instance& instance, const SolutionVRP& s) {
    for (int t1 = 0; t1 < s.nbrTournees; ++t1)
        for (int t2 = 0; t2 < s.nbrTournees; ++t2)
            for (int p1 = 1; p1 <= s.tournees[t1].nbrSommets; ++p1)
                for (int p2 = 1; p2 <= s.tournees[t2].nbrSommets; ++p2)
                    if (!(t1 == t2 && p1 == p2) && paireAcceptable(instance, s, t1, t2, p1, p2)) return true;
    return false;
}

void tirerPaire(const Instance& instance, const SolutionVRP& s, int& t1, int& t2, int& p1, int& p2) {
    for (;;) {
        t1 = 0;
        t2 = 0;
        t1 = tirage() % s.nbrTournees;
        t2 = tirage() % s.nbrTournees;
        while (s.tournees[t1].nbrSommets < 1 || s.tournees[t2].nbrSommets < 1 ||
               (t1 == t2 && s.tournees[t1].nbrSommets < 2)) {
            t1 = tirage() % s.nbrTournees;
            t2 = tirage() % s.nbrTournees;
        }
        p1 = tirage() % s.tournees[t1].nbrSommets + 1;
        p2 = tirage() % s.tournees[t2].nbrSommets + 1;
        while (t1 == t2 && p1 == p2) {
            p1 = tirage() % s.tournees[t1].nbrSommets + 1;
            p2 = tirage() % s.tournees[t2].nbrSommets + 1;
        }
        if (paireAcceptable(instance, s, t1, t2, p1, p2)) return;
    }
}

}  // namespace

namespace simple {

void tirerSommets(const Instance& instance, const SolutionVRP& solution, int& tirageTournee1, int& tirageTournee2,
                  int& tirageIndiceSommetTournee1, int& tirageIndiceSommetTournee2) {
    if (!existePaire(instance, solution)) {
        tirageTournee1 = tirageTournee2 = tirageIndiceSommetTournee1 = tirageIndiceSommetTournee2 = -1;
        return;
    }
    tirerPaire(instance, solution, tirageTournee1, tirageTournee2, tirageIndiceSommetTournee1,
               tirageIndiceSommetTournee2);
}

void regressionAleatoire(const Instance& instance, SolutionVRP& solution) {
    bool deuxClients = false, unClient = false;
    for (int t = 0; t < solution.nbrTournees; ++t) {
        deuxClients = deuxClients || solution.tournees[t].nbrSommets >= 2;
        unClient = unClient || solution.tournees[t].nbrSommets >= 1;
    }
    bool deplacementPossible = deuxClients || (solution.nbrTournees >= 2 && unClient);
    if (!deplacementPossible) return;
    ++statistiques.regressions;
    bool permutationPossible = existePaire(instance, solution);

    bool fini = false;
    while (!fini) {
        SolutionVRP solutionVRPtemp;
        creerSolutionVRP(solutionVRPtemp);
        copierSolutionVRP(solutionVRPtemp, solution);
        int type = tirage() % 3;
        if (type == 0 && permutationPossible) {
            int t1, t2, p1, p2;
            tirerPaire(instance, solutionVRPtemp, t1, t2, p1, p2);
            if (t1 == t2) {
                echangerPositions(solutionVRPtemp.tournees[t1], p1, p2);
                evaluerSolutionTSP(instance, solutionVRPtemp.tournees[t1], false);
            } else {
                int temp = solutionVRPtemp.tournees[t1].sommets[p1];
                solutionVRPtemp.tournees[t1].sommets[p1] = solutionVRPtemp.tournees[t2].sommets[p2];
                solutionVRPtemp.tournees[t2].sommets[p2] = temp;
                evaluerSolutionTSP(instance, solutionVRPtemp.tournees[t1], false);
                evaluerSolutionTSP(instance, solutionVRPtemp.tournees[t2], false);
            }
            fini = true;
        } else if (type == 1) {
            int t = tirage() % solutionVRPtemp.nbrTournees;
            int n = solutionVRPtemp.tournees[t].nbrSommets;
            if (n >= 2) {
                int p = tirage() % n + 1;
                int q = tirage() % n + 1;
                while (p == q) {
                    p = tirage() % n + 1;
                    q = tirage() % n + 1;
                }
                int hi = maximum(p, q), lo = minimum(p, q);
                for (int i = lo; i <= hi; ++i)
                    solutionVRPtemp.tournees[t].sommets[hi + lo - i] = solution.tournees[t].sommets[i];
                evaluerSolutionTSP(instance, solutionVRPtemp.tournees[t], false);
                defaireSiHorsLimite(solution, solutionVRPtemp, instance, t, t);
                fini = true;
            }
        } else if (type == 2) {
            int a = tirage() % solutionVRPtemp.nbrTournees;
            int b = tirage() % solutionVRPtemp.nbrTournees;
            SolutionTSP& ta = solutionVRPtemp.tournees[a];
            SolutionTSP& tb = solutionVRPtemp.tournees[b];
            if (a == b && ta.nbrSommets >= 2) {
                int n = ta.nbrSommets;
                int p = tirage() % n + 1;
                int q = tirage() % n + 1;
                while (p == q) {
                    p = tirage() % n + 1;
                    q = tirage() % n + 1;
                }
                int v = ta.sommets[p];
                if (p < q)
                    for (int i = p; i <= q - 1; ++i) ta.sommets[i] = ta.sommets[i + 1];
                else
                    for (int i = p; i >= q + 1; --i) ta.sommets[i] = ta.sommets[i - 1];
                ta.sommets[q] = v;
                evaluerSolutionTSP(instance, ta, false);
                defaireSiHorsLimite(solution, solutionVRPtemp, instance, a, a);
                fini = true;
            } else if (a != b && ta.nbrSommets >= 1) {
                int na = ta.nbrSommets, nb = tb.nbrSommets;
                int p = tirage() % na + 1;
                int q = tirage() % (nb + 1) + 1;
                int v = ta.sommets[p];
                if (tb.quantiteCollectee + instance.quantites[v] <= instance.capacityVehicle) {
                    for (int i = nb + 2; i >= q + 1; --i) tb.sommets[i] = tb.sommets[i - 1];
                    tb.sommets[q] = v;
                    tb.nbrSommets += 1;
                    for (int i = p; i <= na; ++i) ta.sommets[i] = ta.sommets[i + 1];
                    ta.nbrSommets -= 1;
                    evaluerSolutionTSP(instance, ta, false);
                    evaluerSolutionTSP(instance, tb, false);
                    defaireSiHorsLimite(solution, solutionVRPtemp, instance, a, b);
                }
                fini = true;
            }
        }
        if (fini) {
            evaluerSolutionVRP(instance, solutionVRPtemp, false);
            copierSolutionVRP(solution, solutionVRPtemp);
        }
        libererSolutionVRP(solutionVRPtemp);
    }
}

}  // namespace simple
