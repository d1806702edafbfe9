// The TSPLIB/CVRPLIB .vrp reader. The depot becomes vertex 0, the other nodes
// follow in the order of their numbers, and numeroFichier keeps each node's
// number. A route-duration limit (DISTANCE) and service times (SERVICE_TIME,
// SERVICE_TIME_SECTION) become the instance's durations. Anything the solver
// cannot honour (time windows, a fleet size, several depots, another problem
// type) is refused, never dropped.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "formats/chargement.h"
#include "model/model.h"

namespace lecture {
namespace {

// Both limits are passed to the lexer; a longer keyword or value comes back as Mot::tropLong and
// is refused with the line's number.
constexpr std::size_t LONGUEURMAXMOTCLE = 64;
constexpr std::size_t LONGUEURMAXLIGNE = 4096;

// `aucun` has three uses: EDGE_WEIGHT_TYPE not read yet, a name typePoidsDe does not know (refused
// at once by lire), and, inside distanceCalculee, the unrounded formula.
enum class TypePoids { aucun, euc2d, ceil2d, att, explicite };
// `fonction` is accepted as a keyword value but describes no stored weights, so lirePoids refuses
// it just as it refuses `aucun`.
enum class FormatPoids { aucun, fonction, matricePleine, triInf, triSup, triInfDiag, triSupDiag };

struct Coordonnee {
    double x = 0;
    double y = 0;
};

// What the file says, indexed by node number 1..dimension.
struct FichierVRP {
    std::string nom;
    // Set once TYPE : CVRP was read; another type is refused on the spot, so false after reading
    // means the keyword is missing.
    bool type = false;
    // 0 until DIMENSION is read. The vectors by node hold dimension + 1 entries, entry 0 unused,
    // so that a node number is an index.
    int dimension = 0;
    int capacite = 0;
    // A flag of its own, because a file may write a capacity of 0, which must not pass for a
    // missing CAPACITY.
    bool aCapacite = false;
    TypePoids typePoids = TypePoids::aucun;
    FormatPoids formatPoids = FormatPoids::aucun;
    std::vector<Coordonnee> coordonnees;  // empty when no NODE_COORD_SECTION
    bool aPoids = false;                  // an EDGE_WEIGHT_SECTION was read
    std::vector<int> poids;               // its values in the order of the file (poidsEntre reads them)
    std::vector<int> demandes;            // empty when no DEMAND_SECTION
    int depot = 0;                        // 0 until DEPOT_SECTION
    std::optional<double> limiteDuree;    // DISTANCE
    std::optional<double> service;        // SERVICE_TIME, of every customer
    std::vector<double> services;         // SERVICE_TIME_SECTION, by node; empty without it
};

// Values of an EDGE_WEIGHT_SECTION of format `format` over d nodes.
std::size_t nombrePoids(FormatPoids format, int d) {
    // Widened before multiplying, so that the product is not computed in int. For d = 4 the counts
    // are 6 for a triangle without its diagonal, 10 with it and 16 for the full matrix.
    const std::size_t n = static_cast<std::size_t>(d);
    switch (format) {
        case FormatPoids::triInf:
        case FormatPoids::triSup:
            return n * (n - 1) / 2;
        case FormatPoids::triInfDiag:
        case FormatPoids::triSupDiag:
            return n * (n + 1) / 2;
        // In practice the full matrix: lirePoids refuses `aucun` and `fonction` before asking for
        // a count.
        default:
            return n * n;
    }
}

// The weight from node a to node b (1..d) in the values as read: a triangle
// gives both directions, and its diagonal is 0 when the format leaves it out.
int poidsEntre(const FichierVRP& f, int a, int b) {
    // The offsets below must follow the order in which lirePoids pushes the values: row by row,
    // columns increasing. A change to one needs the same change in the other.
    const std::size_t d = static_cast<std::size_t>(f.dimension);
    const std::size_t haut = static_cast<std::size_t>(a < b ? b : a);  // the larger node number
    const std::size_t bas = static_cast<std::size_t>(a < b ? a : b);
    switch (f.formatPoids) {
        case FormatPoids::triInf:  // row i: j = 1..i-1
            // From 2 to 4: haut = 4, bas = 2, index 3 * 2 / 2 + 1 = 4, the fifth value after
            // (2,1), (3,1), (3,2) and (4,1). The diagonal is tested first, as it has no stored
            // value.
            return a == b ? 0 : f.poids[(haut - 1) * (haut - 2) / 2 + (bas - 1)];
        case FormatPoids::triInfDiag:  // row i: j = 1..i
            // From 2 to 3: index 3 * 2 / 2 + 1 = 4, after (1,1), (2,1), (2,2) and (3,1).
            return f.poids[haut * (haut - 1) / 2 + (bas - 1)];
        case FormatPoids::triSup:  // row i: j = i+1..d, after the d - k values of each row k < i
            // With d = 4, from 2 to 4: 4 - 1 + 1 = 4, after (1,2), (1,3), (1,4) and (2,3).
            return a == b ? 0 : f.poids[(bas - 1) * d - (bas - 1) * bas / 2 + (haut - bas - 1)];
        case FormatPoids::triSupDiag:  // row i: j = i..d, after the d - k + 1 values of each row k < i
            // With d = 4, from 2 to 4: 5 - 1 + 2 = 6, after the four values of row 1, then (2,2)
            // and (2,3).
            return f.poids[(bas - 1) * (d + 1) - (bas - 1) * bas / 2 + (haut - bas)];
        default:
            // Uses a and b as given, not the sorted pair, so a full matrix may differ between the
            // two directions.
            return f.poids[(static_cast<std::size_t>(a) - 1) * d + (static_cast<std::size_t>(b) - 1)];
    }
}

// Fills a FichierVRP from the lexer. Its methods return false once `erreur` holds the problem, so
// a caller only has to pass the false on. It keeps references to the lexer and to the message,
// which must both outlive it.
class LecteurVRP {
public:
    LecteurVRP(Lecteur& lecteur, std::string& erreur) : lecteur_(lecteur), erreur_(erreur) {}

    bool lire(FichierVRP& f);

private:
    // Returns false so that a check can end with `return refuser(...)`. The line is the one the
    // lexer has reached, so call it before reading further.
    bool refuser(const std::string& probleme) {
        erreur_ = "ligne " + std::to_string(lecteur_.ligne()) + " : " + probleme;
        return false;
    }
    bool valeur(std::string& texte, const std::string& motCle);
    bool entier(int& v, const std::string& quoi);
    bool reel(double& v, const std::string& quoi);
    bool numeroNoeud(const FichierVRP& f, int& noeud, const std::string& section);
    bool exigerDimension(const FichierVRP& f, const std::string& section);

    bool lireDimension(FichierVRP& f);
    bool lireCoordonnees(FichierVRP& f, bool garder, const std::string& section);
    bool lireDemandes(FichierVRP& f);
    bool lireDuree(std::optional<double>& lue, const std::string& motCle);
    bool lireServices(FichierVRP& f);
    template <typename T, typename LireValeur>
    bool lireParNoeud(const FichierVRP& f, const std::string& section, std::vector<T>& valeurs, const std::string& quoi,
                      LireValeur lireValeur);
    bool lireDepot(FichierVRP& f);
    bool lirePoids(FichierVRP& f);

    Lecteur& lecteur_;
    std::string& erreur_;
};

// Takes the rest of the keyword's line as text. The numeric headers convert that text afterwards,
// which lets their messages quote what the file wrote.
bool LecteurVRP::valeur(std::string& texte, const std::string& motCle) {
    const Mot lu = lecteur_.lireFinDeLigne(texte, LONGUEURMAXLIGNE);
    if (lu == Mot::tropLong) return refuser("valeur de " + motCle + " trop longue");
    if (lu == Mot::blancsSansFin) return refuser(problemeBlancsSansFin(lecteur_, "la valeur de " + motCle));
    return true;
}

bool LecteurVRP::entier(int& v, const std::string& quoi) {
    std::string probleme;
    // refuser runs only when the read failed, thanks to the short circuit, and adds the line
    // number to the problem that lireEntier described.
    return lireEntier(lecteur_, v, quoi, probleme) == Mot::lu || refuser(probleme);
}

bool LecteurVRP::reel(double& v, const std::string& quoi) {
    std::string probleme;
    return lireReel(lecteur_, v, quoi, probleme) == Mot::lu || refuser(probleme);
}

bool LecteurVRP::numeroNoeud(const FichierVRP& f, int& noeud, const std::string& section) {
    if (!entier(noeud, "un numéro de nœud de " + section)) return false;
    // The callers index vectors of dimension + 1 entries with this number, so the range must be
    // checked before it is returned.
    if (noeud < 1 || noeud > f.dimension)
        return refuser("nœud " + std::to_string(noeud) + " de " + section + " hors de 1 à " +
                       std::to_string(f.dimension));
    return true;
}

bool LecteurVRP::exigerDimension(const FichierVRP& f, const std::string& section) {
    // The sections size their vectors and count their entries from DIMENSION, so it has to come
    // before them in the file.
    if (f.dimension == 0) return refuser(section + " avant DIMENSION");
    return true;
}

bool LecteurVRP::lireDimension(FichierVRP& f) {
    std::string texte;
    int d = 0;
    if (!valeur(texte, "DIMENSION")) return false;
    if (!enEntier(texte, d)) return refuser("DIMENSION « " + texteLisible(texte) + " » n'est pas un entier");
    // DIMENSION counts the depot too: 101 means 100 customers, hence the comparisons on d - 1
    // below.
    if (d < 2) return refuser("DIMENSION " + std::to_string(d) + " : il faut un dépôt et au moins un client");
    if (d - 1 > NBRMAXCLIENTS)
        return refuser("DIMENSION " + std::to_string(d) + " : " + std::to_string(d - 1) + " clients, plus que les " +
                       std::to_string(NBRMAXCLIENTS) +
                       " que ce solveur sait traiter (au-delà, la matrice des distances ne s'indexe plus sur 32 bits)");
    // Stored only after the checks, so a nonzero dimension lies between 2 and NBRMAXCLIENTS + 1
    // and d - 1 customers can be indexed.
    f.dimension = d;
    return true;
}

// NODE_COORD_SECTION, or DISPLAY_DATA_SECTION whose coordinates are only for drawing.
bool LecteurVRP::lireCoordonnees(FichierVRP& f, bool garder, const std::string& section) {
    if (!exigerDimension(f, section)) return false;
    std::vector<Coordonnee> lues(f.dimension + 1);
    std::vector<bool> vu(f.dimension + 1, false);
    // Nodes may come in any order. Exactly `dimension` entries, each in range and none repeated,
    // leave no node without coordinates, so no separate search for gaps is needed.
    for (int k = 0; k < f.dimension; ++k) {
        int noeud = 0;
        if (!numeroNoeud(f, noeud, section)) return false;
        if (vu[noeud]) return refuser("nœud " + std::to_string(noeud) + " répété dans " + section);
        vu[noeud] = true;
        const std::string quoi = "une coordonnée du nœud " + std::to_string(noeud);
        if (!reel(lues[noeud].x, quoi) || !reel(lues[noeud].y, quoi)) return false;
    }
    // Drawing coordinates are read and checked all the same, as the lexer must get past them to
    // the next keyword; they are then dropped, so they cannot stand in for NODE_COORD_SECTION.
    if (garder) f.coordonnees = std::move(lues);
    return true;
}

// A section of one value per node, each node once, named `quoi` in the messages.
template <typename T, typename LireValeur>
bool LecteurVRP::lireParNoeud(const FichierVRP& f, const std::string& section, std::vector<T>& valeurs,
                              const std::string& quoi, LireValeur lireValeur) {
    // `lireValeur` receives the node's entry and its name for messages, and must set `erreur`
    // itself when it returns false. A failure can leave `valeurs` partly filled, which does no
    // harm because lire then stops and the whole FichierVRP is abandoned.
    if (!exigerDimension(f, section)) return false;
    valeurs.assign(f.dimension + 1, T{});
    std::vector<bool> vu(f.dimension + 1, false);
    // As many entries as nodes with no repeat means that every node gets its value.
    for (int k = 0; k < f.dimension; ++k) {
        int noeud = 0;
        if (!numeroNoeud(f, noeud, section)) return false;
        if (vu[noeud]) return refuser("nœud " + std::to_string(noeud) + " répété dans " + section);
        vu[noeud] = true;
        if (!lireValeur(valeurs[noeud], quoi + " du nœud " + std::to_string(noeud))) return false;
    }
    return true;
}

bool LecteurVRP::lireDemandes(FichierVRP& f) {
    return lireParNoeud(f, "DEMAND_SECTION", f.demandes, "la demande",
                        [this](int& v, const std::string& quoi) { return entier(v, quoi); });
}

// DISTANCE or SERVICE_TIME: a real of at least 0.
bool LecteurVRP::lireDuree(std::optional<double>& lue, const std::string& motCle) {
    std::string texte;
    double v = 0;
    if (!valeur(texte, motCle)) return false;
    if (!enReel(texte, v)) return refuser(motCle + " « " + texteLisible(texte) + " » n'est pas un nombre");
    if (v < 0) return refuser(motCle + " « " + texteLisible(texte) + " » négatif");
    // Assigned only when valid, so an empty optional means an absent keyword, while a written 0
    // stays a real limit or service time.
    lue = v;
    return true;
}

bool LecteurVRP::lireServices(FichierVRP& f) {
    return lireParNoeud(f, "SERVICE_TIME_SECTION", f.services, "le temps de service",
                        [this](double& v, const std::string& quoi) { return reel(v, quoi); });
}

bool LecteurVRP::lireDepot(FichierVRP& f) {
    if (!exigerDimension(f, "DEPOT_SECTION")) return false;
    int noeud = 0;
    if (!entier(noeud, "le dépôt de DEPOT_SECTION")) return false;
    // Tested before the range check, so that a list holding only its terminator gets its own
    // message rather than one about a depot out of range.
    if (noeud == -1) return refuser("DEPOT_SECTION ne donne aucun dépôt");
    if (noeud < 1 || noeud > f.dimension)
        return refuser("dépôt " + std::to_string(noeud) + " hors de 1 à " + std::to_string(f.dimension));
    // The second number has to be the terminator: \"3 -1\" gives depot 3, while \"3 5 -1\" is
    // refused at the 5 as a second depot.
    int fin = 0;
    if (!entier(fin, "le -1 qui termine DEPOT_SECTION")) return false;
    if (fin != -1) return refuser("plusieurs dépôts : ce solveur n'en traite qu'un");
    f.depot = noeud;
    return true;
}

bool LecteurVRP::lirePoids(FichierVRP& f) {
    if (!exigerDimension(f, "EDGE_WEIGHT_SECTION")) return false;
    // The type and the format must precede the section, since they decide how many values to read
    // and in what order. lire refuses a repeated keyword, so the format cannot change afterwards
    // and poidsEntre can rely on it.
    if (f.typePoids != TypePoids::explicite) return refuser("EDGE_WEIGHT_SECTION sans EDGE_WEIGHT_TYPE : EXPLICIT");
    if (f.formatPoids == FormatPoids::aucun || f.formatPoids == FormatPoids::fonction)
        return refuser("EDGE_WEIGHT_SECTION sans EDGE_WEIGHT_FORMAT de matrice");
    const int d = f.dimension;
    // Kept as read, room made at once and filled as the values come: a
    // truncated section uses only the memory of what it holds.
    std::string probleme;
    if (!reserverMatrice(f.poids, nombrePoids(f.formatPoids, d), d - 1, probleme)) return refuser(probleme);
    for (int i = 1; i <= d; ++i) {
        // Columns of row i present in the file, the full row by default. Row 1 of LOWER_ROW (1 to
        // 0) and row d of UPPER_ROW (d + 1 to d) are empty, and the loop below skips them.
        int debut = 1;
        int fin = d;
        switch (f.formatPoids) {
            case FormatPoids::triInf:
                fin = i - 1;
                break;
            case FormatPoids::triInfDiag:
                fin = i;
                break;
            case FormatPoids::triSup:
                debut = i + 1;
                break;
            case FormatPoids::triSupDiag:
                debut = i;
                break;
            default:
                break;
        }
        for (int j = debut; j <= fin; ++j) {
            int v = 0;
            if (!entier(v, "le poids de " + std::to_string(i) + " à " + std::to_string(j))) return false;
            f.poids.push_back(v);
        }
    }
    // Marks a complete section, which lireFluxCVRPLIB requires of an EXPLICIT file.
    f.aPoids = true;
    return true;
}

// The comparison is exact, case included; a name not listed gives `aucun`, which the caller turns
// into a refusal.
TypePoids typePoidsDe(const std::string& texte) {
    if (texte == "EUC_2D") return TypePoids::euc2d;
    if (texte == "CEIL_2D") return TypePoids::ceil2d;
    if (texte == "ATT") return TypePoids::att;
    if (texte == "EXPLICIT") return TypePoids::explicite;
    return TypePoids::aucun;
}

FormatPoids formatPoidsDe(const std::string& texte) {
    if (texte == "FUNCTION") return FormatPoids::fonction;
    if (texte == "FULL_MATRIX") return FormatPoids::matricePleine;
    if (texte == "LOWER_ROW") return FormatPoids::triInf;
    if (texte == "UPPER_ROW") return FormatPoids::triSup;
    if (texte == "LOWER_DIAG_ROW") return FormatPoids::triInfDiag;
    if (texte == "UPPER_DIAG_ROW") return FormatPoids::triSupDiag;
    return FormatPoids::aucun;
}

// These keywords would be refused as unknown anyway; listing them gives a message that says the
// constraint is the reason.
bool estContrainteNonModelisee(const std::string& motCle) {
    static const char* const contraintes[] = {"VEHICLES", "TIME_WINDOW_SECTION", "PICKUP_SECTION", "BACKHAUL_SECTION",
                                              "FIXED_EDGES_SECTION"};
    for (const char* c : contraintes)
        if (motCle == c) return true;
    return false;
}

// Handles one keyword per turn, and each branch consumes its value or its whole section so that
// the lexer stands before the next keyword. Headers may come in any order, except where a section
// needs an earlier one. What is missing altogether is checked by lireFluxCVRPLIB, once the end is
// reached.
bool LecteurVRP::lire(FichierVRP& f) {
    std::vector<std::string> vus;
    std::string motCle;
    std::string texte;
    for (;;) {
        const Mot lu = lecteur_.lireMotCle(motCle, LONGUEURMAXMOTCLE);
        if (lu == Mot::fin) return true;  // EOF is optional
        if (lu == Mot::tropLong) return refuser("mot-clé trop long");
        if (lu == Mot::blancsSansFin) return refuser(problemeBlancsSansFin(lecteur_, "un mot-clé"));
        // Something is there but it is no keyword, for example a number left over when a section
        // has more entries than DIMENSION announces. The word is read only to be quoted.
        if (motCle.empty()) {
            std::string mot;
            lecteur_.lireMot(mot, LONGUEURMAXMOTCLE);
            return refuser("mot-clé attendu à la place de « " + texteLisible(mot) + " »");
        }
        if (motCle == "EOF") return true;
        // A second occurrence would overwrite the first, or append to the weights already read, so
        // it is refused before any branch runs.
        for (const std::string& deja : vus)
            if (deja == motCle) return refuser(motCle + " répété");
        vus.push_back(motCle);

        if (estContrainteNonModelisee(motCle))
            return refuser(motCle +
                           " : contrainte que ce solveur ne traite pas (il ne connaît que la capacité et la durée des "
                           "tournées)");
        if (motCle == "NAME") {
            if (!valeur(f.nom, motCle)) return false;
        } else if (motCle == "COMMENT" || motCle == "DISPLAY_DATA_TYPE") {
            // Read to move past the line; the text has no effect on the instance.
            if (!valeur(texte, motCle)) return false;
        } else if (motCle == "TYPE") {
            if (!valeur(texte, motCle)) return false;
            if (texte != "CVRP")
                return refuser("TYPE « " + texteLisible(texte) + " » : ce solveur ne traite que le type CVRP");
            f.type = true;
        } else if (motCle == "DIMENSION") {
            if (!lireDimension(f)) return false;
        } else if (motCle == "CAPACITY") {
            if (!valeur(texte, motCle)) return false;
            if (!enEntier(texte, f.capacite))
                return refuser("CAPACITY « " + texteLisible(texte) + " » n'est pas un entier");
            f.aCapacite = true;
        } else if (motCle == "EDGE_WEIGHT_TYPE") {
            if (!valeur(texte, motCle)) return false;
            f.typePoids = typePoidsDe(texte);
            if (f.typePoids == TypePoids::aucun)
                return refuser("EDGE_WEIGHT_TYPE « " + texteLisible(texte) +
                               " » non pris en charge (EUC_2D, CEIL_2D, ATT ou EXPLICIT)");
        } else if (motCle == "EDGE_WEIGHT_FORMAT") {
            if (!valeur(texte, motCle)) return false;
            f.formatPoids = formatPoidsDe(texte);
            if (f.formatPoids == FormatPoids::aucun)
                return refuser("EDGE_WEIGHT_FORMAT « " + texteLisible(texte) +
                               " » non pris en charge (FULL_MATRIX, LOWER_ROW, UPPER_ROW, LOWER_DIAG_ROW, "
                               "UPPER_DIAG_ROW ou FUNCTION)");
        } else if (motCle == "NODE_COORD_TYPE") {
            if (!valeur(texte, motCle)) return false;
            if (texte != "TWOD_COORDS" && texte != "NO_COORDS")
                return refuser("NODE_COORD_TYPE « " + texteLisible(texte) + " » non pris en charge (TWOD_COORDS)");
        } else if (motCle == "NODE_COORD_SECTION") {
            if (!lireCoordonnees(f, true, motCle)) return false;
        } else if (motCle == "DISPLAY_DATA_SECTION") {
            if (!lireCoordonnees(f, false, motCle)) return false;
        } else if (motCle == "DEMAND_SECTION") {
            if (!lireDemandes(f)) return false;
        } else if (motCle == "DEPOT_SECTION") {
            if (!lireDepot(f)) return false;
        } else if (motCle == "DISTANCE") {
            if (!lireDuree(f.limiteDuree, motCle)) return false;
        } else if (motCle == "SERVICE_TIME") {
            if (!lireDuree(f.service, motCle)) return false;
        } else if (motCle == "SERVICE_TIME_SECTION") {
            if (!lireServices(f)) return false;
        } else if (motCle == "EDGE_WEIGHT_SECTION") {
            if (!lirePoids(f)) return false;
        } else {
            // Refused rather than skipped: an unknown keyword might carry a constraint that the
            // solution would then ignore.
            return refuser("mot-clé « " + motCle + " » inconnu ou non pris en charge");
        }
    }
}

// TSPLIB's nearest integer of a real distance.
int nint(double x) { return static_cast<int>(x + 0.5); }

// The distance of two nodes by the rule of the file, or in thousandths of
// their unrounded Euclidean distance when `exacte`; -1 when it does not fit 32 bits.
std::int64_t distanceCalculee(TypePoids type, bool exacte, const Coordonnee& a, const Coordonnee& b) {
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    double d = 0;
    // `exacte` replaces the file's rule by the `aucun` case, so the rounded formulas are not
    // reached.
    switch (exacte ? TypePoids::aucun : type) {
        case TypePoids::aucun:
            // Adding 0.5 before the final truncation rounds to nearest. Between (0,0) and (1,1),
            // 1414.21 + 0.5 is cut to 1414 thousandths.
            d = std::sqrt(dx * dx + dy * dy) * ECHELLEEXACTE + 0.5;
            break;
        case TypePoids::euc2d:
            // For the same two points 1.41 + 0.5 = 1.91 is cut to 1, where CEIL_2D gives 2.
            d = std::sqrt(dx * dx + dy * dy) + 0.5;
            break;
        case TypePoids::ceil2d:
            d = std::ceil(std::sqrt(dx * dx + dy * dy));
            break;
        case TypePoids::att: {
            // Pseudo-Euclidean: rounded up whenever rounding to nearest went down.
            const double r = std::sqrt((dx * dx + dy * dy) / 10.0);
            // Tested before nint, whose conversion to int is undefined for a value out of range;
            // the margin of 1 leaves room for the rounding and for t + 1.
            if (r + 1.0 >= static_cast<double>(std::numeric_limits<int>::max())) return -1;
            // With dx = 10 and dy = 0, r = 3.16 rounds to 3, which is below r, so the distance is
            // 4; r = 3.6 already rounds to 4 and stays.
            const int t = nint(r);
            return t < r ? t + 1 : t;
        }
        default:
            break;
    }
    // Written as a negation so that a NaN, for which each ordered comparison is false, is refused
    // along with values too large. It must precede the conversion to int.
    if (!(d < static_cast<double>(std::numeric_limits<int>::max()))) return -1;
    return static_cast<int>(d);
}

}  // namespace

// Reads the whole file into a FichierVRP, checks that what it needs is there, then builds a local
// Instance by vertex number. `instance` is passed on only to remettreInstance at the end, so an
// earlier refusal leaves it as it was.
int lireFluxCVRPLIB(Lecteur& lecteur, Instance& instance, std::string& erreur, const ChoixDistances& choix) {
    FichierVRP f;
    LecteurVRP lecteurVRP(lecteur, erreur);
    if (!lecteurVRP.lire(f)) return STATUTFICHIERINVALIDE;

    // No line number here: these problems concern the file as a whole, not the place where the
    // lexer stopped.
    auto refus = [&erreur](const std::string& probleme) {
        erreur = probleme;
        return STATUTFICHIERINVALIDE;
    };
    if (!f.type) return refus("TYPE manquant (TYPE : CVRP attendu)");
    if (f.dimension == 0) return refus("DIMENSION manquante");
    if (!f.aCapacite) return refus("CAPACITY manquante");
    if (f.typePoids == TypePoids::aucun) return refus("EDGE_WEIGHT_TYPE manquant");
    if (f.typePoids == TypePoids::explicite && !f.aPoids) return refus("EDGE_WEIGHT_SECTION manquante");
    // Coordinates are required only when distances are computed from them; an EXPLICIT file may do
    // without.
    if (f.typePoids != TypePoids::explicite && f.coordonnees.empty()) return refus("NODE_COORD_SECTION manquante");
    if (f.demandes.empty()) return refus("DEMAND_SECTION manquante");
    if (f.depot == 0) return refus("DEPOT_SECTION manquante");
    // Either would set the customers' service times, and nothing says which should win.
    if (f.service && !f.services.empty()) return refus("SERVICE_TIME et SERVICE_TIME_SECTION à la fois");
    // Decided after reading, because the choice may depend on the instance's name.
    const bool exactes = distancesExactesSelon(choix, f.nom);
    if (exactes && f.typePoids != TypePoids::euc2d)
        return refus(demandeDistancesExactes(choix) +
                     " : les distances non arrondies sont euclidiennes, et ce fichier n'a pas EDGE_WEIGHT_TYPE : "
                     "EUC_2D");

    // Vertex 0 is the depot, then the other nodes by increasing number.
    const int d = f.dimension;
    Instance lue;
    lue.nom = f.nom;
    lue.nbrNoeuds = d - 1;
    lue.dimension = d;
    lue.capacityVehicle = f.capacite;
    lue.echelle = exactes ? ECHELLEEXACTE : 1;
    // Maps vertex to node number: with d = 4 and depot 3 it becomes {3, 1, 2, 4}. Demands,
    // coordinates, distances and service times below all go through it, so they share one
    // numbering.
    lue.numeroFichier.push_back(f.depot);
    for (int noeud = 1; noeud <= d; ++noeud)
        if (noeud != f.depot) lue.numeroFichier.push_back(noeud);

    lue.quantites.resize(d);
    for (int v = 0; v < d; ++v) lue.quantites[v] = f.demandes[lue.numeroFichier[v]];
    if (!f.coordonnees.empty()) {
        lue.x.resize(d);
        lue.y.resize(d);
        for (int v = 0; v < d; ++v) {
            lue.x[v] = f.coordonnees[lue.numeroFichier[v]].x;
            lue.y[v] = f.coordonnees[lue.numeroFichier[v]].y;
        }
    }
    // Reserved first so that a lack of memory is reported in `erreur`; the assign that follows
    // gives the matrix its size, which the indexed writes need.
    if (!reserverMatrice(lue.distances, static_cast<std::size_t>(d) * d, d - 1, erreur)) return STATUTFICHIERINVALIDE;
    lue.distances.assign(static_cast<std::size_t>(d) * d, 0);
    // Both directions are filled separately, which keeps an asymmetric full matrix as it is;
    // remettreInstance notes whether the result is symmetric.
    for (int i = 0; i < d; ++i)
        for (int j = 0; j < d; ++j) {
            const int a = lue.numeroFichier[i];
            const int b = lue.numeroFichier[j];
            const std::int64_t dij = f.typePoids == TypePoids::explicite
                                         ? poidsEntre(f, a, b)
                                         : distanceCalculee(f.typePoids, exactes, f.coordonnees[a], f.coordonnees[b]);
            // Only a computed distance uses -1 as its sign of overflow. A negative explicit weight
            // is a value of the file and is left to validerInstance.
            if (dij < 0 && f.typePoids != TypePoids::explicite)
                return refus("distance du nœud " + std::to_string(a) + " au nœud " + std::to_string(b) +
                             " trop grande pour un entier de 32 bits");
            lue.distances[static_cast<std::size_t>(i) * d + j] = static_cast<int>(dij);
        }

    // A service time for every vertex, the depot's as the file gives it (validerInstance wants 0).
    std::vector<double> services;
    if (f.service) {
        services.assign(d, *f.service);
        // SERVICE_TIME applies to customers, so the depot at vertex 0 is put back to 0.
        services[0] = 0;
    } else if (!f.services.empty()) {
        services.resize(d);
        for (int v = 0; v < d; ++v) services[v] = f.services[lue.numeroFichier[v]];
    }
    // `services` stays empty when the file gives none. An empty message means success.
    if (std::string probleme = fixerDurees(lue, f.limiteDuree, services); !probleme.empty()) return refus(probleme);
    return remettreInstance(lue, instance, erreur);
}

}  // namespace lecture

int lireInstanceCVRPLIB(const std::string& texte, Instance& instance, std::string& erreur,
                        const ChoixDistances& choix) {
    // Runs the same reader on a text in memory, so both entries give the same results and
    // messages.
    std::istringstream flux(texte);
    lecture::Lecteur lecteur(flux);
    return lecture::lireFluxCVRPLIB(lecteur, instance, erreur, choix);
}
