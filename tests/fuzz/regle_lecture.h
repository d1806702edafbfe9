// The rule every reader must keep, whatever bytes it is given: an accepted
// instance passes the shared checks; a refusal has status 3, a message, an
// untouched instance, and a message that quotes the file's words without its
// control characters. The fuzz targets stop on the first input that breaks it.
//
// Each input is also read as a stream that goes on after it: its last byte
// repeated, served in small pieces, to a lexer whose bound on a run of blanks
// is small. So a fuzz input of a few bytes stands for a long run of blanks,
// digits or letters, and its words and byte-order mark fall across refills.
#pragma once

#include <algorithm>
#include <cstdint>
#include <istream>
#include <streambuf>
#include <string>

#include "formats/chargement.h"
#include "model/model.h"

inline bool sansCaractereDeControle(const std::string& texte) {
    for (char c : texte)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    return true;
}

inline bool lectureConforme(int statut, const Instance& instance, const std::string& erreur) {
    if (statut == 0) return validerInstance(instance).empty() && erreur.empty();
    return statut == STATUTFICHIERINVALIDE && !erreur.empty() && instance.nbrNoeuds == 0 &&
           sansCaractereDeControle(erreur);
}

// Bound on a run of blanks of the lexer of the prolonged stream.
inline constexpr std::uint64_t BLANCSMAXFUZZ = 2048;

// The text, then its last byte `repetitions` times, in pieces of `morceau` bytes.
class FluxProlonge : public std::streambuf {
public:
    FluxProlonge(const std::string& texte, std::uint64_t repetitions, std::size_t morceau)
        : texte_(texte), reste_(repetitions), morceau_(std::max<std::size_t>(1, std::min(morceau, sizeof piece_))) {}

protected:
    int_type underflow() override {
        std::size_t n = 0;
        while (n < morceau_ && position_ < texte_.size()) piece_[n++] = texte_[position_++];
        while (n < morceau_ && reste_ > 0 && !texte_.empty()) piece_[n++] = texte_.back(), --reste_;
        if (n == 0) return traits_type::eof();
        setg(piece_, piece_, piece_ + n);
        return traits_type::to_int_type(piece_[0]);
    }

private:
    const std::string& texte_;
    std::size_t position_ = 0;
    std::uint64_t reste_;
    std::size_t morceau_;
    char piece_[64];
};

inline bool estBlanc(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }
// Blanks inside a .vrp line belong to a keyword's value; only line breaks are
// always skipped between its words.
inline bool estSautDeLigne(char c) { return c == '\n'; }

// Longest run of blanks in the text followed by `repetitions` copies of its last byte.
inline std::uint64_t plusLongueSuiteDeBlancs(const std::string& texte, std::uint64_t repetitions) {
    std::uint64_t plusLongue = 0, courante = 0;
    for (char c : texte) {
        courante = estBlanc(c) ? courante + 1 : 0;
        plusLongue = std::max(plusLongue, courante);
    }
    if (!texte.empty() && estBlanc(texte.back())) plusLongue = std::max(plusLongue, courante + repetitions);
    return plusLongue;
}

inline bool memeInstance(const Instance& a, const Instance& b) {
    return a.nbrNoeuds == b.nbrNoeuds && a.capacityVehicle == b.capacityVehicle && a.dimension == b.dimension &&
           a.distances == b.distances && a.quantites == b.quantites && a.x == b.x && a.y == b.y &&
           a.numeroFichier == b.numeroFichier && a.nom == b.nom && a.echelle == b.echelle &&
           a.durees.limitee == b.durees.limitee && a.durees.limiteUnites == b.durees.limiteUnites &&
           a.durees.service == b.durees.service;
}

// The rule on the text itself (read by `lireTexte`), then on the prolonged
// stream (read by `lireFlux`). Where the prolonged stream holds no run of
// blanks past the bound and only adds copies of a byte that the reader skips
// between words (`neutre`), it reads as the text does.
template <class LireTexte, class LireFlux>
bool lecturesConformes(const std::string& texte, LireTexte lireTexte, LireFlux lireFlux, bool (*neutre)(char)) {
    // Lengths and the convention of distances from the text, so that a fuzz input keeps its meaning.
    std::uint64_t empreinte = 1469598103934665603ull;
    for (char c : texte) empreinte = (empreinte ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    const ChoixDistances choix{empreinte % 4 == 0 ? ModeDistances::exactes : ModeDistances::arrondies, {}};

    Instance instance;
    std::string erreur;
    const int statut = lireTexte(texte, instance, erreur, choix);
    if (!lectureConforme(statut, instance, erreur)) return false;

    const std::uint64_t repetitions = empreinte % (2 * BLANCSMAXFUZZ + 2);
    const std::size_t morceau = 1 + (empreinte >> 32) % 64;

    FluxProlonge tampon(texte, repetitions, morceau);
    std::istream flux(&tampon);
    lecture::Lecteur lecteur(flux, BLANCSMAXFUZZ);
    Instance prolongee;
    std::string erreurProlongee;
    const int statutProlonge = lireFlux(lecteur, prolongee, erreurProlongee, choix);
    if (!lectureConforme(statutProlonge, prolongee, erreurProlongee)) return false;

    const bool blancsAjoutes = repetitions == 0 || (!texte.empty() && neutre(texte.back()));
    if (blancsAjoutes && plusLongueSuiteDeBlancs(texte, repetitions) <= BLANCSMAXFUZZ) {
        if (statutProlonge != statut || !memeInstance(prolongee, instance)) return false;
        // Nothing added: the same message, lines included.
        if (repetitions == 0 && erreurProlongee != erreur) return false;
    }
    return true;
}
