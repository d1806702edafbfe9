// The solver as a library (libvrp, `find_package(vrp CONFIG)` and the target
// vrp::vrp, or `pkg-config vrp`): an instance read from a file or built from
// data, with the checks and the messages of the program; a run of the whole
// solver on it, the very run that `vrp --seed S` makes, its result holding
// what the program's run record (`vrp --json`) holds; and the checker of
// solutions.
//
// Errors are values or exceptions, as the caller prefers: each function that
// can fail comes in two forms, one that returns false and fills an Erreur, one
// that throws vrp::Exception. No function ends the process. Every function may
// be called from several threads at once.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#define VRP_API __attribute__((visibility("default")))

namespace vrp {

// The version of the library, that of the program built with it.
VRP_API const char* version();

// Why a call failed.
struct Erreur {
    // The program's exit status for the same fault: 255 an instance file that
    // cannot be opened, 3 an instance refused, 2 a request refused.
    int statut = 0;
    std::string message;  // in French, as the program prints it
};

class VRP_API Exception : public std::runtime_error {
public:
    explicit Exception(Erreur erreur);
    const Erreur& erreur() const noexcept { return erreur_; }

private:
    Erreur erreur_;
};

// ---- Instances ---------------------------------------------------------------
// Vertex 0 is the depot, 1 to N the customers. Customers are named to the
// outside by their number in the CVRPLIB solution files the program writes
// (`--sol`): the vertex itself for a native file or an instance built from
// data, the node number minus one for a .vrp file.

// The solver's own record of an instance.
struct DonneesInstance;

// An instance, never changed once made: its copies share it, and so do the runs
// that read it, in any number of threads; its matrix is held once.
struct Instance {
    std::shared_ptr<const DonneesInstance> donnees;
};

// Reads an instance file, native or .vrp ("-" reads standard input).
VRP_API bool lireInstance(const std::string& chemin, Instance& instance, Erreur& erreur);
VRP_API Instance lireInstance(const std::string& chemin);

struct Point {
    double x = 0, y = 0;
};

// An instance given as data. The vectors are taken over, not copied, when
// moved in.
struct DescriptionInstance {
    std::vector<int> distances{};      // (N + 1) × (N + 1), row by row: distances[i * (N + 1) + j] from i to j
    std::vector<int> quantites{};      // N + 1, the depot's (0) first
    int capacite = 0;                  // of every vehicle
    std::vector<Point> coordonnees{};  // none, or N + 1: for the route map and the run page
    std::string nom{};                 // as the NAME of a .vrp file
    // A route's duration, its length and the service times of its customers,
    // may not pass limiteDuree (none when absent), as DISTANCE and
    // SERVICE_TIME give them in a .vrp file; tempsService: none, or N + 1
    // values, the depot's 0; both in the units of `distances`, the service
    // times whole numbers of them.
    std::optional<double> limiteDuree{};
    std::vector<double> tempsService{};
};

// Makes an instance from data, with the checks of the instance files: every
// size, the capacity, the quantities (0 to the capacity, the depot's 0), the
// distances (not negative, bounded so that a cost fits 32 bits), the durations
// (every customer served alone within the limit).
VRP_API bool creerInstance(DescriptionInstance description, Instance& instance, Erreur& erreur);
VRP_API Instance creerInstance(DescriptionInstance description);

VRP_API int nbrClients(const Instance& instance);
VRP_API int capacite(const Instance& instance);
// The NAME of a .vrp file or the name given, else empty.
VRP_API std::string nom(const Instance& instance);
// The file it was read from, as given; empty for an instance built from data.
VRP_API std::string chemin(const Instance& instance);
// Distance from vertex i to vertex j, quantity of vertex v (0 to N).
VRP_API int distance(const Instance& instance, int i, int j);
VRP_API int quantite(const Instance& instance, int v);
// The number of vertex v in solution files and routes, and the vertex of a
// customer's number (std::out_of_range for a number of no customer).
VRP_API int numeroClient(const Instance& instance, int v);
VRP_API int sommetDuClient(const Instance& instance, int numero);
// The points of the vertices, by vertex (0 to N); empty when the instance has none.
VRP_API std::vector<Point> coordonnees(const Instance& instance);
// The limit on a route's duration, none when the instance has none, and the
// service time of vertex v, in the units of the instance's distances.
VRP_API std::optional<double> limiteDuree(const Instance& instance);
VRP_API double tempsService(const Instance& instance, int v);

// ---- A run of the solver ---------------------------------------------------------
// A run goes on the calling thread, from its start to its end, with a thread
// beside it that watches its time limit and its stop requests and calls its
// progress callback. Runs in several threads at once share nothing but the
// instances they read: each gives the result it gives alone.

// Where a run has got to.
struct Avancement {
    std::string etape;      // the stage under way, named as in the run record: "tours géants", "production VRP", ...
    int meilleurCout = -1;  // the best cost found so far, -1 before the first solution
    double secondes = 0;    // since the start of the run
};

// What a run is asked. Every member has the program's default.
struct Requete {
    std::optional<std::uint32_t> graine{};  // none: the clock's, given back in the result
    // The seven parameters by name, as `vrp --param NAME=VALUE` takes them
    // ({"NBRPREMIERCYCLE", "1"}, {"GROSSEOPTI_TSP_INITIALE", "true"}); the
    // others keep the solver's own values.
    std::vector<std::pair<std::string, std::string>> parametres{};
    std::optional<double> limiteSecondes{};  // above 0: the run stops as `--time-limit` stops it
    std::ostream* rapport = nullptr;  // where the French report goes, as the program prints it; nowhere when null
    // Called from the thread beside the run: at the start of each stage, when
    // the best cost falls (seen at most twenty times a second), and at least
    // once a second. It must not block for long: the time limit and the stop
    // requests are watched by the same thread.
    std::function<void(const Avancement&)> avancement{};
    // A stop asked from another thread: the run stops as for its time limit,
    // the reason "arrêt demandé".
    std::stop_token arret{};
    // A signal number (SIGINT, SIGTERM) stored by the caller's handler, as a
    // handler may: the run stops as the program's does on that signal.
    const std::atomic<int>* signal = nullptr;
    // Looks for the instance's best known cost (the .sol file beside its file)
    // for the gap, as `vrp --json` does.
    bool chercherMeilleurConnu = true;
};

// What one stage of the run did.
struct EtapeExecution {
    std::string nom;
    double secondes = 0;
    std::uint64_t tirages = 0;  // random draws
    std::uint64_t essais = 0;   // moves tried
    std::vector<int> couts;     // the cost of every solution of its container, in the report's order
};

// Each time the best cost so far fell.
struct Amelioration {
    double secondes = 0;
    std::string etape;
    int cout = 0;
};

// What the run found: the content of its run record.
struct Resultat {
    std::string nom;                       // the instance's NAME, else its file name without extension
    int cout = 0;                          // of the best solution
    std::vector<std::vector<int>> routes;  // its routes, customers numbered as in the solution files
    std::vector<int> chargesRoutes;        // each route's load
    std::vector<int> coutsRoutes;          // each route's length
    bool realisable = false;               // the checker's verdict on the best solution
    std::uint32_t graine = 0;
    bool graineHorloge = false;                                   // the seed was read from the clock
    std::vector<std::pair<std::string, std::string>> parametres;  // the seven in use, in the summary's order
    std::vector<EtapeExecution> etapes;
    std::vector<Amelioration> ameliorations;
    bool arreteeTot = false;
    std::string raisonArret;  // "limite de temps", "arrêt demandé", "signal SIGINT", ... or empty
    std::optional<double> limiteSecondes;
    double secondes = 0;                   // of the whole run
    std::optional<double> coutNonArrondi;  // on unrounded distances, when the best known cost is on those
    std::optional<double> meilleurConnu;   // the best known cost found, on its convention
    std::optional<double> ecartPourcent;   // the gap to it
    std::string enregistrement;            // the run record, JSON on one line, as `vrp --json` writes it
};

// Runs the solver on the instance. Refused (status 2): a parameter unknown or
// out of range, a time limit not above 0.
VRP_API bool resoudre(const Instance& instance, const Requete& requete, Resultat& resultat, Erreur& erreur);
VRP_API Resultat resoudre(const Instance& instance, const Requete& requete = {});

// ---- The checker ---------------------------------------------------------------

// What the checker finds of routes given as lists of customer numbers.
struct Verdict {
    bool realisable = false;  // every customer exactly once, no empty route, every route within the capacity
                              // and the duration limit
    std::vector<std::string> violations;  // every fault found, one French sentence each
    long long cout = 0;                   // length of the routes on the instance's distances, depot to depot
    std::vector<long long> charges;       // each route's load
    std::vector<long long> couts;         // each route's length
    std::vector<long long> durees;        // each route's duration: its length and its customers' service times
};

// Routes of customers numbered as in the solution files, each from the depot
// back to it. An unknown number is a violation, not an error.
VRP_API Verdict verifier(const Instance& instance, const std::vector<std::vector<int>>& routes);

}  // namespace vrp
