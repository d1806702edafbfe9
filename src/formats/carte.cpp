#include "formats/carte.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "model/model.h"

namespace {

// A qualitative palette readable on a light background.
const char* const PALETTE[] = {"#1f77b4", "#d62728", "#2ca02c", "#ff7f0e", "#9467bd", "#8c564b", "#e377c2",
                               "#17becf", "#bcbd22", "#393b79", "#ad494a", "#637939", "#e6550d", "#7b4173",
                               "#3182bd", "#31a354", "#843c39", "#636363", "#d6616b", "#6b6ecf"};
constexpr int TAILLEPALETTE = sizeof(PALETTE) / sizeof(PALETTE[0]);

// "#rrggbb" of a hue in degrees, a saturation and a lightness in 0..1.
std::string couleurTSL(double teinte, double saturation, double luminosite) {
    const double c = (1 - std::fabs(2 * luminosite - 1)) * saturation;
    const double h = std::fmod(teinte, 360.0) / 60.0;
    const double x = c * (1 - std::fabs(std::fmod(h, 2.0) - 1));
    double r = 0, g = 0, b = 0;
    switch (static_cast<int>(h)) {
        case 0:
            r = c, g = x;
            break;
        case 1:
            r = x, g = c;
            break;
        case 2:
            g = c, b = x;
            break;
        case 3:
            g = x, b = c;
            break;
        case 4:
            r = x, b = c;
            break;
        default:
            r = c, b = x;
    }
    const double m = luminosite - c / 2;
    auto octet = [m](double v) { return static_cast<int>(std::lround(std::clamp(v + m, 0.0, 1.0) * 255)); };
    char texte[8];
    std::snprintf(texte, sizeof texte, "#%02x%02x%02x", octet(r), octet(g), octet(b));
    return texte;
}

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

}  // namespace

std::string raisonCarteImpossible(const Instance& instance) {
    const std::size_t points = static_cast<std::size_t>(instance.nbrNoeuds) + 1;
    if (instance.x.size() < points || instance.y.size() < points) return "l'instance n'a pas de coordonnées";
    for (std::size_t v = 0; v < points; ++v)
        if (!std::isfinite(instance.x[v]) || !std::isfinite(instance.y[v]))
            return "une coordonnée de l'instance n'est pas un nombre fini";
    const auto [xmin, xmax] = std::minmax_element(instance.x.begin(), instance.x.begin() + points);
    const auto [ymin, ymax] = std::minmax_element(instance.y.begin(), instance.y.begin() + points);
    if (!std::isfinite(*xmax - *xmin) || !std::isfinite(*ymax - *ymin))
        return "l'étendue des coordonnées de l'instance n'est pas un nombre fini";
    return "";
}

CadreCarte cadrerCarte(const Instance& instance, double largeurMax, double hauteurMax, double marge) {
    const std::size_t points = static_cast<std::size_t>(instance.nbrNoeuds) + 1;
    const auto [xmin, xmax] = std::minmax_element(instance.x.begin(), instance.x.begin() + points);
    const auto [ymin, ymax] = std::minmax_element(instance.y.begin(), instance.y.begin() + points);
    const double dx = *xmax - *xmin, dy = *ymax - *ymin;
    const double utileX = largeurMax - 2 * marge, utileY = hauteurMax - 2 * marge;
    CadreCarte cadre;
    cadre.xmin = *xmin;
    cadre.ymax = *ymax;
    cadre.marge = marge;
    // A flat extent (all points on a line, or a single point) takes no room.
    if (dx > 0 && dy > 0) cadre.echelle = std::min(utileX / dx, utileY / dy);
    else if (dx > 0) cadre.echelle = utileX / dx;
    else if (dy > 0) cadre.echelle = utileY / dy;
    cadre.largeur = 2 * marge + dx * cadre.echelle;
    cadre.hauteur = 2 * marge + dy * cadre.echelle;
    return cadre;
}

std::string couleurTournee(int route) {
    if (route < TAILLEPALETTE) return PALETTE[route];
    const int k = route - TAILLEPALETTE;
    return couleurTSL(15.0 + k * 137.508, 0.65, k % 2 == 0 ? 0.38 : 0.55);
}

std::vector<EntreeLegende> legendeCarte(const Instance& instance, const SolutionVRP& solution) {
    std::vector<EntreeLegende> legende;
    for (int t = 0; t < solution.nbrTournees; ++t) {
        const SolutionTSP& tour = solution.tournees[t];
        if (tour.nbrSommets == 0) continue;  // an empty tour is no vehicle route
        EntreeLegende& entree = legende.emplace_back();
        entree.numero = static_cast<int>(legende.size());
        for (int k = 1; k <= tour.nbrSommets; ++k) {
            entree.sommets.push_back(tour.sommets[k]);
            entree.clients.push_back(numeroSolution(instance, tour.sommets[k]));
        }
        entree.charge = tour.quantiteCollectee;
        entree.cout = tour.coutTotal;
        entree.couleur = couleurTournee(entree.numero - 1);
    }
    return legende;
}

std::string dessinCarte(const Instance& instance, const std::vector<EntreeLegende>& legende, const CadreCarte& cadre) {
    std::ostringstream svg;
    svg.setf(std::ios::fixed);
    svg.precision(1);
    // Customers are drawn on a scale of their own: the circles keep their size
    // whatever the canvas, and the largest quantity has the largest circle.
    int quantiteMax = 1;
    for (int v = 1; v <= instance.nbrNoeuds; ++v) quantiteMax = std::max(quantiteMax, instance.quantites[v]);
    const double unite = std::max(cadre.largeur, cadre.hauteur) / 900.0;
    auto point = [&](int v) {
        std::ostringstream p;
        p.setf(std::ios::fixed);
        p.precision(1);
        p << cadre.px(instance.x[v]) << " " << cadre.py(instance.y[v]);
        return p.str();
    };

    svg << "<g fill=\"none\" stroke-width=\"" << 2.2 * unite
        << "\" stroke-linejoin=\"round\" stroke-linecap=\"round\" stroke-opacity=\"0.85\">\n";
    for (const EntreeLegende& e : legende) {
        svg << "<path class=\"tournee\" data-route=\"" << e.numero << "\" stroke=\"" << e.couleur << "\" d=\"M"
            << point(0);
        for (int v : e.sommets) svg << " L" << point(v);
        svg << " L" << point(0) << "\"><title>Route #" << e.numero << " : " << compte(e.clients.size(), "client")
            << ", charge " << e.charge << "/" << instance.capacityVehicle << ", coût " << e.cout << "</title></path>\n";
    }
    svg << "</g>\n<g fill=\"#fff\" stroke=\"#333\" stroke-width=\"" << 0.8 * unite << "\">\n";
    for (int v = 1; v <= instance.nbrNoeuds; ++v) {
        const double rayon =
            unite * (2.0 + 4.0 * std::sqrt(static_cast<double>(std::max(instance.quantites[v], 0)) / quantiteMax));
        svg << "<circle class=\"client\" cx=\"" << cadre.px(instance.x[v]) << "\" cy=\"" << cadre.py(instance.y[v])
            << "\" r=\"" << rayon << "\"><title>client " << numeroSolution(instance, v) << ", quantité "
            << instance.quantites[v] << "</title></circle>\n";
    }
    const double cote = 14 * unite;
    svg << "</g>\n<rect class=\"depot\" x=\"" << cadre.px(instance.x[0]) - cote / 2 << "\" y=\""
        << cadre.py(instance.y[0]) - cote / 2 << "\" width=\"" << cote << "\" height=\"" << cote
        << "\" fill=\"#111\"><title>dépôt</title></rect>\n";
    return svg.str();
}

std::string compte(std::size_t nombre, const std::string& nom) {
    return std::to_string(nombre) + " " + nom + (nombre >= 2 ? "s" : "");
}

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
