// Instance generator in the manner of the X set of Uchoa et al. (2017):
// integer points on a 1000 x 1000 grid, a depot placed centrally, in a corner
// or at random, customers at random, in clusters or half and half, demands
// from one of five profiles, and a capacity set by a target number of
// customers per route. It writes the native instance format.
//
// The draws come from its own std::mt19937 (whose sequence the language fixes)
// turned into integers by explicit arithmetic, and the geometry uses only
// integer arithmetic and a square root, so the same command line gives the
// same bytes on every platform.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "model/types.h"

namespace {

// Coordinates run from 0 to this value inclusive, so each axis has 1001 possible positions.
constexpr int COTEGRILLE = 1000;

// A std::string and not a plain literal, because the client limit is inserted from NBRMAXCLIENTS.
// The other ranges and defaults are written by hand and have to follow lireOptions and the initial
// values of Options.
const std::string AIDE =
    "Usage : generateur --graine G --clients N [options]\n"
    "Ecrit une instance au format natif (N, capacité, dépôt 0, matrice, N couples sommet quantité).\n"
    "\n"
    "  --graine G          graine du générateur (entier de 0 à 4294967295), obligatoire\n"
    "  --clients N         nombre de clients, de 1 à " +
    std::to_string(NBRMAXCLIENTS) +
    " (le plus grand nombre que lit le solveur), obligatoire\n"
    "  --depot D           centre (500,500, par défaut), coin (0,0) ou aleatoire\n"
    "  --placement P       aleatoire (par défaut), groupes (3 à 8 germes qui attirent les clients)\n"
    "                      ou mixte (une moitié en groupes, l'autre au hasard)\n"
    "  --demandes Q        unitaires (1), petites (1 à 10), grandes (50 à 100),\n"
    "                      mixtes (70 à 95 % de petites, le reste grandes) ou uniformes (1 à 100, par défaut)\n"
    "  --par-tournee R     nombre moyen visé de clients par tournée (réel > 0, 10 par défaut) :\n"
    "                      capacité = plafond(R * somme des demandes / N), au moins la plus grande demande\n"
    "  --asymetrie A       ajoute à chaque distance de j à i (i < j) un entier tiré de 0 à A (0 par défaut)\n"
    "  --format F          natif (par défaut) ou vrp (CVRPLIB EUC_2D, avec les coordonnées ;\n"
    "                      sans --asymetrie)\n"
    "  --duree-max D       durée maximale d'une tournée (DISTANCE, entier > 0 ; format vrp seulement) :\n"
    "                      sa longueur plus les temps de service de ses clients\n"
    "  --service S         temps de service de chaque client (SERVICE_TIME, entier >= 0 ; format vrp seulement)\n"
    "  --sortie FICHIER    écrit dans FICHIER au lieu de la sortie standard\n"
    "  --help              affiche cette aide\n"
    "\n"
    "Les distances sont les distances euclidiennes arrondies à l'entier le plus proche.\n";

enum class Depot { centre, coin, aleatoire };
enum class Placement { aleatoire, groupes, mixte };
enum class Demandes { unitaires, petites, grandes, mixtes, uniformes };

// The initial values are the defaults of the command line. Some double as "not given" marks, so
// they must stay outside the range lireOptions accepts for the option.
struct Options {
    std::uint32_t graine = 0;
    // A separate flag, since 0 is a valid seed and cannot mean that none was given.
    bool aGraine = false;
    // 0 means not given; the parser accepts 1 and above.
    int clients = 0;
    Depot depot = Depot::centre;
    Placement placement = Placement::aleatoire;
    Demandes demandes = Demandes::uniformes;
    double parTournee = 10.0;
    int asymetrie = 0;
    bool formatVRP = false;
    long long dureeMax = 0;  // 0: none
    long long service = -1;  // -1: none
    // Empty means standard output.
    std::string sortie;
};

struct Point {
    int x = 0;
    int y = 0;
};

// The single source of randomness, passed by reference through the placement and demand functions.
// They all advance the same sequence, so adding, removing or reordering one draw changes
// everything drawn after it for a given seed.
class Generateur {
public:
    explicit Generateur(std::uint32_t graine) : moteur_(graine) {}
    // Uniform integer in [a, b], by rejection so that no value is favoured.
    int entre(int a, int b) {
        // The number of values in the range, which requires a <= b. The subtraction is done in 64
        // bits because b - a can exceed an int.
        const std::uint64_t etendue = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a) + 1;
        // The largest multiple of the range size that fits in 2^32. For 1 to 10, 2^32 % 10 is 6,
        // so the limit is 4294967290: the six highest draws are thrown away, and each remainder is
        // then reached by equally many draws.
        const std::uint64_t limite = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % etendue);
        std::uint64_t tire = moteur_();
        while (tire >= limite) tire = moteur_();
        // For 1 to 10, a draw of 4294967289 leaves 9 and gives 10.
        return static_cast<int>(a + static_cast<std::int64_t>(tire % etendue));
    }

private:
    std::mt19937 moteur_;
};

// Ends the program with status 2. Callers rely on it not returning: they go on to use the parsed
// value without another test.
[[noreturn]] void refuser(const std::string& message) {
    std::cerr << "generateur : " << message << "\n(--help pour l'aide)\n";
    std::exit(2);
}

// Accepts a decimal integer between min and max, both included, and leaves valeur untouched on
// failure.
bool lireEntier(const std::string& texte, long long min, long long max, long long& valeur) {
    // Twelve characters are enough for the largest bound in use, and so few digits cannot overflow
    // strtoll, so errno need not be read.
    if (texte.empty() || texte.size() > 12) return false;
    char* fin = nullptr;
    const long long v = std::strtoll(texte.c_str(), &fin, 10);
    // Anything left after the number, as in "12x", refuses the whole text.
    if (*fin != '\0' || v < min || v > max) return false;
    valeur = v;
    return true;
}

// Reads the options as name and value pairs; when one is repeated the last wins. Checks that
// involve several options wait until after the loop, so the order on the command line does not
// matter.
Options lireOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // Tested before a value is required, because help is the one option that takes none.
        if (option == "--help" || option == "-h") {
            std::cout << AIDE;
            std::exit(0);
        }
        if (i + 1 >= argc) refuser("valeur manquante après " + option);
        // The next argument is consumed whatever it looks like, even if it starts with dashes.
        const std::string valeur = argv[++i];
        long long entier = 0;
        if (option == "--graine") {
            if (!lireEntier(valeur, 0, 4294967295LL, entier)) refuser("graine invalide : " + valeur);
            o.graine = static_cast<std::uint32_t>(entier);
            o.aGraine = true;
        } else if (option == "--clients") {
            if (!lireEntier(valeur, 1, NBRMAXCLIENTS, entier))
                refuser("nombre de clients invalide (1 à " + std::to_string(NBRMAXCLIENTS) + ") : " + valeur);
            o.clients = static_cast<int>(entier);
        } else if (option == "--depot") {
            if (valeur == "centre") o.depot = Depot::centre;
            else if (valeur == "coin") o.depot = Depot::coin;
            else if (valeur == "aleatoire") o.depot = Depot::aleatoire;
            else refuser("dépôt inconnu : " + valeur);
        } else if (option == "--placement") {
            if (valeur == "aleatoire") o.placement = Placement::aleatoire;
            else if (valeur == "groupes") o.placement = Placement::groupes;
            else if (valeur == "mixte") o.placement = Placement::mixte;
            else refuser("placement inconnu : " + valeur);
        } else if (option == "--demandes") {
            if (valeur == "unitaires") o.demandes = Demandes::unitaires;
            else if (valeur == "petites") o.demandes = Demandes::petites;
            else if (valeur == "grandes") o.demandes = Demandes::grandes;
            else if (valeur == "mixtes") o.demandes = Demandes::mixtes;
            else if (valeur == "uniformes") o.demandes = Demandes::uniformes;
            else refuser("profil de demandes inconnu : " + valeur);
        } else if (option == "--par-tournee") {
            char* fin = nullptr;
            o.parTournee = std::strtod(valeur.c_str(), &fin);
            // Written as !(x > 0) so that NaN is refused too, since comparisons with it are false;
            // the upper bound also refuses infinity.
            if (valeur.empty() || *fin != '\0' || !(o.parTournee > 0) || o.parTournee > 1e6)
                refuser("nombre de clients par tournée invalide : " + valeur);
        } else if (option == "--asymetrie") {
            // With grid distances of at most 1414, this limit keeps the increased distances far
            // inside an int.
            if (!lireEntier(valeur, 0, 1000000, entier)) refuser("asymétrie invalide (0 à 1000000) : " + valeur);
            o.asymetrie = static_cast<int>(entier);
        } else if (option == "--format") {
            if (valeur == "natif") o.formatVRP = false;
            else if (valeur == "vrp") o.formatVRP = true;
            else refuser("format inconnu : " + valeur);
        } else if (option == "--duree-max") {
            // Read straight into the option. The minimum of 1 keeps 0 free to mean that there is
            // no limit.
            if (!lireEntier(valeur, 1, 1000000000, o.dureeMax))
                refuser("durée maximale invalide (1 à 1000000000) : " + valeur);
        } else if (option == "--service") {
            // 0 is a real service time that will be written out, which is why "none" is -1.
            if (!lireEntier(valeur, 0, 1000000, o.service))
                refuser("temps de service invalide (0 à 1000000) : " + valeur);
        } else if (option == "--sortie") {
            o.sortie = valeur;
        } else {
            refuser("option inconnue : " + option);
        }
    }
    if (!o.aGraine) refuser("--graine manquante");
    if (o.clients == 0) refuser("--clients manquant");
    // EUC_2D readers compute distances from the coordinates, which are the same in both
    // directions, so the extra amounts could not be stored.
    if (o.formatVRP && o.asymetrie > 0) refuser("le format vrp (EUC_2D) ne peut pas porter d'asymétrie");
    if (!o.formatVRP && (o.dureeMax > 0 || o.service >= 0))
        refuser("--duree-max et --service demandent --format vrp (le format natif ne porte pas de durées)");
    return o;
}

// The braces matter: a braced list is evaluated from left to right, so x is drawn before y. As
// arguments of an ordinary function call, the order would be up to the compiler.
Point pointAleatoire(Generateur& g) { return {g.entre(0, COTEGRILLE), g.entre(0, COTEGRILLE)}; }

// A point near the seed: each offset is a sum of four uniform draws, so it is
// bell-shaped around 0; points off the grid are drawn again.
Point pointAttire(Generateur& g, const Point& germe) {
    // Each attempt uses at least eight draws, all of dx before dy, and moves at most 160 along
    // each axis. The seed itself lies on the grid, so acceptable offsets always exist.
    for (;;) {
        int dx = 0;
        int dy = 0;
        for (int k = 0; k < 4; ++k) dx += g.entre(-40, 40);
        for (int k = 0; k < 4; ++k) dy += g.entre(-40, 40);
        const Point p{germe.x + dx, germe.y + dy};
        if (p.x >= 0 && p.x <= COTEGRILLE && p.y >= 0 && p.y <= COTEGRILLE) return p;
    }
}

// The first `nbrGroupes` customers of the list are the seeds.
void placerEnGroupes(Generateur& g, std::vector<Point>& points, int nbrGroupes) {
    // No more seeds than points: with 3 customers and 8 groups wanted, all 3 become seeds.
    const int nbrGermes = nbrGroupes < static_cast<int>(points.size()) ? nbrGroupes : static_cast<int>(points.size());
    // The seeds are placed first because the loop below reads them. Only they attract; a customer
    // placed near one does not draw others.
    for (int k = 0; k < nbrGermes; ++k) points[k] = pointAleatoire(g);
    for (std::size_t k = nbrGermes; k < points.size(); ++k)
        points[k] = pointAttire(g, points[g.entre(0, nbrGermes - 1)]);
}

// Places the clustered customers first, then the scattered ones, and finally mixes the list. Entry
// k of the result becomes customer k + 1 in ecrireInstance.
std::vector<Point> placerClients(Generateur& g, Placement placement, int n) {
    std::vector<Point> clients(n);
    // The half is rounded down: for mixte, 7 customers give 3 in clusters and 4 at random. A
    // single customer gives 0, and then no group count is drawn either.
    const int enGroupes = placement == Placement::groupes ? n : placement == Placement::mixte ? n / 2 : 0;
    if (enGroupes > 0) {
        std::vector<Point> groupes(enGroupes);
        placerEnGroupes(g, groupes, g.entre(3, 8));
        for (int k = 0; k < enGroupes; ++k) clients[k] = groupes[k];
    }
    for (int k = enGroupes; k < n; ++k) clients[k] = pointAleatoire(g);
    // Fisher-Yates, so that customer numbers say nothing of the placement.
    for (int k = n - 1; k > 0; --k) {
        // j may equal k, leaving the point in place; excluding it would make some orders
        // impossible.
        const int j = g.entre(0, k);
        const Point temp = clients[k];
        clients[k] = clients[j];
        clients[j] = temp;
    }
    return clients;
}

// Returns n + 1 quantities indexed by customer number, with 0 at index 0 for the depot.
std::vector<int> tirerDemandes(Generateur& g, Demandes profil, int n) {
    std::vector<int> q(n + 1, 0);
    // Drawn once for the whole instance, and only for mixtes, so the other profiles use no draw
    // here.
    const int partPetites = profil == Demandes::mixtes ? g.entre(70, 95) : 0;
    for (int v = 1; v <= n; ++v) {
        switch (profil) {
            case Demandes::unitaires:
                q[v] = 1;
                break;
            case Demandes::petites:
                q[v] = g.entre(1, 10);
                break;
            case Demandes::grandes:
                q[v] = g.entre(50, 100);
                break;
            case Demandes::mixtes:
                // The first draw picks the size class, the second the quantity. With a share of
                // 80, values 1 to 80 give a small demand and 81 to 100 a large one.
                q[v] = g.entre(1, 100) <= partPetites ? g.entre(1, 10) : g.entre(50, 100);
                break;
            case Demandes::uniformes:
                q[v] = g.entre(1, 100);
                break;
        }
    }
    return q;
}

int distanceArrondie(const Point& a, const Point& b) {
    const std::int64_t dx = a.x - b.x;
    const std::int64_t dy = a.y - b.y;
    // Adding 0.5 and truncating rounds to the nearest integer, as the root is never negative: from
    // (0,0) to (1,1), 1.41 becomes 1; to (2,2), 2.83 becomes 3.
    return static_cast<int>(std::sqrt(static_cast<double>(dx * dx + dy * dy)) + 0.5);
}

// Written as it is made: the text of a large instance is never held whole.
void ecrireInstance(const Options& o, std::ostream& texte) {
    // Seeded anew on each call. The draws then follow a fixed order: depot, customers, demands,
    // asymmetry. Moving one of these steps changes the instance a seed gives.
    Generateur g(o.graine);
    const int n = o.clients;
    std::vector<Point> points(n + 1);
    // Only the random depot uses draws, so choosing it also shifts the customers that the same
    // seed produces.
    switch (o.depot) {
        case Depot::centre:
            points[0] = {COTEGRILLE / 2, COTEGRILLE / 2};
            break;
        case Depot::coin:
            points[0] = {0, 0};
            break;
        case Depot::aleatoire:
            points[0] = pointAleatoire(g);
            break;
    }
    const std::vector<Point> clients = placerClients(g, o.placement, n);
    // From here on, index 0 is the depot and 1 to n the customers, in the points, the demands and
    // the matrix alike.
    for (int v = 1; v <= n; ++v) points[v] = clients[v - 1];
    const std::vector<int> q = tirerDemandes(g, o.demandes, n);

    std::int64_t somme = 0;
    int plusGrande = 0;
    for (int v = 1; v <= n; ++v) {
        somme += q[v];
        if (q[v] > plusGrande) plusGrande = q[v];
    }
    // For demands 4, 6 and 3 with a target of 10 per tour, 10 * 13 / 3 = 43.3 gives 44. n is at
    // least 1, so the division is defined.
    const double visee = std::ceil(o.parTournee * static_cast<double>(somme) / n);
    // Never below the largest demand, or that customer would fit no tour: demands 1, 2 and 10 with
    // a target of 1 aim at 5 and get 10. The upper cap keeps the conversion within an int.
    const int capacite = visee > plusGrande ? (visee < 2e9 ? static_cast<int>(visee) : 2000000000) : plusGrande;

    // One flat array in row order, with entry (i, j) at i * (n + 1) + j. The cast comes before the
    // product so that it is computed in std::size_t and not in int.
    std::vector<int> d(static_cast<std::size_t>(n + 1) * (n + 1), 0);
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j)
            d[static_cast<std::size_t>(i) * (n + 1) + j] = distanceArrondie(points[i], points[j]);
    // Drawn last, so that the same seed gives the same points with or without it.
    if (o.asymetrie > 0)
        for (int i = 0; i <= n; ++i)
            for (int j = i + 1; j <= n; ++j) d[static_cast<std::size_t>(j) * (n + 1) + i] += g.entre(0, o.asymetrie);

    if (o.formatVRP) {
        // The depot is node 1 and customer v node v + 1; the reader rounds the
        // Euclidean distances as computed above.
        texte << "NAME : G-n" << n + 1 << "-s" << o.graine << "\nTYPE : CVRP\nDIMENSION : " << n + 1
              << "\nEDGE_WEIGHT_TYPE : EUC_2D\nCAPACITY : " << capacite << "\n";
        // Both lines are left out when the option was not given; a service time of 0 still writes
        // its line.
        if (o.dureeMax > 0) texte << "DISTANCE : " << o.dureeMax << "\n";
        if (o.service >= 0) texte << "SERVICE_TIME : " << o.service << "\n";
        texte << "NODE_COORD_SECTION\n";
        for (int v = 0; v <= n; ++v) texte << v + 1 << " " << points[v].x << " " << points[v].y << "\n";
        texte << "DEMAND_SECTION\n";
        for (int v = 0; v <= n; ++v) texte << v + 1 << " " << (v ? q[v] : 0) << "\n";
        // Node 1 is the only depot, and -1 closes the list.
        texte << "DEPOT_SECTION\n1\n-1\nEOF\n";
        return;
    }
    // The native header: the number of customers without the depot, the capacity, then the depot's
    // index, 0.
    texte << n << "\n" << capacite << "\n0\n";
    for (int i = 0; i <= n; ++i) {
        for (int j = 0; j <= n; ++j) texte << (j ? " " : "") << d[static_cast<std::size_t>(i) * (n + 1) + j];
        texte << "\n";
    }
    // One line per customer; the depot has no demand line here, unlike in the vrp format.
    for (int v = 1; v <= n; ++v) texte << v << " " << q[v] << "\n";
}

}  // namespace

// The options are fully checked before a file is opened, so a refused command line leaves an
// existing output file as it was.
int main(int argc, char** argv) {
    const Options options = lireOptions(argc, argv);
    if (options.sortie.empty()) {
        ecrireInstance(options, std::cout);
        // Flushed before the test below, so that a write error still pending in the buffer counts
        // in the exit status.
        std::cout << std::flush;
        return std::cout ? 0 : 1;
    }
    // Binary mode keeps line ends as a single \n on platforms that would otherwise translate them.
    std::ofstream fichier(options.sortie, std::ios::binary);
    ecrireInstance(options, fichier);
    // Closed before the test, because the last buffered bytes are written only now and may fail.
    // The test also catches a file that could not be opened.
    fichier.close();
    if (!fichier) {
        std::cerr << "generateur : écriture impossible dans " << options.sortie << "\n";
        return 1;
    }
    return 0;
}
