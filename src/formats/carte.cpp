// The route map: what the map file (--svg) and the run page (--html) draw
// alike, then the map file itself with its legend column.
#include "formats/carte.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "formats/texte.h"
#include "model/model.h"
#include "model/verification.h"

namespace {

// The routes' colours, made by tools/palette.py: each the farthest in CIELAB
// from those before it (24 colours, at least 28.8 apart in ΔE*ab), their
// lightness and hue both varied, none pale, grey or near the depot's black.
const char* const PALETTE[] = {"#1878b8", "#ff7838", "#00b850", "#c81088", "#706800", "#c88890", "#4830a8", "#00b0a8",
                               "#980828", "#c888e0", "#005828", "#703060", "#684028", "#80a800", "#90a878", "#0080ff",
                               "#ff6888", "#d09000", "#984800", "#006878", "#c89058", "#384088", "#a098c8", "#287808"};
// Counted from the array, so adding a colour needs no other change. An int, to stay signed in the
// arithmetic on route numbers.
constexpr int TAILLEPALETTE = sizeof(PALETTE) / sizeof(PALETTE[0]);

// Past the palette, the colours come round again with a dash pattern of each round.
const char* const TIRETS[] = {"8 4", "2 3", "10 3 2 3", "5 5"};
constexpr int NBRTIRETS = sizeof(TIRETS) / sizeof(TIRETS[0]);

// Length of the UTF-8 sequence starting at `texte[i]` when it is well formed
// and encodes a character XML 1.0 allows (#x9, #xA, #xD, #x20-#xD7FF,
// #xE000-#xFFFD, #x10000-#x10FFFF); 0 otherwise.
std::size_t longueurCaractereXML(const std::string& texte, std::size_t i) {
    // Filled in by lireCaractereUTF8, whose length of 0 marks an ill-formed sequence.
    char32_t point = 0;
    const std::size_t longueur = lireCaractereUTF8(texte, i, point);
    if (longueur == 0) return 0;
    // Of the control characters below 0x20, only tab, line feed and carriage return may stand in
    // XML 1.0.
    if (point < 0x20) return point == '\t' || point == '\n' || point == '\r' ? longueur : 0;
    return point == 0xFFFE || point == 0xFFFF ? 0 : longueur;
}

}  // namespace

std::string raisonCarteImpossible(const Instance& instance) {
    // Vertex 0 is the depot and 1 to nbrNoeuds are the customers, hence the one more.
    const std::size_t points = static_cast<std::size_t>(instance.nbrNoeuds) + 1;
    if (instance.x.size() < points || instance.y.size() < points) return "l'instance n'a pas de coordonnées";
    // Must come before the search for extremes: comparisons with a NaN are false, so
    // minmax_element would give meaningless bounds.
    for (std::size_t v = 0; v < points; ++v)
        if (!std::isfinite(instance.x[v]) || !std::isfinite(instance.y[v]))
            return "une coordonnée de l'instance n'est pas un nombre fini";
    const auto [xmin, xmax] = std::minmax_element(instance.x.begin(), instance.x.begin() + points);
    const auto [ymin, ymax] = std::minmax_element(instance.y.begin(), instance.y.begin() + points);
    // Finite coordinates can still have an infinite extent: 1e308 - (-1e308) overflows, and the
    // scale of the map would be unusable.
    if (!std::isfinite(*xmax - *xmin) || !std::isfinite(*ymax - *ymin))
        return "l'étendue des coordonnées de l'instance n'est pas un nombre fini";
    return "";
}

// A box of 900 x 900 with a margin of 20 leaves 860 for the points. An extent of 100 x 50 takes
// the smaller of 8.6 and 17.2 as its scale, and the canvas becomes 900 x 470.
CadreCarte cadrerCarte(const Instance& instance, double largeurMax, double hauteurMax, double marge) {
    const std::size_t points = static_cast<std::size_t>(instance.nbrNoeuds) + 1;
    // Bounded to the instance's own points, as the vectors may be longer. The results are
    // iterators, read below with `*`.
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
    // The canvas shrinks to what is drawn. A single point keeps the default scale and gets a
    // square of twice the margin.
    cadre.largeur = 2 * marge + dx * cadre.echelle;
    cadre.hauteur = 2 * marge + dy * cadre.echelle;
    return cadre;
}

// `route` must not be negative, as it indexes the table after the modulo. Route 24 takes the first
// colour again.
std::string couleurTournee(int route) { return PALETTE[route % TAILLEPALETTE]; }

std::string tiretsTournee(int route) {
    // The number of times the palette has been used up: 0 for routes 0 to 23, drawn solid, 1 for
    // 24 to 47, drawn with "8 4". After the last pattern the modulo starts again at the first.
    const int tour = route / TAILLEPALETTE;
    return tour == 0 ? "" : TIRETS[(tour - 1) % NBRTIRETS];
}

// Entries are numbered from 1 without gaps, whatever empty tours the solution holds, so an entry's
// number is its index plus one. styleSurvol depends on this.
std::vector<EntreeLegende> legendeCarte(const Instance& instance, const SolutionVRP& solution) {
    std::vector<EntreeLegende> legende;
    for (int t = 0; t < solution.nbrTournees; ++t) {
        const SolutionTSP& tour = solution.tournees[t];
        if (tour.nbrSommets == 0) continue;  // an empty tour is no vehicle route
        EntreeLegende& entree = legende.emplace_back();
        entree.numero = static_cast<int>(legende.size());
        // A tour's customers are at positions 1 to nbrSommets, both included.
        for (int k = 1; k <= tour.nbrSommets; ++k) {
            entree.sommets.push_back(tour.sommets[k]);
            // Both lists are kept in step: `sommets` indexes the coordinates and quantities,
            // `clients` is what the reader sees.
            entree.clients.push_back(numeroSolution(instance, tour.sommets[k]));
        }
        entree.charge = tour.quantiteCollectee;
        entree.cout = texteCoutEnUnites(instance, coutEnUnites(instance, tour));
        // Taken from the number and not from `t`, so an empty tour uses up no colour.
        entree.couleur = couleurTournee(entree.numero - 1);
        entree.tirets = tiretsTournee(entree.numero - 1);
    }
    return legende;
}

// Colour and dashes go into the attributes as they are: they are expected to come from the tables
// above, which hold nothing to escape.
std::string traitLegende(const EntreeLegende& e, double x, double y, double longueur) {
    std::ostringstream s;
    s.setf(std::ios::fixed);
    s.precision(1);
    s << "<line x1=\"" << x << "\" y1=\"" << y << "\" x2=\"" << x + longueur << "\" y2=\"" << y << "\" stroke=\""
      << e.couleur << "\" stroke-width=\"4\"";
    if (!e.tirets.empty()) s << " stroke-dasharray=\"" << e.tirets << "\"";
    s << "/>";
    return s.str();
}

// SVG paints in document order, so the routes come first, then the customers over them, then the
// depot on top. Hover texts are <title> elements inside each shape.
std::string dessinCarte(const Instance& instance, const std::vector<EntreeLegende>& legende, const CadreCarte& cadre) {
    std::ostringstream svg;
    svg.setf(std::ios::fixed);
    svg.precision(1);
    // Customers are drawn on a scale of their own: the circles keep their size
    // whatever the canvas, and the largest quantity has the largest circle.
    int quantiteMax = 1;
    for (int v = 1; v <= instance.nbrNoeuds; ++v) quantiteMax = std::max(quantiteMax, instance.quantites[v]);
    // Equals 1 on a canvas whose longer side is 900 and 0.5 on one of 450. Strokes, circles and
    // depot are all multiples of it.
    const double unite = std::max(cadre.largeur, cadre.hauteur) / 900.0;
    // Formats in a stream of its own and returns "x y" in canvas units, ready to follow an M or an
    // L in a path.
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
        svg << "<path class=\"tournee\" data-route=\"" << e.numero << "\" stroke=\"" << e.couleur << "\"";
        if (!e.tirets.empty()) svg << " stroke-dasharray=\"" << e.tirets << "\"";
        // Each path leaves the depot and returns to it. The depot is not among the entry's
        // vertices, so it is added at both ends.
        svg << " d=\"M" << point(0);
        for (int v : e.sommets) svg << " L" << point(v);
        svg << " L" << point(0) << "\"><title>Route #" << e.numero << " : " << compte(e.clients.size(), "client")
            << ", charge " << e.charge << "/" << instance.capacityVehicle << ", coût " << e.cout << "</title></path>\n";
    }
    // Each customer in its route's colour; past the palette, where colours
    // come round again, a dark outline in place of the light one.
    std::vector<const EntreeLegende*> routeDe(static_cast<std::size_t>(instance.nbrNoeuds) + 1, nullptr);
    for (const EntreeLegende& e : legende)
        for (int v : e.sommets)
            if (v >= 1 && v <= instance.nbrNoeuds) routeDe[v] = &e;
    // The light outline is set on the group and inherited by the circles; one that has its own
    // `stroke` replaces it.
    svg << "</g>\n<g stroke=\"#fff\" stroke-width=\"" << 0.8 * unite << "\">\n";
    for (int v = 1; v <= instance.nbrNoeuds; ++v) {
        const EntreeLegende* e = routeDe[v];
        // Radius from 2 to 6 units. The square root keeps small quantities visible: 25 out of a
        // maximum of 100 gives 2 + 4 x 0.5 = 4. A negative quantity is taken as 0, since its root
        // would be NaN.
        const double rayon =
            unite * (2.0 + 4.0 * std::sqrt(static_cast<double>(std::max(instance.quantites[v], 0)) / quantiteMax));
        svg << "<circle class=\"client\"";
        if (e) svg << " data-route=\"" << e->numero << "\"";
        svg << " fill=\"" << (e ? e->couleur : "#ffffff") << "\"";
        // A customer on no route is white, so it needs the dark outline to show on the light
        // background.
        if (!e || !e->tirets.empty()) svg << " stroke=\"#111111\"";
        svg << " cx=\"" << cadre.px(instance.x[v]) << "\" cy=\"" << cadre.py(instance.y[v]) << "\" r=\"" << rayon
            << "\"><title>client " << numeroSolution(instance, v) << ", quantité " << instance.quantites[v];
        if (e) svg << ", route #" << e->numero;
        svg << "</title></circle>\n";
    }
    // The depot's side. Half of it is taken off both coordinates to centre the square on the
    // point, as SVG places a rectangle by its corner.
    const double cote = 14 * unite;
    svg << "</g>\n<rect class=\"depot\" x=\"" << cadre.px(instance.x[0]) - cote / 2 << "\" y=\""
        << cadre.py(instance.y[0]) - cote / 2 << "\" width=\"" << cote << "\" height=\"" << cote
        << "\" fill=\"#111111\" stroke=\"#ffffff\" stroke-width=\"" << unite << "\"><title>dépôt</title></rect>\n";
    return svg.str();
}

std::string compte(std::size_t nombre, const std::string& nom) {
    return std::to_string(nombre) + " " + nom + (nombre >= 2 ? "s" : "");
}

// Copies character by character. The apostrophe is left alone, so an attribute holding this text
// must be put between double quotes.
std::string echapperXML(const std::string& texte) {
    std::string sortie;
    for (std::size_t i = 0; i < texte.size();) {
        const std::size_t longueur = longueurCaractereXML(texte, i);
        if (longueur == 0) {
            // U+FFFD in UTF-8. Only one byte is skipped, so reading can resume at the very next
            // one and a valid character after a bad byte is kept.
            sortie += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        // Looking at the first byte is enough: in UTF-8, no byte of a longer character equals an
        // ASCII one. The default case copies the whole sequence.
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

namespace {

// The legend column of the map file: per route its colour, number, customers
// count, load and cost, then its customers on lines of at most CARACTERESLIGNE characters.
constexpr double LARGEURLEGENDE = 400, LIGNELEGENDE = 17;
constexpr std::size_t CARACTERESLIGNE = 48;

// Fills each line before opening the next. There is at least one line, empty if the list is.
std::vector<std::string> lignesClients(const std::vector<int>& clients) {
    std::vector<std::string> lignes(1);
    for (int c : clients) {
        std::string mot = std::to_string(c);
        // The 1 is for the space. A line of 45 characters still takes "12", which makes 48, but
        // not "123". A number never leaves an empty line behind it, whatever its length.
        if (!lignes.back().empty() && lignes.back().size() + 1 + mot.size() > CARACTERESLIGNE) lignes.emplace_back();
        if (!lignes.back().empty()) lignes.back() += ' ';
        lignes.back() += mot;
    }
    return lignes;
}

// `y` is a text baseline that moves down as the entries are written. Its last value goes out
// through `bas`, for the caller to size the page.
std::string legendeSVG(const std::vector<EntreeLegende>& legende, int capacite, double x, double y, double& bas) {
    std::ostringstream svg;
    svg.setf(std::ios::fixed);
    svg.precision(1);
    svg << "<g class=\"legende\" font-size=\"13\" fill=\"#333\">\n";
    for (const EntreeLegende& e : legende) {
        // The mark is raised by 5 to sit near the middle of the letters. It is 20 long and the
        // text starts at 26, which leaves 6 between them.
        svg << "<g class=\"entree\" data-route=\"" << e.numero << "\">" << traitLegende(e, x, y - 5, 20) << "<text x=\""
            << x + 26 << "\" y=\"" << y << "\"><tspan font-weight=\"bold\">Route #" << e.numero << "</tspan> · "
            << compte(e.clients.size(), "client") << ", charge " << e.charge << "/" << capacite << ", coût " << e.cout
            << "</text>";
        for (const std::string& ligne : lignesClients(e.clients)) {
            // Customer lines are 15 apart and the next entry starts 23 below the last one, so an
            // entry with a single line takes 38.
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
    std::string style =
        "<style>path.tournee:hover{stroke-width:5;stroke-opacity:1}"
        "svg:has(g.entree:hover) path.tournee{stroke-opacity:0.12}svg:has(g.entree:hover) circle.client{opacity:0.25}"
        "g.entree:hover text{fill:#000}";
    // CSS cannot match the number of one element with that of another, so each route gets its own
    // pair of rules. Their two attribute selectors make them more specific than the fading rules
    // above, so they win for the hovered route. The numbers must be those legendeCarte gives.
    for (std::size_t k = 1; k <= routes; ++k) {
        const std::string route = "[data-route=\"" + std::to_string(k) + "\"]";
        style += "svg:has(g.entree" + route + ":hover) path.tournee" + route + "{stroke-opacity:1;stroke-width:5}";
        style += "svg:has(g.entree" + route + ":hover) circle.client" + route + "{opacity:1}";
    }
    return style + "</style>\n";
}

}  // namespace

// The page has the title and totals at the top, the map below on the left and the legend on its
// right.
std::string texteCarteSVG(const Instance& instance, const SolutionVRP& solution, const std::string& titre) {
    const double haut = 70, cote = 900, bord = 30;
    const CadreCarte cadre = cadrerCarte(instance, cote, cote, 20);
    const std::vector<EntreeLegende> legende = legendeCarte(instance, solution);
    // The legend is made before the page is written, because the height in the <svg> element
    // depends on where it ends.
    double basLegende = 0;
    const std::string texteLegende =
        legendeSVG(legende, instance.capacityVehicle, bord + cadre.largeur + bord, haut + 16, basLegende);
    // For a map 900 wide: 30 + 900 + 30 + 400 + 30 = 1390.
    const double largeur = bord + cadre.largeur + bord + LARGEURLEGENDE + bord;
    // The taller of map and legend decides, so a long list of routes extends the page and is not
    // cut off.
    const double hauteur = std::max(haut + cadre.hauteur, basLegende) + bord;

    std::ostringstream svg;
    svg.setf(std::ios::fixed);
    svg.precision(1);
    // The map is drawn from its own origin and moved into place by the translated group. The
    // legend stays outside that group, as its position already includes the borders.
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << largeur << "\" height=\"" << hauteur
        << "\" viewBox=\"0 0 " << largeur << " " << hauteur << "\" font-family=\"sans-serif\">\n"
        << styleSurvol(legende.size()) << "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n"
        << "<text x=\"" << bord << "\" y=\"34\" font-size=\"22\" fill=\"#222\">" << echapperXML(titre) << "</text>\n"
        << "<text x=\"" << bord << "\" y=\"58\" font-size=\"15\" fill=\"#555\">coût "
        << texteCoutEnUnites(instance, coutEnUnites(instance, solution)) << " — " << compte(legende.size(), "tournée")
        << " — " << compte(instance.nbrNoeuds, "client") << " — capacité " << instance.capacityVehicle << "</text>\n"
        << "<g transform=\"translate(" << bord << " " << haut << ")\">\n"
        << "<rect class=\"fond\" width=\"" << cadre.largeur << "\" height=\"" << cadre.hauteur
        << "\" fill=\"#fbfbf8\" stroke=\"#ddd\"/>\n"
        << dessinCarte(instance, legende, cadre) << "</g>\n"
        << texteLegende << "</svg>\n";
    return svg.str();
}
