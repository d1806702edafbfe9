// The lexer of instance files, shared by the native and the .vrp readers, and
// the conversions of its words into numbers. It streams the input through a
// small buffer and never holds more than one short word, and every run it
// skips or reads is bounded: a huge, hostile or endless input is refused after
// a bounded amount of it instead of being read whole or waited on for ever.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <istream>
#include <string>
#include <vector>

namespace lecture {

// Opens a file to read as bytes; a directory counts as a file that cannot be
// opened (an ifstream would open it and fail at the first read).
bool ouvrirEnLecture(const std::string& chemin, std::ifstream& fichier);

// Longest word read where a number is due: room for leading zeros and a long
// decimal real; the value itself is bounded by the conversion.
inline constexpr std::size_t LONGUEURMAXNOMBRE = 64;
// Longest run of blanks and line breaks between two words: past it the input
// is taken for an endless stream.
inline constexpr std::uint64_t BLANCSMAX = std::uint64_t{64} << 20;

// How a read ended: a word, the end of the input, a word longer than asked
// for, a run of blanks longer than the lexer allows (the input then reads as ended),
// or a word that is not the number asked for.
enum class Mot { lu, fin, tropLong, blancsSansFin, invalide };

class Lecteur {
public:
    // A UTF-8 byte-order mark at the start of the input is skipped. A smaller
    // `blancsMax` lets a test or a fuzz target reach the refusal of an endless
    // run of blanks quickly.
    explicit Lecteur(std::istream& flux, std::uint64_t blancsMax = BLANCSMAX)
        : source_(flux.rdbuf()), blancsMax_(blancsMax) {}
    Lecteur(const Lecteur&) = delete;
    Lecteur& operator=(const Lecteur&) = delete;

    // Next character without consuming it, or EOF.
    int prochain() {
        if (debut_ == fin_ && !remplir()) return std::char_traits<char>::eof();
        return static_cast<unsigned char>(bloc_[debut_]);
    }
    bool finDeFichier() { return prochain() == std::char_traits<char>::eof(); }
    void avancer();

    // Skips blanks, tabs, carriage returns and line breaks.
    void sauterEspaces() { sauter(true); }
    // Skips blanks, tabs and carriage returns, stopping at a line break.
    void sauterBlancsLigne() { sauter(false); }
    // The next word (a run of characters other than whitespace). At most
    // `longueurMax` characters are taken: a longer word gives tropLong with its
    // first `longueurMax` characters in `mot`.
    Mot lireMot(std::string& mot, std::size_t longueurMax);
    // The rest of the current line, without surrounding blanks; the line
    // break is consumed.
    Mot lireFinDeLigne(std::string& texte, std::size_t longueurMax);
    // A keyword: a run of letters, digits and '_', then an optional ':'.
    Mot lireMotCle(std::string& motCle, std::size_t longueurMax);

    // Line of the next character; 64 bits, as an input may hold any number of lines.
    std::int64_t ligne() const { return ligne_; }
    // Whether a run of blanks passed blancsMax(): the input then reads as ended.
    bool blancsSansFin() const { return blancsSansFin_; }
    std::uint64_t blancsMax() const { return blancsMax_; }

private:
    static constexpr std::size_t TAILLEBLOC = 1 << 16;

    bool remplir();
    void sauter(bool sautsDeLigne);

    std::streambuf* source_;
    std::uint64_t blancsMax_;
    std::vector<char> bloc_ = std::vector<char>(TAILLEBLOC);
    std::size_t debut_ = 0;  // bloc_[debut_, fin_) is read but not consumed
    std::size_t fin_ = 0;
    bool premierBloc_ = true;
    bool blancsSansFin_ = false;
    std::int64_t ligne_ = 1;
};

// "[+-]?digits" fitting 32 bits; leading zeros are allowed.
bool enEntier(const std::string& mot, int& valeur);
// A finite real written in decimal: "[+-]?(digits[.digits]|.digits)([eE][+-]?digits)?".
// No hexadecimal, no inf or nan.
bool enReel(const std::string& mot, double& valeur);
// A word of the file as quoted in a message: control characters (a NUL, an
// escape sequence, a carriage return) become \xNN, so that a binary or
// hostile file gives a readable message and cannot drive the terminal.
std::string texteLisible(const std::string& mot);

// Reads a number named `quoi` in the messages ("la capacité"): Mot::lu with
// `valeur` set, or the reason it cannot be read with `probleme` saying it
// (without the line, which each reader places its own way).
Mot lireEntier(Lecteur& lecteur, int& valeur, const std::string& quoi, std::string& probleme);
Mot lireReel(Lecteur& lecteur, double& valeur, const std::string& quoi, std::string& probleme);
// The problem of a run of blanks longer than the lexer allows where `quoi` was due.
std::string problemeBlancsSansFin(const Lecteur& lecteur, const std::string& quoi);

}  // namespace lecture
