/*
 * Builds the HTML pages of a single run and of a batch of runs as strings, from JSON records, the
 * instance and the solution; nothing here writes to disk. Each section function returns a piece of
 * markup with its text already escaped, and document() wraps the joined pieces with the style and
 * the script. Records are read through champ, nombre, entier, texte and liste, so a missing field
 * turns into an empty or zero value instead of an exception. For a batch, pagesInstances groups
 * the records and picks a best run per group, solutionDesRoutes rebuilds that run's tours,
 * textePage renders them, and textePageLot comes last because its links depend on which pages
 * could be made. Costs exist on rounded and unrounded distances, and referenceDe, coutComparable
 * and enMilliemes decide which convention a figure is shown on.
 */
#include "formats/page.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "formats/carte.h"
#include "formats/ecarts.h"
#include "formats/enregistrement.h"
#include "formats/texte.h"
#include "model/model.h"
#include "model/verification.h"
#include "pipeline/pipeline.h"

using nlohmann::json;

namespace {

// ---- Reading a record: a missing or mistyped field reads as empty or 0 -------------

const json& champ(const json& objet, const char* cle) {
    // A static null is returned for what is absent, so the reference stays valid after the call.
    // Since a null is not an object either, nested calls such as champ(champ(r, "best"), "cost")
    // fall through to the same null without a test at each level.
    static const json vide;
    if (!objet.is_object()) return vide;
    auto it = objet.find(cle);
    return it == objet.end() ? vide : *it;
}
// Integers and reals both count as numbers and come back as a double; a boolean, a string or a
// null gives `defaut`. A caller that must tell a missing cost from a cost of 0 has to test
// is_number() itself, as coutComparable does.
double nombre(const json& valeur, double defaut = 0) { return valeur.is_number() ? valeur.get<double>() : defaut; }
// Passes through a double, so a real loses its fraction toward zero: 12.9 reads as 12. Negative
// values are kept, which is why callers clamp them before casting to an unsigned count.
long long entier(const json& valeur) { return valeur.is_number() ? static_cast<long long>(valeur.get<double>()) : 0; }
std::string texte(const json& valeur) { return valeur.is_string() ? valeur.get<std::string>() : ""; }
// The fallback is a static empty array, so a caller can loop over the result, take its size or
// keep the reference without testing that the field was there.
const json& liste(const json& valeur) {
    static const json vide = json::array();
    return valeur.is_array() ? valeur : vide;
}

// ---- Text ----------------------------------------------------------------------

// A decimal number with a point whatever the locale (SVG and scripts read it).
std::string decimal(double valeur, int chiffres) {
    // An infinity or a NaN would be written as a word, which is not a valid SVG coordinate, so it
    // becomes "0". The same answer is given below when the digits do not fit in the 64 characters,
    // as a value near 1e70 in fixed notation would not.
    if (!std::isfinite(valeur)) return "0";
    char tampon[64];
    auto [fin, code] = std::to_chars(tampon, tampon + sizeof tampon, valeur, std::chars_format::fixed, chiffres);
    if (code != std::errc()) return "0";
    std::string s(tampon, fin);
    // A small negative value can round to nothing but zeros: -0.001 with two digits gives "-0.00".
    // When the text holds only '-', '0' and '.', the sign is dropped; "-0.01" has a 1 and keeps
    // it.
    if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);  // no "-0.0"
    return s;
}
// A decimal number without its trailing zeros: "0.001", "20".
std::string decimalCourt(double valeur) {
    // Enough digits for the first significant one of a small value, and two more.
    const int chiffres =
        valeur > 0 && valeur < 1 ? std::min(12, 2 - static_cast<int>(std::floor(std::log10(valeur)))) : 6;
    // For 0.02 the logarithm is about -1.7, its floor -2, so 4 digits are asked for: "0.0200",
    // then "0.02" once stripped. For 20 the 6 digits give "20.000000", which loses its zeros and
    // then its point.
    std::string s = decimal(valeur, chiffres);
    // Without a point the zeros are significant and must stay. It also covers the bare "0" that
    // decimal() returns for a value it cannot write: stripping it would leave an empty string, on
    // which back() is undefined.
    if (s.find('.') == std::string::npos) return s;
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    return s;
}
// The characters of a UTF-8 text, to guess its width on screen.
std::size_t largeurTexte(const std::string& texte) {
    // In UTF-8 a continuation byte has 10 as its two top bits, so counting the other bytes counts
    // the characters: "Durée" is 6 bytes and gives 5. Callers multiply the count by 7 units, or
    // 3.5 for half a label, to estimate the room a label takes.
    return static_cast<std::size_t>(std::count_if(
        texte.begin(), texte.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}
// Two decimals below ten seconds, one from there on: 9.5 gives "9.50 s" and 12.34 gives "12.3 s".
std::string secondes(double s) { return decimal(s, s < 10 ? 2 : 1) + " s"; }

// A cost as it is written: an integer, or with two decimals on the unrounded convention.
std::string texteCout(double cout) { return decimal(cout, cout == std::floor(cout) ? 0 : 2); }

// A run in thousandths of unrounded distances (--distances exact): its record
// gives its costs in the instance's units, its own convention that of an
// unrounded best known cost, written with three decimals.
bool enMilliemes(const json& r) { return nombre(champ(champ(r, "distances"), "scale")) > 1; }
// A cost of the run's own record: an integer, or three decimals in thousandths.
std::string texteCoutDuRun(bool milliemes, const json& cout) { return decimal(nombre(cout), milliemes ? 3 : 0); }

// The best known cost a run is compared with and its gap, in percent, as its
// record gives them (best_known, gap_percent), on the best known cost's convention.
struct Reference {
    // `cout` is empty when the record has no positive best known cost. `ecart` can be empty while
    // `cout` is set, so code that prints a gap tests for it separately.
    std::optional<double> cout, ecart;
    bool nonArrondi = false;  // the cost is on unrounded distances, and so is the gap
};
// A missing cost reads as 0 and fails the test, so the result is then wholly empty: a gap_percent
// that stands in the record without a best known cost is ignored.
Reference referenceDe(const json& r) {
    Reference ref;
    const json& connu = champ(r, "best_known");
    if (!(nombre(champ(connu, "cost")) > 0)) return ref;
    ref.cout = nombre(champ(connu, "cost"));
    ref.nonArrondi = texte(champ(connu, "convention")) == "unrounded";
    if (champ(r, "gap_percent").is_number()) ref.ecart = nombre(champ(r, "gap_percent"));
    return ref;
}
// A run's cost on the convention of its gap, so that it reads against the
// best known one: on unrounded distances where that is the best known cost's.
double coutComparable(const json& r) {
    // The first case that fits wins: the unrounded cost if the best known one is unrounded, then
    // the rounded cost if there is a best known one, then the run's plain cost. The is_number()
    // tests matter because nombre() would turn a missing field into a cost of 0, and
    // pagesInstances, which keeps the lowest result, would take that run for the best.
    const json& meilleure = champ(r, "best");
    if (referenceDe(r).nonArrondi && champ(meilleure, "cost_unrounded").is_number())
        return nombre(champ(meilleure, "cost_unrounded"));
    if (referenceDe(r).cout && champ(meilleure, "cost_rounded").is_number())
        return nombre(champ(meilleure, "cost_rounded"));
    return nombre(champ(meilleure, "cost"));
}
// Zero gets a plus sign, "+0.00 %". A negative value brings its own minus from decimal(), except
// when it rounds to zero: -0.001 is written "0.00 %" with no sign.
std::string texteEcart(double pourcent) { return (pourcent >= 0 ? "+" : "") + decimal(pourcent, 2) + " %"; }

std::string listeClients(const std::vector<int>& clients) {
    std::string s;
    for (int c : clients) {
        if (!s.empty()) s += ' ';
        s += std::to_string(c);
    }
    return s;
}

// A relative link to a file name: bytes other than unreserved ones percent-encoded.
std::string lien(const std::string& nom) {
    // The loop reads the bytes as unsigned char: with a signed char, a byte from 0x80 up would
    // give a negative index into this table. An "é", bytes C3 A9, becomes "%C3%A9". The slash is
    // kept since callers pass a folder and a file name joined by one.
    static const char* const HEX = "0123456789ABCDEF";
    std::string s;
    for (unsigned char c : nom) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || c == '/') s += static_cast<char>(c);
        else s += std::string("%") + HEX[c >> 4] + HEX[c & 15];
    }
    return s;
}

// Round steps (1, 2 or 5 times a power of ten) covering [bas, haut].
std::vector<double> graduations(double bas, double haut, int cible) {
    std::vector<double> g;
    // An empty, reversed or NaN interval gets a single mark. Past this point the width is
    // positive, as the logarithm below requires.
    if (!(haut > bas)) return {bas};
    const double brut = (haut - bas) / cible;
    // For 0 to 87 with a target of 8, the raw step is 10.875 and the power of ten 10. Factor 1
    // gives 10, too small; factor 2 gives 20, which is kept, and the marks are 0, 20, 40, 60 and
    // 80. The raw step is less than ten times the power, so the factor 10 ends the search in any
    // case.
    const double puissance = std::pow(10.0, std::floor(std::log10(brut)));
    double pas = puissance;
    for (double facteur : {1.0, 2.0, 5.0, 10.0})
        if (facteur * puissance >= brut) {
            pas = facteur * puissance;
            break;
        }
    // The first mark is the first multiple of the step at or above `bas`, so marks lie inside the
    // interval and not on its ends. Repeated addition drifts a little, and the billionth of a step
    // allowed past `haut` keeps a last mark that falls on it.
    for (double v = std::ceil(bas / pas) * pas; v <= haut + pas * 1e-9; v += pas) g.push_back(v);
    return g;
}
// Decimals needed to tell neighbouring marks apart, taken from the first two: a step of 20 needs
// 0, 0.5 needs 1 and 0.02 needs 2. The 1e-9 keeps a step of 0.01, whose logarithm may come out
// slightly over 2, from asking for a third digit.
int chiffresPas(const std::vector<double>& g) {
    if (g.size() < 2) return 0;
    const double pas = g[1] - g[0];
    return pas >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(pas) - 1e-9));
}

// ---- Style and script -----------------------------------------------------------

// The page's map and legend fit a 1280 x 800 window beside its header.
constexpr double LARGEURCARTE = 720, HAUTEURCARTE = 580, LARGEURGRAPHIQUE = 1180;

// The ids and class names are shared with the markup written below and with the script, which
// toggles survol, actif and glisse; renaming one means changing it in those places too. The
// non-scaling-stroke rule is what holds line widths constant while the script shrinks the view
// box. The text goes into the page unescaped, so a '<' or an '&' added here would break the page
// for an XML parser.
const char* const STYLE = R"(
body{font-family:sans-serif;margin:0 24px 40px;color:#222;background:#fff}
header h1{font-size:24px;margin:10px 0 2px}
header h1 .cout{font-weight:normal;color:#444}
header p{margin:2px 0;font-size:14px}
header .details{font-size:12px;color:#555}
header .arret{color:#b00}
h2{font-size:17px;margin:14px 0 6px}
section p{font-size:14px;margin:4px 0 8px}
a{color:#1f5fa8}
.corps-carte{display:flex;gap:20px;align-items:flex-start}
#dessin{flex:none;background:#fbfbf8;border:1px solid #ddd;cursor:grab;touch-action:none}
#dessin.glisse{cursor:grabbing}
#dessin path.tournee,#dessin circle,#dessin rect{vector-effect:non-scaling-stroke}
#dessin.survol path.tournee{stroke-opacity:0.12}
#dessin.survol path.tournee.actif{stroke-opacity:1;stroke-width:5}
#dessin.survol circle.client{opacity:0.25}
#dessin.survol circle.client.actif{opacity:1}
.cote{width:440px}
.cote p{font-size:12px;color:#555;margin:0 0 6px}
.outils{font-size:12px;color:#555;margin:0 0 6px}
.outils button{font-size:12px;padding:1px 8px;margin-right:4px}
#legende{list-style:none;margin:0;padding:0;max-height:540px;overflow-y:auto;font-size:13px;border:1px solid #ddd}
#legende li{padding:3px 8px;border-bottom:1px solid #eee;cursor:default}
#legende li.actif,tr.actif{background:#e6eeff}
.pastille{margin-right:6px;vertical-align:middle}
.clients{color:#555;font-size:12px}
.note{padding:12px 16px;background:#f4f4ef;border:1px solid #ddd;max-width:800px}
table{border-collapse:collapse;font-size:13px}
td,th{border:1px solid #ddd;padding:3px 8px;text-align:left;vertical-align:top}
th{background:#f4f4f4}
td.n{text-align:right;white-space:nowrap}
table.triable th{cursor:pointer}
th[aria-sort=ascending]::after{content:" \25B2"}
th[aria-sort=descending]::after{content:" \25BC"}
svg text{font-family:sans-serif}
.marque{fill:#7a9cc6;stroke:#fff;stroke-width:0.8}
.marque.meilleure{fill:#d62728;stroke:#222}
.marque.hors-echelle{fill:#fff;stroke:#7a9cc6;stroke-width:1.6}
.marque.meilleure.hors-echelle{fill:#d62728;stroke:#222}
.cause{color:#b00;font-size:11px;white-space:normal}
)";

// The script ties together the elements that carry the same data-route and sorts the triable
// tables on data-v, where an empty value counts as infinity. It sets data-script on the root
// element as its last act, and data-erreur if an error event comes, so the state of a loaded page
// can be read from its attributes. It is placed raw in a CDATA section inside a script element: it
// must contain neither a CDATA end mark nor a closing script tag.
const char* const SCRIPT = R"(
(function () {
  var racine = document.documentElement;
  window.addEventListener('error', function (e) { racine.setAttribute('data-erreur', String(e.message)); });
  var dessin = document.getElementById('dessin');
  var relies = document.querySelectorAll('[data-route]');
  function surligner(route, actif) {
    if (dessin) dessin.classList.toggle('survol', actif);
    Array.prototype.forEach.call(relies, function (el) {
      if (el.getAttribute('data-route') === route) el.classList.toggle('actif', actif);
    });
  }
  Array.prototype.forEach.call(relies, function (el) {
    var route = el.getAttribute('data-route');
    el.addEventListener('mouseenter', function () { surligner(route, true); });
    el.addEventListener('mouseleave', function () { surligner(route, false); });
  });
  // Zoom and pan of the map: the view box moves, the customers and the depot
  // keep their size on screen and the lines their width, so that a crowded
  // corner opens up; the view stays within the whole map.
  if (dessin) {
    var initiale = dessin.getAttribute('viewBox');
    var entiere = initiale.split(' ').map(Number), vue = entiere.slice();
    var clients = dessin.querySelectorAll('circle.client'), depot = dessin.querySelector('rect.depot');
    var rayons = Array.prototype.map.call(clients, function (c) { return c.getAttribute('r'); });
    var cadreDepot = depot && ['x', 'y', 'width', 'height'].map(function (a) { return depot.getAttribute(a); });
    var dessiner = function () {
      var z = entiere[2] / vue[2];
      dessin.setAttribute('viewBox', vue.map(function (v) { return v.toFixed(2); }).join(' '));
      dessin.setAttribute('data-zoom', z.toFixed(3));
      Array.prototype.forEach.call(clients, function (c, i) { c.setAttribute('r', (rayons[i] / z).toFixed(2)); });
      if (depot) {
        var d = cadreDepot.map(Number), cote = d[2] / z;
        depot.setAttribute('x', (d[0] + (d[2] - cote) / 2).toFixed(2));
        depot.setAttribute('y', (d[1] + (d[3] - cote) / 2).toFixed(2));
        depot.setAttribute('width', cote.toFixed(2));
        depot.setAttribute('height', cote.toFixed(2));
      }
    };
    // The whole map as it was written, to the digit.
    var entiereEcrite = function () {
      vue = entiere.slice();
      dessin.setAttribute('viewBox', initiale);
      dessin.setAttribute('data-zoom', '1');
      Array.prototype.forEach.call(clients, function (c, i) { c.setAttribute('r', rayons[i]); });
      if (depot) ['x', 'y', 'width', 'height'].forEach(function (a, i) { depot.setAttribute(a, cadreDepot[i]); });
    };
    var borner = function () {
      for (var k = 0; k < 2; ++k)
        vue[k] = Math.min(Math.max(vue[k], entiere[k]), entiere[k] + entiere[k + 2] - vue[k + 2]);
    };
    var pointDe = function (ev) {
      var r = dessin.getBoundingClientRect();
      return [vue[0] + (ev.clientX - r.left) / r.width * vue[2], vue[1] + (ev.clientY - r.top) / r.height * vue[3]];
    };
    var zoomer = function (facteur, centre) {
      var z = Math.min(Math.max(entiere[2] / vue[2] * facteur, 1), 64);
      facteur = z / (entiere[2] / vue[2]);
      vue = [centre[0] - (centre[0] - vue[0]) / facteur, centre[1] - (centre[1] - vue[1]) / facteur,
             vue[2] / facteur, vue[3] / facteur];
      borner();
      dessiner();
    };
    var milieu = function () { return [vue[0] + vue[2] / 2, vue[1] + vue[3] / 2]; };
    dessin.addEventListener('wheel', function (ev) {
      ev.preventDefault();
      zoomer(Math.exp(-ev.deltaY * (ev.deltaMode === 1 ? 0.05 : 0.002)), pointDe(ev));
    }, {passive: false});
    var prise = null;
    dessin.addEventListener('pointerdown', function (ev) {
      if (ev.button !== 0) return;
      prise = {x: ev.clientX, y: ev.clientY, vue: vue.slice()};
      try {
        dessin.setPointerCapture(ev.pointerId);
      } catch (e) {}  // a pointer no longer active cannot be captured: the drag goes on without
      dessin.classList.add('glisse');
    });
    dessin.addEventListener('pointermove', function (ev) {
      if (!prise) return;
      var r = dessin.getBoundingClientRect();
      vue[0] = prise.vue[0] - (ev.clientX - prise.x) / r.width * vue[2];
      vue[1] = prise.vue[1] - (ev.clientY - prise.y) / r.height * vue[3];
      borner();
      dessiner();
    });
    var lacher = function () { prise = null; dessin.classList.remove('glisse'); };
    dessin.addEventListener('pointerup', lacher);
    dessin.addEventListener('pointercancel', lacher);
    var bouton = function (id, action) {
      var b = document.getElementById(id);
      if (b) b.addEventListener('click', action);
    };
    bouton('zoom-plus', function () { zoomer(1.5, milieu()); });
    bouton('zoom-moins', function () { zoomer(1 / 1.5, milieu()); });
    bouton('zoom-initial', entiereEcrite);
  }
  function valeur(ligne, colonne) {
    var cellule = ligne.cells[colonne];
    var v = cellule.getAttribute('data-v');
    if (v === null) return cellule.textContent;
    var n = parseFloat(v);
    return isNaN(n) ? Infinity : n;
  }
  function comparer(x, y) {
    if (typeof x === 'number' && typeof y === 'number') return x === y ? 0 : (x < y ? -1 : 1);
    return String(x).localeCompare(String(y), 'fr', {numeric: true});
  }
  Array.prototype.forEach.call(document.querySelectorAll('table.triable'), function (table) {
    var titres = table.tHead.rows[0].cells;
    Array.prototype.forEach.call(titres, function (th, colonne) {
      th.addEventListener('click', function () {
        var sens = th.getAttribute('aria-sort') === 'ascending' ? -1 : 1;
        Array.prototype.forEach.call(titres, function (autre) { autre.removeAttribute('aria-sort'); });
        th.setAttribute('aria-sort', sens === 1 ? 'ascending' : 'descending');
        var corps = table.tBodies[0];
        var lignes = Array.prototype.slice.call(corps.rows);
        lignes.sort(function (a, b) { return sens * comparer(valeur(a, colonne), valeur(b, colonne)); });
        lignes.forEach(function (ligne) { corps.appendChild(ligne); });
      });
    });
  });
  racine.setAttribute('data-script', 'pret');
})();
)";

// The whole document. The script sits in a commented CDATA section: raw text
// for an HTML reader, character data for an XML one.
std::string document(const std::string& titre, const std::string& corps) {
    // The title is escaped here but `corps` is inserted as it is, so the sections must have
    // escaped their own text. The script follows the body because it looks up its elements as soon
    // as it runs, and they must have been parsed by then.
    return "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"fr\">\n<head>\n"
           "<meta charset=\"utf-8\"/>\n<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>\n"
           "<title>" +
           echapperXML(titre) + "</title>\n<style>" + STYLE + "</style>\n</head>\n<body>\n" + corps +
           "<script>//<![CDATA[" + SCRIPT + "//]]></script>\n</body>\n</html>\n";
}

// ---- The run page's sections ----------------------------------------------------

// A route's mark in the legend and the table: its line as the map draws it.
std::string pastille(const EntreeLegende& e) {
    // The mark is an SVG of its own, so the same string can sit in an HTML list item of the legend
    // and in a table cell.
    return "<svg class=\"pastille\" xmlns=\"http://www.w3.org/2000/svg\" width=\"22\" height=\"8\">" +
           traitLegende(e, 1, 4, 20) + "</svg>";
}

// Where the best known cost is on unrounded distances, the page gives every
// cost on that convention too: the routes' lengths recomputed from the
// coordinates, beside the solver's own costs on the rounded ones.
struct NonArrondis {
    // Indexed like the legend: sectionCarte and sectionRoutes read routes[k] beside legende[k], so
    // the order and the length of the two must stay the same.
    std::vector<double> routes;  // per legend entry
    double total = 0;
};
// The total is the record's, the one its gap is computed on.
std::optional<NonArrondis> nonArrondis(const json& r, const Instance& instance,
                                       const std::vector<EntreeLegende>& legende) {
    // An empty result makes the page show the solver's cost alone. Four things are needed for the
    // second cost: an unrounded best known cost, a recorded unrounded total, coordinates to
    // recompute the routes from, and a run that was not already in thousandths.
    const json& total = champ(champ(r, "best"), "cost_unrounded");
    // In thousandths the run's own costs are the unrounded ones.
    if (!referenceDe(r).nonArrondi || !total.is_number() || !aDesCoordonnees(instance) || enMilliemes(r))
        return std::nullopt;
    NonArrondis n;
    n.total = nombre(total);
    for (const EntreeLegende& e : legende) {
        // A legend entry lists the vertices between two visits to the depot, so vertex 0 is added
        // at both ends to count the way out and the way back: 4 7 is measured as 0 4 7 0.
        std::vector<int> sommets{0};
        sommets.insert(sommets.end(), e.sommets.begin(), e.sommets.end());
        sommets.push_back(0);
        n.routes.push_back(longueurNonArrondie(instance, sommets));
    }
    return n;
}
// A cost as the page writes it: the solver's, and its unrounded twin when there is one.
std::string deuxCouts(const std::string& arrondi, const std::optional<double>& nonArrondi) {
    // With a second value the unrounded cost leads and the solver's follows in brackets, as in
    // "1234.57 (1230 arrondi)". Without one the solver's text is returned unchanged.
    if (!nonArrondi) return arrondi;
    return decimal(*nonArrondi, 2) + " (" + arrondi + " arrondi)";
}

std::string enTete(const json& r, const std::vector<EntreeLegende>& legende, const OptionsPage& options,
                   const Reference& reference, const std::optional<NonArrondis>& nonArrondi) {
    const json& instance = champ(r, "instance");
    // The cost comes from the record, written in the run's own convention. When `nonArrondi` is
    // set the title leads with the unrounded total and this text only follows it.
    const std::string cout = texteCoutDuRun(enMilliemes(r), champ(champ(r, "best"), "cost"));
    std::ostringstream h;
    h << "<header id=\"entete\">\n";
    // An empty `retour` means a page that stands alone. The pages of a batch receive the relative
    // address of the summary.
    if (!options.retour.empty()) h << "<p><a href=\"" << echapperXML(options.retour) << "\">← résumé du lot</a></p>\n";
    h << "<h1>" << echapperXML(texte(champ(instance, "name"))) << " <span class=\"cout\">— coût "
      << (nonArrondi ? decimal(nonArrondi->total, 2) + " sur les distances non arrondies (" + cout +
                           " sur les distances arrondies)"
                     : cout)
      << "</span></h1>\n<p class=\"resume\">" << compte(legende.size(), "tournée");
    // Both values are required: a record may give a best known cost without a gap, and the line is
    // then left out as a whole instead of showing a gap of zero.
    if (reference.cout && reference.ecart) {
        h << " · écart <b>" << texteEcart(*reference.ecart) << "</b> à la meilleure connue ("
          << texteCout(*reference.cout);
        if (reference.nonArrondi) h << ", sur les distances non arrondies";
        else if (champ(champ(r, "best"), "cost_rounded").is_number())
            h << ", sur les distances arrondies, où ces tournées coûtent " << texteCout(coutComparable(r));
        h << ")";
    }
    // The clamp comes before the cast: a negative count turned into an unsigned size would print
    // as a huge number of customers.
    h << " · " << compte(static_cast<std::size_t>(std::max(0LL, entier(champ(instance, "customers")))), "client")
      << " · capacité " << entier(champ(instance, "capacity")) << " · graine " << entier(champ(r, "seed"));
    // The type is tested first because get<bool>() throws on a value that is not a boolean, and
    // champ() gives a null when the field is missing. The test on stopped_early below follows the
    // same pattern.
    if (champ(r, "seed_from_clock").is_boolean() && champ(r, "seed_from_clock").get<bool>())
        h << " (tirée de l'horloge)";
    h << " · " << secondes(nombre(champ(r, "seconds")));
    if (champ(r, "stopped_early").is_boolean() && champ(r, "stopped_early").get<bool>()) {
        h << " · <span class=\"arret\">arrêtée plus tôt : " << echapperXML(texte(champ(r, "stop_reason")));
        if (champ(r, "time_limit").is_number()) h << " (limite " << secondes(nombre(champ(r, "time_limit"))) << ")";
        h << "</span>";
    } else {
        h << " · exécution complète";
    }
    h << "</p>\n<p class=\"details\">instance <code>" << echapperXML(texte(champ(instance, "path"))) << "</code> ·";
    // A record without parameters gives a null here, whose items() is an empty range, so the loop
    // writes nothing. Booleans are written as oui or non and the rest as whole numbers.
    for (const auto& [nom, valeur] : champ(r, "parameters").items()) {
        h << " " << echapperXML(nom) << " = ";
        if (valeur.is_boolean()) h << (valeur.get<bool>() ? "oui" : "non");
        else h << entier(valeur);
    }
    h << " · version " << echapperXML(texte(champ(r, "version"))) << "</p>\n</header>\n";
    return h.str();
}

std::string sectionCarte(const Instance& instance, const std::vector<EntreeLegende>& legende,
                         const std::optional<NonArrondis>& nonArrondi) {
    std::ostringstream s;
    s << "<section id=\"carte\">\n<h2>Carte des tournées</h2>\n";
    // When there is no map the section ends here, without the drawing, its buttons or its legend.
    // The script allows for that by testing whether the drawing exists, and the routes can still
    // be read in the table of sectionRoutes.
    if (const std::string raison = raisonCarteImpossible(instance); !raison.empty()) {
        s << "<p class=\"note\">Pas de carte : " << echapperXML(raison)
          << " (ses distances sont données sans position des clients). Les tournées sont détaillées plus bas.</p>\n"
          << "</section>\n";
        return s.str();
    }
    // The frame decides the final width and height, which go into the view box below as four
    // numbers separated by spaces. The script splits that text to learn the limits of the whole
    // map, so its shape matters beyond the drawing.
    const CadreCarte cadre = cadrerCarte(instance, LARGEURCARTE, HAUTEURCARTE, 16);
    s << "<div class=\"corps-carte\">\n<svg id=\"dessin\" xmlns=\"http://www.w3.org/2000/svg\" width=\""
      << decimal(cadre.largeur, 0) << "\" height=\"" << decimal(cadre.hauteur, 0) << "\" viewBox=\"0 0 "
      << decimal(cadre.largeur, 1) << " " << decimal(cadre.hauteur, 1) << "\">\n"
      << dessinCarte(instance, legende, cadre) << "</svg>\n<div class=\"cote\">\n"
      << "<p>Carré noir : le dépôt. Cercles : les clients, de la couleur de leur tournée, d'autant plus grands que "
         "leur quantité ; leur numéro au survol. Survolez une tournée pour la mettre en évidence.</p>\n"
      << "<p class=\"outils\"><button type=\"button\" id=\"zoom-plus\">+</button><button type=\"button\" "
         "id=\"zoom-moins\">−</button><button type=\"button\" id=\"zoom-initial\">Carte entière</button> molette : "
         "zoom ; glisser : déplacer</p>\n<ol id=\"legende\">\n";
    // The data-route written here is the same number that sectionRoutes gives its rows, so
    // pointing at a legend line also lights up the table row. `k` serves both the legend and the
    // unrounded lengths, which share one order.
    for (std::size_t k = 0; k < legende.size(); ++k) {
        const EntreeLegende& e = legende[k];
        s << "<li data-route=\"" << e.numero << "\">" << pastille(e) << "<b>Route #" << e.numero << "</b> · "
          << compte(e.clients.size(), "client") << " · charge " << e.charge << "/" << instance.capacityVehicle
          << " · coût " << deuxCouts(e.cout, nonArrondi ? std::optional(nonArrondi->routes[k]) : std::nullopt)
          << "<br/><span class=\"clients\">" << listeClients(e.clients) << "</span></li>\n";
    }
    s << "</ol>\n</div>\n</div>\n</section>\n";
    return s.str();
}

// One axis of costs along [x0, x1]. Costs above `haut`, the outliers, are
// drawn past a break of the axis, in their order, in [xHors0, xHors1].
struct Echelle {
    // Values from `bas` to `haut` spread evenly over x0 to x1. x() divides by haut - bas, so the
    // two must differ: the defaults do, and echelleCouts adds a margin of at least 1 on each side.
    double bas = 0, haut = 1, x0 = 0, x1 = 1;
    double plusHaut = 0, xHors0 = 0, xHors1 = 0;  // the largest outlier, and where the outliers go
    // `plusHaut` stays 0 unless echelleCouts finds outliers, so this one comparison tells a cut
    // axis from a plain one and no separate flag can disagree with it.
    bool coupee() const { return plusHaut > haut; }
    bool dehors(double v) const { return coupee() && v > haut; }
    double fin() const { return coupee() ? xHors1 + 6 : x1; }  // the right end of the axis' drawing
    // Two linear pieces. With costs 100 to 200 on units 250 to 1114 and outliers up to 400 on 1130
    // to 1154, a cost of 150 falls at 682 and one of 300 at 1142, halfway along the outliers'
    // stretch. Order is kept across the break but distances are not comparable.
    double x(double v) const {
        if (!dehors(v)) return x0 + (v - bas) / (haut - bas) * (x1 - x0);
        return xHors0 + (v - haut) / (plusHaut - haut) * (xHors1 - xHors0);
    }
};

// The value at `fraction` of sorted values, interpolated between neighbours.
double quantile(const std::vector<double>& tries, double fraction) {
    // The values must be sorted and there must be at least one, since size() - 1 would wrap around
    // on an empty list. For 10, 20, 30, 40 and a fraction of 0.25 the rank is 0.75, which gives
    // 17.5.
    const double rang = fraction * static_cast<double>(tries.size() - 1);
    const std::size_t k = static_cast<std::size_t>(rang);
    // Reached with a single value or a fraction of 1, where there is no right-hand neighbour to
    // interpolate with.
    if (k + 1 >= tries.size()) return tries.back();
    return tries[k] + (rang - static_cast<double>(k)) * (tries[k + 1] - tries[k]);
}

// The axis of `couts` along [x0, x1], always holding the values of `gardes`.
// `robuste`: the axis stops at the upper fence of the costs' spread (third
// quartile plus 1.5 times the inner range, as a box plot draws it), so that
// one bad solution does not squeeze the others; the costs above it become
// outliers, drawn at the axis' end.
Echelle echelleCouts(std::vector<double> couts, const std::vector<double>& gardes, double x0, double x1, bool robuste) {
    // The defaults give an axis from 0 to 1, which is returned as it stands when there are no
    // costs. The quartiles and front() below need at least one.
    Echelle e{0, 1, x0, x1};
    if (couts.empty()) return e;
    std::sort(couts.begin(), couts.end());
    double limite = couts.back();
    if (robuste) {
        // For 100, 102, 104, 106 and 300 the quartiles are 102 and 106, so the fence is 106 + 1.5
        // x 4 = 112. The axis then stops at 106 plus its margin, and 300 goes past the break.
        const double q1 = quantile(couts, 0.25), q3 = quantile(couts, 0.75);
        limite = q3 + 1.5 * (q3 - q1);
    }
    double bas = couts.front(), haut = couts.front();
    for (double c : couts)
        if (c <= limite) haut = std::max(haut, c);
    // These values are held on the axis whatever the fence says. One above the fence pulls the top
    // up to itself, and one below the lowest cost, as a best known cost often is, pulls the bottom
    // down.
    for (double g : gardes) {
        bas = std::min(bas, g);
        haut = std::max(haut, g);
    }
    // Five percent of the spread, but at least 1: when the costs are all equal the spread is 0,
    // and Echelle::x would divide by zero without that floor.
    const double marge = std::max((haut - bas) * 0.05, 1.0);
    e.bas = bas - marge;
    e.haut = haut + marge;
    // Compared with the final top, margin and kept values included, and not with the fence. A cost
    // a little above the fence that still fits on the axis is drawn normally, and the axis is cut
    // only if something really falls outside.
    if (couts.back() > e.haut) {
        e.plusHaut = couts.back();
        // The last 46 units are given to the outliers. For a right end of 1160 the main axis stops
        // at 1114, the outliers run from 1130 to 1154, and fin() adds 6 to land on 1160 again, so
        // a cut axis and a plain one end at the same place.
        e.x1 = x1 - 46;
        e.xHors0 = x1 - 30;
        e.xHors1 = x1 - 6;
    }
    return e;
}
// Draws the line at height `y`, its marks just under it, their labels at y + 15 and the title at y
// + 31. Callers move down by 44 units afterwards to clear the whole of it.
std::string axe(const Echelle& e, double y, const std::string& titre) {
    std::ostringstream s;
    s << "<g class=\"axe\" font-size=\"11\" fill=\"#555\"><line x1=\"" << decimal(e.x0, 1) << "\" y1=\""
      << decimal(y, 1) << "\" x2=\"" << decimal(e.x1, 1) << "\" y2=\"" << decimal(y, 1) << "\" stroke=\"#999\"/>";
    const std::vector<double> g = graduations(e.bas, e.haut, 8);
    for (double v : g) {
        if (e.coupee() && e.x(v) > e.x1 - 20) continue;  // room for the largest outlier's label
        s << "<line x1=\"" << decimal(e.x(v), 1) << "\" y1=\"" << decimal(y, 1) << "\" x2=\"" << decimal(e.x(v), 1)
          << "\" y2=\"" << decimal(y + 4, 1) << "\" stroke=\"#999\"/><text x=\"" << decimal(e.x(v), 1) << "\" y=\""
          << decimal(y + 15, 1) << "\" text-anchor=\"middle\">" << decimal(v, chiffresPas(g)) << "</text>";
    }
    if (e.coupee()) {
        // The break: two slanted strokes, then the outliers' stretch, up to the largest.
        for (double x : {e.x1 + 5, e.x1 + 10})
            s << "<line x1=\"" << decimal(x - 3, 1) << "\" y1=\"" << decimal(y + 5, 1) << "\" x2=\""
              << decimal(x + 3, 1) << "\" y2=\"" << decimal(y - 5, 1) << "\" stroke=\"#999\"/>";
        // The outliers' stretch is labelled only at its right end, with the largest cost, since
        // its positions do not follow the scale of the main axis.
        s << "<line x1=\"" << decimal(e.xHors0 - 6, 1) << "\" y1=\"" << decimal(y, 1) << "\" x2=\""
          << decimal(e.xHors1 + 6, 1) << "\" y2=\"" << decimal(y, 1) << "\" stroke=\"#999\"/><text x=\""
          << decimal(e.xHors1 + 6, 1) << "\" y=\"" << decimal(y + 15, 1) << "\" text-anchor=\"end\">"
          << decimal(e.plusHaut, 0) << "</text>";
    }
    s << "<text x=\"" << decimal(e.fin(), 1) << "\" y=\"" << decimal(y + 31, 1) << "\" text-anchor=\"end\">"
      << echapperXML(titre) << "</text></g>\n";
    return s.str();
}

// One row of the stage chart: a mark per solution, equal costs stacked.
std::string rangeeEtape(const json& etape, std::size_t numero, const Echelle& e, double haut, double hauteur,
                        bool milliemes) {
    // The stage's costs are read in record order. `meilleure` is an index into them, and an equal
    // cost met later does not replace it, so the first of the lowest is the one marked in red.
    const json& couts = liste(champ(etape, "costs"));
    std::ostringstream s;
    std::size_t meilleure = 0;
    for (std::size_t i = 1; i < couts.size(); ++i)
        if (nombre(couts[i]) < nombre(couts[meilleure])) meilleure = i;
    const double droite = e.fin();
    // The row keeps its stage number and its number of solutions as data attributes. The
    // background reaches fin(), so it covers the outliers' stretch too, which is then shaded again
    // when the axis is cut.
    s << "<g class=\"etape\" data-etape=\"" << numero << "\" data-solutions=\"" << couts.size() << "\">"
      << "<rect x=\"" << decimal(e.x0, 1) << "\" y=\"" << decimal(haut, 1) << "\" width=\"" << decimal(droite - e.x0, 1)
      << "\" height=\"" << decimal(hauteur, 1) << "\" fill=\"#f7f7f4\"/>";
    if (e.coupee())
        s << "<rect class=\"hors-echelle\" x=\"" << decimal(e.xHors0 - 6, 1) << "\" y=\"" << decimal(haut, 1)
          << "\" width=\"" << decimal(e.xHors1 - e.xHors0 + 12, 1) << "\" height=\"" << decimal(hauteur, 1)
          << "\" fill=\"#ecebe4\"/>";
    s << "<text x=\"10\" y=\"" << decimal(haut + 17, 1) << "\" font-size=\"14\" font-weight=\"bold\">"
      << echapperXML(texte(champ(etape, "name"))) << "</text><text x=\"10\" y=\"" << decimal(haut + 34, 1)
      << "\" font-size=\"12\" fill=\"#555\">" << compte(couts.size(), "solution");
    if (!couts.empty()) s << ", meilleure " << texteCoutDuRun(milliemes, couts[meilleure]);
    s << ", " << secondes(nombre(champ(etape, "seconds"))) << "</text>\n";
    std::map<long long, int> pile;  // marks already in each 5-unit column
    int plusHaute = 1;
    for (const json& c : couts) plusHaute = std::max(plusHaute, ++pile[std::lround(e.x(nombre(c)) / 5)]);
    // The first pass only measured the tallest column. The counters are emptied so that the second
    // pass can use them again as the height reached so far in each column.
    pile.clear();
    // Marks are at most 8 units apart, and closer when a column is tall: in a row of 44 units,
    // five equal costs are spaced 30 / 5 = 6 apart, so the stack stays within the row.
    const double pas = std::min(8.0, (hauteur - 14) / plusHaute), base = haut + hauteur - 8;
    std::vector<double> cy(couts.size());
    // The count is read before it is increased, so the first mark of a column rests on the base
    // line and the next ones climb by `pas`. Columns are the x position divided by 5 and rounded:
    // costs that differ slightly but fall in one column are stacked as well.
    for (std::size_t i = 0; i < couts.size(); ++i) cy[i] = base - pas * pile[std::lround(e.x(nombre(couts[i])) / 5)]++;
    // The best is drawn last, over the marks stacked on it.
    for (std::size_t k = 0; k < couts.size(); ++k) {
        // Goes through the solutions in order but leaves the best for the end. With four solutions
        // and the best at index 1, the indexes drawn are 0, 2, 3, 1. SVG paints later elements on
        // top, so the order of writing is what puts it in front.
        const std::size_t i = k + 1 == couts.size() ? meilleure : (k < meilleure ? k : k + 1);
        const bool dehors = e.dehors(nombre(couts[i]));
        s << "<circle class=\"marque" << (i == meilleure ? " meilleure" : "") << (dehors ? " hors-echelle" : "")
          << "\" cx=\"" << decimal(e.x(nombre(couts[i])), 1) << "\" cy=\"" << decimal(cy[i], 1) << "\" r=\""
          << (i == meilleure ? "6" : "4.5") << "\"><title>coût " << texteCoutDuRun(milliemes, couts[i])
          << (dehors ? " (hors de l'échelle)" : "") << "</title></circle>";
    }
    if (couts.empty())
        s << "<text x=\"" << decimal(e.x0 + 10, 1) << "\" y=\"" << decimal(haut + hauteur / 2 + 4, 1)
          << "\" font-size=\"12\" fill=\"#777\">aucune solution (exécution arrêtée avant)</text>";
    s << "</g>\n";
    return s.str();
}

// The giant tours are tours through every customer, of another scale than the
// routing solutions: they get an axis of their own, the routing stages share
// one, fitted to the spread of their solutions. `meilleurConnu` is drawn only
// when it is on the convention of the stages' costs; `note` says otherwise.
std::string sectionEtapes(const json& r, const std::optional<double>& meilleurConnu, const std::string& note) {
    const json& etapes = liste(champ(r, "stages"));
    // The stage name in the record is compared with this one to sort the stages into two groups. A
    // stage whose name does not match, even an empty one, is treated as a routing stage.
    const std::string toursGeants = nomEtape(Etape::toursGeants);
    // The axes start at 250 to leave room on the left for the stage's name and its count, which
    // rangeeEtape writes from x = 10.
    const double x0 = 250, x1 = LARGEURGRAPHIQUE - 20, rangee = 44;
    std::vector<double> coutsVRP, coutsTSP, gardesVRP;
    for (const json& etape : etapes) {
        const bool tsp = texte(champ(etape, "name")) == toursGeants;
        const json& couts = liste(champ(etape, "costs"));
        for (const json& c : couts) (tsp ? coutsTSP : coutsVRP).push_back(nombre(c));
        // Each stage's best stays on the axis: the improvement reads from it.
        if (!tsp && !couts.empty())
            gardesVRP.push_back(nombre(*std::min_element(
                couts.begin(), couts.end(), [](const json& a, const json& b) { return nombre(a) < nombre(b); })));
    }
    // Adding the best known cost to the kept values guarantees that its line, drawn further down,
    // falls on the axis. Without routing costs there is no scale to place it on, so it is left
    // out.
    if (meilleurConnu && !coutsVRP.empty()) gardesVRP.push_back(*meilleurConnu);
    // The tours' axis is not robust, so its top is at or above their largest cost and it is never
    // cut. The routing axis may be, and the code below asks coupee() before leaving room for the
    // outliers' label.
    const Echelle echelleTSP = echelleCouts(coutsTSP, {}, x0, x1, false),
                  echelleVRP = echelleCouts(coutsVRP, gardesVRP, x0, x1, true);

    std::ostringstream corps;
    // `y` is the running height as rows and axes are stacked. The drawing is collected in `corps`
    // first because the svg element must state a total height that is known only at the end.
    double y = 10;
    bool tsp = false;
    // Two passes over the same list, the giant tours first and the routing stages after, so the
    // rows of a group stay together next to their axis. `i` remains the position in the record,
    // which the row carries as its stage number.
    for (std::size_t i = 0; i < etapes.size(); ++i) {
        if (texte(champ(etapes[i], "name")) != toursGeants) continue;
        corps << rangeeEtape(etapes[i], i, echelleTSP, y, rangee, enMilliemes(r));
        y += rangee + 6;
        tsp = true;
    }
    if (tsp) {
        corps << axe(echelleTSP, y, "longueur du tour géant (tour de tous les clients, sans retour au dépôt en route)");
        y += 44;
    }
    // A strip above the routing rows for the labels of the best known line
    // and of the outliers, clear of the marks.
    const bool connu = meilleurConnu && !coutsVRP.empty(), dehors = echelleVRP.coupee();
    const double bande = y;
    if (connu || dehors) y += 16;
    // Kept so that the reference line can later span from the first routing row to the last. If
    // `y` has not moved past it, no routing row was drawn and the line is skipped.
    const double hautVRP = y;
    for (std::size_t i = 0; i < etapes.size(); ++i) {
        if (texte(champ(etapes[i], "name")) == toursGeants) continue;
        corps << rangeeEtape(etapes[i], i, echelleVRP, y, rangee, enMilliemes(r));
        y += rangee + 6;
    }
    if (connu && y > hautVRP) {
        const double x = echelleVRP.x(*meilleurConnu);
        // Its width is estimated at 7 units per character. "meilleure connue 1234" has 21
        // characters, so 147 units: on an uncut axis ending at 1160, the label goes to the left of
        // the line once x is over 929.
        const std::string etiquette = "meilleure connue " + texteCout(*meilleurConnu);
        // On the line's right, or on its left where the outliers' label or the edge would be in the way.
        const bool aGauche = x + 4 + 7.0 * static_cast<double>(largeurTexte(etiquette)) > echelleVRP.x1 - 80;
        corps << "<g class=\"reference\"><line x1=\"" << decimal(x, 1) << "\" y1=\"" << decimal(hautVRP - 2, 1)
              << "\" x2=\"" << decimal(x, 1) << "\" y2=\"" << decimal(y, 1)
              << "\" stroke=\"#2ca02c\" stroke-dasharray=\"4 3\"/><text x=\"" << decimal(aGauche ? x - 4 : x + 4, 1)
              << "\" y=\"" << decimal(bande + 11, 1) << "\"" << (aGauche ? " text-anchor=\"end\"" : "")
              << " font-size=\"11\" fill=\"#2ca02c\">" << etiquette << "</text></g>\n";
    }
    if (dehors)
        corps << "<text class=\"legende-hors-echelle\" x=\"" << decimal(echelleVRP.xHors1 + 6, 1) << "\" y=\""
              << decimal(bande + 11, 1)
              << "\" text-anchor=\"end\" font-size=\"11\" fill=\"#555\">hors échelle ▾</text>\n";
    // Written even when no routing stage has a cost; echelleCouts then supplied its 0 to 1 axis,
    // so the marks still have a valid scale.
    corps << axe(echelleVRP, y, "coût de la solution (somme des tournées)");
    y += 44;

    std::ostringstream s;
    s << "<section id=\"etapes\">\n<h2>Les étapes</h2>\n<p>Le coût de chaque solution que garde chaque étape, "
         "une marque par solution ; en rouge, la meilleure de l'étape.";
    if (dehors)
        s << " L'axe des étapes de tournées suit l'étendue de leurs solutions : les coûts plus grands sont marqués "
             "en blanc à son bout, après la coupure, dans leur ordre, jusqu'au plus grand ("
          << texteCout(echelleVRP.plusHaut) << ").";
    if (!note.empty()) s << " " << echapperXML(note);
    s << "</p>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << decimal(LARGEURGRAPHIQUE, 0) << "\" height=\""
      << decimal(y, 0) << "\" viewBox=\"0 0 " << decimal(LARGEURGRAPHIQUE, 0) << " " << decimal(y, 0) << "\">\n"
      << corps.str() << "</svg>\n</section>\n";
    return s.str();
}

// The time axis of the convergence. When a stage starts within the first
// 1 % of the run, the axis is logarithmic from a power of ten (at most five
// decades below the end), its first LARGEURZERO units linear from 0, so that
// the short first stages get room.
struct AxeTemps {
    // `fin` must be positive, since positions are divided by it or by its logarithm;
    // sectionConvergence replaces a zero duration by 1. With a logarithmic axis, `debutLog` must
    // also be below `fin`, which axeTemps ensures.
    double gauche = 0, droite = 1, fin = 1;
    double debutLog = 0;  // 0: a linear axis
    static constexpr double LARGEURZERO = 32;
    double x(double t) const {
        if (debutLog <= 0) return gauche + t / fin * (droite - gauche);
        // Zero has no logarithm, so the first 32 units are linear from 0 to `debutLog`. With units
        // 70 to 1050, an end at 100 s and a start at 0.1 s, 0.05 s falls at 86. One second is a
        // third of the three decades, so it falls at 70 + 32 + 948 / 3 = 418. A negative time is
        // drawn at the left edge.
        if (t <= debutLog) return gauche + std::max(t, 0.0) / debutLog * LARGEURZERO;
        return gauche + LARGEURZERO +
               std::log10(t / debutLog) / std::log10(fin / debutLog) * (droite - gauche - LARGEURZERO);
    }
};
AxeTemps axeTemps(double gauche, double droite, double fin, const std::vector<double>& instants) {
    AxeTemps a{gauche, droite, fin};
    // Looks for the earliest start after 0; the first stage starts at 0 and says nothing about how
    // short the stages are. With no later start it stays at `fin` and the axis is linear.
    double court = fin;
    for (double t : instants)
        if (t > 0) court = std::min(court, t);
    // For a run of 100 s whose second stage starts at 0.3 s, 0.3 is under 1, so the logarithmic
    // part starts at the power of ten below it, 0.1. The floor of fin x 1e-5 keeps a stage that
    // ended in a microsecond from spending most of the width on empty decades.
    if (court < 0.01 * fin) a.debutLog = std::pow(10.0, std::floor(std::log10(std::max(court, fin * 1e-5))));
    return a;
}
// The graduations of the axis: round steps, or on a logarithmic axis 0 and the
// powers of ten (with 2 and 5 times them over two decades or fewer).
std::vector<std::pair<double, std::string>> graduationsTemps(const AxeTemps& a) {
    std::vector<std::pair<double, std::string>> g;
    // On a linear axis the marks come from graduations(), with as many decimals as their step
    // needs: no more than the labels require to differ.
    if (a.debutLog <= 0) {
        const std::vector<double> pas = graduations(0, a.fin, 10);
        for (double t : pas) g.emplace_back(t, decimal(t, chiffresPas(pas)));
        return g;
    }
    g.emplace_back(0, "0");
    const bool fines = a.fin / a.debutLog <= 100;
    // From 0.1 to 100 s the labels are 0, 0.1, 1, 10 and 100. The relative tolerance keeps the
    // last one, as repeated multiplication by ten may end slightly above `fin`.
    for (double decade = a.debutLog; decade <= a.fin * (1 + 1e-9); decade *= 10)
        for (double facteur : {1.0, 2.0, 5.0}) {
            const double t = decade * facteur;
            if ((facteur > 1 && !fines) || t > a.fin * (1 + 1e-9)) continue;
            g.emplace_back(t, decimalCourt(t));
        }
    return g;
}

// The best cost so far against time. Every label sits outside the plotting
// area (stages above it, staggered; the best known cost on the right), so
// that none covers the curve or another label.
std::string sectionConvergence(const json& r, const std::optional<double>& meilleurConnu, const std::string& note) {
    const json& ameliorations = liste(champ(r, "improvements"));
    const json& etapes = liste(champ(r, "stages"));
    std::ostringstream s;
    s << "<section id=\"convergence\">\n<h2>Convergence</h2>\n";
    // The code below reads the first and the last improvement, so an empty list has to leave here
    // with its note.
    if (ameliorations.empty()) {
        s << "<p class=\"note\">Aucune solution complète n'a été notée pendant l'exécution.</p>\n</section>\n";
        return s.str();
    }
    // The stages follow one another from the start of the run.
    std::vector<std::pair<double, std::string>> debuts;
    std::vector<double> instants;
    double fin = 0;
    // A stage's start is the sum of the durations before it: stages of 0.3, 19.7 and 80 s start at
    // 0, 0.3 and 20, and `fin` ends at 100. The names go with the starts for the labels, and the
    // bare times go to axeTemps.
    for (const json& etape : etapes) {
        debuts.emplace_back(fin, texte(champ(etape, "name")));
        instants.push_back(fin);
        fin += nombre(champ(etape, "seconds"));
    }
    // The end is stretched to the run's own duration and to the last improvement, since either may
    // exceed the sum of the stages; otherwise part of the curve would fall outside the plot.
    fin = std::max(fin, nombre(champ(r, "seconds")));
    for (const json& a : ameliorations) fin = std::max(fin, nombre(champ(a, "seconds")));
    // A run whose times are all zero would give a zero-wide axis and a division by zero in
    // AxeTemps::x.
    if (!(fin > 0)) fin = 1;
    // The last and first improvements are only starting values. The loop looks at the whole list,
    // so the range is right even if the costs do not decrease.
    double bas = nombre(champ(ameliorations.back(), "cost")), haut = nombre(champ(ameliorations.front(), "cost"));
    for (const json& a : ameliorations) {
        bas = std::min(bas, nombre(champ(a, "cost")));
        haut = std::max(haut, nombre(champ(a, "cost")));
    }
    // A best known cost below the curve lowers the axis only when it is near, closer than the
    // curve's own range plus 1. With costs from 1000 to 1100 the limit is 899: 950 is taken in,
    // 880 is not, because it would squeeze the curve into the top of the plot.
    if (meilleurConnu && *meilleurConnu<bas&& * meilleurConnu> bas - (haut - bas + 1)) bas = *meilleurConnu;
    // At least 1 on each side, so a single improvement, whose range is zero, still gives py() a
    // height to divide by.
    const double marge = std::max((haut - bas) * 0.06, 1.0);
    bas -= marge;
    haut += marge;

    // Room for the stage names is reserved for the worst case, one row of 14 units per stage: with
    // three stages the plot starts at 8 + 42 = 50. The 130 units on the right hold the label of
    // the best known cost.
    const double gauche = 70, droite = LARGEURGRAPHIQUE - 130,
                 dessus = 8 + 14.0 * std::max<std::size_t>(debuts.size(), 1);
    const double dessous = dessus + 256, hauteur = dessous + 42;
    const AxeTemps temps = axeTemps(gauche, droite, fin, instants);
    auto px = [&](double t) { return temps.x(t); };
    // SVG heights grow downward, so the cost is subtracted from the bottom: `bas` falls on
    // `dessous` and `haut` on `dessus`.
    auto py = [&](double c) { return dessous - (c - bas) / (haut - bas) * (dessous - dessus); };
    s << "<p>Le meilleur coût trouvé depuis le début de l'exécution ; les lignes pointillées séparent les étapes";
    if (temps.debutLog > 0)
        s << " ; le temps est en échelle logarithmique à partir de " << decimalCourt(temps.debutLog)
          << " s, pour que les premières étapes, courtes, se lisent";
    s << ".";
    if (!note.empty()) s << " " << echapperXML(note);
    s << "</p>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << decimal(LARGEURGRAPHIQUE, 0) << "\" height=\""
      << decimal(hauteur, 0) << "\" viewBox=\"0 0 " << decimal(LARGEURGRAPHIQUE, 0) << " " << decimal(hauteur, 0)
      << "\">\n<rect x=\"" << gauche << "\" y=\"" << dessus << "\" width=\"" << decimal(droite - gauche, 1)
      << "\" height=\"" << decimal(dessous - dessus, 1) << "\" fill=\"#fbfbf8\" stroke=\"#ddd\"/>\n";
    // Each stage label goes on the first row above the plot where it does not
    // overlap another: short stages stack their labels. A later stage's line
    // runs down past the rows of the earlier ones: drawn last to first, each
    // label with a white edge covers the lines that cross it.
    std::vector<double> finLignes;
    std::vector<std::string> frontieres;
    for (const auto& [debut, nom] : debuts) {
        const double x = px(debut);
        // Looks for the first row whose last label ends at or before this line. If the first label
        // starts at 70 and is 10 characters long it ends at 70 + 10 + 70 = 150, so a stage
        // starting at 86 goes to the second row, and one starting at 160 returns to the first. The
        // starts come in increasing order, so the end of the last label is enough to remember for
        // a row.
        std::size_t ligne = 0;
        while (ligne < finLignes.size() && finLignes[ligne] > x) ++ligne;
        if (ligne == finLignes.size()) finLignes.push_back(0);
        finLignes[ligne] = x + 10 + 7.0 * static_cast<double>(largeurTexte(nom));
        frontieres.push_back("<g class=\"frontiere\"><line x1=\"" + decimal(x, 1) + "\" y1=\"" +
                             decimal(dessus - 2 - 14.0 * static_cast<double>(ligne + 1), 1) + "\" x2=\"" +
                             decimal(x, 1) + "\" y2=\"" + decimal(dessous, 1) +
                             "\" stroke=\"#888\" stroke-dasharray=\"3 3\"/><text x=\"" + decimal(x + 3, 1) + "\" y=\"" +
                             decimal(dessus - 5 - 14.0 * static_cast<double>(ligne), 1) +
                             "\" font-size=\"11\" fill=\"#444\" stroke=\"#fff\" stroke-width=\"3\" "
                             "paint-order=\"stroke\">" +
                             echapperXML(nom) + "</text></g>\n");
    }
    for (auto f = frontieres.rbegin(); f != frontieres.rend(); ++f) s << *f;
    // Tested against the range after its margins. A best known cost that was too far to be taken
    // in above is left out here, as its line would be drawn outside the plot.
    if (meilleurConnu && *meilleurConnu >= bas && *meilleurConnu <= haut)
        s << "<g class=\"reference\"><line x1=\"" << gauche << "\" y1=\"" << decimal(py(*meilleurConnu), 1)
          << "\" x2=\"" << droite << "\" y2=\"" << decimal(py(*meilleurConnu), 1)
          << "\" stroke=\"#2ca02c\" stroke-dasharray=\"4 3\"/><text x=\"" << decimal(droite + 6, 1) << "\" y=\""
          << decimal(py(*meilleurConnu) - 2, 1)
          << "\" font-size=\"11\" fill=\"#2ca02c\">meilleure connue</text><text x=\"" << decimal(droite + 6, 1)
          << "\" y=\"" << decimal(py(*meilleurConnu) + 11, 1) << "\" font-size=\"11\" fill=\"#2ca02c\">"
          << texteCout(*meilleurConnu) << "</text></g>\n";
    // The path is a staircase: for each later improvement, H moves right at the old cost until the
    // time of the new one and V then moves to it. A straight line between two points would show
    // costs that were not reached in between.
    s << "<path class=\"meilleur-cout\" fill=\"none\" stroke=\"#d62728\" stroke-width=\"2\" d=\"M";
    for (std::size_t i = 0; i < ameliorations.size(); ++i) {
        const double x = px(nombre(champ(ameliorations[i], "seconds"))),
                     y = py(nombre(champ(ameliorations[i], "cost")));
        if (i == 0) s << decimal(x, 1) << " " << decimal(y, 1);
        else s << " H" << decimal(x, 1) << " V" << decimal(y, 1);
    }
    // The last cost holds until the end of the run, so the line is carried on to the right edge.
    s << " H" << decimal(droite, 1) << "\"/>\n<g fill=\"#d62728\">";
    for (const json& a : ameliorations)
        s << "<circle cx=\"" << decimal(px(nombre(champ(a, "seconds"))), 1) << "\" cy=\""
          << decimal(py(nombre(champ(a, "cost"))), 1) << "\" r=\"3\"><title>"
          << texteCoutDuRun(enMilliemes(r), champ(a, "cost")) << " à " << secondes(nombre(champ(a, "seconds"))) << " ("
          << echapperXML(texte(champ(a, "stage"))) << ")</title></circle>";
    s << "</g>\n<g class=\"graduations\" font-size=\"11\" fill=\"#555\">";
    // Starts far to the left so that the first label is written. It moves only when a label is
    // written, so a skipped one does not push out the next; its tick is drawn all the same.
    double finEtiquette = -1e9;  // the right end of the last label written
    for (const auto& [t, etiquette] : graduationsTemps(temps)) {
        s << "<line x1=\"" << decimal(px(t), 1) << "\" y1=\"" << decimal(dessous, 1) << "\" x2=\"" << decimal(px(t), 1)
          << "\" y2=\"" << decimal(dessous + 4, 1) << "\" stroke=\"#999\"/>";
        // A label that would touch the previous one (0 beside the axis' first power of ten) is left out.
        const double demi = 3.5 * static_cast<double>(largeurTexte(etiquette));
        if (px(t) - demi < finEtiquette + 4) continue;
        finEtiquette = px(t) + demi;
        s << "<text x=\"" << decimal(px(t), 1) << "\" y=\"" << decimal(dessous + 18, 1) << "\" text-anchor=\"middle\">"
          << etiquette << "</text>";
    }
    // The range includes the margins, so its ends are rarely round numbers; the marks are the
    // round values inside it and need not touch the frame.
    const std::vector<double> couts = graduations(bas, haut, 6);
    for (double c : couts)
        s << "<text x=\"" << decimal(gauche - 6, 1) << "\" y=\"" << decimal(py(c) + 4, 1) << "\" text-anchor=\"end\">"
          << decimal(c, chiffresPas(couts)) << "</text>";
    s << "<text x=\"" << decimal(droite, 1) << "\" y=\"" << decimal(dessous + 35, 1) << "\" text-anchor=\"end\">"
      << (temps.debutLog > 0 ? "secondes depuis le début de l'exécution (échelle logarithmique)"
                             : "secondes depuis le début de l'exécution")
      << "</text></g>\n</svg>\n</section>\n";
    return s.str();
}

// `cout` is the total already written as text by the caller, while `nonArrondi` decides whether
// the table has one cost column or two. The header, the rows and the footer each test it, and the
// three must agree or the columns shift.
std::string sectionRoutes(const std::vector<EntreeLegende>& legende, int capacite, const std::string& cout,
                          const std::optional<NonArrondis>& nonArrondi) {
    std::ostringstream s;
    s << "<section id=\"tournees\">\n<h2>Meilleure solution</h2>\n<p>Les tournées comme le fichier .sol les "
         "donne, clients numérotés de même.";
    if (nonArrondi)
        s << " Leur coût sur les distances non arrondies, celles de la meilleure connue, puis sur les distances "
             "arrondies que le solveur optimise et que le fichier .sol donne.";
    s << "</p>\n<table id=\"routes\">\n<thead><tr><th>Tournée</th><th>Clients</th><th>Charge</th>"
      << (nonArrondi ? "<th>Coût non arrondi</th><th>Coût arrondi</th>" : "<th>Coût</th>")
      << "</tr></thead>\n<tbody>\n";
    // Summed from the legend's routes as they are written, so the footer agrees with the rows
    // above it.
    int charge = 0;
    for (std::size_t k = 0; k < legende.size(); ++k) {
        const EntreeLegende& e = legende[k];
        s << "<tr data-route=\"" << e.numero << "\"><td>" << pastille(e) << "Route #" << e.numero
          << "</td><td class=\"clients\">" << listeClients(e.clients) << "</td><td class=\"n\">" << e.charge << "/"
          << capacite << "</td>";
        if (nonArrondi) s << "<td class=\"n\">" << decimal(nonArrondi->routes[k], 2) << "</td>";
        s << "<td class=\"n\">" << e.cout << "</td></tr>\n";
        charge += e.charge;
    }
    s << "</tbody>\n<tfoot><tr><th>Total</th><th></th><th class=\"n\">" << charge << "</th>";
    // The recorded total is shown, and not the sum of the column, so that it matches the cost in
    // the page's title and the gap computed on it.
    if (nonArrondi) s << "<th class=\"n\">" << decimal(nonArrondi->total, 2) << "</th>";
    s << "<th class=\"n\">" << cout << "</th></tr></tfoot>\n</table>\n</section>\n";
    return s.str();
}

// ---- Batches --------------------------------------------------------------------

struct Cellule {
    // Ready-made markup: tableTriable writes it unescaped, since some cells hold a link or a
    // styled note. Text that comes from a record must be escaped before it gets here.
    std::string texte;
    std::optional<double> valeur;  // a number to sort by; absent for text
};
Cellule nombreCellule(double v, int chiffres) { return {decimal(v, chiffres), v}; }
// The value is present but NaN, which differs from an absent one: the cell is still numeric, its
// data-v is written empty, and the script reads that as infinity. A dash therefore sorts after the
// numbers in ascending order instead of being compared as text.
Cellule manquante() { return {"—", std::nan("")}; }

std::string tableTriable(const std::string& id, const std::vector<std::string>& titres,
                         const std::vector<std::vector<Cellule>>& lignes) {
    std::ostringstream s;
    // Titles are written unescaped, as the cells are. A row must have its cells in the order of
    // the titles, because the script finds the value to sort by from the position of the clicked
    // title.
    s << "<table class=\"triable\" id=\"" << id << "\">\n<thead><tr>";
    for (const std::string& t : titres) s << "<th>" << t << "</th>";
    s << "</tr></thead>\n<tbody>\n";
    for (const auto& ligne : lignes) {
        s << "<tr>";
        for (const Cellule& c : ligne) {
            if (c.valeur) {
                // The sort value is written apart from the displayed text, with six decimals, so
                // signs, percent marks or a note in the text do not affect the order.
                s << "<td class=\"n\" data-v=\"" << (std::isfinite(*c.valeur) ? decimal(*c.valeur, 6) : "") << "\">"
                  << c.texte << "</td>";
            } else {
                s << "<td>" << c.texte << "</td>";
            }
        }
        s << "</tr>\n";
    }
    s << "</tbody>\n</table>\n";
    return s.str();
}

// ---- The batch's charts ----------------------------------------------------------

// An instance of the batch as its charts show it: its best run's gap and
// routes, the best known solution's routes, and the mean time of its runs.
struct PointLot {
    std::string nom, famille;
    long long clients = 0;
    // Empty when the best run has no gap. The instance is then absent from the bar chart, which
    // says how many are left out, but it still has its point in the chart of durations.
    std::optional<double> ecart;
    std::size_t routes = 0;
    // Left empty when the record does not say, so that causeEcartNegatif can tell an unknown
    // number of routes from a different one.
    std::optional<long long> routesConnues;
    double duree = 0;
};

// Why a run costs less than the best known solution: most often it uses
// another number of routes (the published solutions of A, B, E, F, M and P
// keep to the fleet of the instance's name, the solver does not).
std::string causeEcartNegatif(const PointLot& p) {
    // Gives one of three answers: the best known number of routes is unknown, it differs and both
    // numbers are stated, or it is the same and the run is marked for checking. Callers ask only
    // when the gap is below zero.
    if (!p.routesConnues) return "nombre de tournées de la meilleure connue inconnu";
    if (static_cast<long long>(p.routes) != *p.routesConnues)
        return compte(p.routes, "tournée") + " contre " + std::to_string(*p.routesConnues) +
               " pour la meilleure connue";
    return "autant de tournées que la meilleure connue : à vérifier";
}

// Families in alphabetical order, instances by size then name within each.
std::vector<PointLot> parFamille(std::vector<PointLot> points) {
    // Ties are compared field by field: the name counts only when family and size are equal. The
    // list is taken by value, so the caller's own order is left as it was.
    std::stable_sort(points.begin(), points.end(), [](const PointLot& a, const PointLot& b) {
        return std::tie(a.famille, a.clients, a.nom) < std::tie(b.famille, b.clients, b.nom);
    });
    return points;
}

std::string couleurFamille(const std::vector<std::string>& familles, const std::string& famille) {
    // The colour follows from the position in `familles`, so both charts must be given the same
    // list for a family to look the same in each. A name that is not in the list gets the position
    // after the last.
    return couleurTournee(static_cast<int>(std::find(familles.begin(), familles.end(), famille) - familles.begin()));
}

// The gap of each instance's best run, one bar per instance, side by side by
// family, with each family's mean; a bar below zero is marked and says why.
std::string graphiqueEcarts(const std::vector<PointLot>& points, const std::vector<std::string>& familles) {
    // Points into `points`, which must not change while the chart is being built. The list is
    // expected in the order of parFamille.
    std::vector<const PointLot*> avec;
    for (const PointLot& p : points)
        if (p.ecart) avec.push_back(&p);
    std::ostringstream s;
    s << "<h2>Écart par instance</h2>\n";
    if (avec.empty()) return s.str() + "<p class=\"note\">Aucune instance n'a de meilleure connue.</p>\n";
    // The range starts from 0 to 1 and is widened to whole percents, so the zero line is inside
    // the chart and the height to divide by is at least 1. Gaps from -0.4 to 3.2 give an axis from
    // -1 to 4.
    double bas = 0, haut = 1;
    for (const PointLot* p : avec) {
        bas = std::min(bas, std::floor(*p->ecart));
        haut = std::max(haut, std::ceil(*p->ecart));
    }
    const double gauche = 60, droite = LARGEURGRAPHIQUE - 20, dessus = 12, dessous = 232;
    // The width is shared equally: with 100 instances on 1100 units, each has 11, of which the bar
    // takes 80 percent and leaves a tenth free on either side.
    const double pas = (droite - gauche) / static_cast<double>(avec.size());
    auto py = [&](double e) { return dessous - (e - bas) / (haut - bas) * (dessous - dessus); };
    s << "<p>L'écart de la meilleure exécution de chaque instance, les instances côte à côte par famille et par "
         "taille ; en pointillé, la moyenne de la famille. Un écart négatif, marqué ▼, dit sa cause au survol et "
         "dans le tableau : le plus souvent un autre nombre de tournées que la meilleure connue, que le solveur ne "
         "borne pas.";
    if (avec.size() < points.size())
        s << " " << compte(points.size() - avec.size(), "instance") << " sans meilleure connue n'y figure"
          << (points.size() - avec.size() > 1 ? "nt" : "") << " pas.";
    std::ostringstream d;  // the drawing, whose height the rows of family names decide
    d << "<g fill=\"#555\">";
    const std::vector<double> g = graduations(bas, haut, 8);
    for (double v : g)
        d << "<line x1=\"" << gauche << "\" x2=\"" << droite << "\" y1=\"" << decimal(py(v), 1) << "\" y2=\""
          << decimal(py(v), 1) << "\" stroke=\"#e4e4e4\"/><text x=\"" << decimal(gauche - 6, 1) << "\" y=\""
          << decimal(py(v) + 4, 1) << "\" text-anchor=\"end\">" << decimal(v, chiffresPas(g)) << " %</text>";
    d << "</g>\n";
    double x = gauche;
    std::vector<double> finNoms;  // where each row of family names ends
    // This loop has no step of its own: one turn handles a family and the inner loop moves `i`
    // past it. It relies on the instances of a family being next to each other; an unsorted list
    // would give a family several groups, means and names.
    for (std::size_t i = 0; i < avec.size();) {
        const std::string famille = avec[i]->famille, couleur = couleurFamille(familles, famille);
        const double debut = x;
        double somme = 0;
        std::size_t n = 0;
        for (; i < avec.size() && avec[i]->famille == famille; ++i, ++n, x += pas) {
            const PointLot& p = *avec[i];
            const double e = *p.ecart;
            somme += e;
            // An SVG rectangle is placed by its top edge, which is the gap for a positive bar and
            // the zero line for a negative one, hence the minimum. The height of at least 0.5
            // leaves a trace of an instance whose gap is exactly zero.
            d << "<rect class=\"barre" << (e < 0 ? " negatif" : "") << "\" x=\"" << decimal(x + 0.1 * pas, 1)
              << "\" y=\"" << decimal(std::min(py(e), py(0)), 1) << "\" width=\"" << decimal(0.8 * pas, 1)
              << "\" height=\"" << decimal(std::max(std::abs(py(e) - py(0)), 0.5), 1) << "\" fill=\"" << couleur
              << "\"><title>" << echapperXML(p.nom) << " : " << texteEcart(e)
              << (e < 0 ? " (" + causeEcartNegatif(p) + ")" : "") << "</title></rect>";
            if (e < 0)
                d << "<text class=\"marque-negatif\" x=\"" << decimal(x + 0.5 * pas, 1) << "\" y=\""
                  << decimal(py(e) + 11, 1) << "\" text-anchor=\"middle\" font-size=\"9\" fill=\"#b00\">▼<title>"
                  << echapperXML(p.nom) << " : " << echapperXML(causeEcartNegatif(p)) << "</title></text>";
        }
        // `n` is at least 1 here, because the inner loop compares the first instance with its own
        // family and so runs once or more.
        const double moyenne = somme / static_cast<double>(n);
        d << "\n<line class=\"moyenne\" x1=\"" << decimal(debut, 1) << "\" x2=\"" << decimal(x, 1) << "\" y1=\""
          << decimal(py(moyenne), 1) << "\" y2=\"" << decimal(py(moyenne), 1)
          << "\" stroke=\"#222\" stroke-dasharray=\"4 2\"><title>" << echapperXML(famille) << " : moyenne "
          << texteEcart(moyenne) << "</title></line>";
        // A family's name under its bars, a row lower when it would touch the one before.
        const double milieu = (debut + x) / 2, demiLargeur = 3.5 * static_cast<double>(largeurTexte(famille)) + 4;
        std::size_t rang = 0;
        while (rang < finNoms.size() && finNoms[rang] > milieu - demiLargeur) ++rang;
        if (rang == finNoms.size()) finNoms.push_back(0);
        finNoms[rang] = milieu + demiLargeur;
        d << "<text class=\"famille\" x=\"" << decimal(milieu, 1) << "\" y=\"" << decimal(dessous + 22 + 13.0 * rang, 1)
          << "\" text-anchor=\"middle\" fill=\"" << couleur << "\">" << echapperXML(famille) << "</text>\n";
    }
    // Depends on how many rows the family names took, 13 units each. That is why the svg element,
    // which states the height, is written after the drawing it encloses.
    const double hauteur = dessous + 22 + 13.0 * static_cast<double>(finNoms.size()) + 8;
    d << "<line x1=\"" << gauche << "\" x2=\"" << droite << "\" y1=\"" << decimal(py(0), 1) << "\" y2=\""
      << decimal(py(0), 1) << "\" stroke=\"#222\"/>\n<text x=\"" << decimal(droite, 1) << "\" y=\""
      << decimal(hauteur - 4, 1)
      << "\" text-anchor=\"end\" fill=\"#555\">instances par famille et par taille ; barre : écart de la meilleure "
         "exécution à la meilleure connue</text>\n";
    s << "</p>\n<svg id=\"graphique-ecarts\" xmlns=\"http://www.w3.org/2000/svg\" width=\""
      << decimal(LARGEURGRAPHIQUE, 0) << "\" height=\"" << decimal(hauteur, 0) << "\" viewBox=\"0 0 "
      << decimal(LARGEURGRAPHIQUE, 0) << " " << decimal(hauteur, 0) << "\" font-size=\"11\">\n"
      << d.str() << "</svg>\n";
    return s.str();
}

// The mean time of each instance's runs against its customers, both on
// logarithmic axes, in the colour of its family.
std::string graphiqueDurees(const std::vector<PointLot>& points, const std::vector<std::string>& familles) {
    double cMin = 1e300, cMax = 0, tMin = 1e300, tMax = 0;
    for (const PointLot& p : points) {
        // Logarithmic axes cannot hold zero, so a size counts as at least 1 and a duration as at
        // least a millisecond. px() and py() apply the same floors, which keeps such points inside
        // the frame.
        cMin = std::min(cMin, static_cast<double>(std::max(p.clients, 1LL)));
        cMax = std::max(cMax, static_cast<double>(std::max(p.clients, 1LL)));
        tMin = std::min(tMin, std::max(p.duree, 1e-3));
        tMax = std::max(tMax, std::max(p.duree, 1e-3));
    }
    // Each axis covers whole decades: 31 to 200 customers run from 10 to 1000. The end is at least
    // one decade past the start, so that a batch with a single size does not divide by zero.
    const double lx0 = std::floor(std::log10(cMin)), lx1 = std::max(std::ceil(std::log10(cMax)), lx0 + 1);
    const double ly0 = std::floor(std::log10(tMin)), ly1 = std::max(std::ceil(std::log10(tMax)), ly0 + 1);
    const double gauche = 70, droite = 780, dessus = 12, dessous = 300, hauteur = 340;
    auto px = [&](double c) { return gauche + (std::log10(std::max(c, 1.0)) - lx0) / (lx1 - lx0) * (droite - gauche); };
    auto py = [&](double t) {
        return dessous - (std::log10(std::max(t, 1e-3)) - ly0) / (ly1 - ly0) * (dessous - dessus);
    };
    std::ostringstream s;
    s << "<h2>Durée selon la taille</h2>\n<p>La durée moyenne des exécutions de chaque instance selon son nombre de "
         "clients, en échelles logarithmiques, dans la couleur de sa famille.</p>\n"
      << "<svg id=\"graphique-durees\" xmlns=\"http://www.w3.org/2000/svg\" width=\"" << decimal(LARGEURGRAPHIQUE, 0)
      << "\" height=\"" << decimal(hauteur, 0) << "\" viewBox=\"0 0 " << decimal(LARGEURGRAPHIQUE, 0) << " "
      << decimal(hauteur, 0) << "\" font-size=\"11\">\n<g fill=\"#555\">";
    // `e` is an exponent and the bounds are whole numbers, so the steps of one reach the last
    // decade exactly.
    for (double e = ly0; e <= ly1; ++e)
        s << "<line x1=\"" << gauche << "\" x2=\"" << droite << "\" y1=\"" << decimal(py(std::pow(10, e)), 1)
          << "\" y2=\"" << decimal(py(std::pow(10, e)), 1) << "\" stroke=\"#e4e4e4\"/><text x=\""
          << decimal(gauche - 6, 1) << "\" y=\"" << decimal(py(std::pow(10, e)) + 4, 1) << "\" text-anchor=\"end\">"
          << decimalCourt(std::pow(10, e)) << " s</text>";
    for (double e = lx0; e <= lx1; ++e)
        for (double f : {1.0, 2.0, 5.0}) {
            const double c = f * std::pow(10, e);
            // Past the last decade the multiples by 2 and 5 would be outside: if the axis ends at
            // 1000, 2000 and 5000 are skipped. The tolerance protects 1000 itself from a rounding
            // error in the logarithm.
            if (std::log10(c) > lx1 + 1e-9) continue;
            s << "<line x1=\"" << decimal(px(c), 1) << "\" x2=\"" << decimal(px(c), 1) << "\" y1=\"" << dessus
              << "\" y2=\"" << dessous << "\" stroke=\"#eee\"/><text x=\"" << decimal(px(c), 1) << "\" y=\""
              << decimal(dessous + 15, 1) << "\" text-anchor=\"middle\">" << decimalCourt(c) << "</text>";
        }
    s << "<text x=\"" << decimal(droite, 1) << "\" y=\"" << decimal(dessous + 32, 1)
      << "\" text-anchor=\"end\">clients</text></g>\n";
    for (const PointLot& p : points)
        s << "<circle class=\"point\" cx=\"" << decimal(px(static_cast<double>(p.clients)), 1) << "\" cy=\""
          << decimal(py(p.duree), 1) << "\" r=\"4\" fill=\"" << couleurFamille(familles, p.famille)
          << "\" stroke=\"#222\" stroke-width=\"0.4\"><title>" << echapperXML(p.nom) << " : "
          << compte(static_cast<std::size_t>(std::max(p.clients, 0LL)), "client") << ", " << secondes(p.duree)
          << "</title></circle>";
    s << "\n<g class=\"familles\" font-size=\"12\">";
    // The names of the families are listed to the right of the plot, 18 units apart, with the
    // colours used by the points.
    for (std::size_t k = 0; k < familles.size(); ++k)
        s << "<circle cx=\"" << decimal(droite + 40, 1) << "\" cy=\"" << decimal(dessus + 8 + 18.0 * k, 1)
          << "\" r=\"5\" fill=\"" << couleurFamille(familles, familles[k]) << "\"/><text x=\""
          << decimal(droite + 52, 1) << "\" y=\"" << decimal(dessus + 12 + 18.0 * k, 1) << "\">"
          << echapperXML(familles[k]) << "</text>";
    s << "</g>\n</svg>\n";
    return s.str();
}

}  // namespace

std::string textePage(const json& r, const Instance& instance, const SolutionVRP& meilleure,
                      const OptionsPage& options) {
    // One legend serves the map, the header's count of routes and the table, so the numbers,
    // colours and order of the routes agree across the page.
    const std::vector<EntreeLegende> legende = legendeCarte(instance, meilleure);
    const Reference reference = referenceDe(r);
    const std::optional<NonArrondis> nonArrondi = nonArrondis(r, instance, legende);
    // Computed from the solution passed in and not read from the record; it goes into the
    // document's title and the table's total, whereas the header shows the record's cost.
    const std::string cout = texteCoutEnUnites(instance, coutEnUnites(instance, meilleure));
    const std::string titre = texte(champ(champ(r, "instance"), "name")) + " — coût " +
                              deuxCouts(cout, nonArrondi ? std::optional(nonArrondi->total) : std::nullopt);
    // The charts draw the solver's costs, on the distances it optimises: a
    // best known cost on another convention is not drawn against them, but named.
    std::optional<double> connuTrace = reference.cout;
    std::string note;
    // The best known cost can be drawn when both costs are on rounded distances or both on
    // unrounded ones. Otherwise `connuTrace` is emptied, so the charts draw no line, and the note
    // given to both of them states the value in words.
    if (reference.cout && reference.nonArrondi != enMilliemes(r)) {
        connuTrace.reset();
        note =
            enMilliemes(r)
                ? "Ces coûts sont ceux que le solveur optimise, sur les distances non arrondies ; la meilleure "
                  "connue, " +
                      texteCout(*reference.cout) + ", est sur les distances arrondies : elle n'est pas tracée."
                : "Ces coûts sont ceux que le solveur optimise, sur les distances arrondies ; la meilleure connue, " +
                      texteCout(*reference.cout) + ", est sur les distances non arrondies : elle n'est pas tracée.";
    }
    return document(titre, enTete(r, legende, options, reference, nonArrondi) +
                               sectionCarte(instance, legende, nonArrondi) + sectionEtapes(r, connuTrace, note) +
                               sectionConvergence(r, connuTrace, note) +
                               sectionRoutes(legende, instance.capacityVehicle, cout, nonArrondi));
}

SolutionVRP solutionDesRoutes(const Instance& instance, const std::vector<std::vector<int>>& routes,
                              std::string& erreur) {
    // An empty `erreur` on return means success, so what an earlier call left there must go first.
    // fichiersPagesLot tests this string, not the solution.
    erreur.clear();
    // numeroSolution gives the number a vertex has in a solution file; the table turns that round
    // to go from the recorded number back to the vertex. A number that is not in it does not
    // belong to this instance.
    std::map<int, int> sommet;  // .sol number -> vertex
    for (int v = 1; v <= instance.nbrNoeuds; ++v) sommet[numeroSolution(instance, v)] = v;
    SolutionVRP solution;
    solution.nom = "meilleure";
    std::set<int> vus;
    for (const std::vector<int>& route : routes) {
        // A route without customers is dropped, so it does not count in the number of tours set at
        // the end.
        if (route.empty()) continue;
        // Each tour holds its own entries: no run is under way to size them.
        SolutionTSP& tour = solution.tournees.emplace_back();
        tour.nbrSommets = static_cast<int>(route.size());
        // Two more entries than customers: the zeros left at the first and last positions are the
        // depot, and customer k goes to k + 1. A route of 3 customers has 5 entries.
        tour.sommets.assign(route.size() + 2, 0);
        for (std::size_t k = 0; k < route.size(); ++k) {
            auto it = sommet.find(route[k]);
            // The order of the tests matters: an unknown number stops the condition before
            // anything is inserted, and the message can then tell the two errors apart. Otherwise
            // insert() reports a number that is already there, whether in this route or in an
            // earlier one.
            if (it == sommet.end() || !vus.insert(route[k]).second) {
                erreur = "le client " + std::to_string(route[k]) +
                         (it == sommet.end() ? " n'est pas dans l'instance" : " est visité deux fois");
                // The tour being filled is only half done at this point, so the tours are removed
                // and the caller gets none, rather than a mix of valid and partial ones.
                solution.tournees.clear();
                return solution;
            }
            tour.sommets[k + 1] = it->second;
        }
        evaluerSolutionTSP(instance, tour, false);
    }
    solution.nbrTournees = static_cast<int>(solution.tournees.size());
    // Unknown and repeated numbers have already been refused, so comparing the counts is enough to
    // find missing customers. This error does not stop the work: the solution is still evaluated
    // and returned with its tours, and a caller has to look at `erreur`.
    if (static_cast<int>(vus.size()) != instance.nbrNoeuds) erreur = "des clients ne sont dans aucune tournée";
    evaluerSolutionVRP(instance, solution, false);
    return solution;
}

namespace {

// A word as a shell reads it back: quoted when it holds anything but plain
// characters.
std::string motDeCommande(const std::string& mot) {
    // The test for an empty word comes first because all_of is true on an empty range; such a word
    // must be written as a pair of quotes, or it would vanish from the command.
    const bool simple = !mot.empty() && std::all_of(mot.begin(), mot.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) ||
               std::string_view("_./=,:+-%@").find(c) != std::string_view::npos;
    });
    if (simple) return mot;
    std::string cite = "'";
    // A quote cannot be escaped inside single quotes, so the string is closed, an escaped quote
    // added and the string opened again: l'an becomes 'l'\''an'.
    for (char c : mot) cite += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return cite + "'";
}

// What the campaign was (its versions are under the page's title): the parameters and time
// limits of its runs, when they ended and by what commands, each value once;
// then the table's lines per instance, per family and for the batch, and the
// instances refused, with their reasons.
std::string sectionCampagne(const std::vector<json>& enregistrements, const std::string& resumes) {
    // Sets remove the repeats, since the runs of a batch mostly share these values, and give them
    // in a fixed order that does not depend on that of the records.
    std::set<std::string> parametres, limites, commandes;
    std::string premiere, derniere;
    std::map<std::string, std::string> refusees;  // NAME (path) -> reason
    for (const json& r : enregistrements) {
        std::string jeu;
        // The parameters of a run are joined into a single text such as "a=1, b=true", so two runs
        // fall together only if the whole of their parameters agree. dump() writes a value as
        // JSON, which keeps a string apart from a number.
        for (const auto& [nom, valeur] : champ(r, "parameters").items()) {
            if (!jeu.empty()) jeu += ", ";
            jeu += nom + "=" + valeur.dump();
        }
        parametres.insert(jeu);
        const json& limite = champ(r, "time_limit");
        limites.insert(limite.is_number() ? decimalCourt(nombre(limite)) + " s" : "aucune");
        if (const std::string date = texte(champ(r, "date")); !date.empty()) {
            // Dates are compared as text, which follows time only for a fixed format that starts
            // with the year. An empty `premiere` has to be tested for, as an empty string sorts
            // before a date; `derniere` needs no such test.
            if (premiere.empty() || date < premiere) premiere = date;
            if (date > derniere) derniere = date;
        }
        std::string commande;
        for (const json& mot : liste(champ(r, "command"))) {
            if (!commande.empty()) commande += ' ';
            commande += motDeCommande(texte(mot));
        }
        if (!commande.empty()) commandes.insert(commande);
        // Refused records are gathered by name and path, so an instance refused several times
        // appears once, with the reason of its last record.
        if (estRefus(r))
            refusees[texte(champ(champ(r, "instance"), "name")) + " (" + cheminEnregistre(r) + ")"] =
                texte(champ(r, "refused"));
    }
    // The values are escaped but the separator is not, which lets a caller pass a line-break tag.
    auto valeurs = [](const std::set<std::string>& ensemble, const char* separateur) {
        std::string t;
        for (const std::string& v : ensemble) {
            if (!t.empty()) t += separateur;
            t += echapperXML(v);
        }
        return t;
    };
    std::ostringstream s;
    s << "<section id=\"campagne\">\n<h2>Campagne</h2>\n<dl>\n<dt>Paramètres</dt><dd>" << valeurs(parametres, "<br/>")
      << "</dd>\n<dt>Limite de temps</dt><dd>" << valeurs(limites, ", ") << "</dd>\n";
    if (!premiere.empty())
        s << "<dt>Date</dt><dd>" << echapperXML(premiere == derniere ? premiere : premiere + " – " + derniere)
          << " (UTC, fin des exécutions)</dd>\n";
    if (!commandes.empty()) {
        s << "<dt>Commande</dt>";
        for (const std::string& c : commandes) s << "<dd><code>" << echapperXML(c) << "</code></dd>";
        s << "\n";
    }
    s << "</dl>\n";
    if (!resumes.empty()) s << "<pre class=\"resumes\">" << echapperXML(resumes) << "</pre>\n";
    if (!refusees.empty()) {
        s << "<h3>Instances refusées</h3>\n<ul class=\"refusees\">\n";
        for (const auto& [nom, raison] : refusees)
            s << "<li>" << echapperXML(nom) << " : " << echapperXML(raison) << "</li>\n";
        s << "</ul>\n";
    }
    s << "</section>\n";
    return s.str();
}

}  // namespace

std::vector<PageInstance> pagesInstances(const std::vector<json>& enregistrements) {
    std::vector<PageInstance> pages;
    // Holds positions in `pages` and not references, because adding a page may move the others in
    // memory.
    std::map<std::string, std::size_t> indice;
    std::map<std::string, std::set<std::string>> jeuxParInstance;
    std::set<std::string> fichiers;
    for (std::size_t i = 0; i < enregistrements.size(); ++i) {
        if (estRefus(enregistrements[i])) continue;  // no run, no page
        const json& instance = champ(enregistrements[i], "instance");
        const std::string jeu = cleJeu(enregistrements[i]);
        const double cout = coutComparable(enregistrements[i]);
        // emplace tries the position the next page would have. If the key is already known nothing
        // is inserted and `it` leads to the existing page, so a single lookup covers both cases.
        auto [it, nouvelle] = indice.emplace(jeu, pages.size());
        if (!nouvelle) {
            PageInstance& page = pages[it->second];
            // Compared on the convention of the best known cost, and strictly: of two runs with
            // the same cost, the one that comes first in the records stays the best.
            if (cout < coutComparable(enregistrements[page.meilleure])) page.meilleure = i;
            continue;
        }
        PageInstance& page = pages.emplace_back();
        page.chemin = cheminEnregistre(enregistrements[i]);
        page.jeu = jeu;
        page.nom = texte(champ(instance, "name"));
        page.meilleure = i;
        // The key is computed again from the page's name in the last loop, where it must come out
        // the same. This is why the name is extended there, after its own test, and not while the
        // groups are being formed.
        jeuxParInstance[cleInstance(page.chemin, page.nom)].insert(jeu);
        const std::string base =
            nomDeFichier(page.nom.empty() ? std::filesystem::path(page.chemin).stem().string() : page.nom);
        page.fichier = base + ".html";
        // insert() fails when the name is taken, and the loop then tries the next one: a second
        // "A" becomes "A-2.html" and a third "A-3.html". The name that gets out of the loop has
        // been recorded by the same test.
        for (int n = 2; !fichiers.insert(page.fichier).second; ++n)
            page.fichier = base + "-" + std::to_string(n) + ".html";
    }
    // The set is named only where an instance has runs of several.
    for (PageInstance& page : pages)
        if (jeuxParInstance[cleInstance(page.chemin, page.nom)].size() > 1)
            page.nom += " (" + texteJeu(enregistrements[page.meilleure]) + ")";
    return pages;
}

std::string dossierPagesLot(const std::string& cheminResume) {
    std::filesystem::path chemin(cheminResume);
    return (chemin.parent_path() / (chemin.stem().string() + "_instances")).string();
}

std::string textePageLot(const std::vector<json>& enregistrements, const std::vector<PageInstance>& pages,
                         const std::string& dossier, const std::string& resumes) {
    std::map<std::string, const PageInstance*> pageDe;
    // Maps a run's key to its page for the table of runs. The pointers lead into `pages`, which
    // must stay unchanged for the length of this function.
    for (const PageInstance& p : pages) pageDe[p.jeu] = &p;
    auto nomLie = [&](const PageInstance& p) {
        const std::string nom = echapperXML(p.nom.empty() ? p.chemin : p.nom);
        // An empty file name marks an instance whose page could not be made: its name is shown
        // without a link. fichiersPagesLot empties it before calling here.
        if (p.fichier.empty()) return nom;
        // Two encodings, in this order: the path is percent-encoded for the address, then the
        // result is escaped for the attribute that holds it.
        return "<a href=\"" + echapperXML(lien(dossier + "/" + p.fichier)) + "\">" + nom + "</a>";
    };
    // Each run's gap on its best known cost's convention; an instance's gaps
    // are those of its best run and the mean of its runs' gaps.
    std::vector<Reference> references(enregistrements.size());
    for (std::size_t i = 0; i < enregistrements.size(); ++i) references[i] = referenceDe(enregistrements[i]);
    auto coutDe = [&](std::size_t i) { return coutComparable(enregistrements[i]); };
    auto coutCellule = [&](std::size_t i) { return Cellule{texteCout(coutDe(i)), coutDe(i)}; };
    auto cellule = [](const std::optional<double>& pourcent) {
        return pourcent ? Cellule{texteEcart(*pourcent), *pourcent} : manquante();
    };
    std::vector<std::vector<Cellule>> lignesInstances, lignesExecutions;
    std::vector<PointLot> points;
    for (const PageInstance& p : pages) {
        // The sums cover the runs that share the page's key. Gaps have their own counter because
        // some runs may have none.
        double somme = 0, duree = 0, sommeEcarts = 0;
        int runs = 0, ecarts = 0;
        for (std::size_t i = 0; i < enregistrements.size(); ++i) {
            if (estRefus(enregistrements[i]) || cleJeu(enregistrements[i]) != p.jeu) continue;
            somme += coutDe(i);
            duree += nombre(champ(enregistrements[i], "seconds"));
            ++runs;
            if (references[i].ecart) {
                sommeEcarts += *references[i].ecart;
                ++ecarts;
            }
        }
        const Reference& meilleure = references[p.meilleure];
        const json& r = enregistrements[p.meilleure];
        PointLot& point = points.emplace_back();
        point.nom = p.nom.empty() ? std::filesystem::path(p.chemin).stem().string() : p.nom;
        point.famille = familleInstance(point.nom);
        point.clients = entier(champ(champ(r, "instance"), "customers"));
        point.ecart = meilleure.ecart;
        point.routes = liste(champ(champ(r, "best"), "routes")).size();
        if (champ(champ(r, "best_known"), "routes").is_number())
            point.routesConnues = entier(champ(champ(r, "best_known"), "routes"));
        point.duree = duree / std::max(runs, 1);
        Cellule ecartMeilleur = cellule(meilleure.ecart);
        // The reason is added to the displayed text alone; the cell's sort value remains the gap
        // itself, so the column still sorts by number.
        if (meilleure.ecart && *meilleure.ecart < 0)
            ecartMeilleur.texte += "<br/><span class=\"cause\">▼ " + echapperXML(causeEcartNegatif(point)) + "</span>";
        // The cells follow the titles given to the table further down. The mean gap is shown only
        // if every run of the instance has one: with gaps on 2 runs out of 3 the cell is a dash,
        // as a mean of part of the runs would not compare with the mean cost beside it.
        lignesInstances.push_back(
            {{nomLie(p), {}},
             nombreCellule(
                 static_cast<double>(entier(champ(champ(enregistrements[p.meilleure], "instance"), "customers"))), 0),
             nombreCellule(runs, 0),
             coutCellule(p.meilleure),
             nombreCellule(somme / std::max(runs, 1), meilleure.nonArrondi ? 2 : 1),
             meilleure.cout ? Cellule{texteCout(*meilleure.cout), *meilleure.cout} : manquante(),
             ecartMeilleur,
             cellule(ecarts == runs && runs > 0 ? std::optional<double>(sommeEcarts / runs) : std::nullopt),
             nombreCellule(duree / std::max(runs, 1), 1)});
    }
    std::size_t executions = 0;
    for (std::size_t i = 0; i < enregistrements.size(); ++i) {
        const json& r = enregistrements[i];
        if (estRefus(r)) continue;
        ++executions;
        // operator[] creates a null pointer for a key that has no page, so the pointer is tested
        // before use and the name is left empty in that case.
        const PageInstance* p = pageDe[cleJeu(r)];
        const bool arret = champ(r, "stopped_early").is_boolean() && champ(r, "stopped_early").get<bool>();
        lignesExecutions.push_back(
            {{p ? nomLie(*p) : "", {}},
             nombreCellule(static_cast<double>(entier(champ(r, "seed"))), 0),
             coutCellule(i),
             nombreCellule(static_cast<double>(liste(champ(champ(r, "best"), "routes")).size()), 0),
             cellule(references[i].ecart),
             nombreCellule(nombre(champ(r, "seconds")), 1),
             {arret ? echapperXML(texte(champ(r, "stop_reason"))) : "complète", {}}});
    }
    // parFamille puts equal families next to each other, so comparing with the last one added is
    // enough to list each once. The position in this list sets a family's colour in both charts.
    std::vector<std::string> familles;
    for (const PointLot& p : parFamille(points))
        if (familles.empty() || familles.back() != p.famille) familles.push_back(p.famille);
    // The versions that made the runs: a merged batch may hold records of older ones.
    std::set<std::string> versions;
    for (const json& r : enregistrements)
        if (!texte(champ(r, "version")).empty()) versions.insert(texte(champ(r, "version")));
    std::string parVersions;
    for (const std::string& v : versions) parVersions += (parVersions.empty() ? "" : ", ") + echapperXML(v);
    std::ostringstream corps;
    // `executions` counts the runs without the refused records, which is also what the table of
    // runs holds; the refused ones are listed in the campaign section.
    corps << "<header id=\"entete\">\n<h1>Lot de " << executions << " exécutions sur " << pages.size()
          << " instances</h1>\n";
    if (!versions.empty())
        corps << "<p class=\"details\">Exécutions de vrp " << (versions.size() > 1 ? "versions " : "version ")
              << parVersions << ".</p>\n";
    corps << "<p>Écart : (coût − meilleure connue) / meilleure connue, la meilleure connue étant "
             "celle que donne --bks, sinon le coût du fichier .sol à côté de l'instance, sur sa convention (distances "
             "arrondies ou non), et les coûts sont donnés sur la même convention (deux décimales sur les distances non "
             "arrondies) ; l'écart moyen "
             "est la moyenne des écarts des exécutions. Cliquez un titre de colonne pour trier ; le nom d'une "
             "instance mène à la page de sa meilleure exécution.</p>\n</header>\n"
          << sectionCampagne(enregistrements, resumes) << "<section id=\"graphiques\">\n"
          << graphiqueEcarts(parFamille(points), familles) << graphiqueDurees(points, familles)
          << "</section>\n<section id=\"instances\">\n<h2>Par instance</h2>\n"
          << tableTriable("table-instances",
                          {"Instance", "Clients", "Exécutions", "Meilleur coût", "Coût moyen", "Meilleure connue",
                           "Écart du meilleur", "Écart moyen", "Durée moyenne (s)"},
                          lignesInstances)
          << "</section>\n<section id=\"executions\">\n<h2>Toutes les exécutions</h2>\n"
          << tableTriable("table-executions", {"Instance", "Graine", "Coût", "Tournées", "Écart", "Durée (s)", "Arrêt"},
                          lignesExecutions)
          << "</section>\n";
    return document("Lot de " + std::to_string(executions) + " exécutions", corps.str());
}

std::vector<FichierPage> fichiersPagesLot(const std::string& cheminResume, const std::vector<json>& enregistrements,
                                          const std::function<const Instance*(const std::string&, bool)>& instance,
                                          const std::string& resumes) {
    const std::string dossier = dossierPagesLot(cheminResume);
    const std::string nomDossier = std::filesystem::path(dossier).filename().string();
    // The pages lie one folder below the summary, so the way back goes up one level and then to
    // its file name, percent-encoded.
    const std::string retour = "../" + lien(std::filesystem::path(cheminResume).filename().string());
    std::vector<PageInstance> pages = pagesInstances(enregistrements);
    // Position 0 is held for the summary and filled last. Its links depend on the pages that could
    // be made, but it comes first in the list returned.
    std::vector<FichierPage> fichiers(1);
    for (PageInstance& p : pages) {
        const json& r = enregistrements[p.meilleure];
        // The callback receives the path and whether the run used distances in thousandths, so
        // that the costs can be evaluated on the same distances as the run. It may return null,
        // which the code below handles.
        const Instance* lue = instance(p.chemin, enMilliemes(r));
        std::vector<std::vector<int>> routes;
        for (const json& route : liste(champ(champ(r, "best"), "routes"))) {
            std::vector<int>& clients = routes.emplace_back();
            for (const json& c : liste(route)) clients.push_back(static_cast<int>(entier(c)));
        }
        // Set in advance for the case of a null instance, where solutionDesRoutes is not called.
        // When it is called, it clears the text first, so an empty string afterwards means that
        // the routes were valid and complete.
        std::string erreur = "instance absente";
        SolutionVRP meilleure;
        if (lue) meilleure = solutionDesRoutes(*lue, routes, erreur);
        if (!erreur.empty()) {
            // The instance keeps its line in the summary and loses its link, and no file is added
            // for it. The other pages go on.
            p.fichier.clear();
            continue;
        }
        fichiers.push_back(
            {(std::filesystem::path(dossier) / p.fichier).string(), textePage(r, *lue, meilleure, {retour})});
    }
    // By now the loop has emptied the file names of the pages that failed, so the summary links to
    // those that are in the list. It gets the folder's name alone, as its links are relative to
    // its own place.
    fichiers[0] = {cheminResume, textePageLot(enregistrements, pages, nomDossier, resumes)};
    return fichiers;
}
