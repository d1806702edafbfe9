// The feasibility checker. Both kinds of solution are turned into the same
// view of their tours, so that one routine judges them all.
#include "model/verification.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <map>
#include <sstream>

#include "model/model.h"

namespace {

// A tour as the checker sees it, whatever record it comes from.
struct TourneeVue {
    std::string nom;           // how the messages name it: "tournée 3", "tournée #2"
    std::vector<int> sommets;  // the whole tour as stored, both depot entries included (at least 2)
    // Set by verifierSolutionVRP alone, whose records store a cost and a quantity; views built
    // from customer numbers have no figures to compare.
    bool avecFigures = false;  // the stored figures below are to be checked
    long long cout = 0;        // stored cost
    long long quantite = 0;    // stored quantity
};

// What the duration limit is checked on, once the convention of the cost is known.
struct DureeTournee {
    std::string nom;
    long long longueur = 0;          // on the instance's distances
    double longueurNonArrondie = 0;  // when the instance has coordinates
    long long service = 0;           // in units of the instance's distances
    // Edges of the closed tour, one more than its entries between the two depots; the tolerance on
    // unrounded durations grows with it.
    int aretes = 0;
};

// Figures recomputed over the tours, and whether every tour could be recomputed.
struct Totaux {
    long long cout = 0;
    long long quantite = 0;
    // Turns false when a tour holds a vertex outside the instance: the sums then miss that tour
    // and must not be compared with a total.
    bool complets = true;
    double coutNonArrondi = 0;  // when the instance has coordinates
    // Holds only the tours that could be recomputed, so its indices may differ from those of the
    // tour list; each entry carries its own name for that reason.
    std::vector<DureeTournee> durees;
};

// The pieces go to one stream from left to right, so a manipulator such as std::setprecision can
// be passed among them and acts on the numbers after it.
template <typename... Morceaux>
std::string texte(const Morceaux&... morceaux) {
    std::ostringstream o;
    (o << ... << morceaux);
    return o.str();
}

// Checks one tour, records in `passages` which tours visit each customer and
// adds its recomputed figures to `totaux` and to the verification's per-tour lists.
void verifierTournee(const Instance& instance, const TourneeVue& tour, std::vector<std::vector<int>>& passages,
                     int indice, Totaux& totaux, Verification& verification) {
    std::vector<std::string>& violations = verification.violations;
    // The zeros are pushed before any early return, so that the three lists keep one entry per
    // checked tour, in the same order. A tour that cannot be recomputed keeps its zeros.
    verification.charges.push_back(0);
    verification.couts.push_back(0);
    verification.durees.push_back(0);
    const std::vector<int>& s = tour.sommets;
    const int dernier = static_cast<int>(s.size()) - 1;
    if (s.front() != 0) violations.push_back(texte(tour.nom, " : commence au sommet ", s.front(), " et non au dépôt"));
    if (s.back() != 0) violations.push_back(texte(tour.nom, " : finit au sommet ", s.back(), " et non au dépôt"));
    bool calculable = true;
    // Every position is examined, so one bad vertex does not hide the next. Only the entries
    // between the two ends count as visits: a customer standing in place of a depot is reported
    // above and not recorded as served. A depot in the middle is a violation but leaves the tour
    // computable.
    for (int i = 0; i <= dernier; ++i) {
        const int v = s[i];
        if (v < 0 || v > instance.nbrNoeuds) {
            violations.push_back(texte(tour.nom, " : sommet ", v, " hors de l'instance, en position ", i));
            calculable = false;
        } else if (i > 0 && i < dernier) {
            if (v == 0) violations.push_back(texte(tour.nom, " : dépôt en position ", i));
            else passages[v].push_back(indice);
        }
    }
    // Going on would index the distances and quantities with a vertex they do not have. The valid
    // customers of the tour are already in `passages`, so they are not reported as unserved on top
    // of this.
    if (!calculable) {
        totaux.complets = false;
        return;
    }
    // As the evaluation counts them: every entry but the closing one.
    long long cout = 0, quantite = 0;
    // For 0, 4, 7, 0 dernier is 3: the edges 0-4, 4-7 and 7-0 are summed, with the quantities of
    // 0, 4 and 7.
    for (int i = 0; i < dernier; ++i) {
        cout += distance(instance, s[i], s[i + 1]);
        quantite += instance.quantites[s[i]];
    }
    if (quantite > instance.capacityVehicle)
        violations.push_back(
            texte(tour.nom, " : chargée à ", quantite, " pour une capacité de ", instance.capacityVehicle));
    if (tour.avecFigures && tour.cout != cout)
        violations.push_back(texte(tour.nom, " : coût enregistré ", tour.cout, ", coût recalculé ", cout));
    if (tour.avecFigures && tour.quantite != quantite)
        violations.push_back(
            texte(tour.nom, " : quantité enregistrée ", tour.quantite, ", quantité recalculée ", quantite));
    totaux.cout += cout;
    totaux.quantite += quantite;
    verification.charges.back() = quantite;
    verification.couts.back() = cout;
    // Filled by position, in the order of the fields: the rounded length, then zeros for the
    // unrounded length and the service, then the number of edges. The order here must follow the
    // struct.
    DureeTournee duree{tour.nom, cout, 0, 0, dernier};
    if (aDesCoordonnees(instance)) {
        duree.longueurNonArrondie = longueurNonArrondie(instance, s);
        totaux.coutNonArrondi += duree.longueurNonArrondie;
    }
    for (int i = 1; i < dernier; ++i) duree.service += serviceClient(instance, s[i]);
    // In units of `distances`, like the cost, even when the limit is later judged on unrounded
    // lengths.
    verification.durees.back() = cout + duree.service;
    totaux.durees.push_back(duree);
}

// A real cost printed with `decimales` digits after its point (at least 2).
std::string texteReel(double valeur, int decimales) {
    std::ostringstream o;
    // std::fixed makes the precision count digits after the point; without it, it would count
    // significant digits and cut large costs.
    o << std::fixed << std::setprecision(std::max(decimales, 2)) << valeur;
    return o.str();
}

// Every tour's duration within the limit, on the instance's distances or on
// unrounded ones. On those a tour may pass the limit by half a thousandth an
// edge: --distances exact counts each distance to the nearest thousandth, and
// keeps the sum of those within the limit.
void verifierDurees(const Instance& instance, const Totaux& totaux, bool nonArrondi,
                    std::vector<std::string>& violations) {
    const DureesTournees& durees = instance.durees;
    if (!durees.limitee) return;
    for (const DureeTournee& d : totaux.durees) {
        if (!nonArrondi) {
            // Both sides are integers, so this comparison needs no tolerance, and rounding the
            // limit down loses nothing: with a limit of 10.7 units, a whole duration fits exactly
            // when it is at most 10.
            if (d.longueur + d.service > durees.limiteUnites)
                violations.push_back(texte(d.nom, " : durée ", texteEnUnites(instance, d.longueur + d.service),
                                           " (longueur ", texteEnUnites(instance, d.longueur), ", service ",
                                           texteEnUnites(instance, d.service), ") au-delà de la limite ",
                                           texteEnUnites(instance, durees.limiteUnites)));
            continue;
        }
        // Service times are stored in units of `distances` while the unrounded length and `limite`
        // are in the instance's own: at a scale of 1000, 12500 becomes 12.5.
        const double service = static_cast<double>(d.service) / instance.echelle;
        const double tolerance = toleranceDureeNonArrondie(d.aretes);
        // Written as a negated <= so that a duration that is not a number counts as a violation; a
        // plain > would let it pass.
        if (!(d.longueurNonArrondie + service <= durees.limite + tolerance))
            violations.push_back(texte(d.nom, " : durée ", texteReel(d.longueurNonArrondie + service, 4), " (longueur ",
                                       texteReel(d.longueurNonArrondie, 4),
                                       " sur les distances euclidiennes non arrondies, service ", texteReel(service, 3),
                                       ") au-delà de la limite ", std::setprecision(10), durees.limite,
                                       " (écart toléré ", texteReel(tolerance, 4), ")"));
    }
}

// The stated cost against the recomputed one, on the convention of its writing.
void verifierCoutAnnonce(const Instance& instance, const SolutionCVRPLIB& solution, const Totaux& totaux,
                         Verification& verification) {
    std::vector<std::string>& violations = verification.violations;
    // A whole stated cost must equal the sum on the instance's distances exactly. One written with
    // decimals is compared with the unrounded Euclidean length instead, which takes coordinates.
    if (!solution.coutNonEntier) {
        if (solution.coutAnnonce != totaux.cout)
            violations.push_back(texte("coût annoncé ", solution.coutAnnonce, ", coût réel ", totaux.cout));
        return;
    }
    if (!aDesCoordonnees(instance)) {
        violations.push_back(texte("coût annoncé ", texteReel(solution.coutAnnonceReel, solution.decimales),
                                   " non entier, à recalculer sur des distances non arrondies, mais l'instance n'a "
                                   "pas de coordonnées"));
        return;
    }
    // Recorded before the comparison, so that the caller has the unrounded cost whether or not the
    // stated one agrees.
    verification.nonArrondi = true;
    verification.coutRecalculeNonArrondi = totaux.coutNonArrondi;
    const double tolerance = toleranceCoutNonEntier(solution.decimales);
    // The negated test also refuses a cost that is not a number. The message prints the recomputed
    // cost with one more digit than the stated one, so that a small gap stays visible.
    if (!(std::fabs(solution.coutAnnonceReel - totaux.coutNonArrondi) <= tolerance))
        violations.push_back(texte("coût annoncé ", texteReel(solution.coutAnnonceReel, solution.decimales),
                                   ", coût réel ", texteReel(totaux.coutNonArrondi, solution.decimales + 1),
                                   " sur les distances euclidiennes non arrondies (écart toléré ",
                                   texteReel(tolerance, solution.decimales + 1), ")"));
}

// Every tour, then every customer served other than exactly once, named by
// `numeroClient`.
template <typename Numero>
Totaux verifierTournees(const Instance& instance, const std::vector<TourneeVue>& tournees, Numero numeroClient,
                        Verification& verification) {
    std::vector<std::string>& violations = verification.violations;
    // Indexed by vertex, hence one entry more than there are customers; entry 0 stays empty
    // because the depot is never recorded.
    std::vector<std::vector<int>> passages(instance.nbrNoeuds + 1);
    Totaux totaux;
    for (std::size_t t = 0; t < tournees.size(); ++t)
        verifierTournee(instance, tournees[t], passages, static_cast<int>(t), totaux, verification);
    // Each visit added the index of its tour, so a customer met twice in one tour is caught as
    // well, with that tour named twice. This has to come after the loop over all the tours.
    for (int v = 1; v <= instance.nbrNoeuds; ++v) {
        const std::vector<int>& p = passages[v];
        if (p.empty()) {
            violations.push_back(texte("client ", numeroClient(v), " non servi"));
        } else if (p.size() > 1) {
            std::string ou;
            for (std::size_t k = 0; k < p.size(); ++k) ou += (k == 0 ? "" : ", ") + tournees[p[k]].nom;
            violations.push_back(texte("client ", numeroClient(v), " servi ", p.size(), " fois (", ou, ")"));
        }
    }
    return totaux;
}

}  // namespace

Verification verifierSolutionVRP(const Instance& instance, const SolutionVRP& solution) {
    Verification verification;
    std::vector<std::string>& violations = verification.violations;
    // Checked before anything is read, since the loop below indexes the slots up to nbrTournees.
    // On failure the result carries this single violation and no recomputed figure.
    if (solution.nbrTournees < 0 || solution.nbrTournees > static_cast<int>(solution.tournees.size())) {
        violations.push_back(texte("nbrTournees ", solution.nbrTournees, " hors des ", solution.tournees.size(),
                                   " emplacements de tournée"));
        return verification;
    }
    std::vector<TourneeVue> vues;
    bool lisibles = true;
    for (int t = 0; t < solution.nbrTournees; ++t) {
        const SolutionTSP& tour = solution.tournees[t];
        const int n = tour.nbrSommets;
        // A tour of n customers takes n + 2 entries with its two depots: 3 customers need 5.
        if (n < 0 || n + 2 > static_cast<int>(tour.sommets.size())) {
            violations.push_back(
                texte("tournée ", t, " : nbrSommets ", n, " ne tient pas dans ses ", tour.sommets.size(), " entrées"));
            // The tour is left out of the views, so its customers may also be reported as
            // unserved, and the per-tour lists of the result follow the views rather than the slot
            // numbers.
            lisibles = false;
            continue;
        }
        TourneeVue vue;
        vue.nom = texte("tournée ", t);
        vue.sommets.assign(tour.sommets.begin(), tour.sommets.begin() + n + 2);
        vue.avecFigures = true;
        vue.cout = tour.coutTotal;
        vue.quantite = tour.quantiteCollectee;
        vues.push_back(std::move(vue));
    }
    // Customers are named here by their vertex number, as in the solver's own records, not by the
    // number the file gives them.
    const Totaux totaux = verifierTournees(
        instance, vues, [](int v) { return v; }, verification);
    verifierDurees(instance, totaux, false, violations);
    verification.coutRecalcule = totaux.cout;
    // The solution's totals are compared only if no tour was skipped; otherwise the missing part
    // would show up as a second, misleading violation.
    if (lisibles && totaux.complets) {
        if (solution.coutTotal != totaux.cout)
            violations.push_back(
                texte("coût de la solution enregistré ", solution.coutTotal, ", coût recalculé ", totaux.cout));
        if (solution.quantiteCollectee != totaux.quantite)
            violations.push_back(texte("quantité de la solution enregistrée ", solution.quantiteCollectee,
                                       ", quantité recalculée ", totaux.quantite));
    }
    return verification;
}

namespace {

// The tour of customers numbered as in solution files, named `nom`, from the
// depot back to it; an unknown number is left out, and named in the violations
// with `ou`, where it was found. False when one is unknown.
template <typename Numeros>
bool vueDesNumeros(const Numeros& numeros, const std::map<long long, int>& sommetDuNumero, const std::string& nom,
                   const std::string& ou, std::vector<TourneeVue>& vues, std::vector<std::string>& violations) {
    // The reference stays valid because nothing else is added to `vues` before the function
    // returns.
    TourneeVue& vue = vues.emplace_back();
    vue.nom = nom;
    vue.sommets.push_back(0);
    bool connus = true;
    for (long long numero : numeros) {
        auto trouve = sommetDuNumero.find(numero);
        if (trouve == sommetDuNumero.end()) {
            // The view remains computable without this customer but is shorter than the route as
            // written; the false result lets the caller give up comparing its cost.
            violations.push_back(texte(ou, " : client ", numero, " inconnu"));
            connus = false;
        } else {
            vue.sommets.push_back(trouve->second);
        }
    }
    vue.sommets.push_back(0);
    if (numeros.empty()) violations.push_back(texte(ou, " : tournée vide"));
    return connus;
}

// Inverts numeroSolution over the customers, leaving out the depot: its number is unknown in a
// route unless a customer bears it too.
std::map<long long, int> sommetsDesNumeros(const Instance& instance) {
    std::map<long long, int> sommetDuNumero;
    for (int v = 1; v <= instance.nbrNoeuds; ++v) sommetDuNumero[numeroSolution(instance, v)] = v;
    return sommetDuNumero;
}

}  // namespace

Verification verifierSolutionCVRPLIB(const Instance& instance, const SolutionCVRPLIB& solution) {
    Verification verification;
    std::vector<std::string>& violations = verification.violations;
    // An assignment, so it must precede every push_back below; the unreadable lines thus head the
    // list.
    violations = solution.illisibles;
    const std::map<long long, int> sommetDuNumero = sommetsDesNumeros(instance);
    std::vector<TourneeVue> vues;
    bool connus = true;
    for (const RouteCVRPLIB& route : solution.routes) {
        const std::string nom =
            route.etiquette.empty() ? texte("tournée de la ligne ", route.ligne) : "tournée " + route.etiquette;
        // The call stands to the left of && on purpose: with the operands exchanged, the first
        // unknown customer would stop the later routes from being turned into views, and their
        // customers would all appear unserved.
        connus =
            vueDesNumeros(route.numeros, sommetDuNumero, nom, texte("ligne ", route.ligne), vues, violations) && connus;
    }
    const Totaux totaux = verifierTournees(
        instance, vues, [&instance](int v) { return numeroSolution(instance, v); }, verification);
    // On the instance's distances whatever the form of the stated cost; the unrounded figure has
    // its own field, filled by verifierCoutAnnonce.
    verification.coutRecalcule = totaux.cout;
    if (solution.ligneCout == 0) violations.push_back("pas de ligne « Cost »");
    // A cost is only compared with routes read whole.
    if (solution.coutDonne && solution.routesEntieres && connus && totaux.complets)
        verifierCoutAnnonce(instance, solution, totaux, verification);
    // The durations on the convention of the stated cost, when it can be held.
    verifierDurees(instance, totaux, solution.coutDonne && solution.coutNonEntier && aDesCoordonnees(instance),
                   violations);
    return verification;
}

// Routes are named from 1, whereas verifierSolutionVRP names its tours from 0. There is no stated
// cost to compare, so the result of vueDesNumeros is ignored: unknown customers are already among
// the violations.
Verification verifierRoutes(const Instance& instance, const std::vector<std::vector<int>>& routes) {
    Verification verification;
    const std::map<long long, int> sommetDuNumero = sommetsDesNumeros(instance);
    std::vector<TourneeVue> vues;
    for (std::size_t r = 0; r < routes.size(); ++r) {
        const std::string nom = texte("tournée ", r + 1);
        vueDesNumeros(routes[r], sommetDuNumero, nom, nom, vues, verification.violations);
    }
    const Totaux totaux = verifierTournees(
        instance, vues, [&instance](int v) { return numeroSolution(instance, v); }, verification);
    verifierDurees(instance, totaux, false, verification.violations);
    verification.coutRecalcule = totaux.cout;
    return verification;
}

// Half a unit of the last digit written, but at least 0.01: one decimal gives 0.05, while two give
// 0.005, raised to 0.01.
double toleranceCoutNonEntier(int decimales) {
    return std::max(0.01, 0.5 * std::pow(10.0, -static_cast<double>(decimales)));
}

// Half a thousandth per edge, plus a margin for floating-point error: 4 edges give 0.002 and a
// billionth.
double toleranceDureeNonArrondie(int aretes) { return 0.0005 * aretes + 1e-9; }

// Needs a coordinate for every vertex of the list, which callers must make sure of. The bound is
// written i + 1 < size() because size() - 1 would wrap around on an empty list.
double longueurNonArrondie(const Instance& instance, const std::vector<int>& sommets) {
    double longueur = 0;
    for (std::size_t i = 0; i + 1 < sommets.size(); ++i) {
        const double dx = instance.x[sommets[i]] - instance.x[sommets[i + 1]];
        const double dy = instance.y[sommets[i]] - instance.y[sommets[i + 1]];
        longueur += std::sqrt(dx * dx + dy * dy);
    }
    return longueur;
}

double coutNonArrondi(const Instance& instance, const SolutionVRP& solution) {
    double cout = 0;
    for (int t = 0; t < solution.nbrTournees; ++t) {
        const SolutionTSP& tour = solution.tournees[t];
        // An empty tour is worth nothing, and skipping it avoids reading entries it may not have.
        if (tour.nbrSommets == 0) continue;
        cout += longueurNonArrondie(instance,
                                    std::vector<int>(tour.sommets.begin(), tour.sommets.begin() + tour.nbrSommets + 2));
    }
    return cout;
}

long long coutArrondi(const Instance& instance, const SolutionVRP& solution) {
    long long cout = 0;
    for (int t = 0; t < solution.nbrTournees; ++t) {
        const SolutionTSP& tour = solution.tournees[t];
        for (int i = 0; i <= tour.nbrSommets && tour.nbrSommets > 0; ++i) {
            const int a = tour.sommets[i], b = tour.sommets[i + 1];
            cout +=
                static_cast<long long>(std::hypot(instance.x[a] - instance.x[b], instance.y[a] - instance.y[b]) + 0.5);
        }
    }
    return cout;
}

namespace {

double auMillieme(double valeur) { return std::round(valeur * 1000) / 1000; }

}  // namespace

// At a scale of 1 the stored cost is already in the instance's units. Otherwise the length is
// computed afresh from the coordinates and rounded once, so that the rounding of each edge does
// not add up; such an instance must have coordinates.
double coutEnUnites(const Instance& instance, const SolutionVRP& solution) {
    if (instance.echelle == 1) return solution.coutTotal;
    return auMillieme(coutNonArrondi(instance, solution));
}

// Unlike the sum over a solution, this does not skip an empty tour: at another scale than 1, its
// two depot entries must exist.
double coutEnUnites(const Instance& instance, const SolutionTSP& tour) {
    if (instance.echelle == 1) return tour.coutTotal;
    return auMillieme(longueurNonArrondie(
        instance, std::vector<int>(tour.sommets.begin(), tour.sommets.begin() + tour.nbrSommets + 2)));
}

// Expects a cost as coutEnUnites returns it. At a scale of 1 it is a whole number, so the cast
// drops nothing; otherwise 12.5 is printed as 12.500.
std::string texteCoutEnUnites(const Instance& instance, double cout) {
    if (instance.echelle == 1) return std::to_string(static_cast<long long>(cout));
    return texteReel(cout, 3);
}

// One violation per line, each ended by a newline; an empty text means that none was found.
std::string texteViolations(const Verification& verification) {
    std::string tout;
    for (const std::string& violation : verification.violations) tout += violation + "\n";
    return tout;
}
