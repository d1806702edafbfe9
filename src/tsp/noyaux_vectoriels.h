// The vector kernels of the intra-tour search: one record of static functions
// per instruction set (Avx2, Avx512), each compiled for its own set whatever
// the build's flags, so that one binary runs on any x86-64 processor and takes
// a vector path only where the processor has it (cheminDisponible, tsp.h).
//
// Code that calls them must itself be compiled for the set: a file of a path
// defines VRP_CIBLE before any include, and the headers that hold the search's
// templates (tsp/paires_aleatoires.h, tsp/recherche_locale.h) compile their
// vector part between VRP_DEBUT_CIBLE and VRP_FIN_CIBLE. Everything compiled
// so lives in an anonymous namespace or is a template of Avx2 or Avx512 only,
// so that no function of the other files is ever taken from a path's file.
//
// Built with -DVRP_SCALAIRE=ON, or for another processor family, there are no
// vector kernels (VRP_VECTORIEL is not defined) and the search is scalar.
#pragma once

#if defined(__x86_64__) && !defined(VRP_SCALAIRE)
#define VRP_VECTORIEL 1
#endif

#ifdef VRP_VECTORIEL

// GCC 12's intrinsics headers give their results' unused lanes a
// self-initialised variable (`__m512i __Y = __Y;`), which its own
// uninitialised-use warnings then report wherever an intrinsic is inlined.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop

#include <array>
#include <bit>
#include <cstdint>

#include "model/aleatoire.h"

#define VRP_TEXTE(x) #x
#define VRP_DEBUT_CIBLE(cible) _Pragma("GCC push_options") _Pragma(VRP_TEXTE(GCC target(cible)))
#define VRP_FIN_CIBLE _Pragma("GCC pop_options")

// The features each path needs; the search's code of a path is compiled for
// them, and cheminDisponible checks them all.
#define VRP_CIBLE_AVX2 "avx2,bmi,popcnt"
#define VRP_CIBLE_AVX512 "avx512f,avx512bw,avx512dq,avx512vl,avx2,bmi,bmi2,popcnt"

// A window of pairs (Fenetre): the keys PairesAleatoires::cle(lo, hi) of the
// pairs drawn from 2 * dispo consecutive values of the generator's block, in
// drawing order, the mask of those whose two positions differ (bit k for pair
// k), and the mask of those whose positions are at least two apart. Both
// records give it for dispo <= PAIRES pairs; the lanes past dispo read no
// value and hold equal positions.

VRP_DEBUT_CIBLE(VRP_CIBLE_AVX2)

struct Avx2 {
    static constexpr int PAIRES = 8;  // pairs of a window
    using Cles = __m256i;
    struct Fenetre {
        Cles cles;
        std::uint32_t distinctes, eloignees;
    };

    // The positions drawn from the values of 4 consecutive pairs: each value
    // as tirage() gives it (shifted right by one bit) modulo n, the pair's
    // first in p1 and its second in p2, each in the low half of a 64-bit lane.
    [[gnu::always_inline]] static void positions(__m256i valeurs, const ModuloVectoriel& m, __m256i& p1, __m256i& p2) {
        const __m256i magique = _mm256_set1_epi64x(m.magique), n = _mm256_set1_epi64x(m.n);
        const __m128i decalage = _mm_cvtsi32_si128(m.decalage);
        const auto reste = [&](__m256i x) {
            const __m256i quotient = _mm256_srl_epi64(_mm256_mul_epu32(x, magique), decalage);
            return _mm256_sub_epi64(x, _mm256_mul_epu32(quotient, n));
        };
        p1 = reste(_mm256_srli_epi64(_mm256_slli_epi64(valeurs, 32), 33));
        p2 = reste(_mm256_srli_epi64(valeurs, 33));
    }

    // Values 2 * debut .. 2 * debut + 7 of the window, those past `valeurs` left out.
    [[gnu::always_inline]] static __m256i charger(const std::uint32_t* v, int dispo, int debut) {
        const __m256i rangs = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        const __m256i masque = _mm256_cmpgt_epi32(_mm256_set1_epi32(2 * (dispo - debut)), rangs);
        return _mm256_maskload_epi32(reinterpret_cast<const int*>(v + 2 * debut), masque);
    }

    // The 4-bit mask of the 64-bit lanes where a and b differ.
    [[gnu::always_inline]] static std::uint32_t differentes(__m256i a, __m256i b) {
        return ~static_cast<std::uint32_t>(_mm256_movemask_pd(_mm256_castsi256_pd(_mm256_cmpeq_epi64(a, b)))) & 0xfu;
    }

    [[gnu::always_inline]] static Fenetre fenetre(const std::uint32_t* v, int dispo, const ModuloVectoriel& m) {
        __m256i a1, a2, b1, b2;
        positions(charger(v, dispo, 0), m, a1, a2);
        positions(charger(v, dispo, 4), m, b1, b2);
        const __m256i un = _mm256_set1_epi64x(1);
        const auto cles = [&](__m256i p1, __m256i p2) {
            const __m256i lo = _mm256_add_epi64(_mm256_min_epu32(p1, p2), un);
            const __m256i hi = _mm256_add_epi64(_mm256_max_epu32(p1, p2), un);
            return _mm256_or_si256(_mm256_slli_epi64(lo, 16), hi);
        };
        const auto eloignees = [&](__m256i p1, __m256i p2) {
            // |p1 - p2| >= 2: the difference is above 1 or below -1 (64-bit lanes).
            const __m256i d = _mm256_sub_epi64(p1, p2);
            const __m256i loin =
                _mm256_or_si256(_mm256_cmpgt_epi64(d, un), _mm256_cmpgt_epi64(_mm256_set1_epi64x(-1), d));
            return static_cast<std::uint32_t>(_mm256_movemask_pd(_mm256_castsi256_pd(loin)));
        };
        // The low halves of the two vectors' lanes, in order.
        const __m256 paires = _mm256_shuffle_ps(_mm256_castsi256_ps(cles(a1, a2)), _mm256_castsi256_ps(cles(b1, b2)),
                                                _MM_SHUFFLE(2, 0, 2, 0));
        return {_mm256_permute4x64_epi64(_mm256_castps_si256(paires), _MM_SHUFFLE(3, 1, 2, 0)),
                differentes(a1, a2) | differentes(b1, b2) << 4, eloignees(a1, a2) | eloignees(b1, b2) << 4};
    }

    // The position of the set bit of rank k (from 0) of `masque`, which has
    // more than k: the bits below cleared one by one where one is missing (a
    // bit deposit is slow on some processors that have AVX2).
    [[gnu::always_inline]] static int rangDuBit(std::uint32_t masque, int k) {
        const std::uint32_t premiers = (2u << k) - 1;
        if ((masque & premiers) == premiers) return k;
        for (; k > 0; --k) masque &= masque - 1;
        return std::countr_zero(masque);
    }

    // The lanes of `masque`, in order, from dest[0] on; writes PAIRES entries.
    [[gnu::always_inline]] static void compresser(std::uint32_t* dest, Cles cles, std::uint32_t masque) {
        const __m256i ordre =
            _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&compactions[masque])));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest), _mm256_permutevar8x32_epi32(cles, ordre));
    }

    // The mask of the lanes of `cles` (the first nbr of compresser's output)
    // whose key is at least `premiere`.
    [[gnu::always_inline]] static std::uint32_t aPartirDe(const std::uint32_t* cles, int nbr, std::uint32_t premiere) {
        const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cles));
        const __m256i garder =
            _mm256_cmpeq_epi32(_mm256_max_epu32(c, _mm256_set1_epi32(static_cast<int>(premiere))), c);
        return static_cast<std::uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(garder))) & ((1u << nbr) - 1);
    }

    // premier + k for each lane k of `masque`, in order, from dest[0] on.
    [[gnu::always_inline]] static void compresserRangs(int* dest, int premier, std::uint32_t masque) {
        const __m256i rangs = _mm256_add_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(premier));
        compresser(reinterpret_cast<std::uint32_t*>(dest), rangs, masque);
    }

    // For each 8-bit mask, the ranks of its set bits in order, one a byte.
    static constexpr std::array<std::uint64_t, 256> compactions = [] {
        std::array<std::uint64_t, 256> t{};
        for (unsigned m = 0; m < 256; ++m) {
            int k = 0;
            for (unsigned b = 0; b < 8; ++b)
                if (m >> b & 1u) t[m] |= std::uint64_t{b} << (8 * k++);
        }
        return t;
    }();
};

VRP_FIN_CIBLE

VRP_DEBUT_CIBLE(VRP_CIBLE_AVX512)

struct Avx512 {
    static constexpr int PAIRES = 16;
    using Cles = __m512i;
    struct Fenetre {
        Cles cles;
        std::uint32_t distinctes, eloignees;
    };
    [[gnu::always_inline]] static void positions(__m512i valeurs, const ModuloVectoriel& m, __m512i& p1, __m512i& p2) {
        const __m512i magique = _mm512_set1_epi64(m.magique), n = _mm512_set1_epi64(m.n);
        const __m128i decalage = _mm_cvtsi32_si128(m.decalage);
        const auto reste = [&](__m512i x) {
            const __m512i quotient = _mm512_srl_epi64(_mm512_mul_epu32(x, magique), decalage);
            return _mm512_sub_epi64(x, _mm512_mul_epu32(quotient, n));
        };
        p1 = reste(_mm512_srli_epi64(_mm512_slli_epi64(valeurs, 32), 33));
        p2 = reste(_mm512_srli_epi64(valeurs, 33));
    }

    [[gnu::always_inline]] static __m512i charger(const std::uint32_t* v, int dispo, int debut) {
        const int valeurs = 2 * (dispo - debut);
        const __mmask16 masque = valeurs >= 16 ? __mmask16(0xffff) : static_cast<__mmask16>((1u << valeurs) - 1);
        return _mm512_maskz_loadu_epi32(masque, v + 2 * debut);
    }

    [[gnu::always_inline]] static Fenetre fenetre(const std::uint32_t* v, int dispo, const ModuloVectoriel& m) {
        __m512i a1, a2, b1, b2;
        positions(charger(v, dispo, 0), m, a1, a2);
        positions(dispo > 8 ? charger(v, dispo, 8) : _mm512_setzero_si512(), m, b1, b2);
        const __m512i un = _mm512_set1_epi64(1), deux = _mm512_set1_epi64(2);
        const auto cles = [&](__m512i p1, __m512i p2) {
            const __m512i lo = _mm512_add_epi64(_mm512_min_epu64(p1, p2), un);
            const __m512i hi = _mm512_add_epi64(_mm512_max_epu64(p1, p2), un);
            return _mm512_or_si512(_mm512_slli_epi64(lo, 16), hi);
        };
        // |p1 - p2| >= 2: p1 - p2 + 1 above 2 as an unsigned number.
        const auto eloignees = [&](__m512i p1, __m512i p2) {
            return static_cast<std::uint32_t>(
                _mm512_cmpgt_epu64_mask(_mm512_add_epi64(_mm512_sub_epi64(p1, p2), un), deux));
        };
        const __m512i basses = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
        return {_mm512_permutex2var_epi32(cles(a1, a2), basses, cles(b1, b2)),
                static_cast<std::uint32_t>(_mm512_cmpneq_epu64_mask(a1, a2)) |
                    static_cast<std::uint32_t>(_mm512_cmpneq_epu64_mask(b1, b2)) << 8,
                eloignees(a1, a2) | eloignees(b1, b2) << 8};
    }

    // By a bit deposit, fast on every processor that has AVX-512.
    [[gnu::always_inline]] static int rangDuBit(std::uint32_t masque, int k) {
        return std::countr_zero(_pdep_u32(1u << k, masque));
    }

    [[gnu::always_inline]] static void compresser(std::uint32_t* dest, Cles cles, std::uint32_t masque) {
        // Compressed in a register, then stored: a compressing store is slow on some processors.
        _mm512_storeu_si512(dest, _mm512_maskz_compress_epi32(static_cast<__mmask16>(masque), cles));
    }

    [[gnu::always_inline]] static std::uint32_t aPartirDe(const std::uint32_t* cles, int nbr, std::uint32_t premiere) {
        const __mmask16 lues = static_cast<__mmask16>((1u << nbr) - 1);
        return _mm512_mask_cmpge_epu32_mask(lues, _mm512_loadu_si512(cles),
                                            _mm512_set1_epi32(static_cast<int>(premiere)));
    }

    [[gnu::always_inline]] static void compresserRangs(int* dest, int premier, std::uint32_t masque) {
        const __m512i rangs = _mm512_add_epi32(_mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
                                               _mm512_set1_epi32(premier));
        compresser(reinterpret_cast<std::uint32_t*>(dest), rangs, masque);
    }
};

VRP_FIN_CIBLE

#endif
