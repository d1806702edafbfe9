// The instances of the public API: read with the program's loader, or made
// from data and checked as every file is; and the checker on given routes.
#include <stdexcept>
#include <string>
#include <utility>

#include "api/donnees.h"
#include "formats/chargement.h"
#include "formats/enregistrement.h"
#include "model/model.h"
#include "model/verification.h"

namespace vrp {

const char* version() {
    // Built on the first call and kept for the life of the program, so the pointer returned stays
    // valid; a plain local string would leave it dangling.
    static const std::string texte = versionProgramme();
    return texte.c_str();
}

// The base class is initialised before the member, so the message is copied into runtime_error
// while `erreur` is still whole, and only then moved into erreur_.
Exception::Exception(Erreur erreur) : std::runtime_error(erreur.message), erreur_(std::move(erreur)) {}

namespace {

Instance poignee(::Instance lue, std::string chemin) {
    auto donnees = std::make_shared<DonneesInstance>();
    donnees->instance = std::move(lue);
    donnees->chemin = std::move(chemin);
    return Instance{std::move(donnees)};
}

// The sizes of the data, which the instance's own checks take as given.
std::string problemeTailles(const DescriptionInstance& d) {
    const std::size_t sommets = d.quantites.size();
    // Entry 0 is the depot, so one client needs two quantities. Returning here also keeps the
    // unsigned `sommets - 1` below from wrapping when there are none.
    if (sommets < 2)
        return std::string("au moins un client est attendu : ") +
               (sommets == 0 ? "aucune quantité donnée" : "une seule quantité donnée, celle du dépôt");
    // Bounding the count here keeps the later conversion to int in creerInstance in range. The
    // text is asked for with the smallest refused count, and the real one is appended.
    if (sommets - 1 > static_cast<std::size_t>(NBRMAXCLIENTS))
        return problemeNbrClients(NBRMAXCLIENTS + 1) + " : " + std::to_string(sommets - 1) + " clients";
    // The matrix is flat, with the depot's row and column included: 3 quantities (the depot and 2
    // clients) need 9 distances.
    if (d.distances.size() != sommets * sommets)
        return std::to_string(d.distances.size()) + " distances pour " + std::to_string(sommets) +
               " sommets (le dépôt et les clients) : il en faut " + std::to_string(sommets) + " × " +
               std::to_string(sommets) + " = " + std::to_string(sommets * sommets);
    // Empty means not given and is accepted, here and for the service times; a partial list is
    // refused.
    if (!d.coordonnees.empty() && d.coordonnees.size() != sommets)
        return std::to_string(d.coordonnees.size()) + " points pour " + std::to_string(sommets) +
               " sommets (le dépôt et les clients)";
    if (!d.tempsService.empty() && d.tempsService.size() != sommets)
        return std::to_string(d.tempsService.size()) + " temps de service pour " + std::to_string(sommets) +
               " sommets (le dépôt et les clients)";
    return "";
}

// Turns the outcome of a bool overload into a value or an exception; `erreur` is moved from only
// when the call failed.
template <typename Valeur>
Valeur ouException(bool reussi, Valeur valeur, Erreur& erreur) {
    if (!reussi) throw Exception(std::move(erreur));
    return valeur;
}

}  // namespace

// Reads into a local instance, so that on failure the caller's handle is left as it was.
bool lireInstance(const std::string& chemin, Instance& instance, Erreur& erreur) {
    ::Instance lue;
    const int statut = chargerInstance(chemin, lue, erreur.message);
    if (statut != 0) {
        erreur.statut = statut;
        return false;
    }
    instance = poignee(std::move(lue), chemin);
    return true;
}

Instance lireInstance(const std::string& chemin) {
    Instance instance;
    Erreur erreur;
    // A statement of its own: inside the call below, the order in which arguments are evaluated is
    // unspecified, and `instance` could be moved out before it was filled.
    const bool lue = lireInstance(chemin, instance, erreur);
    return ouException(lue, std::move(instance), erreur);
}

// Takes the description by value so that its vectors can be moved into the instance. The caller's
// handle is assigned only once every check has passed.
bool creerInstance(DescriptionInstance description, Instance& instance, Erreur& erreur) {
    std::string probleme = problemeTailles(description);
    ::Instance faite;
    if (probleme.empty()) {
        // Read before `quantites` is moved away below. With 5 quantities, nbrNoeuds is 4 and
        // dimension is 5.
        faite.nbrNoeuds = static_cast<int>(description.quantites.size()) - 1;
        faite.dimension = faite.nbrNoeuds + 1;
        faite.capacityVehicle = description.capacite;
        faite.distances = std::move(description.distances);
        faite.quantites = std::move(description.quantites);
        for (const Point& p : description.coordonnees) {
            faite.x.push_back(p.x);
            faite.y.push_back(p.y);
        }
        faite.nom = std::move(description.nom);
        // The steps run in order and stop at the first problem, which is the one reported: sizes,
        // then durations, then the instance as a whole.
        probleme = fixerDurees(faite, description.limiteDuree, description.tempsService);
        if (probleme.empty()) probleme = validerInstance(faite);
    }
    if (!probleme.empty()) {
        erreur = {STATUTFICHIERINVALIDE, "Instance refusée : " + probleme};
        return false;
    }
    // Set before the move into the handle, since the accessors only give const access afterwards.
    faite.symetrique = matriceSymetrique(faite);
    instance = poignee(std::move(faite), "");
    return true;
}

Instance creerInstance(DescriptionInstance description) {
    Instance instance;
    Erreur erreur;
    const bool faite = creerInstance(std::move(description), instance, erreur);
    return ouException(faite, std::move(instance), erreur);
}

namespace {

// Accepts 0, the depot, up to nbrNoeuds included. The accessors pass their vertex through here
// because the vector indexing behind them checks nothing.
int sommetVerifie(const ::Instance& instance, int v) {
    if (v < 0 || v > instance.nbrNoeuds)
        throw std::out_of_range("sommet " + std::to_string(v) + " hors de 0 à " + std::to_string(instance.nbrNoeuds));
    return v;
}

}  // namespace

int nbrClients(const Instance& instance) { return api::instanceDe(instance).nbrNoeuds; }
int capacite(const Instance& instance) { return api::instanceDe(instance).capacityVehicle; }
std::string nom(const Instance& instance) { return api::instanceDe(instance).nom; }
std::string chemin(const Instance& instance) { return api::donneesDe(instance).chemin; }
int distance(const Instance& instance, int i, int j) {
    const ::Instance& lue = api::instanceDe(instance);
    // `lue` is bound first, so an empty handle is refused with vrp::Exception before either vertex
    // is judged.
    return ::distance(lue, sommetVerifie(lue, i), sommetVerifie(lue, j));
}
int quantite(const Instance& instance, int v) {
    const ::Instance& lue = api::instanceDe(instance);
    return lue.quantites[sommetVerifie(lue, v)];
}
int numeroClient(const Instance& instance, int v) {
    const ::Instance& lue = api::instanceDe(instance);
    return numeroSolution(lue, sommetVerifie(lue, v));
}

// Inverse of numeroClient by a linear scan, so its cost grows with the number of clients. It
// starts at 1 and thus never returns the depot; an unknown number throws.
int sommetDuClient(const Instance& instance, int numero) {
    const ::Instance& lue = api::instanceDe(instance);
    for (int v = 1; v <= lue.nbrNoeuds; ++v)
        if (numeroSolution(lue, v) == numero) return v;
    throw std::out_of_range("aucun client de numéro " + std::to_string(numero));
}

// Returns an empty vector when the instance has no coordinates; otherwise the point at index v
// belongs to vertex v.
std::vector<Point> coordonnees(const Instance& instance) {
    const ::Instance& i = api::instanceDe(instance);
    std::vector<Point> points;
    if (aDesCoordonnees(i))
        for (std::size_t v = 0; v < i.x.size(); ++v) points.push_back({i.x[v], i.y[v]});
    return points;
}

std::optional<double> limiteDuree(const Instance& instance) {
    const ::Instance& i = api::instanceDe(instance);
    if (!i.durees.limitee) return std::nullopt;
    return static_cast<double>(i.durees.limiteUnites);
}

double tempsService(const Instance& instance, int v) {
    const ::Instance& lue = api::instanceDe(instance);
    return serviceClient(lue, sommetVerifie(lue, v));
}

Verdict verifier(const Instance& instance, const std::vector<std::vector<int>>& routes) {
    Verification v = verifierRoutes(api::instanceDe(instance), routes);
    Verdict verdict;
    // Read before the violations are moved out on the next line: a moved-from vector may be empty,
    // which would pass for a feasible solution.
    verdict.realisable = v.violations.empty();
    verdict.violations = std::move(v.violations);
    verdict.cout = v.coutRecalcule;
    verdict.charges = std::move(v.charges);
    verdict.couts = std::move(v.couts);
    verdict.durees = std::move(v.durees);
    return verdict;
}

}  // namespace vrp

const vrp::DonneesInstance& api::donneesDe(const vrp::Instance& instance) {
    // A default-constructed handle ends up here. The accessors reach the record through this
    // check, so none of them dereferences a null pointer; the reference returned lasts only as
    // long as that record.
    if (!instance.donnees)
        throw vrp::Exception({STATUTREQUETEREFUSEE, "instance vide : ni lue d'un fichier ni faite de données"});
    return *instance.donnees;
}

const ::Instance& api::instanceDe(const vrp::Instance& instance) { return donneesDe(instance).instance; }
