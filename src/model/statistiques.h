// Counters of the work done by a run, reported by --stats. Counting costs one
// increment per tried move; nothing here changes a decision.
#pragma once

#include <cstdint>

struct Statistiques {
    std::uint64_t permutationsEssayees = 0, permutationsAcceptees = 0;
    std::uint64_t inversionsEssayees = 0, inversionsAcceptees = 0;
    std::uint64_t echangesEssayes = 0, echangesAcceptes = 0;
    std::uint64_t deplacementsEssayes = 0, deplacementsAcceptes = 0;
    std::uint64_t regressions = 0;
    std::uint64_t optimisationsCompletes = 0;
};

// The running run's counters (per-run state, model/execution.h).
inline constinit thread_local Statistiques statistiques;

// a + signe * b, field by field (signe is 1 or -1).
inline Statistiques combiner(const Statistiques& a, const Statistiques& b, int signe) {
    auto f = [signe](std::uint64_t x, std::uint64_t y) { return signe > 0 ? x + y : x - y; };
    Statistiques r;
    r.permutationsEssayees = f(a.permutationsEssayees, b.permutationsEssayees);
    r.permutationsAcceptees = f(a.permutationsAcceptees, b.permutationsAcceptees);
    r.inversionsEssayees = f(a.inversionsEssayees, b.inversionsEssayees);
    r.inversionsAcceptees = f(a.inversionsAcceptees, b.inversionsAcceptees);
    r.echangesEssayes = f(a.echangesEssayes, b.echangesEssayes);
    r.echangesAcceptes = f(a.echangesAcceptes, b.echangesAcceptes);
    r.deplacementsEssayes = f(a.deplacementsEssayes, b.deplacementsEssayes);
    r.deplacementsAcceptes = f(a.deplacementsAcceptes, b.deplacementsAcceptes);
    r.regressions = f(a.regressions, b.regressions);
    r.optimisationsCompletes = f(a.optimisationsCompletes, b.optimisationsCompletes);
    return r;
}

// Moves tried, of every kind.
inline std::uint64_t essaisTotaux(const Statistiques& s) {
    return s.permutationsEssayees + s.inversionsEssayees + s.echangesEssayes + s.deplacementsEssayes + s.regressions;
}
