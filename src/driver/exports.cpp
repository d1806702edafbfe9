// Files written on request after a run: the best solution in the CVRPLIB
// solution format, and a route map of it.
#include <algorithm>
#include <cmath>
#include <sstream>

#include "driver/driver.h"
#include "driver/fichiers.h"
#include "model/model.h"

namespace {

// Length of the UTF-8 sequence starting at `texte[i]` when it is well formed
// and encodes a character XML 1.0 allows (#x9, #xA, #xD, #x20-#xD7FF,
// #xE000-#xFFFD, #x10000-#x10FFFF); 0 otherwise.
std::size_t longueurCaractereXML(const std::string& texte, std::size_t i) {
    const auto octet = [&texte](std::size_t k) { return static_cast<unsigned char>(texte[k]); };
    const unsigned char c = octet(i);
    if (c < 0x80) return (c >= 0x20 || c == '\t' || c == '\n' || c == '\r') ? 1 : 0;
    // The lead byte gives the length, its own bits and the least code point
    // of that length (a smaller one is an overlong form).
    struct Forme {
        unsigned char masque, motif, bits;
        char32_t minimum;
    };
    constexpr Forme FORMES[] = {{0xE0, 0xC0, 0x1F, 0x80}, {0xF0, 0xE0, 0x0F, 0x800}, {0xF8, 0xF0, 0x07, 0x10000}};
    std::size_t longueur = 0;
    char32_t point = 0, minimum = 0;
    for (std::size_t f = 0; f < 3 && longueur == 0; ++f)
        if ((c & FORMES[f].masque) == FORMES[f].motif) {
            longueur = f + 2;
            point = c & FORMES[f].bits;
            minimum = FORMES[f].minimum;
        }
    if (longueur == 0) return 0;
    if (i + longueur > texte.size()) return 0;
    for (std::size_t k = 1; k < longueur; ++k) {
        if ((octet(i + k) & 0xC0) != 0x80) return 0;
        point = (point << 6) | (octet(i + k) & 0x3F);
    }
    const bool permis = point >= minimum && point <= 0x10FFFF && !(point >= 0xD800 && point <= 0xDFFF) &&
                        point != 0xFFFE && point != 0xFFFF;
    return permis ? longueur : 0;
}

// Text for an XML document: markup characters escaped, and every byte XML
// cannot carry even escaped (a control byte, a byte of no valid UTF-8
// character, such as Latin-1) replaced by U+FFFD.
std::string echapperXML(const std::string& texte) {
    std::string sortie;
    for (std::size_t i = 0; i < texte.size();) {
        const std::size_t longueur = longueurCaractereXML(texte, i);
        if (longueur == 0) {
            sortie += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        switch (texte[i]) {
            case '&':
                sortie += "&amp;";
                break;
            case '<':
                sortie += "&lt;";
                break;
            case '>':
                sortie += "&gt;";
                break;
            case '"':
                sortie += "&quot;";
                break;
            default:
                sortie.append(texte, i, longueur);
        }
        i += longueur;
    }
    return sortie;
}

// A qualitative palette readable on a light background; past its 20 colours
// the routes are told apart by a dash pattern as well.
const char* const PALETTE[] = {"#1f77b4", "#d62728", "#2ca02c", "#ff7f0e", "#9467bd", "#8c564b", "#e377c2",
                               "#17becf", "#bcbd22", "#393b79", "#ad494a", "#637939", "#e6550d", "#7b4173",
                               "#3182bd", "#31a354", "#843c39", "#636363", "#d6616b", "#6b6ecf"};
constexpr int TAILLEPALETTE = sizeof(PALETTE) / sizeof(PALETTE[0]);

std::string styleTournee(int route) {
    std::string style = std::string("stroke=\"") + PALETTE[route % TAILLEPALETTE] + "\"";
    if (route / TAILLEPALETTE % 2 == 1) style += " stroke-dasharray=\"7 3\"";
    return style;
}

}  // namespace

std::string texteSolutionCVRPLIB(const Instance& instance, const SolutionVRP& solution) {
    std::ostringstream texte;
    int route = 0;
    for (int t = 0; t < solution.nbrTournees; ++t) {
        const SolutionTSP& tour = solution.tournees[t];
        if (tour.nbrSommets == 0) continue;  // an empty tour is no vehicle route
        texte << "Route #" << ++route << ":";
        for (int k = 1; k <= tour.nbrSommets; ++k) texte << " " << numeroSolution(instance, tour.sommets[k]);
        texte << "\n";
    }
    texte << "Cost " << solution.coutTotal << "\n";
    return texte.str();
}

std::string raisonCarteImpossible(const Instance& instance) {
    if (instance.x.empty() || instance.y.empty()) return "l'instance n'a pas de coordonnées";
    const auto [xmin, xmax] = std::minmax_element(instance.x.begin(), instance.x.end());
    const auto [ymin, ymax] = std::minmax_element(instance.y.begin(), instance.y.end());
    if (!std::isfinite(*xmax - *xmin) || !std::isfinite(*ymax - *ymin))
        return "l'étendue des coordonnées de l'instance n'est pas un nombre fini";
    return "";
}

std::string texteCarteSVG(const Instance& instance, const SolutionVRP& solution, const std::string& titre) {
    const int n = instance.nbrNoeuds;
    double xmin = *std::min_element(instance.x.begin(), instance.x.end());
    double xmax = *std::max_element(instance.x.begin(), instance.x.end());
    double ymin = *std::min_element(instance.y.begin(), instance.y.end());
    double ymax = *std::max_element(instance.y.begin(), instance.y.end());
    const double cote = 900.0, marge = 50.0, haut = 70.0;
    double etendue = std::max({xmax - xmin, ymax - ymin, 1e-9});
    double echelle = cote / etendue;
    // North up: y grows upward in the instance, downward in the picture.
    auto px = [&](int v) { return marge + (instance.x[v] - xmin) * echelle; };
    auto py = [&](int v) { return haut + cote - (instance.y[v] - ymin) * echelle; };
    int quantiteMax = 1;
    for (int v = 1; v <= n; ++v) quantiteMax = std::max(quantiteMax, instance.quantites[v]);

    int routes = 0;
    for (int t = 0; t < solution.nbrTournees; ++t) routes += solution.tournees[t].nbrSommets > 0;

    std::ostringstream svg;
    svg.setf(std::ios::fixed);
    svg.precision(1);
    const double largeur = cote + 2 * marge, hauteur = cote + haut + marge;
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << largeur << "\" height=\"" << hauteur
        << "\" viewBox=\"0 0 " << largeur << " " << hauteur << "\" font-family=\"sans-serif\">\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"#fbfbf8\"/>\n"
        << "<text x=\"" << marge << "\" y=\"34\" font-size=\"22\" fill=\"#222\">" << echapperXML(titre) << "</text>\n"
        << "<text x=\"" << marge << "\" y=\"58\" font-size=\"15\" fill=\"#555\">coût " << solution.coutTotal << " — "
        << routes << " tournées — " << n << " clients</text>\n";

    svg << "<g fill=\"none\" stroke-width=\"2\" stroke-linejoin=\"round\" stroke-opacity=\"0.85\">\n";
    for (int t = 0, route = 0; t < solution.nbrTournees; ++t) {
        const SolutionTSP& tour = solution.tournees[t];
        if (tour.nbrSommets == 0) continue;
        svg << "<path class=\"tournee\" " << styleTournee(route++) << " d=\"M";
        for (int k = 0; k <= tour.nbrSommets + 1; ++k)
            svg << (k ? " L" : "") << px(tour.sommets[k]) << " " << py(tour.sommets[k]);
        svg << "\"><title>Route " << route << " : " << tour.nbrSommets << " clients, coût " << tour.coutTotal
            << ", charge " << tour.quantiteCollectee << "/" << instance.capacityVehicle << "</title></path>\n";
    }
    svg << "</g>\n<g fill=\"#fff\" stroke=\"#333\" stroke-width=\"0.8\">\n";
    for (int v = 1; v <= n; ++v) {
        double rayon = 2.0 + 4.0 * std::sqrt(static_cast<double>(instance.quantites[v]) / quantiteMax);
        svg << "<circle cx=\"" << px(v) << "\" cy=\"" << py(v) << "\" r=\"" << rayon << "\"><title>client "
            << numeroSolution(instance, v) << ", quantité " << instance.quantites[v] << "</title></circle>\n";
    }
    svg << "</g>\n<rect x=\"" << px(0) - 8 << "\" y=\"" << py(0) - 8
        << "\" width=\"16\" height=\"16\" fill=\"#111\"><title>dépôt</title></rect>\n</svg>\n";
    return svg.str();
}

bool ecrireSolutionCVRPLIB(const std::string& chemin, const Instance& instance, const SolutionVRP& solution,
                           std::string& raison) {
    return ecrireFichierEntier(chemin, texteSolutionCVRPLIB(instance, solution), raison);
}

bool ecrireCarteSVG(const std::string& chemin, const Instance& instance, const SolutionVRP& solution,
                    const std::string& titre, std::string& raison) {
    raison = raisonCarteImpossible(instance);
    if (!raison.empty()) return false;
    return ecrireFichierEntier(chemin, texteCarteSVG(instance, solution, titre), raison);
}
