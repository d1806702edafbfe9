/*
 * Decodes UTF-8 one character at a time and uses that to display, name and record text that may
 * hold any bytes. lireCaractereUTF8 alone decides what is valid; estUTF8, texteAffichable and
 * echapperOctets walk a string by the length it returns, and the last two step one byte when it
 * returns 0, so they get past bad input. nomDeFichier looks at single bytes instead, and
 * lireOctets undoes echapperOctets.
 */
#include "formats/texte.h"

#include <cctype>

namespace {

constexpr const char* REMPLACEMENT = "\xEF\xBF\xBD";  // U+FFFD

// Takes a decoded code point, not a byte: 0x9B is a control as U+009B (bytes C2 9B), but may also
// be an ordinary continuation byte of another character.
bool estControle(char32_t point) { return point < 0x20 || (point >= 0x7F && point <= 0x9F); }

int valeurHexadecimale(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

// `i` must be below texte.size(). When 0 is returned `point` may be unchanged or half built, so
// callers test the length first.
std::size_t lireCaractereUTF8(const std::string& texte, std::size_t i, char32_t& point) {
    const auto octet = [&texte](std::size_t k) { return static_cast<unsigned char>(texte[k]); };
    const unsigned char c = octet(i);
    if (c < 0x80) {
        point = c;
        return 1;
    }
    // The lead byte gives the length, its own bits and the least code point
    // of that length (a smaller one is an overlong form).
    struct Forme {
        unsigned char masque, motif, bits;
        char32_t minimum;
    };
    // For the bytes C3 A9, C3 & E0 is C0, so the first row gives length 2 and bits 3; then 3 << 6
    // | 29 (hex) is U+00E9.
    constexpr Forme FORMES[] = {{0xE0, 0xC0, 0x1F, 0x80}, {0xF0, 0xE0, 0x0F, 0x800}, {0xF8, 0xF0, 0x07, 0x10000}};
    std::size_t longueur = 0;
    char32_t minimum = 0;
    for (std::size_t f = 0; f < 3 && longueur == 0; ++f)
        if ((c & FORMES[f].masque) == FORMES[f].motif) {
            longueur = f + 2;
            point = c & FORMES[f].bits;
            minimum = FORMES[f].minimum;
        }
    // A continuation byte or a lead from F8 up matches no row. The size test comes before the
    // loop, which reads up to i + longueur - 1.
    if (longueur == 0 || i + longueur > texte.size()) return 0;
    for (std::size_t k = 1; k < longueur; ++k) {
        if ((octet(i + k) & 0xC0) != 0x80) return 0;
        point = (point << 6) | (octet(i + k) & 0x3F);
    }
    // C0 AF would decode to 2F, below the row's minimum of 80 (hex), and is refused.
    const bool permis = point >= minimum && point <= 0x10FFFF && !(point >= 0xD800 && point <= 0xDFFF);
    return permis ? longueur : 0;
}

bool estUTF8(const std::string& texte) {
    char32_t point = 0;
    for (std::size_t i = 0, n; i < texte.size(); i += n)
        if ((n = lireCaractereUTF8(texte, i, point)) == 0) return false;
    return true;
}

std::string texteAffichable(const std::string& texte) {
    std::string sortie;
    char32_t point = 0;
    for (std::size_t i = 0; i < texte.size();) {
        const std::size_t n = lireCaractereUTF8(texte, i, point);
        if (n == 0 || estControle(point)) sortie += REMPLACEMENT;
        else sortie.append(texte, i, n);
        i += n == 0 ? 1 : n;
    }
    return sortie;
}

std::string nomDeFichier(const std::string& nom) {
    std::string sur;
    // The cut counts bytes and may split a character; each byte of a non-ASCII character is judged
    // alone.
    for (char c : nom.substr(0, LONGUEURMAXNOMFICHIER))
        sur.push_back(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.' ? c : '_');
    if (sur.empty()) return "instance";
    if (sur[0] == '.') sur[0] = '_';
    return sur;
}

std::string echapperOctets(const std::string& octets) {
    static const char* const HEX = "0123456789ABCDEF";
    std::string texte;
    char32_t point = 0;
    for (std::size_t i = 0; i < octets.size();) {
        const std::size_t n = lireCaractereUTF8(octets, i, point);
        // '%' is escaped too, so that each '%' in the result opens an escape: "50%" becomes
        // "50%25".
        if (n == 0 || octets[i] == '%') {
            const unsigned char c = static_cast<unsigned char>(octets[i]);
            texte += {'%', HEX[c >> 4], HEX[c & 15]};
            ++i;
            continue;
        }
        texte.append(octets, i, n);
        i += n;
    }
    return texte;
}

bool lireOctets(const std::string& texte, std::string& octets) {
    octets.clear();
    for (std::size_t i = 0; i < texte.size(); ++i) {
        if (texte[i] != '%') {
            octets += texte[i];
            continue;
        }
        // Both digits must exist: with "%4" at the end, i + 2 equals the size. On false, `octets`
        // keeps what was decoded before the fault.
        if (i + 2 >= texte.size()) return false;
        const int fort = valeurHexadecimale(texte[i + 1]), faible = valeurHexadecimale(texte[i + 2]);
        if (fort < 0 || faible < 0) return false;
        octets += static_cast<char>(fort * 16 + faible);
        i += 2;
    }
    return true;
}
