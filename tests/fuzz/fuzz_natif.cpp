// Fuzz target of the native reader: any byte string, read as it is and as the
// start of a longer stream, must end as the reading rule says, never in a
// crash, a hang or an undefined operation.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "regle_lecture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
    const std::string texte(reinterpret_cast<const char*>(donnees), taille);
    // Every blank separates two values alike.
    if (!lecturesConformes(texte, lireInstanceNative, lecture::lireFluxNative, estBlanc)) std::abort();
    return 0;
}
