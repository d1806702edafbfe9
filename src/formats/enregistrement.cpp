/*
 * Turns a finished run, or an instance that was refused, into a JSON object, and works from such
 * objects to get back the path, the keys that group runs, a readable text of their settings and a
 * table row. Lines read from a file are parsed, then checked by verifierEnregistrement against a
 * list of fields, and are kept only when no fault is found. That list repeats by hand the keys and
 * the fixed texts that the writers use, so a change to a writer has to be carried into the schema
 * and the row reader. The lookups behind the keys tolerate absent fields, while the row reader
 * gives up on a missing required one.
 */
#include "formats/enregistrement.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <functional>
#include <iomanip>
#include <sstream>
#include <vector>

#include "formats/chargement.h"
#include "formats/fichiers.h"
#include "formats/texte.h"
#include "model/model.h"
#include "pipeline/pipeline.h"

#ifndef VRP_VERSION
// Stands in when the build defines no VRP_VERSION, so that the records still carry a version text.
#define VRP_VERSION "inconnue"
#endif

using nlohmann::json;

std::string versionProgramme() { return VRP_VERSION; }

// stem() drops the directories and the last extension only: "data/a.b.vrp" gives "a.b".
std::string nomInstance(const std::string& chemin, const Instance& instance) {
    if (!instance.nom.empty()) return instance.nom;
    return std::filesystem::path(chemin).stem().string();
}

// The switch has no default, so a compiler that checks enumerations can point out a reason added
// without its text; the last return answers for a value that matches no case.
std::string texteRaisonArret(RaisonArret raison) {
    switch (raison) {
        case RaisonArret::aucune:
            return "";
        case RaisonArret::limiteDeTemps:
            return "limite de temps";
        case RaisonArret::sigint:
            return "signal SIGINT";
        case RaisonArret::sigterm:
            return "signal SIGTERM";
        case RaisonArret::sighup:
            return "signal SIGHUP";
        case RaisonArret::demande:
            return "arrêt demandé";
    }
    return "";
}

// These texts are read back: schemaEnregistrement lists them under "stop_id", and a new one has to
// be added there too, or the records that carry it are refused.
std::string identifiantRaisonArret(RaisonArret raison) {
    switch (raison) {
        case RaisonArret::aucune:
            return "";
        case RaisonArret::limiteDeTemps:
            return "time_limit";
        case RaisonArret::sigint:
            return "sigint";
        case RaisonArret::sigterm:
            return "sigterm";
        case RaisonArret::sighup:
            return "sighup";
        case RaisonArret::demande:
            return "requested";
    }
    return "";
}

// The default error handler of dump() throws on invalid UTF-8, hence `replace`. Objects keep their
// keys sorted, so equal objects give equal texts whatever order they were filled in; the keys of
// sets and runs below depend on it.
std::string texteEnregistrement(const json& e, int indentation) {
    return e.dump(indentation, ' ', false, json::error_handler_t::replace);
}

namespace {

// Gives a null value for an absent key or a parent that is no object, so lookups can be chained
// without a test at each step. The result is a reference into `objet` or to the shared null:
// `objet` must outlive it, so don't pass a temporary whose field is kept.
const json& champ(const json& objet, const char* cle) {
    static const json vide;
    if (!objet.is_object()) return vide;
    const auto it = objet.find(cle);
    return it == objet.end() ? vide : *it;
}

}  // namespace

// Reads each parameter through the member pointer of its description: the switch pointer when it
// is set, else the count pointer, which must then be set. A parameter added to the descriptions
// thus reaches the record, and the schema, with no change here.
json enregistrementParametres(const Parametres& p) {
    json parametres = json::object();
    for (const DescriptionParametre& d : descriptionsParametres())
        parametres[d.nom] = d.interrupteur ? json(p.*d.interrupteur) : json(p.*d.compte);
    return parametres;
}

json enregistrementDistances(int echelle) {
    return {{"convention", echelle == 1 ? "round" : "exact"}, {"scale", echelle}};
}

// Any fault in the "distances" object, be it absent or without a text for its convention, falls
// back to "round".
std::string conventionEnregistree(const json& r) {
    const json& convention = champ(champ(r, "distances"), "convention");
    return convention.is_string() ? convention.get<std::string>() : "round";
}

// The capacity is written whatever its value; enregistrementRefus, which has none to give, takes
// the key out again.
json instanceEnregistree(const std::string& chemin, const std::string& nom, int clients, int capacite) {
    json instance = {{"path", chemin}, {"name", nom}, {"customers", clients}, {"capacity", capacite}};
    if (!estUTF8(chemin)) instance["path_bytes"] = echapperOctets(chemin);
    return instance;
}

namespace {

// The best known cost, an integer on the rounded convention.
json meilleurConnu(const Ecart& ecart) {
    // nullptr becomes a JSON null, so the "best_known" key is there even when no cost is known.
    if (!ecart.connu) return nullptr;
    const MeilleurConnu& m = *ecart.connu;
    // The cast makes a rounded cost print as 27591 rather than 27591.0. Both arms of each choice
    // are wrapped in json because a conditional expression needs one common type.
    return {{"cost", m.nonArrondi ? json(m.cout) : json(static_cast<long long>(m.cout))},
            {"convention", m.nonArrondi ? "unrounded" : "rounded"},
            {"source", m.source},
            {"routes", m.routes ? json(*m.routes) : json(nullptr)}};
}

// A cost of the run in the instance's units: its integer on the file's own
// distances, the thousandths written as a number with decimals.
json coutEnUnites(const CompteRendu& c, int cout) {
    // At scale 1 the cost stays a JSON integer; at scale 1000, 524611 is written 524.611.
    if (c.echelle == 1) return cout;
    return static_cast<double>(cout) / c.echelle;
}

// The service times: one number when every customer has the same, else one per customer.
json services(const std::vector<double>& services) {
    // The list must not be empty: all_of would hold for it and front() would then read nothing
    // valid. {10, 10, 10} gives 10, while {10, 0, 10} is written as the whole list.
    if (std::all_of(services.begin(), services.end(), [&services](double s) { return s == services.front(); }))
        return services.front();
    return services;
}

}  // namespace

// Builds the nested lists first, then the whole object, then adds the keys that exist for some
// runs only. A value that is merely unknown is mostly written as null under its key; the keys
// added afterwards are left out instead, and the schema marks "cost_rounded" and "distances" as
// optional for that reason.
json enregistrement(const CompteRendu& c) {
    json etapes = json::array();
    for (const BilanEtape& e : c.etapes) {
        // The container's costs are integers in the solver's units, so each is converted; the
        // report order is kept.
        json couts = json::array();
        for (int cout : e.couts) couts.push_back(coutEnUnites(c, cout));
        etapes.push_back({{"id", e.etape >= 0 ? identifiantEtape(static_cast<Etape>(e.etape)) : ""},
                          {"name", e.nom},
                          {"seconds", e.secondes},
                          {"draws", e.tirages},
                          {"tries", essaisTotaux(e.travail)},
                          {"costs", couts}});
    }
    // Written under the stage's display name and its identifier both; an improvement with a
    // negative stage gets empty texts, since the number can't be cast to an Etape.
    json ameliorations = json::array();
    for (const Amelioration& a : c.ameliorations)
        ameliorations.push_back({{"seconds", a.secondes},
                                 {"stage", a.etape >= 0 ? nomEtape(static_cast<Etape>(a.etape)) : ""},
                                 {"stage_id", a.etape >= 0 ? identifiantEtape(static_cast<Etape>(a.etape)) : ""},
                                 {"cost", coutEnUnites(c, a.cout)}});
    // Each route measured on the instance's own distances, as the route map gives it.
    const json coutsRoutes = c.echelle == 1 ? json(c.coutsRoutes) : json(c.coutsRoutesUnites);
    json instance = instanceEnregistree(c.chemin, c.nom, c.clients, c.capacite);
    // Only an instance that has them carries its durations, so that other records stay as they were.
    if (c.limiteDuree) instance["duration_limit"] = *c.limiteDuree;
    // The test also keeps services() from being called on an empty list.
    if (!c.services.empty()) instance["service_time"] = services(c.services);
    json r = {{"version", versionProgramme()},
              {"instance", instance},
              {"seed", c.graine},
              {"seed_from_clock", c.graineHorloge},
              {"parameters", enregistrementParametres(c.parametres)},
              {"stages", etapes},
              {"best",
               {{"cost", c.echelle == 1 ? json(c.meilleurCout) : json(c.meilleurCoutUnites)},
                {"routes", c.routes},
                {"route_loads", c.chargesRoutes},
                {"route_costs", coutsRoutes},
                {"feasible", c.realisable},
                {"route_count", c.routes.size()},
                {"cost_unrounded", c.ecart.coutNonArrondi ? json(*c.ecart.coutNonArrondi) : json(nullptr)}}},
              {"best_known", meilleurConnu(c.ecart)},
              {"gap_percent", c.ecart.pourcent ? json(*c.ecart.pourcent) : json(nullptr)},
              {"improvements", ameliorations},
              {"stopped_early", c.raison != RaisonArret::aucune},
              {"stop_reason", c.raison == RaisonArret::aucune ? json(nullptr) : json(texteRaisonArret(c.raison))},
              {"stop_id", c.raison == RaisonArret::aucune ? json(nullptr) : json(identifiantRaisonArret(c.raison))},
              {"time_limit", c.limiteSecondes ? json(*c.limiteSecondes) : json(nullptr)},
              {"seconds", c.secondes},
              {"date", c.date},
              {"command", c.commande}};
    // "best" was made an object just above, so this adds a key to it rather than replacing it.
    if (c.ecart.coutArrondi) r["best"]["cost_rounded"] = *c.ecart.coutArrondi;
    // A run on the file's own distances says nothing of them: its record is the one it always was.
    if (c.echelle != 1 || c.distancesDemandees) r["distances"] = enregistrementDistances(c.echelle);
    return r;
}

json enregistrementRefus(const std::string& chemin, const std::string& nom, int clients, const std::string& raison,
                         const Parametres& parametres, const std::optional<double>& limiteSecondes,
                         const std::vector<std::string>& commande) {
    // The capacity 0 is a filler that the next line removes: the schema wants at least 1 when the
    // key is there.
    json instance = instanceEnregistree(chemin, nom, clients, 0);
    instance.erase("capacity");
    // 0 or less means that the number of customers is not known; ligneDeEnregistrement reads the
    // absent key back as 0.
    if (clients <= 0) instance.erase("customers");
    return {{"version", versionProgramme()},
            {"instance", instance},
            {"refused", raison},
            {"parameters", enregistrementParametres(parametres)},
            {"time_limit", limiteSecondes ? json(*limiteSecondes) : json(nullptr)},
            {"date", dateUTC()},
            {"command", commande}};
}

// gmtime_r fills a local structure instead of the static one that gmtime shares between calls. The
// text takes 20 characters and its final zero for a four-digit year, well within the 32 of the
// buffer.
std::string dateUTC() {
    const std::time_t maintenant = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&maintenant, &utc);
    char texte[32];
    std::strftime(texte, sizeof texte, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return texte;
}

// The written bytes come first, because "path" has lost the invalid ones once the record went
// through text. When they are absent or can't be decoded, "path" is used, and an empty text when
// that is no text either.
std::string cheminEnregistre(const json& r) {
    const json& instance = champ(r, "instance");
    std::string octets;
    if (const json& ecrit = champ(instance, "path_bytes"); ecrit.is_string() && lireOctets(ecrit, octets))
        return octets;
    const json& chemin = champ(instance, "path");
    return chemin.is_string() ? chemin.get<std::string>() : "";
}

// The zero byte can't occur in a file path, so path and name can't run into each other in the key.
std::string cleInstance(const std::string& chemin, const std::string& nom) {
    return chemin == CHEMINENTREESTANDARD ? chemin + '\0' + nom : chemin;
}

// JSON text escapes control characters, so the zero bytes around the parameters and the limit
// remain clear separators. The comparison is on text, not on value: a limit given as the integer
// 60 yields "60" and as a real "60.0", two different sets. Pass the limit as the record holds it,
// a real number or null.
std::string cleJeu(const std::string& chemin, const std::string& nom, const json& parametres, const json& limite,
                   const std::string& convention) {
    return cleInstance(chemin, nom) + '\0' + texteEnregistrement(parametres) + '\0' + texteEnregistrement(limite) +
           '\0' + convention;
}

// Absent parameters or an absent limit enter the key as "null", and an absent name as an empty
// text, so even an incomplete record gets a key without an exception.
std::string cleJeu(const json& r) {
    const json& nom = champ(champ(r, "instance"), "name");
    return cleJeu(cheminEnregistre(r), nom.is_string() ? nom.get<std::string>() : "", champ(r, "parameters"),
                  champ(r, "time_limit"), conventionEnregistree(r));
}

// The path "-" and a NAME don't tell what was really read, so the whole record, with its date and
// times, serves as the key there.
std::string cleExecution(const json& r) {
    if (cheminEnregistre(r) == CHEMINENTREESTANDARD) return texteEnregistrement(r);
    return cleExecution(cleJeu(r), champ(r, "seed"));
}

// For callers that have the key of the set already and try several seeds: the result is the same
// as from a record with that set and seed, its path being other than "-".
std::string cleExecution(const std::string& jeu, const json& graine) {
    return jeu + '\0' + texteEnregistrement(graine);
}

bool estRefus(const json& r) { return r.is_object() && r.contains("refused"); }

// Compares each recorded parameter with those of a default Parametres and keeps the ones that
// differ, as "name=value" joined by commas. A name that the defaults lack is shown as well.
std::string texteJeu(const json& r) {
    const json defauts = enregistrementParametres(Parametres{});
    std::ostringstream texte;
    const char* separateur = "";
    for (const auto& [nom, valeur] : champ(r, "parameters").items()) {
        if (defauts.contains(nom) && defauts[nom] == valeur) continue;
        texte << separateur << nom << "=" << texteEnregistrement(valeur);
        separateur = ", ";
    }
    // Must stay before the time limit is written, since an empty stream is what tells that no
    // parameter differed. A default run limited to 60 s reads "paramètres par défaut, limite de
    // temps 60 s".
    if (texte.tellp() == 0) texte << "paramètres par défaut";
    if (const json& limite = champ(r, "time_limit"); limite.is_number())
        texte << ", limite de temps " << limite.get<double>() << " s";
    if (conventionEnregistree(r) != "round") texte << ", distances non arrondies";
    return texte.str();
}

namespace {

// ---- The record's schema, as it is read back ----------------------------------

enum class Genre { entier, reel, texte, booleen, objet, liste };

// One field: its place ("best.routes[][]": "[]" for each element of a list),
// its kind, its range (numbers) or its values (texts), whether it must be
// there and whether it may be null. A field is looked for only where its
// parent is there and not null.
struct Champ {
    std::string chemin;
    Genre genre;
    double minimum = -HUGE_VAL, maximum = HUGE_VAL;
    std::vector<std::string> valeurs;  // the texts allowed; any text when empty
    bool requis = true;
    bool nul = false;
    // Optional and nullable are separate: an optional field's key may be missing, a nullable one's
    // key may hold null. Both methods return a changed copy, so they can be chained in either
    // order.
    Champ facultatif() const {
        Champ c = *this;
        c.requis = false;
        return c;
    }
    Champ ouNul() const {
        Champ c = *this;
        c.nul = true;
        return c;
    }
};
Champ entier(const std::string& chemin, double minimum, double maximum) {
    return {chemin, Genre::entier, minimum, maximum, {}};
}
Champ reel(const std::string& chemin, double minimum = -HUGE_VAL, double maximum = HUGE_VAL) {
    return {chemin, Genre::reel, minimum, maximum, {}};
}
// The zero bounds here and in the three builders below are not read: fauteValeur looks at the
// range of numbers only.
Champ texte(const std::string& chemin, std::vector<std::string> valeurs = {}) {
    return {chemin, Genre::texte, 0, 0, std::move(valeurs)};
}
Champ booleen(const std::string& chemin) { return {chemin, Genre::booleen, 0, 0, {}}; }
Champ objet(const std::string& chemin) { return {chemin, Genre::objet, 0, 0, {}}; }
Champ liste(const std::string& chemin) { return {chemin, Genre::liste, 0, 0, {}}; }

constexpr double ENTIERMAX = INT_MAX;
constexpr double GRAINEMAX = 4294967295.0;
// A double rounds this to 2^64, and the largest 64-bit count rounds to the same value when it is
// compared, so that count is accepted.
constexpr double COMPTEMAX = 18446744073709551615.0;  // the 64-bit counts of draws and tries

// Every field that --merge, --resume, the table and the pages read, as the
// program writes it (enregistrement() above); a field that older records lack
// is optional. Costs are numbers: integers on the instance's own distances,
// with decimals on unrounded ones (distances.scale above 1). What a
// campaign's records share: the program, the instance, the parameters, the
// time limit, when and by what command.
std::vector<Champ> schemaCommun(bool refus) {
    std::vector<Champ> champs = {
        texte("version").facultatif(),
        objet("instance"),
        texte("instance.path"),
        texte("instance.path_bytes").facultatif(),
        texte("instance.name"),
        // A refused file may have told nothing of its customers.
        refus ? entier("instance.customers", 0, NBRMAXCLIENTS).facultatif()
              : entier("instance.customers", 1, NBRMAXCLIENTS),
        entier("instance.capacity", 1, ENTIERMAX).facultatif(),
        objet("parameters"),
        reel("time_limit", 0).ouNul(),
        texte("date").facultatif(),
        liste("command").facultatif(),
        texte("command[]"),
    };
    // Each of the seven parameters, as --param takes it: the switch as true or false.
    for (const DescriptionParametre& d : descriptionsParametres()) {
        // Required, as Champ is by default: a record that lacks one of the parameters is refused,
        // even if the others are right.
        const std::string chemin = std::string("parameters.") + d.nom;
        champs.push_back(d.interrupteur ? booleen(chemin) : entier(chemin, d.minimum, d.maximum));
    }
    return champs;
}

std::vector<Champ> schemaRefus() {
    std::vector<Champ> champs = schemaCommun(true);
    champs.push_back(texte("refused"));
    return champs;
}

// Adds what a run has and a refusal has not. Each parent is listed before its children, for two
// reasons: the first fault found is the one reported, and a child says nothing when its parent is
// missing or of the wrong kind. A required child of an optional parent, such as "distances.scale",
// is asked for only when that parent is there.
std::vector<Champ> schemaEnregistrement() {
    std::vector<Champ> champs = schemaCommun(false);
    const std::vector<Champ> execution = {
        entier("seed", 0, GRAINEMAX),
        booleen("seed_from_clock").facultatif(),
        liste("stages").facultatif(),
        objet("stages[]"),
        texte("stages[].id", {"giant_tours", "vrp_production", "first_cycle", "second_cycle"}).facultatif(),
        texte("stages[].name"),
        reel("stages[].seconds", 0),
        entier("stages[].draws", 0, COMPTEMAX).facultatif(),
        entier("stages[].tries", 0, COMPTEMAX).facultatif(),
        liste("stages[].costs").facultatif(),
        reel("stages[].costs[]", 0, ENTIERMAX),
        objet("best"),
        reel("best.cost", 0, ENTIERMAX),
        liste("best.routes"),
        liste("best.routes[]"),
        entier("best.routes[][]", 0, ENTIERMAX),
        liste("best.route_loads").facultatif(),
        entier("best.route_loads[]", 0, ENTIERMAX),
        liste("best.route_costs").facultatif(),
        reel("best.route_costs[]", 0, ENTIERMAX),
        booleen("best.feasible").facultatif(),
        entier("best.route_count", 0, NBRMAXCLIENTS).facultatif(),
        reel("best.cost_unrounded", 0).facultatif().ouNul(),
        reel("best.cost_rounded", 0).facultatif(),
        objet("best_known").facultatif().ouNul(),
        reel("best_known.cost", 0),
        texte("best_known.convention", {"rounded", "unrounded"}),
        texte("best_known.source").facultatif(),
        entier("best_known.routes", 1, NBRMAXCLIENTS).facultatif().ouNul(),
        reel("gap_percent").facultatif().ouNul(),
        liste("improvements").facultatif(),
        objet("improvements[]"),
        reel("improvements[].seconds", 0),
        texte("improvements[].stage"),
        texte("improvements[].stage_id").facultatif(),
        reel("improvements[].cost", 0, ENTIERMAX),
        booleen("stopped_early").facultatif(),
        texte("stop_reason").ouNul(),
        texte("stop_id", {"time_limit", "sigint", "sigterm", "sighup", "requested"}).facultatif().ouNul(),
        reel("seconds", 0),
        objet("distances").facultatif(),
        texte("distances.convention", {"round", "exact"}),
        entier("distances.scale", 1, ECHELLEEXACTE),
    };
    champs.insert(champs.end(), execution.begin(), execution.end());
    return champs;
}

// Fixed notation without decimals: the default one would write 2147483647 as 2.14748e+09.
std::string nombreEcrit(double valeur) {
    std::ostringstream texte;
    texte << std::fixed << std::setprecision(0) << valeur;
    return texte.str();
}

// What a value is, as the messages name it.
std::string genreDe(const json& valeur) {
    switch (valeur.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return "un booléen";
        case json::value_t::string:
            return "un texte";
        case json::value_t::array:
            return "une liste";
        case json::value_t::object:
            return "un objet";
        // json tells signed, unsigned and floating numbers apart; the messages don't, so they
        // share this case.
        default:
            return "un nombre";
    }
}

// The fault of one value against its field, empty when there is none.
std::string fauteValeur(const json& valeur, const Champ& c) {
    switch (c.genre) {
        case Genre::entier:
        case Genre::reel: {
            // The expected text follows from the bounds: both when the maximum is finite, "positif
            // ou nul" for an open range from 0, and otherwise just a finite number.
            const std::string attendu =
                c.genre == Genre::entier
                    ? "entier de " + nombreEcrit(c.minimum) + " à " + nombreEcrit(c.maximum) + " attendu"
                : std::isfinite(c.maximum)
                    ? "nombre de " + nombreEcrit(c.minimum) + " à " + nombreEcrit(c.maximum) + " attendu"
                    : (c.minimum == 0 ? std::string("nombre positif ou nul attendu") : "nombre fini attendu");
            if (!valeur.is_number()) return attendu + ", pas " + genreDe(valeur);
            const double x = valeur.get<double>();
            // The finiteness test is needed beside the bounds, because an infinite value would
            // pass a maximum of HUGE_VAL.
            const bool dansLaPlage = std::isfinite(x) && x >= c.minimum && x <= c.maximum;
            // An integer is judged by its value, not by how it is written: 3.0 passes and 2.5 does
            // not.
            if (!dansLaPlage || (c.genre == Genre::entier && x != std::floor(x)))
                return attendu + ", pas " + texteEnregistrement(valeur);
            return "";
        }
        case Genre::texte:
            if (!valeur.is_string()) return "texte attendu, pas " + genreDe(valeur);
            if (c.valeurs.empty()) return "";
            for (const std::string& v : c.valeurs)
                if (valeur == v) return "";
            return "'" + c.valeurs.front() + "' ou '" + c.valeurs.back() + "' attendu, pas " +
                   texteEnregistrement(valeur);
        case Genre::booleen:
            return valeur.is_boolean() ? "" : "true ou false attendu, pas " + genreDe(valeur);
        case Genre::objet:
            return valeur.is_object() ? "" : "objet attendu, pas " + genreDe(valeur);
        case Genre::liste:
            return valeur.is_array() ? "" : "liste attendue, pas " + genreDe(valeur);
    }
    return "";
}

// Walks the field's place from `valeur`, `reste` the segments still to go
// ("best", "routes[]", "[]"), `ici` the place written so far.
std::string fauteChamp(const json& valeur, const std::vector<std::string>& reste, std::size_t k, const std::string& ici,
                       const Champ& c) {
    // The whole place has been walked, so this value is the field itself. Null counts as allowed
    // only here; on the way down, a null parent simply ends the walk.
    if (k == reste.size()) {
        if (valeur.is_null() && c.nul) return "";
        const std::string faute = fauteValeur(valeur, c);
        return faute.empty() ? "" : ici + " : " + faute;
    }
    const std::string& segment = reste[k];
    if (segment == "[]") {
        // Only within a list that is there: its own field says when it is not.
        if (!valeur.is_array()) return "";
        // Each element is walked with the same remaining segments and its index added to the
        // place, up to the first fault. For "best.routes[][]", a bad first customer in the third
        // route is reported at "best.routes[2][0]". An empty list has no fault.
        for (std::size_t i = 0; i < valeur.size(); ++i)
            if (std::string faute = fauteChamp(valeur[i], reste, k + 1, ici + "[" + std::to_string(i) + "]", c);
                !faute.empty())
                return faute;
        return "";
    }
    // A parent of the wrong kind is passed over in silence, so it needs its own entry in the
    // schema to be reported.
    if (!valeur.is_object()) return "";
    const std::string place = ici.empty() ? segment : ici + "." + segment;
    const auto it = valeur.find(segment);
    // A missing key is a fault only at the last segment of a required field. For
    // "best_known.cost", a record without "best_known" passes, whereas one whose "best_known" has
    // no "cost" gives "best_known.cost : champ absent".
    if (it == valeur.end()) return c.requis && k + 1 == reste.size() ? place + " : champ absent" : "";
    return fauteChamp(*it, reste, k + 1, place, c);
}

// "best.routes[][]" -> "best", "routes", "[]", "[]".
std::vector<std::string> segments(const std::string& chemin) {
    std::vector<std::string> morceaux;
    std::string courant;
    for (std::size_t i = 0; i < chemin.size(); ++i) {
        if (chemin[i] == '.' || chemin.compare(i, 2, "[]") == 0) {
            // After "[]" the current piece is already empty, so the dot in "stages[].id" adds no
            // empty segment.
            if (!courant.empty()) morceaux.push_back(courant);
            courant.clear();
            if (chemin[i] != '.') {
                morceaux.push_back("[]");
                // Steps over the ']', the loop itself having taken care of one character only.
                ++i;
            }
            continue;
        }
        courant += chemin[i];
    }
    if (!courant.empty()) morceaux.push_back(courant);
    return morceaux;
}

}  // namespace

// Tries the fields in schema order and stops at the first fault. Keys that the schema doesn't list
// are accepted unseen, "service_time" and "duration_limit" among them, so code that starts to read
// one of them has to add it to the schema first.
std::string verifierEnregistrement(const json& r) {
    using Schema = std::vector<std::pair<Champ, std::vector<std::string>>>;
    auto decoupe = [](const std::vector<Champ>& champs) {
        Schema schema;
        for (const Champ& c : champs) schema.emplace_back(c, segments(c.chemin));
        return schema;
    };
    // Built and split into segments on the first call only, as a file may hold many records to
    // check.
    static const Schema execution = decoupe(schemaEnregistrement()), refus = decoupe(schemaRefus());
    if (!r.is_object()) return "objet attendu, pas " + genreDe(r);
    for (const auto& [c, morceaux] : estRefus(r) ? refus : execution)
        if (std::string faute = fauteChamp(r, morceaux, 0, "", c); !faute.empty()) return faute;
    // The schema can only say that "path_bytes" is a text; whether it decodes is tested here,
    // since cheminEnregistre would otherwise fall back on "path" without a word.
    std::string octets;
    if (const json& ecrit = champ(champ(r, "instance"), "path_bytes"); ecrit.is_string() && !lireOctets(ecrit, octets))
        return "instance.path_bytes : octets écrits %HH attendus, pas " + texteEnregistrement(ecrit);
    return "";
}

namespace {

// Null becomes no value; a value of another kind makes get() throw, which ligneDeEnregistrement
// catches.
template <typename T>
std::optional<T> facultatif(const json& valeur) {
    if (valeur.is_null()) return std::nullopt;
    return valeur.get<T>();
}

}  // namespace

// at() throws on a missing key and get() on a wrong kind, and both end in the catch below. After
// false, `ligne` may be partly filled and must not be used.
bool ligneDeEnregistrement(const json& r, LigneLot& ligne) {
    try {
        ligne = LigneLot{};
        const json& instance = r.at("instance");
        ligne.chemin = cheminEnregistre(r);
        ligne.nom = instance.at("name").get<std::string>();
        ligne.jeu = cleJeu(r);
        ligne.texteJeu = texteJeu(r);
        if (estRefus(r)) {
            // A refusal has no seed, cost or routes, so the row is complete after its reason and
            // the rest keeps its default values.
            ligne.clients = instance.value("customers", 0);
            ligne.refus = r.at("refused").get<std::string>();
            return true;
        }
        ligne.clients = instance.at("customers").get<int>();
        ligne.graine = r.at("seed").get<unsigned int>();
        const json& meilleure = r.at("best");
        ligne.cout = meilleure.at("cost").get<double>();
        ligne.milliemes = conventionEnregistree(r) == "exact";
        // Counted from the routes themselves, as "route_count" is optional in the schema.
        ligne.routes = static_cast<int>(meilleure.at("routes").size());
        ligne.secondes = r.at("seconds").get<double>();
        // The contains() tests matter here: operator[] on a constant object requires the key to
        // exist. Absent and null both leave the optional empty.
        if (meilleure.contains("cost_unrounded"))
            ligne.coutNonArrondi = facultatif<double>(meilleure["cost_unrounded"]);
        if (meilleure.contains("cost_rounded")) ligne.coutArrondi = facultatif<double>(meilleure["cost_rounded"]);
        if (r.contains("best_known") && !r["best_known"].is_null()) {
            const json& connu = r["best_known"];
            ligne.meilleurConnu = connu.at("cost").get<double>();
            ligne.nonArrondi = connu.at("convention").get<std::string>() == "unrounded";
            if (connu.contains("routes")) ligne.routesConnues = facultatif<int>(connu["routes"]);
        }
        if (r.contains("gap_percent")) ligne.ecart = facultatif<double>(r["gap_percent"]);
        // Unlike the optional fields, "stop_reason" has to be present: null says that the run was
        // not stopped early, and a missing key makes the row fail.
        if (!r.at("stop_reason").is_null()) ligne.arret = r["stop_reason"].get<std::string>();
        return true;
    } catch (const json::exception&) {
        return false;
    }
}

namespace {

// Unreadable lines named one by one per file, then counted; past so many
// and no record, a file is no records file and the rest of it is not read.
constexpr std::size_t NBRMAXPROBLEMESNOMMES = 10;
constexpr std::size_t NBRMAXLIGNESETRANGERES = 1000;

}  // namespace

LectureFichier lireFichierEnregistrements(const std::string& chemin, std::size_t& reste) {
    LectureFichier lecture;
    // Counts a line that is no record, names it if it is among the first ten, and returns whether
    // to go on reading. Once one record has been accepted the answer stays true; with none, the
    // 1000th bad line makes it false.
    auto refuser = [&](std::size_t numero, const std::string& raison) {
        if (++lecture.illisibles <= NBRMAXPROBLEMESNOMMES)
            lecture.problemes.push_back("'" + chemin + "', ligne " + std::to_string(numero) + " : " + raison);
        return !lecture.enregistrements.empty() || lecture.illisibles < NBRMAXLIGNESETRANGERES;
    };
    std::string raison;
    lecture.lu = lireEnregistrements(
        chemin,
        [&](const LigneEnregistrement& ligne) {
            if (ligne.inachevee) {
                // The start of a record, or an overlong piece, at the end without its newline is
                // skipped and not counted. Any other ending is flagged, then goes through the
                // checks below like a complete line. substr() also copes with an empty text.
                if (ligne.tropLongue || ligne.texte.substr(0, 1) == "{") return true;
                lecture.finEtrangere = true;
            }
            // Tested before parsing, so that an overlong line is never handed to the parser. The
            // shift by 20 turns bytes into units of 1048576.
            if (ligne.tropLongue)
                return refuser(ligne.numero, "plus de " + std::to_string(LONGUEURMAXENREGISTREMENT >> 20) +
                                                 " Mio, pas un compte rendu d'exécution");
            // The last argument turns exceptions off: bad JSON gives a discarded value, tested on
            // the next line.
            nlohmann::json r = nlohmann::json::parse(ligne.texte, nullptr, false);
            if (r.is_discarded()) return refuser(ligne.numero, "pas un compte rendu d'exécution (pas du JSON)");
            if (std::string faute = verifierEnregistrement(r); !faute.empty())
                return refuser(ligne.numero, "pas un compte rendu d'exécution : " + faute);
            lecture.enregistrements.push_back(std::move(r));
            return true;
        },
        reste, raison);
    // With 25 unreadable lines, ten have been named and this adds "15 autres lignes".
    if (lecture.illisibles > NBRMAXPROBLEMESNOMMES)
        lecture.problemes.push_back("'" + chemin + "' : " + std::to_string(lecture.illisibles - NBRMAXPROBLEMESNOMMES) +
                                    " autres lignes qui ne sont pas des comptes rendus");
    // Has to come before the test of `lu` below, which reports `raison`: the reason set here
    // replaces what the reader left there.
    if (lecture.enregistrements.empty() && lecture.illisibles >= NBRMAXLIGNESETRANGERES) {
        lecture.lu = false;
        raison = std::to_string(NBRMAXLIGNESETRANGERES) +
                 " lignes sans un compte rendu : ce n'est pas un fichier de comptes rendus, la suite n'est pas lue";
    }
    // Whatever the cause, a file that was not read whole ends its problems with the reason; the
    // records accepted before that point remain in the result.
    if (!lecture.lu) lecture.problemes.push_back("'" + chemin + "' : " + raison);
    return lecture;
}
