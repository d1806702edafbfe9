/*
 * Compares the inlined generator with std::rand() and the two remainder classes with the %
 * operator, on chosen edge values and on long runs of draws. The generator keeps one state shared
 * by the tests, so those that draw from it seed it first, and seed std::rand() alike where both
 * sequences are read side by side. The test of the unseeded state draws from a GenerateurAdditif
 * of its own instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "model/aleatoire.h"

// The inlined generator must give, seed for seed, the sequence of std::rand().
TEST(Generateur, MemeSuiteQueStdRand) {
#ifdef VRP_STD_RAND
    GTEST_SKIP() << "built to draw from std::rand() itself";
#else
    // Among them both sides of the largest signed 32-bit integer, 2147483647, and the largest
    // unsigned one, since a seed is unsigned.
    const unsigned graines[] = {0u,      1u,          2u,          3u,          42u,         12345u,
                                127773u, 2147483646u, 2147483647u, 2147483648u, 3000000000u, 4294967295u};
    for (unsigned graine : graines) {
        std::srand(graine);
        initialiserGenerateur(graine);
        for (int i = 0; i < 20000; ++i) ASSERT_EQ(tirage(), std::rand()) << "graine " << graine << " tirage " << i;
    }
    // A step of 9795803 spreads 307 seeds over the range; the last is 2997515719, and one more
    // step still fits 32 bits, so the loop ends without wrapping.
    for (unsigned graine = 1; graine < 3000000000u; graine += 7919u * 1237u) {
        std::srand(graine);
        initialiserGenerateur(graine);
        for (int i = 0; i < 500; ++i) ASSERT_EQ(tirage(), std::rand()) << "graine " << graine;
    }
#endif
}

TEST(Generateur, CompteLesTirages) {
    initialiserGenerateur(7);
    // Taken as a difference, so the test holds whether or not seeding resets the counter.
    std::uint64_t avant = nbrTirages();
    for (int i = 0; i < 5; ++i) tirage();
    EXPECT_EQ(nbrTirages() - avant, 5u);
}

TEST(Generateur, SansGraineCommeLaGraineUn) {
    GenerateurAdditif sansGraine = genererEtat(1);
    // C makes std::rand() without a seed behave as after std::srand(1); the call is needed because
    // other tests may have seeded it.
    std::srand(1);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(tirageBrut(sansGraine), std::rand());
}

// Both forms of the reduction, the vector lanes' one (ModuloVectoriel) at its
// divisors' edges: powers of two and their neighbours, where its shift changes.
TEST(Modulo, CommeLeResteDeLaDivision) {
    const int diviseurs[] = {1,
                             2,
                             3,
                             4,
                             5,
                             7,
                             8,
                             9,
                             16,
                             17,
                             31,
                             258,
                             255,
                             256,
                             257,
                             MODULOSTABULES - 1,
                             MODULOSTABULES,
                             1000,
                             65535,
                             65536,
                             65537,
                             1 << 30,
                             (1 << 30) + 1,
                             2147483646,
                             2147483647};
    const int valeurs[] = {0, 1, 2, 35, 2147483647, 2147483646, 1073741824, 123456789};
    for (int n : diviseurs) {
        const Modulo modulo(n);
        const ModuloVectoriel moduloVectoriel(n);
        // An ASSERT inside a lambda leaves only the lambda, hence the ASSERT_NO_FATAL_FAILURE
        // around each call, which stops the test itself.
        auto attendreReste = [&](int x) {
            ASSERT_EQ(modulo(x), x % n) << x << " % " << n;
            ASSERT_EQ(moduloVectoriel(x), x % n) << x << " % " << n << " (forme vectorielle)";
        };
        for (int x : valeurs) ASSERT_NO_FATAL_FAILURE(attendreReste(x));
        // Around the largest multiples of n, where a quotient one too high or low shows.
        for (long long q : {2147483647LL / n, 2147483647LL / n - 1})
            for (long long x = std::max(q * n - 1, 0LL); x <= std::min(q * n + 1, 2147483647LL); ++x)
                ASSERT_NO_FATAL_FAILURE(attendreReste(static_cast<int>(x)));
        initialiserGenerateur(static_cast<unsigned>(n));
        for (int i = 0; i < 100000; ++i) ASSERT_NO_FATAL_FAILURE(attendreReste(tirage()));
    }
}
