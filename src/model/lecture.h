// Reading of instance files, shared by the native and the .vrp readers: a
// streaming lexer that never holds more than one short word, so that a huge or
// hostile file is refused after a few bytes instead of being read whole.
#pragma once

#include <cstddef>
#include <istream>
#include <string>

#include "model/types.h"

namespace lecture {

// Longest integer word: "-2147483648" has 11 characters.
inline constexpr std::size_t LONGUEURMAXENTIER = 11;

enum class Mot { lu, fin, tropLong };

class Lecteur {
public:
    explicit Lecteur(std::istream& flux) : tampon_(flux.rdbuf()) {}

    // Next character without consuming it, or EOF.
    int prochain() { return tampon_ ? tampon_->sgetc() : std::char_traits<char>::eof(); }
    bool finDeFichier() { return prochain() == std::char_traits<char>::eof(); }
    void avancer();

    // Skips blanks, tabs, carriage returns and line breaks.
    void sauterEspaces();
    // Skips blanks, tabs and carriage returns, stopping at a line break.
    void sauterBlancsLigne();
    // The next word (a run of characters other than whitespace). At most
    // `longueurMax` characters are taken: a longer word gives tropLong.
    Mot lireMot(std::string& mot, std::size_t longueurMax);
    // The rest of the current line, without surrounding blanks; the line
    // break is consumed.
    Mot lireFinDeLigne(std::string& texte, std::size_t longueurMax);
    // A keyword: a run of letters, digits and '_', then an optional ':'.
    Mot lireMotCle(std::string& motCle, std::size_t longueurMax);

    int ligne() const { return ligne_; }

private:
    std::streambuf* tampon_;
    int ligne_ = 1;
};

// "[+-]?digits" fitting 32 bits.
bool enEntier(const std::string& mot, int& valeur);
// A finite decimal real, as written in coordinate sections.
bool enReel(const std::string& mot, double& valeur);
// A word of the file as quoted in a message: control characters (a NUL, an
// escape sequence, a carriage return) become \xNN, so that a binary or
// hostile file gives a readable message and cannot drive the terminal.
std::string texteLisible(const std::string& mot);

// Entry points over a stream; the public functions of model.h wrap them.
int lireFluxNative(Lecteur& lecteur, Instance& instance, std::string& erreur);
int lireFluxCVRPLIB(Lecteur& lecteur, Instance& instance, std::string& erreur);

}  // namespace lecture
