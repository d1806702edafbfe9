// The lexer of instance files and the conversions of its words into numbers.
#include "formats/lecture.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>

namespace lecture {

// A directory is never opened: on Linux the stream would open it without complaint and only the
// later reads would fail. The `std::error_code` overload does not throw; when the path cannot be
// examined it answers false, and the open itself then decides.
bool ouvrirEnLecture(const std::string& chemin, std::ifstream& fichier) {
    std::error_code code;
    if (!std::filesystem::is_directory(chemin, code)) fichier.open(chemin, std::ios::binary);
    return fichier.is_open();
}

namespace {

constexpr int FIN = std::char_traits<char>::eof();

// The blanks of the C locale, line break aside.
bool estBlancDeLigne(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }
bool estBlanc(int c) { return c == '\n' || estBlancDeLigne(c); }
bool estChiffre(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// One read of the source at most: what its buffer holds, after one refill when
// it is empty, so that a pipe is read as its data comes and never waited on
// for more than the next read gives.
bool Lecteur::remplir() {
    // Once a run of blanks has been judged endless, every refill fails, so the lexer stays at its
    // end for good.
    if (blancsSansFin_ || source_ == nullptr) return false;
    debut_ = fin_ = 0;
    auto ajouter = [this] {
        // `sgetc` waits for data if there is none and leaves it in the source's own buffer, so
        // `in_avail` then tells what can be taken without waiting again. It may still answer 0 or
        // -1, hence the minimum of 1: one character is known to be there.
        if (source_->sgetc() == FIN) return false;
        const std::streamsize disponible = std::max<std::streamsize>(source_->in_avail(), 1);
        const std::streamsize place = static_cast<std::streamsize>(TAILLEBLOC - fin_);
        fin_ += static_cast<std::size_t>(source_->sgetn(bloc_.data() + fin_, std::min(disponible, place)));
        return true;
    };
    if (!ajouter()) return false;
    if (premierBloc_) {
        premierBloc_ = false;
        static const char marqueOrdre[] = "\xef\xbb\xbf";
        // The three bytes of the mark may arrive in pieces. If a pipe first gives only "\xef",
        // that one byte matches and more is read; a file starting with "5" differs at once and
        // waits for nothing. The loop's work is done by `ajouter` in its condition.
        while (fin_ < 3 && std::memcmp(bloc_.data(), marqueOrdre, fin_) == 0 && ajouter()) {
        }
        if (fin_ >= 3 && std::memcmp(bloc_.data(), marqueOrdre, 3) == 0) debut_ = 3;
        // When the block held nothing but the mark, returning true would announce an empty block.
        // `premierBloc_` is already false, so this second call skips the mark test and goes no
        // deeper.
        if (debut_ == fin_) return remplir();
    }
    return true;
}

// The line number moves when the '\n' is consumed, not when it is looked at, so until then an
// error is still placed on the line it ends.
void Lecteur::avancer() {
    if (prochain() == FIN) return;
    if (bloc_[debut_] == '\n') ++ligne_;
    ++debut_;
}

// Stops on the first character that is not skipped and leaves it unread; without `sautsDeLigne`
// that includes '\n'. The count starts again at each call, so blanks separated by words never add
// up.
void Lecteur::sauter(bool sautsDeLigne) {
    std::uint64_t sautes = 0;
    for (;;) {
        if (debut_ == fin_ && !remplir()) return;
        for (; debut_ < fin_; ++debut_) {
            const char c = bloc_[debut_];
            if (c == '\n' && sautsDeLigne) ++ligne_;
            else if (!estBlancDeLigne(c)) return;
            // Exactly `blancsMax_` blanks in a row are accepted; one more gives up.
            if (++sautes > blancsMax_) {
                // Taken for an endless stream: nothing more is read from it.
                blancsSansFin_ = true;
                debut_ = fin_ = 0;
                return;
            }
        }
    }
}

// On `tropLong`, `mot` keeps its first `longueurMax` characters for the caller's message and the
// rest stays unread. A word of exactly that length is accepted. The blank ending a word is not
// consumed.
Mot Lecteur::lireMot(std::string& mot, std::size_t longueurMax) {
    mot.clear();
    sauterEspaces();
    // Tested before reading: the lexer now looks finished, and the result would otherwise be
    // `Mot::fin`, a truncated file.
    if (blancsSansFin_) return Mot::blancsSansFin;
    for (int c = prochain(); c != FIN && !estBlanc(c); c = prochain()) {
        if (mot.size() == longueurMax) return Mot::tropLong;
        mot.push_back(static_cast<char>(c));
        avancer();
    }
    return mot.empty() ? Mot::fin : Mot::lu;
}

// An empty line, or the end of the file, gives `Mot::lu` with an empty text, never `Mot::fin`.
// Trailing blanks are removed, '\r' included, but count towards `longueurMax`: "  abc \r\n" gives
// "abc".
Mot Lecteur::lireFinDeLigne(std::string& texte, std::size_t longueurMax) {
    texte.clear();
    sauterBlancsLigne();
    if (blancsSansFin_) return Mot::blancsSansFin;
    for (int c = prochain(); c != FIN && c != '\n'; c = prochain()) {
        if (texte.size() == longueurMax) return Mot::tropLong;
        texte.push_back(static_cast<char>(c));
        avancer();
    }
    if (prochain() == '\n') avancer();
    while (!texte.empty() && estBlanc(static_cast<unsigned char>(texte.back()))) texte.pop_back();
    return Mot::lu;
}

Mot Lecteur::lireMotCle(std::string& motCle, std::size_t longueurMax) {
    motCle.clear();
    sauterEspaces();
    if (blancsSansFin_) return Mot::blancsSansFin;
    for (int c = prochain(); c != FIN && (std::isalnum(c) || c == '_'); c = prochain()) {
        if (motCle.size() == longueurMax) return Mot::tropLong;
        motCle.push_back(static_cast<char>(c));
        avancer();
    }
    // `Mot::lu` with an empty keyword means that the next character cannot start one. It is left
    // unread, so a caller that merely tried again would never advance.
    if (motCle.empty()) return finDeFichier() ? Mot::fin : Mot::lu;
    // Endless blanks after the keyword are left to the read of what follows it.
    sauterBlancsLigne();
    if (prochain() == ':') avancer();
    return Mot::lu;
}

bool enEntier(const std::string& mot, int& valeur) {
    std::size_t i = (!mot.empty() && (mot[0] == '+' || mot[0] == '-')) ? 1 : 0;
    if (i == mot.size()) return false;
    std::int64_t v = 0;
    for (std::size_t k = i; k < mot.size(); ++k) {
        if (!estChiffre(mot[k])) return false;
        v = v * 10 + (mot[k] - '0');
        // The bound is one past the largest int, so that "-2147483648" gets through; "2147483648"
        // is refused after the sign is applied. Stopping here also keeps `v` from overflowing,
        // however many digits follow.
        if (v > std::int64_t{std::numeric_limits<int>::max()} + 1) return false;
    }
    if (mot[0] == '-') v = -v;
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    valeur = static_cast<int>(v);
    return true;
}

bool enReel(const std::string& mot, double& valeur) {
    // The decimal form is checked first: strtod alone would also take
    // hexadecimal, "inf" and "nan".
    std::size_t i = 0;
    auto chiffres = [&] {
        const std::size_t debut = i;
        while (i < mot.size() && estChiffre(mot[i])) ++i;
        return i - debut;
    };
    auto signe = [&] {
        if (i < mot.size() && (mot[i] == '+' || mot[i] == '-')) ++i;
    };
    signe();
    std::size_t nbrChiffres = chiffres();
    if (i < mot.size() && mot[i] == '.') {
        ++i;
        nbrChiffres += chiffres();
    }
    // "5." and ".5" pass, while "." or "+" alone has no digit and is refused.
    if (nbrChiffres == 0) return false;
    if (i < mot.size() && (mot[i] == 'e' || mot[i] == 'E')) {
        ++i;
        signe();
        if (chiffres() == 0) return false;
    }
    if (i != mot.size()) return false;

    // `strtod` sets `errno` on a range error but never clears it, so an older ERANGE would condemn
    // a good number.
    errno = 0;
    char* fin = nullptr;
    double v = std::strtod(mot.c_str(), &fin);
    // "1e999" has a valid form but is out of range. The end pointer also matters: `strtod` follows
    // the locale's decimal point and could stop at the '.'.
    if (fin != mot.c_str() + mot.size() || errno == ERANGE || !std::isfinite(v)) return false;
    valeur = v;
    return true;
}

std::string texteLisible(const std::string& mot) {
    static const char chiffres[] = "0123456789abcdef";
    std::string lisible;
    for (char c : mot) {
        // Unsigned, so that bytes from 0x80 up, as in accented UTF-8 letters, are kept as they are
        // rather than taken for negative control characters.
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) {
            lisible += "\\x";
            lisible += chiffres[u >> 4];
            lisible += chiffres[u & 0xf];
        } else {
            lisible += c;
        }
    }
    return lisible;
}

std::string problemeBlancsSansFin(const Lecteur& lecteur, const std::string& quoi) {
    const std::uint64_t n = lecteur.blancsMax();
    const std::uint64_t mio = std::uint64_t{1} << 20;
    const std::string taille = n % mio == 0 ? std::to_string(n / mio) + " Mio" : std::to_string(n) + " octets";
    return "plus de " + taille + " de blancs à la suite sans aucune valeur : entrée sans fin (" + quoi + ")";
}

namespace {

// A word cut at the length bound still reads as a number being written when
// all of its characters can be part of one: it is then too long; any other
// word is quoted as not being the number asked for.
bool debutDEntier(const std::string& mot) {
    const std::size_t i = (!mot.empty() && (mot[0] == '+' || mot[0] == '-')) ? 1 : 0;
    return std::all_of(mot.begin() + static_cast<std::ptrdiff_t>(i), mot.end(), estChiffre);
}
bool debutDeReel(const std::string& mot) {
    return std::all_of(mot.begin(), mot.end(), [](char c) {
        return estChiffre(c) || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
    });
}

// Only the value chosen by `entier` is written, and only on `Mot::lu`; any other result comes with
// `probleme` filled. A word read whole but not convertible becomes `Mot::invalide`, as does an
// overlong one that could not be a number, quoted with "…" after its kept part.
Mot lireNombre(Lecteur& lecteur, bool entier, int& valeurEntiere, double& valeurReelle, const std::string& quoi,
               std::string& probleme) {
    std::string mot;
    const Mot lu = lecteur.lireMot(mot, LONGUEURMAXNOMBRE);
    const char* nature = entier ? "un entier" : "un nombre";
    switch (lu) {
        case Mot::lu:
            if (entier ? enEntier(mot, valeurEntiere) : enReel(mot, valeurReelle)) return Mot::lu;
            break;
        case Mot::fin:
            probleme = "fichier tronqué : il manque " + quoi;
            return lu;
        case Mot::blancsSansFin:
            probleme = problemeBlancsSansFin(lecteur, quoi);
            return lu;
        case Mot::tropLong:
            if (entier ? debutDEntier(mot) : debutDeReel(mot)) {
                probleme = std::string("valeur trop longue pour ") + nature + " (" + quoi + ")";
                return lu;
            }
            break;
        case Mot::invalide:
            break;
    }
    probleme = "« " + texteLisible(mot) + (lu == Mot::tropLong ? "…" : "") + " » n'est pas " +
               (entier ? "un entier de 32 bits" : "un nombre") + " (" + quoi + ")";
    return Mot::invalide;
}

}  // namespace

Mot lireEntier(Lecteur& lecteur, int& valeur, const std::string& quoi, std::string& probleme) {
    double inutile = 0;
    return lireNombre(lecteur, true, valeur, inutile, quoi, probleme);
}

Mot lireReel(Lecteur& lecteur, double& valeur, const std::string& quoi, std::string& probleme) {
    int inutile = 0;
    return lireNombre(lecteur, false, inutile, valeur, quoi, probleme);
}

}  // namespace lecture
