// The Python module `vrp`: the library (include/vrp/solveur.h) with Python's
// names. Lists and NumPy arrays are read into the instance's own vectors,
// once; nothing is copied afterwards, and a run goes without the GIL.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cmath>
#include <csignal>
#include <limits>
#include <mutex>
#include <stop_token>
#include <streambuf>
#include <string>
#include <vector>

#include "vrp/solveur.h"

namespace py = pybind11;

namespace {

// A refusal of the data given, in French as every message of the library.
[[noreturn]] void refuser(const std::string& message) { throw py::value_error(message); }

// The values of an array of integers or of reals that are integers, each fitting 32 bits.
std::vector<int> entiers(const py::array& tableau, const std::string& quoi) {
    // The dtype decides before any value is read: signed, unsigned and real kinds pass, while
    // booleans, strings, complex numbers and Python objects are refused here with the name of
    // their type.
    const char genre = tableau.dtype().kind();
    if (genre != 'i' && genre != 'u' && genre != 'f')
        refuser(quoi + " : des nombres entiers sont attendus, pas des valeurs de type " +
                py::str(tableau.dtype()).cast<std::string>());
    // The forced cast gives one row-by-row block of doubles whatever the layout or width of the
    // input, so the pointer below can walk it flat. A double holds every 32-bit integer exactly,
    // so nothing within the accepted range is rounded.
    const auto reels = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(tableau);
    std::vector<int> valeurs;
    valeurs.reserve(static_cast<std::size_t>(reels.size()));
    const double* v = reels.data();
    // Where a value is: its vertex, or its two vertices in a matrix.
    const py::ssize_t colonnes = tableau.ndim() == 2 ? tableau.shape(1) : 0;
    // Zero columns stands for a vector. In a matrix of 3 columns, k = 7 gives 7 / 3 = 2 and 7 % 3
    // = 1, so the message says "de 2 à 1"; in a vector it says "du sommet 7".
    auto ou = [colonnes](py::ssize_t k) {
        return colonnes == 0 ? "du sommet " + std::to_string(k)
                             : "de " + std::to_string(k / colonnes) + " à " + std::to_string(k % colonnes);
    };
    for (py::ssize_t k = 0; k < reels.size(); ++k) {
        // Infinity equals its own floor, so the comparison with floor alone would let it through;
        // isfinite is what refuses it.
        if (!std::isfinite(v[k]) || v[k] != std::floor(v[k]))
            refuser(quoi + " : la valeur " + py::repr(py::float_(v[k])).cast<std::string>() + " " + ou(k) +
                    " n'est pas un entier");
        // This test has to come before the cast below: converting a double outside the range of
        // int is undefined behaviour in C++.
        if (v[k] < std::numeric_limits<int>::min() || v[k] > std::numeric_limits<int>::max())
            refuser(quoi + " : la valeur " + py::repr(py::float_(v[k])).cast<std::string>() + " " + ou(k) +
                    " dépasse les entiers de 32 bits");
        valeurs.push_back(static_cast<int>(v[k]));
    }
    return valeurs;
}

// Any sequence or array as a NumPy array of `dimensions` dimensions.
py::array tableauDe(const py::object& objet, int dimensions, const std::string& quoi) {
    py::array tableau;
    try {
        // NumPy does the reading of lists, tuples and arrays alike; whatever Python error it
        // raises is replaced by a ValueError that names the argument.
        tableau = py::module_::import("numpy").attr("asarray")(objet);
    } catch (const py::error_already_set&) {
        refuser(quoi + " : pas un tableau de nombres (lignes de longueurs différentes ?)");
    }
    // A flat list of 9 distances arrives with 1 dimension where 2 are expected and stops here,
    // before a caller asks for shape(1).
    if (tableau.ndim() != dimensions)
        refuser(quoi + " : " + std::to_string(dimensions) + " dimension" + (dimensions > 1 ? "s" : "") + " attendue" +
                (dimensions > 1 ? "s" : "") + ", " + std::to_string(tableau.ndim()) + " données");
    return tableau;
}

// Turns the constructor's Python arguments into a DescriptionInstance. Shapes are compared here
// because they are lost once the values are flat; the remaining checks belong to
// vrp::creerInstance, whose exception the module's translator turns into a ValueError.
vrp::Instance instanceDeDonnees(const py::object& distances, const py::object& quantites, int capacite,
                                const py::object& coordonnees, const py::object& nom, const py::object& limiteDuree,
                                const py::object& tempsService) {
    vrp::DescriptionInstance d;
    const py::array matrice = tableauDe(distances, 2, "distances");
    const py::ssize_t sommets = matrice.shape(0);
    // Without this test a 2 × 8 matrix would flatten to 16 values, the same count as a 4 × 4 one,
    // and the vector alone could not tell them apart.
    if (matrice.shape(1) != sommets)
        refuser("distances : une matrice carrée est attendue, pas " + std::to_string(sommets) + " × " +
                std::to_string(matrice.shape(1)));
    const py::array q = tableauDe(quantites, 1, "quantities");
    if (q.shape(0) != sommets)
        refuser("quantities : " + std::to_string(q.shape(0)) + " valeurs pour une matrice de " +
                std::to_string(sommets) + " × " + std::to_string(sommets) +
                " : il en faut une par sommet, le dépôt (0) en premier");
    d.distances = entiers(matrice, "distances");
    d.quantites = entiers(q, "quantities");
    d.capacite = capacite;
    if (!coordonnees.is_none()) {
        // ensure() gives a null array when the conversion fails instead of throwing, so the result
        // must be tested before its shape is read. The number of points is not compared with the
        // matrix here.
        const auto points = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(
            tableauDe(coordonnees, 2, "coordinates"));
        if (!points || points.shape(1) != 2) refuser("coordinates : un couple (x, y) par sommet est attendu");
        for (py::ssize_t v = 0; v < points.shape(0); ++v) d.coordonnees.push_back({points.at(v, 0), points.at(v, 1)});
    }
    if (!nom.is_none()) d.nom = nom.cast<std::string>();
    if (!limiteDuree.is_none()) d.limiteDuree = limiteDuree.cast<double>();
    if (!tempsService.is_none()) {
        // Service times stay doubles, as the description holds them, and so do not go through
        // entiers().
        const auto services = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(
            tableauDe(tempsService, 1, "service_times"));
        if (!services) refuser("service_times : des nombres sont attendus");
        for (py::ssize_t v = 0; v < services.shape(0); ++v) d.tempsService.push_back(services.at(v));
    }
    // The move hands the vectors over, so the matrix is not held twice while the instance is made;
    // d must not be read after this.
    return vrp::creerInstance(std::move(d));
}

// The library marks a missing text by an empty string; Python gets None instead. Both branches are
// made py::object so that the conditional has one type.
py::object ouAucun(const std::string& texte) { return texte.empty() ? py::none() : py::object(py::str(texte)); }

// ---- A run -----------------------------------------------------------------------

// What a run's callbacks raised, kept for the caller once the run has ended;
// the first one stops the run.
struct ExceptionDifferee {
    // Guards the exception below, which the thread running the solver (report) and the one beside
    // it (progress) may both try to set.
    std::mutex verrou;
    std::optional<py::error_already_set> exception;
    // Its token goes into the request, so a stop asked here ends the run in the ordinary way,
    // without an exception crossing the library.
    std::stop_source arret;

    // Runs `appel` with the GIL, keeping what it raises.
    template <typename Appel>
    void appeler(Appel&& appel) {
        // The callers hold no GIL during the run, and the progress thread was not started by
        // Python; this gives either of them the right to touch Python objects. The GIL is taken
        // before the mutex, an order to keep so that two failing callbacks cannot block each
        // other.
        py::gil_scoped_acquire gil;
        try {
            appel();
        } catch (py::error_already_set& e) {
            std::lock_guard<std::mutex> garde(verrou);
            // Later errors are dropped: once the run is stopping, the first one is what the caller
            // needs to see.
            if (!exception) exception = std::move(e);
            arret.request_stop();
        }
    }
};

// The report, line by line, to a Python object's write().
class TamponPython : public std::streambuf {
public:
    TamponPython(py::object sortie, ExceptionDifferee& exception) : sortie_(std::move(sortie)), exception_(exception) {}
    // Sends a last line that has no newline, if the stream was not flushed before. It uses
    // exception_, so the ExceptionDifferee must outlive the buffer.
    ~TamponPython() override { sync(); }

protected:
    // No put area is ever set, so each character written to the stream arrives here and ligne_ is
    // the sole buffer.
    int overflow(int c) override {
        if (c == traits_type::eof()) return traits_type::not_eof(c);
        ligne_.push_back(static_cast<char>(c));
        // Waiting for the newline costs one taking of the GIL per line instead of one per
        // character, and keeps the bytes of a UTF-8 letter such as "é" together for py::str, which
        // decodes them.
        if (c == '\n') sync();
        return c;
    }
    // Reports success even when write() raised: the error is kept in exception_ and the stream
    // stays usable. The line is cleared in both cases, so it is not sent twice.
    int sync() override {
        if (ligne_.empty()) return 0;
        exception_.appeler([this] { sortie_.attr("write")(py::str(ligne_)); });
        ligne_.clear();
        return 0;
    }

private:
    py::object sortie_;
    ExceptionDifferee& exception_;
    std::string ligne_;
};

// SIGINT during a run of the main thread, as the program takes it: the run
// stops and gives its best solution. Python's own handler is put back after.
std::atomic<int> signalRecu{0};
// A signal handler may do very little; storing a number in an atomic is allowed, calling Python is
// not. The run reads the number through the pointer in its request.
extern "C" void surSignal(int numero) { signalRecu.store(numero); }

// Holds the replaced handler for the length of one run. Python runs its own signal handlers on the
// main thread between bytecodes, so a Ctrl-C during a long C++ call would otherwise wait for that
// call to return.
class InterruptionClavier {
public:
    InterruptionClavier() {
        py::module_ threading = py::module_::import("threading");
        py::module_ signal = py::module_::import("signal");
        // Both conditions are needed: signals are the main thread's business in Python, and a
        // handler the application has installed itself is left in place.
        actif_ = threading.attr("current_thread")().is(threading.attr("main_thread")()) &&
                 signal.attr("getsignal")(SIGINT).is(signal.attr("default_int_handler"));
        if (!actif_) return;
        // Clears the signal of an earlier run, which would stop this one at once. Doing it before
        // sigaction keeps a signal that arrives just after the installation from being wiped out.
        signalRecu.store(0);
        struct sigaction action {};
        action.sa_handler = surSignal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &ancienne_);
    }
    ~InterruptionClavier() {
        // Undone only if the constructor installed something; otherwise ancienne_ is still all
        // zeros and would overwrite the handler in place.
        if (actif_) sigaction(SIGINT, &ancienne_, nullptr);
    }
    // Null when the handler was not installed, the same value as the request's default.
    const std::atomic<int>* signal() const { return actif_ ? &signalRecu : nullptr; }

private:
    bool actif_ = false;
    struct sigaction ancienne_ {};
};

// Booleans are tested first because Python's str(True) is "True", while the parameters are written
// "true" and "false". Other values go through str(), so 1 becomes "1".
std::string texteValeur(const py::handle& valeur) {
    if (py::isinstance<py::bool_>(valeur)) return valeur.cast<bool>() ? "true" : "false";
    return py::str(valeur).cast<std::string>();
}

// Builds the request with the GIL held, runs the solver without it, then either raises what a
// callback raised or returns the result. The objects the request points to are locals of this
// function, which works because vrp::resoudre does not return before the run has ended.
vrp::Resultat resoudre(const vrp::Instance& instance, const py::object& graine, const py::object& limite,
                       const py::object& parametres, const py::object& avancement, const py::object& rapport) {
    vrp::Requete requete;
    if (!graine.is_none()) {
        // Reading a wider signed type lets -1 or 4294967296 reach the range test and its message,
        // instead of wrapping when narrowed to 32 bits.
        const long long g = graine.cast<long long>();
        if (g < 0 || g > std::numeric_limits<std::uint32_t>::max())
            refuser("seed : " + std::to_string(g) + " hors de 0 à 4294967295");
        requete.graine = static_cast<std::uint32_t>(g);
    }
    if (!limite.is_none()) requete.limiteSecondes = limite.cast<double>();
    if (!parametres.is_none())
        for (auto [nom, valeur] : parametres.cast<py::dict>())
            requete.parametres.emplace_back(py::str(nom).cast<std::string>(), texteValeur(valeur));
    ExceptionDifferee exception;
    // The Python callable is captured by reference: copying this std::function on a thread without
    // the GIL then leaves the callable's reference count alone.
    if (!avancement.is_none())
        requete.avancement = [&exception, &avancement](const vrp::Avancement& a) {
            exception.appeler([&] {
                // The library's -1, no solution yet, becomes None, so Python code cannot take it
                // for a cost.
                avancement(a.etape, a.meilleurCout < 0 ? py::object(py::none()) : py::int_(a.meilleurCout), a.secondes);
            });
        };
    // The stream keeps a pointer to the buffer, so the buffer is declared first and destroyed
    // last; both come after exception, which the buffer refers to.
    std::optional<TamponPython> tampon;
    std::optional<std::ostream> flux;
    if (!rapport.is_none()) {
        tampon.emplace(rapport, exception);
        flux.emplace(&*tampon);
        requete.rapport = &*flux;
    }
    requete.arret = exception.arret.get_token();
    // Made before the GIL is released, because its constructor imports Python modules. Its
    // destructor puts the old handler back on every way out, exceptions included.
    InterruptionClavier interruption;
    requete.signal = interruption.signal();
    vrp::Resultat resultat;
    {
        // Other Python threads can work during the run, and the callbacks can take the GIL; if
        // this thread kept it, a progress call would block while the run went on. Inside this
        // block Python objects may be touched only through ExceptionDifferee::appeler.
        py::gil_scoped_release sansGil;
        resultat = vrp::resoudre(instance, requete);
        // Flushing here, not in the buffer's destructor, lets an error on an unfinished last line
        // be seen by the test that follows.
        if (flux) flux->flush();
    }
    // Raised with the GIL held again. The result of the interrupted run is dropped: the caller
    // gets the callback's exception instead.
    if (exception.exception) throw std::move(*exception.exception);
    return resultat;
}

// Parses the whole record at each call, so every access gives fresh Python objects that can be
// changed without touching the result; code that reads several entries does better to call
// to_dict() once.
py::object enregistrementDe(const vrp::Resultat& r) {
    return py::module_::import("json").attr("loads")(r.enregistrement);
}

}  // namespace

PYBIND11_MODULE(vrp, m) {
    m.doc() =
        "Solveur de tournées de véhicules à capacité (CVRP). Les clients sont numérotés comme dans les fichiers "
        "de solution (.sol) : le sommet lui-même pour une instance native ou faite de données, le numéro de "
        "nœud moins un pour un fichier .vrp.";
    m.attr("__version__") = vrp::version();

    // Any exception other than vrp::Exception leaves this function again, and pybind11 passes it
    // on to its other translators.
    py::register_exception_translator([](std::exception_ptr erreur) {
        try {
            if (erreur) std::rethrow_exception(erreur);
        } catch (const vrp::Exception& e) {
            // A file that cannot be opened, as open() says it; every other refusal is of the data.
            PyErr_SetString(e.erreur().statut == 255 ? PyExc_OSError : PyExc_ValueError, e.what());
        }
    });

    // The constructor is a factory, so instanceDeDonnees returns the finished value. The
    // properties are read-only, in keeping with the data being shared between copies and runs.
    py::class_<vrp::Instance>(m, "Instance",
                              "Une instance : le dépôt (sommet 0), les clients 1 à N, leurs quantités, la capacité "
                              "des véhicules et la matrice entière des distances.")
        .def(py::init(&instanceDeDonnees), py::arg("distances"), py::arg("quantities"), py::arg("capacity"),
             py::arg("coordinates") = py::none(), py::arg("name") = py::none(), py::arg("duration_limit") = py::none(),
             py::arg("service_times") = py::none(),
             "Une instance faite de données : la matrice (N + 1) × (N + 1) des distances, entières, le dépôt en "
             "premier ; les N + 1 quantités, 0 pour le dépôt ; la capacité ; les N + 1 points (x, y) ; un nom ; "
             "la durée maximale d'une tournée (sa longueur et les temps de service de ses clients) et les N + 1 "
             "temps de service, 0 pour le dépôt. Les contrôles sont ceux des fichiers d'instance (ValueError avec "
             "la raison).")
        .def_property_readonly("customers", &vrp::nbrClients)
        .def_property_readonly("capacity", &vrp::capacite)
        .def_property_readonly("name", [](const vrp::Instance& i) { return ouAucun(vrp::nom(i)); })
        .def_property_readonly("path", [](const vrp::Instance& i) { return ouAucun(vrp::chemin(i)); })
        .def_property_readonly("quantities",
                               [](const vrp::Instance& i) {
                                   // A new list is built at each access, N + 1 values with the
                                   // depot first; changing it does not change the instance.
                                   std::vector<int> q;
                                   for (int v = 0; v <= vrp::nbrClients(i); ++v) q.push_back(vrp::quantite(i, v));
                                   return q;
                               })
        .def_property_readonly(
            "coordinates",
            [](const vrp::Instance& i) -> py::object {
                const std::vector<vrp::Point> points = vrp::coordonnees(i);
                if (points.empty()) return py::none();
                py::list liste;
                for (const vrp::Point& p : points) liste.append(py::make_tuple(p.x, p.y));
                return liste;
            },
            "Les points (x, y) des sommets, dans l'ordre des sommets, ou None.")
        .def_property_readonly(
            "duration_limit",
            [](const vrp::Instance& i) -> py::object {
                const std::optional<double> limite = vrp::limiteDuree(i);
                return limite ? py::object(py::float_(*limite)) : py::none();
            },
            "La durée maximale d'une tournée (DISTANCE), ou None.")
        .def_property_readonly(
            "service_times",
            [](const vrp::Instance& i) {
                std::vector<double> s;
                for (int v = 0; v <= vrp::nbrClients(i); ++v) s.push_back(vrp::tempsService(i, v));
                return s;
            },
            "Les temps de service des sommets (0 pour le dépôt et sans SERVICE_TIME).")
        .def("distance", &vrp::distance, py::arg("i"), py::arg("j"), "La distance du sommet i au sommet j.")
        .def("number", &vrp::numeroClient, py::arg("vertex"), "Le numéro du sommet dans les routes et les .sol.")
        .def("vertex", &vrp::sommetDuClient, py::arg("number"),
             "Le sommet du client de ce numéro (IndexError pour un numéro d'aucun client).")
        .def("__repr__", [](const vrp::Instance& i) {
            return "<vrp.Instance " + (vrp::nom(i).empty() ? std::string("sans nom") : vrp::nom(i)) + " : " +
                   std::to_string(vrp::nbrClients(i)) + " clients, capacité " + std::to_string(vrp::capacite(i)) + ">";
        });

    // The guard covers the call itself: the path is already a std::string when the GIL is
    // released, and the result becomes a Python object once it is held again. The lambda picks the
    // throwing one of the two overloads.
    m.def(
        "read", [](const std::string& chemin) { return vrp::lireInstance(chemin); }, py::arg("path"),
        py::call_guard<py::gil_scoped_release>(),
        "Lit un fichier d'instance (natif ou .vrp), avec les contrôles et les messages du programme.");

    // Because __bool__ returns the verdict, `if vrp.check(instance, routes):` tests feasibility,
    // not merely that an object came back.
    py::class_<vrp::Verdict>(m, "Verdict", "Ce que le contrôleur trouve de routes données.")
        .def_readonly("feasible", &vrp::Verdict::realisable)
        .def_readonly("violations", &vrp::Verdict::violations)
        .def_readonly("cost", &vrp::Verdict::cout)
        .def_readonly("route_loads", &vrp::Verdict::charges)
        .def_readonly("route_costs", &vrp::Verdict::couts)
        .def_readonly("route_durations", &vrp::Verdict::durees)
        .def("__bool__", [](const vrp::Verdict& v) { return v.realisable; })
        .def("__repr__", [](const vrp::Verdict& v) {
            return "<vrp.Verdict " + std::string(v.realisable ? "réalisable" : "refusé") + ", coût " +
                   std::to_string(v.cout) + ", " + std::to_string(v.violations.size()) + " violation(s)>";
        });

    // Parameters, stages and improvements are read from the JSON record: the structures that hold
    // stages and improvements in C++ are not registered as Python classes.
    py::class_<vrp::Resultat>(m, "Result", "Ce qu'une exécution a trouvé : le contenu de son compte rendu.")
        .def_readonly("name", &vrp::Resultat::nom)
        .def_readonly("cost", &vrp::Resultat::cout)
        .def_readonly("routes", &vrp::Resultat::routes, "Les routes, clients numérotés comme dans les .sol.")
        .def_readonly("route_loads", &vrp::Resultat::chargesRoutes)
        .def_readonly("route_costs", &vrp::Resultat::coutsRoutes)
        .def_readonly("feasible", &vrp::Resultat::realisable, "Le verdict du contrôleur sur la meilleure solution.")
        .def_readonly("seed", &vrp::Resultat::graine)
        .def_readonly("seed_from_clock", &vrp::Resultat::graineHorloge)
        .def_property_readonly("parameters", [](const vrp::Resultat& r) { return enregistrementDe(r)["parameters"]; })
        .def_property_readonly("stages", [](const vrp::Resultat& r) { return enregistrementDe(r)["stages"]; })
        .def_property_readonly("improvements",
                               [](const vrp::Resultat& r) { return enregistrementDe(r)["improvements"]; })
        .def_readonly("stopped_early", &vrp::Resultat::arreteeTot)
        .def_property_readonly("stop_reason", [](const vrp::Resultat& r) { return ouAucun(r.raisonArret); })
        .def_readonly("time_limit", &vrp::Resultat::limiteSecondes)
        .def_readonly("seconds", &vrp::Resultat::secondes)
        .def_readonly("cost_unrounded", &vrp::Resultat::coutNonArrondi)
        .def_readonly("gap_percent", &vrp::Resultat::ecartPourcent)
        .def("to_dict", &enregistrementDe, "Le compte rendu de l'exécution, celui de vrp --json.")
        .def("__repr__", [](const vrp::Resultat& r) {
            return "<vrp.Result " + r.nom + " : coût " + std::to_string(r.cout) + ", " +
                   std::to_string(r.routes.size()) + " tournées, graine " + std::to_string(r.graine) +
                   (r.arreteeTot ? ", arrêtée : " + r.raisonArret : std::string()) + ">";
        });

    // No call guard here, unlike read: resoudre handles Python objects before and after the run
    // and releases the GIL itself around the run alone.
    m.def("solve", &resoudre, py::arg("instance"), py::arg("seed") = py::none(), py::arg("time_limit") = py::none(),
          py::arg("params") = py::none(), py::arg("progress") = py::none(), py::arg("report") = py::none(),
          "Résout l'instance : l'exécution même de vrp --seed SEED, sans le GIL. seed : None pour l'horloge ; "
          "time_limit : en secondes ; params : {NOM: valeur} des sept paramètres ; progress(stage, best_cost, "
          "seconds), appelé à chaque étape, à chaque baisse du meilleur coût et au moins chaque seconde ; report : un "
          "objet doté de write() qui reçoit le rapport en français. Ctrl-C arrête l'exécution comme SIGINT arrête "
          "le programme, et le résultat donne sa meilleure solution (stop_reason 'signal SIGINT').");

    // The nested lists are converted to C++ vectors before the call, and the GIL stays held
    // throughout the check.
    m.def("check", &vrp::verifier, py::arg("instance"), py::arg("routes"),
          "Le contrôleur de la bibliothèque sur des routes (listes de clients numérotés comme dans les .sol) : "
          "chaque client une fois, aucune route vide, chaque route dans la capacité et la durée maximale.");
}
