// Files written on request after a run: the best solution in the CVRPLIB
// solution format, and a route map of it.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "driver/driver.h"
#include "model/model.h"

namespace {

std::string echapperXML(const std::string& texte) {
    std::string sortie;
    for (char c : texte) {
        switch (c) {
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
                sortie += c;
        }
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

bool ecrireTexte(const std::string& chemin, const std::string& contenu) {
    std::ofstream fichier(chemin, std::ios::binary | std::ios::trunc);
    if (!fichier) return false;
    fichier << contenu;
    fichier.close();
    return static_cast<bool>(fichier);
}

bool ecrireSolutionCVRPLIB(const std::string& chemin, const Instance& instance, const SolutionVRP& solution) {
    return ecrireTexte(chemin, texteSolutionCVRPLIB(instance, solution));
}

bool ecrireCarteSVG(const std::string& chemin, const Instance& instance, const SolutionVRP& solution,
                    const std::string& titre) {
    return ecrireTexte(chemin, texteCarteSVG(instance, solution, titre));
}
