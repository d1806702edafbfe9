// The route map shared by the map file (--svg) and the run page (--html): a
// canvas fitted to the points' extent and aspect, one colour per route, the
// customers sized by their quantity, and the legend entries of the routes;
// then the map file itself.
#pragma once

#include <string>
#include <vector>

#include "model/types.h"

// Why no map can be drawn for this instance (no coordinates, or coordinates
// whose extent is not a finite number), or an empty text.
std::string raisonCarteImpossible(const Instance& instance);

// Where the instance's points go on a canvas of largeur x hauteur units: the
// larger extent fills its side of the box given, the other keeps the aspect.
// North up: y grows upward in the instance, downward on the canvas.
struct CadreCarte {
    double xmin = 0, ymax = 0;  // the instance's corner drawn at the margins' corner
    double echelle = 1;         // canvas units per instance unit
    double marge = 0;           // empty border around the points
    double largeur = 0, hauteur = 0;
    double px(double x) const { return marge + (x - xmin) * echelle; }
    double py(double y) const { return marge + (ymax - y) * echelle; }
};
// The frame of an instance that raisonCarteImpossible accepts, within a box of
// at most largeurMax x hauteurMax units including the margin.
CadreCarte cadrerCarte(const Instance& instance, double largeurMax, double hauteurMax, double marge);

// The colour of route `route` (0-based), "#rrggbb": a palette made for many
// categories, whose colours come round again past its size...
std::string couleurTournee(int route);
// ...with a dash pattern of each round ("8 4"; empty: a solid line), so that
// no two routes are drawn alike.
std::string tiretsTournee(int route);

// One route with customers, numbered as in the .sol file.
struct EntreeLegende {
    int numero = 0;            // "Route #numero"
    std::vector<int> sommets;  // the instance's vertices in visiting order
    std::vector<int> clients;  // the same customers as the .sol file numbers them
    int charge = 0;
    std::string cout;             // in the instance's units (texteCoutEnUnites)
    std::string couleur, tirets;  // couleurTournee, tiretsTournee
};
std::vector<EntreeLegende> legendeCarte(const Instance& instance, const SolutionVRP& solution);

// The map's drawing, without its <svg> element: one path per route (class
// "tournee", data-route its number, its colour as stroke), one circle per
// customer (class "client", its route's data-route and colour as fill) named
// on hover, and the depot as a dark square.
std::string dessinCarte(const Instance& instance, const std::vector<EntreeLegende>& legende, const CadreCarte& cadre);

// A route's mark in a legend: a short line of its colour and dashes from (x, y).
std::string traitLegende(const EntreeLegende& e, double x, double y, double longueur);

// "1 client", "12 clients": a count and its noun, plural from 2 on.
std::string compte(std::size_t nombre, const std::string& nom);

// Text for an XML or HTML document: markup characters escaped, and every byte
// XML cannot carry even escaped (a control byte, a byte of no valid UTF-8
// character, such as Latin-1) replaced by U+FFFD.
std::string echapperXML(const std::string& texte);

// The map file: the map with its legend (requires coordinates that
// raisonCarteImpossible accepts), one path per route; the title may hold any bytes.
std::string texteCarteSVG(const Instance& instance, const SolutionVRP& solution, const std::string& titre);
