// CVRPLIB solution files: "Route #k: c1 c2 ..." lines, then "Cost N" (or
// "Cost: N"). The reader takes any other line for a comment.
#include "formats/solution_cvrplib.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "formats/lecture.h"
#include "model/model.h"

namespace {

// '\r' is here so that a CRLF file reads like an LF one. '\n' needs no place, since the reader has
// already cut the text there.
bool estBlanc(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The view returned points into the caller's text and lives no longer than it. A text made only of
// blanks comes back empty, which is how mots() knows it is done.
std::string_view sansBlancs(std::string_view texte) {
    while (!texte.empty() && estBlanc(texte.front())) texte.remove_prefix(1);
    while (!texte.empty() && estBlanc(texte.back())) texte.remove_suffix(1);
    return texte;
}

// The words of a line, split on blanks.
std::vector<std::string_view> mots(std::string_view texte) {
    std::vector<std::string_view> liste;
    while (true) {
        texte = sansBlancs(texte);
        if (texte.empty()) return liste;
        // The text is trimmed and not empty here, so the word has at least one character and each
        // turn of the outer loop shortens the text.
        std::size_t fin = 0;
        while (fin < texte.size() && !estBlanc(texte[fin])) ++fin;
        liste.push_back(texte.substr(0, fin));
        texte.remove_prefix(fin);
    }
}

// True only when the number fills the whole word: "12a", "+5", an empty word and a number too
// large for long long are refused, "-3" is taken. After a refusal `valeur` may still have changed
// ("12a" leaves 12), so callers must look at the result first.
bool entier(std::string_view mot, long long& valeur) {
    auto [fin, code] = std::from_chars(mot.data(), mot.data() + mot.size(), valeur);
    return code == std::errc() && fin == mot.data() + mot.size();
}

// A cost written with decimals, "857.189": digits, a point, digits; nothing else.
bool reelDecimal(std::string_view mot, double& valeur, int& decimales) {
    const std::size_t point = mot.find('.');
    // Digits are required on both sides of the point: ".5" and "5." are refused.
    if (point == std::string_view::npos || point == 0 || point + 1 == mot.size()) return false;
    // Only the first point is excused, so a second one, a sign or an exponent fails here, before
    // from_chars could accept part of it.
    for (std::size_t i = 0; i < mot.size(); ++i)
        if (i != point && !std::isdigit(static_cast<unsigned char>(mot[i]))) return false;
    auto [fin, code] = std::from_chars(mot.data(), mot.data() + mot.size(), valeur);
    if (code != std::errc() || fin != mot.data() + mot.size() || !std::isfinite(valeur)) return false;
    // "857.189" has 7 characters with the point at index 3: 7 - 3 - 1 = 3 decimals. Trailing zeros
    // count too.
    decimales = static_cast<int>(mot.size() - point - 1);
    return true;
}

// A word of the file fit to be quoted in a message: short, printable.
std::string cite(std::string_view mot) {
    constexpr std::size_t LONGUEURMAX = 20;
    std::string extrait;
    for (std::size_t i = 0; i < mot.size() && i < LONGUEURMAX; ++i) {
        const unsigned char c = static_cast<unsigned char>(mot[i]);
        // Bytes from 0x80 up pass unchanged, so accented UTF-8 letters stay readable; control
        // characters become '?'.
        extrait.push_back(c >= 0x20 && c != 0x7f ? static_cast<char>(c) : '?');
    }
    if (mot.size() > LONGUEURMAX) extrait += "…";
    return "« " + extrait + " »";
}

// Whether the line begins with the keyword, as a word of its own or before punctuation.
bool commencePar(std::string_view contenu, std::string_view motCle) {
    // Case matters. "Route #1" and "Route#1" match "Route", "Routes" does not.
    return contenu.substr(0, motCle.size()) == motCle &&
           (contenu.size() == motCle.size() || !std::isalpha(static_cast<unsigned char>(contenu[motCle.size()])));
}

std::string prefixe(int ligne) { return "ligne " + std::to_string(ligne) + " : "; }

// Adds one route to the solution, or none when the colon is missing. Numbers are not compared with
// an instance here: 0, negatives and duplicates are kept as read.
void lireRoute(std::string_view apresRoute, int ligne, SolutionCVRPLIB& solution) {
    const std::size_t deuxPoints = apresRoute.find(':');
    if (deuxPoints == std::string_view::npos) {
        solution.illisibles.push_back(prefixe(ligne) + "pas de « : » après « Route »");
        solution.routesEntieres = false;
        return;
    }
    RouteCVRPLIB route;
    route.ligne = ligne;
    route.etiquette = std::string(sansBlancs(apresRoute.substr(0, deuxPoints)));
    for (std::string_view mot : mots(apresRoute.substr(deuxPoints + 1))) {
        long long numero = 0;
        if (entier(mot, numero)) {
            route.numeros.push_back(numero);
        } else {
            // The bad word is skipped and the rest of the route kept; `routesEntieres` is what
            // tells the caller that the list has a hole.
            solution.illisibles.push_back(prefixe(ligne) + cite(mot) + " n'est pas un numéro de client");
            solution.routesEntieres = false;
        }
    }
    solution.routes.push_back(std::move(route));
}

// What follows "Cost": the cost, after a colon or not ("Cost 784", "Cost: 784",
// as vrplib and PyVRP write it).
void lireCout(std::string_view apresCout, int ligne, SolutionCVRPLIB& solution) {
    // Lines are numbered from 1, so 0 means no cost line yet. A second one is reported, then its
    // values replace those of the first, even when it is unreadable.
    if (solution.ligneCout != 0)
        solution.illisibles.push_back(prefixe(ligne) + "seconde ligne « Cost », après celle de la ligne " +
                                      std::to_string(solution.ligneCout));
    solution.ligneCout = ligne;
    apresCout = sansBlancs(apresCout);
    if (!apresCout.empty() && apresCout.front() == ':') apresCout.remove_prefix(1);
    const std::vector<std::string_view> motsCout = mots(apresCout);
    CoutEcrit cout;
    // Exactly one word must follow: "Cost 784 km" and a bare "Cost" both count as unreadable.
    solution.coutDonne = motsCout.size() == 1 && lireCoutEcrit(motsCout[0], cout);
    solution.coutNonEntier = solution.coutDonne && cout.nonEntier;
    // For "857.189" the integer attempt has already left 857 in `cout.entier`, hence the test on
    // `nonEntier`: the integer cost stays 0 and only the real one is given.
    solution.coutAnnonce = solution.coutDonne && !cout.nonEntier ? cout.entier : 0;
    solution.coutAnnonceReel = solution.coutDonne ? cout.valeur : 0;
    solution.decimales = solution.coutDonne ? cout.decimales : 0;
    if (!solution.coutDonne) solution.illisibles.push_back(prefixe(ligne) + "coût illisible");
}

}  // namespace

std::vector<std::vector<int>> routesSolution(const Instance& instance, const SolutionVRP& solution) {
    std::vector<std::vector<int>> routes;
    for (int t = 0; t < solution.nbrTournees; ++t) {
        const SolutionTSP& tour = solution.tournees[t];
        if (tour.nbrSommets == 0) continue;  // an empty tour is no vehicle route
        std::vector<int>& route = routes.emplace_back();
        // Stops of a tour are held from index 1 to nbrSommets inclusive; numeroSolution() turns
        // each into the number written in the file.
        for (int k = 1; k <= tour.nbrSommets; ++k) route.push_back(numeroSolution(instance, tour.sommets[k]));
    }
    return routes;
}

// Routes are numbered after the empty tours are dropped, so the numbers run from 1 without gaps.
std::string texteSolutionCVRPLIB(const Instance& instance, const SolutionVRP& solution) {
    std::ostringstream texte;
    int route = 0;
    for (const std::vector<int>& clients : routesSolution(instance, solution)) {
        texte << "Route #" << ++route << ":";
        for (int client : clients) texte << " " << client;
        texte << "\n";
    }
    // On thousandths the length on unrounded distances, three decimals, as CVRPLIB writes such costs.
    texte << "Cost " << texteCoutEnUnites(instance, coutEnUnites(instance, solution)) << "\n";
    return texte.str();
}

// Tries an integer first, then a decimal number. `valeur` is set in both cases, so a caller can
// use it without knowing which form was read.
bool lireCoutEcrit(std::string_view mot, CoutEcrit& cout) {
    // Clears what an earlier call may have left, `decimales` above all, which the integer branch
    // never sets.
    cout = CoutEcrit{};
    if (entier(mot, cout.entier)) {
        cout.valeur = static_cast<double>(cout.entier);
        return true;
    }
    cout.nonEntier = reelDecimal(mot, cout.valeur, cout.decimales);
    return cout.nonEntier;
}

SolutionCVRPLIB lireSolutionCVRPLIB(const std::string& texte) {
    SolutionCVRPLIB solution;
    int ligne = 0;
    for (std::size_t debut = 0; debut < texte.size();) {
        std::size_t fin = texte.find('\n', debut);
        if (fin == std::string::npos) fin = texte.size();
        const std::string_view contenu = sansBlancs(std::string_view(texte).substr(debut, fin - debut));
        // Without a final newline this goes one past the end, which also stops the loop; a final
        // newline adds no empty last line.
        debut = fin + 1;
        ++ligne;
        constexpr std::string_view ROUTE = "Route", COST = "Cost";
        // The test for "Cost" is stricter than for "Route": a colon, a blank or the end of the
        // line must follow, so "Cost784" is passed over as a comment.
        if (commencePar(contenu, ROUTE)) lireRoute(contenu.substr(ROUTE.size()), ligne, solution);
        else if (commencePar(contenu, COST) &&
                 (contenu.size() == COST.size() || contenu[COST.size()] == ':' || estBlanc(contenu[COST.size()])))
            lireCout(contenu.substr(COST.size()), ligne, solution);
    }
    return solution;
}

// `solution` is assigned only on success; on failure it keeps its former content and `erreur` says
// why.
bool chargerSolutionCVRPLIB(const std::string& chemin, SolutionCVRPLIB& solution, std::string& erreur) {
    std::ifstream fichier;
    if (!lecture::ouvrirEnLecture(chemin, fichier)) {
        erreur = "impossible d'ouvrir '" + chemin + "'";
        return false;
    }
    // Read by blocks, so that an endless stream is refused at the limit.
    std::string texte;
    char bloc[1 << 16];
    // The last block is usually short: read() then fails although bytes arrived, and gcount()
    // keeps them from being lost.
    while (fichier.read(bloc, sizeof bloc) || fichier.gcount() > 0) {
        texte.append(bloc, static_cast<std::size_t>(fichier.gcount()));
        // Tested after each block, so memory exceeds the limit by one block at most.
        if (static_cast<long long>(texte.size()) > TAILLEMAXSOLUTION) {
            erreur = "'" + chemin + "' dépasse " + std::to_string(TAILLEMAXSOLUTION >> 20) + " Mo";
            return false;
        }
    }
    // The loop ends the same way at the end of the file and on a read error; bad() tells them
    // apart, so a truncated text is not parsed as a whole one.
    if (fichier.bad()) {
        erreur = "impossible de lire '" + chemin + "'";
        return false;
    }
    solution = lireSolutionCVRPLIB(texte);
    return true;
}
