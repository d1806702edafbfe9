// Checks of internal invariants, compiled only into the builds that define
// VRP_CONTROLES (the sanitizer build and Debug builds): a check that fails ends
// the process with its place and its condition. Elsewhere nothing is evaluated.
#pragma once

#ifdef VRP_CONTROLES

#include <cstdio>
#include <cstdlib>

[[noreturn]] inline void echecControle(const char* condition, const char* fichier, int ligne) {
    std::fprintf(stderr, "%s:%d : contrôle en échec : %s\n", fichier, ligne, condition);
    std::abort();
}

#define CONTROLE(condition) ((condition) ? void(0) : echecControle(#condition, __FILE__, __LINE__))

#else

#define CONTROLE(condition) void(0)

#endif
