// Files written on request after a run: the best solution in the CVRPLIB
// solution format, and a route map of it.
#include <algorithm>
#include <cmath>
#include <sstream>

#include "driver/driver.h"
#include "formats/carte.h"
#include "formats/fichiers.h"
#include "model/model.h"

// Routes are numbered as they are written, not by their index, so the numbers stay consecutive:
// tours of 3, 0 and 2 customers give Route #1 and Route #2. The customers of a tour sit at
// positions 1 to nbrSommets, hence the loop starting at 1 and including its bound.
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

namespace {

// The legend column of the map file: per route its colour, number, customers
// count, load and cost, then its customers on lines of at most CARACTERESLIGNE characters.
constexpr double LARGEURLEGENDE = 400, LIGNELEGENDE = 17;
constexpr std::size_t CARACTERESLIGNE = 48;

// Fills lines greedily, counting the space that would precede the next number. With three-digit
// numbers, twelve take 12 * 3 + 11 = 47 characters; a thirteenth would make 51, over 48, and opens
// a new line. The list starts with one empty line so that back() is valid from the first number
// on; without customers, that empty line is what is returned.
std::vector<std::string> lignesClients(const std::vector<int>& clients) {
    std::vector<std::string> lignes(1);
    for (int c : clients) {
        std::string mot = std::to_string(c);
        if (!lignes.back().empty() && lignes.back().size() + 1 + mot.size() > CARACTERESLIGNE) lignes.emplace_back();
        if (!lignes.back().empty()) lignes.back() += ' ';
        lignes.back() += mot;
    }
    return lignes;
}

// Here y is the baseline of the current text and moves down as entries are written: 15 for each
// line of customers, then 23 to the next entry. An entry at 86 with two lines of customers puts
// them at 101 and 116, and the next entry at 139. The final y is handed back through bas, so that
// the caller can size the drawing; without entries it is the y received.
std::string legendeSVG(const std::vector<EntreeLegende>& legende, int capacite, double x, double y, double& bas) {
    std::ostringstream svg;
    svg.setf(std::ios::fixed);
    svg.precision(1);
    svg << "<g class=\"legende\" font-size=\"13\" fill=\"#333\">\n";
    for (const EntreeLegende& e : legende) {
        svg << "<g class=\"entree\" data-route=\"" << e.numero << "\">" << traitLegende(e, x, y - 5, 20) << "<text x=\""
            << x + 26 << "\" y=\"" << y << "\"><tspan font-weight=\"bold\">Route #" << e.numero << "</tspan> · "
            << compte(e.clients.size(), "client") << ", charge " << e.charge << "/" << capacite << ", coût " << e.cout
            << "</text>";
        for (const std::string& ligne : lignesClients(e.clients)) {
            y += LIGNELEGENDE - 2;
            svg << "<text x=\"" << x + 26 << "\" y=\"" << y << "\" font-size=\"11\" fill=\"#666\">" << ligne
                << "</text>";
        }
        svg << "</g>\n";
        y += LIGNELEGENDE + 6;
    }
    svg << "</g>\n";
    bas = y;
    return svg.str();
}

// A route hovered on the map, or through its legend entry, stands out and
// the others fade (CSS alone: the file carries no script).
std::string styleSurvol(std::size_t routes) {
    // The general rules fade all the routes and customers while a legend entry is hovered; the two
    // rules added per route bring the matching ones back. These win because their attribute
    // selectors make them more specific. They count from 1 to routes, so the data-route values in
    // the legend and on the map must use those same numbers.
    std::string style =
        "<style>path.tournee:hover{stroke-width:5;stroke-opacity:1}"
        "svg:has(g.entree:hover) path.tournee{stroke-opacity:0.12}svg:has(g.entree:hover) circle.client{opacity:0.25}"
        "g.entree:hover text{fill:#000}";
    for (std::size_t k = 1; k <= routes; ++k) {
        const std::string route = "[data-route=\"" + std::to_string(k) + "\"]";
        style += "svg:has(g.entree" + route + ":hover) path.tournee" + route + "{stroke-opacity:1;stroke-width:5}";
        style += "svg:has(g.entree" + route + ":hover) circle.client" + route + "{opacity:1}";
    }
    return style + "</style>\n";
}

}  // namespace

// The legend is composed before the header because its height depends on the number of routes and
// customers, and the drawing must be as tall as the lower of map and legend, plus a margin. A
// frame 900 wide gives 30 + 900 + 30 + 400 + 30 = 1390 in width. The legend has absolute
// coordinates, so it is added after the translated map group is closed; inside it, it would be
// shifted by 30 and 70.
std::string texteCarteSVG(const Instance& instance, const SolutionVRP& solution, const std::string& titre) {
    const double haut = 70, cote = 900, bord = 30;
    const CadreCarte cadre = cadrerCarte(instance, cote, cote, 20);
    const std::vector<EntreeLegende> legende = legendeCarte(instance, solution);
    double basLegende = 0;
    const std::string texteLegende =
        legendeSVG(legende, instance.capacityVehicle, bord + cadre.largeur + bord, haut + 16, basLegende);
    const double largeur = bord + cadre.largeur + bord + LARGEURLEGENDE + bord;
    const double hauteur = std::max(haut + cadre.hauteur, basLegende) + bord;

    std::ostringstream svg;
    svg.setf(std::ios::fixed);
    svg.precision(1);
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << largeur << "\" height=\"" << hauteur
        << "\" viewBox=\"0 0 " << largeur << " " << hauteur << "\" font-family=\"sans-serif\">\n"
        << styleSurvol(legende.size()) << "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n"
        << "<text x=\"" << bord << "\" y=\"34\" font-size=\"22\" fill=\"#222\">" << echapperXML(titre) << "</text>\n"
        << "<text x=\"" << bord << "\" y=\"58\" font-size=\"15\" fill=\"#555\">coût " << solution.coutTotal << " — "
        << compte(legende.size(), "tournée") << " — " << compte(instance.nbrNoeuds, "client") << " — capacité "
        << instance.capacityVehicle << "</text>\n"
        << "<g transform=\"translate(" << bord << " " << haut << ")\">\n"
        << "<rect class=\"fond\" width=\"" << cadre.largeur << "\" height=\"" << cadre.hauteur
        << "\" fill=\"#fbfbf8\" stroke=\"#ddd\"/>\n"
        << dessinCarte(instance, legende, cadre) << "</g>\n"
        << texteLegende << "</svg>\n";
    return svg.str();
}

bool ecrireSolutionCVRPLIB(const std::string& chemin, const Instance& instance, const SolutionVRP& solution,
                           std::string& raison) {
    return ecrireFichierEntier(chemin, texteSolutionCVRPLIB(instance, solution), raison);
}

bool ecrireCarteSVG(const std::string& chemin, const Instance& instance, const SolutionVRP& solution,
                    const std::string& titre, std::string& raison) {
    // An empty reason means that the map can be drawn. Otherwise the function returns before any
    // file is touched, and the caller finds the explanation in raison.
    raison = raisonCarteImpossible(instance);
    if (!raison.empty()) return false;
    return ecrireFichierEntier(chemin, texteCarteSVG(instance, solution, titre), raison);
}
