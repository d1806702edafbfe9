// The run page and the map it shares with the map file, built in-process from
// a record, an instance and a solution made for the purpose: the page is
// well-formed XML, shows what the record says (one path per route, one mark
// per solution of each stage, the routes of the .sol file), refers to nothing
// outside itself, and stays small for a batch of hundreds of runs.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "driver/bilan.h"
#include "formats/carte.h"
#include "formats/ecarts.h"
#include "formats/enregistrement.h"
#include "formats/page.h"
#include "formats/solution_cvrplib.h"
#include "support.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// ---- A strict reader of the XML the pages are written in ------------------------
// Elements, attributes in quotes, the five predefined entities and numeric
// references, comments, CDATA and a doctype; anything else is an error.
struct Element {
    std::string nom;
    std::map<std::string, std::string> attributs;
    std::vector<std::unique_ptr<Element>> enfants;
    std::string texte;  // all the character data inside, descendants included

    std::string attribut(const std::string& cle) const {
        auto it = attributs.find(cle);
        return it == attributs.end() ? "" : it->second;
    }
    bool aClasse(const std::string& classe) const {
        std::istringstream mots(attribut("class"));
        for (std::string mot; mots >> mot;)
            if (mot == classe) return true;
        return false;
    }
    // Every descendant (itself included) for which `garder` holds, in document order.
    template <class F>
    void chercher(F garder, std::vector<const Element*>& trouves) const {
        if (garder(*this)) trouves.push_back(this);
        for (const auto& e : enfants) e->chercher(garder, trouves);
    }
    std::vector<const Element*> tous(const std::string& nomCherche, const std::string& classe = "") const {
        std::vector<const Element*> trouves;
        chercher([&](const Element& e) { return e.nom == nomCherche && (classe.empty() || e.aClasse(classe)); },
                 trouves);
        return trouves;
    }
    const Element* parId(const std::string& id) const {
        std::vector<const Element*> trouves;
        chercher([&](const Element& e) { return e.attribut("id") == id; }, trouves);
        return trouves.empty() ? nullptr : trouves[0];
    }
};

class LecteurXML {
public:
    explicit LecteurXML(const std::string& texte) : t_(texte) {}

    // The root element, or null with the reason in `erreur`.
    std::unique_ptr<Element> lire(std::string& erreur) {
        try {
            sauterProlog();
            auto racine = element();
            sauterBlancsEtCommentaires();
            if (p_ != t_.size()) throw std::runtime_error("texte après l'élément racine");
            return racine;
        } catch (const std::exception& e) {
            erreur = std::string(e.what()) + " à l'octet " + std::to_string(p_);
            return nullptr;
        }
    }

private:
    const std::string& t_;
    std::size_t p_ = 0;

    bool suit(const std::string& s) const { return t_.compare(p_, s.size(), s) == 0; }
    void attendre(const std::string& s) {
        if (!suit(s)) throw std::runtime_error("'" + s + "' attendu");
        p_ += s.size();
    }
    void sauterJusque(const std::string& fin) {
        std::size_t q = t_.find(fin, p_);
        if (q == std::string::npos) throw std::runtime_error("'" + fin + "' manquant");
        p_ = q + fin.size();
    }
    void sauterBlancs() {
        while (p_ < t_.size() && std::isspace(static_cast<unsigned char>(t_[p_]))) ++p_;
    }
    void sauterBlancsEtCommentaires() {
        for (sauterBlancs(); suit("<!--"); sauterBlancs()) sauterJusque("-->");
    }
    void sauterProlog() {
        sauterBlancsEtCommentaires();
        if (suit("<?xml")) sauterJusque("?>");
        sauterBlancsEtCommentaires();
        if (suit("<!DOCTYPE")) sauterJusque(">");
        sauterBlancsEtCommentaires();
    }
    std::string nom() {
        std::size_t debut = p_;
        while (p_ < t_.size() && (std::isalnum(static_cast<unsigned char>(t_[p_])) || t_[p_] == '-' || t_[p_] == '_' ||
                                  t_[p_] == ':' || t_[p_] == '.'))
            ++p_;
        if (p_ == debut) throw std::runtime_error("nom attendu");
        return t_.substr(debut, p_ - debut);
    }
    std::string reference() {
        attendre("&");
        std::size_t fin = t_.find(';', p_);
        if (fin == std::string::npos || fin - p_ > 10) throw std::runtime_error("référence inachevée");
        std::string r = t_.substr(p_, fin - p_);
        p_ = fin + 1;
        static const std::map<std::string, std::string> ENTITES = {
            {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}};
        if (auto it = ENTITES.find(r); it != ENTITES.end()) return it->second;
        if (r.size() > 1 && r[0] == '#') return "?";  // a numeric reference stands for one character
        throw std::runtime_error("entité inconnue '" + r + "'");
    }
    std::string texteJusque(char fin) {
        std::string s;
        while (p_ < t_.size() && t_[p_] != fin) {
            if (t_[p_] == '&') s += reference();
            else if (t_[p_] == '<') throw std::runtime_error("'<' dans une valeur");
            else s += t_[p_++];
        }
        return s;
    }
    std::unique_ptr<Element> element() {
        auto e = std::make_unique<Element>();
        attendre("<");
        e->nom = nom();
        for (;;) {
            sauterBlancs();
            if (suit("/>")) {
                p_ += 2;
                return e;
            }
            if (suit(">")) break;
            std::string cle = nom();
            sauterBlancs();
            attendre("=");
            sauterBlancs();
            if (p_ >= t_.size() || (t_[p_] != '"' && t_[p_] != '\''))
                throw std::runtime_error("valeur sans guillemets");
            char guillemet = t_[p_++];
            std::string valeur = texteJusque(guillemet);
            attendre(std::string(1, guillemet));
            if (!e->attributs.emplace(cle, valeur).second) throw std::runtime_error("attribut répété " + cle);
        }
        ++p_;
        for (;;) {
            if (p_ >= t_.size()) throw std::runtime_error("<" + e->nom + "> jamais fermé");
            if (suit("</")) {
                p_ += 2;
                if (nom() != e->nom) throw std::runtime_error("fermeture de <" + e->nom + "> attendue");
                sauterBlancs();
                attendre(">");
                return e;
            }
            if (suit("<!--")) {
                sauterJusque("-->");
            } else if (suit("<![CDATA[")) {
                p_ += 9;
                std::size_t fin = t_.find("]]>", p_);
                if (fin == std::string::npos) throw std::runtime_error("CDATA inachevée");
                e->texte += t_.substr(p_, fin - p_);
                p_ = fin + 3;
            } else if (suit("<")) {
                auto enfant = element();
                e->texte += enfant->texte;
                e->enfants.push_back(std::move(enfant));
            } else if (suit("&")) {
                e->texte += reference();
            } else {
                if (suit("]]>")) throw std::runtime_error("']]>' dans le texte");
                e->texte += t_[p_++];
            }
        }
    }
};

std::unique_ptr<Element> lirePage(const std::string& page) {
    std::string erreur;
    auto racine = LecteurXML(page).lire(erreur);
    EXPECT_TRUE(racine) << "page mal formée : " << erreur;
    return racine;
}

std::size_t compter(const std::string& texte, const std::string& motif) {
    std::size_t n = 0;
    for (std::size_t p = texte.find(motif); p != std::string::npos; p = texte.find(motif, p + 1)) ++n;
    return n;
}

// ---- Fixtures ---------------------------------------------------------------------

// An instance with coordinates and rounded Euclidean distances, its nodes
// numbered 1, 3, 5, ... in the file, so that vertex v is customer 2v in the
// .sol file: a page that showed vertices would show other numbers.
Instance instancePoints(const std::vector<std::pair<double, double>>& points, const std::vector<int>& quantites,
                        int capacite, const std::string& nom = "fixture") {
    const int n = static_cast<int>(points.size());
    std::vector<std::vector<int>> m(n, std::vector<int>(n));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            m[i][j] = static_cast<int>(
                std::lround(std::hypot(points[i].first - points[j].first, points[i].second - points[j].second)));
    Instance instance = test::instanceDe(m, quantites, capacite);
    for (const auto& [x, y] : points) {
        instance.x.push_back(x);
        instance.y.push_back(y);
    }
    for (int v = 0; v < n; ++v) instance.numeroFichier.push_back(2 * v + 1);
    instance.nom = nom;
    return instance;
}

// Twelve customers on a field four times wider than high.
Instance instanceLarge() {
    std::vector<std::pair<double, double>> points = {{100, 25}};
    std::vector<int> quantites = {0};
    for (int v = 1; v <= 12; ++v) {
        points.push_back({(v * 37) % 200, (v * 11) % 50});
        quantites.push_back(1 + v % 5);
    }
    return instancePoints(points, quantites, 12);
}

// A record as the driver makes it, with stages of several sizes and repeated costs.
CompteRendu compteRenduDe(const Instance& instance, const SolutionVRP& meilleure, const std::string& chemin) {
    CompteRendu c;
    c.chemin = chemin;
    c.nom = instance.nom.empty() ? "sans-nom" : instance.nom;
    c.clients = instance.nbrNoeuds;
    c.capacite = instance.capacityVehicle;
    c.graine = 7;
    const std::vector<std::pair<const char*, std::vector<int>>> etapes = {
        {"tours géants", {300, 300, 310, 325}},
        {"production VRP", {900, 880, 880, 950, 990}},
        {"1er cycle", {850, 860}},
        {"2ème cycle", {meilleure.coutTotal, 845, 845}}};
    for (const auto& [nom, couts] : etapes) {
        BilanEtape& b = c.etapes.emplace_back();
        b.nom = nom;
        b.secondes = 0.5;
        b.couts = couts;
    }
    c.meilleurCout = meilleure.coutTotal;
    c.routes = routesSolution(instance, meilleure);
    c.ameliorations = {{0.6, 1, 990}, {0.7, 1, 880}, {1.2, 2, 850}, {1.8, 3, meilleure.coutTotal}};
    c.secondes = 2.1;
    return c;
}

// The four routes of instanceLarge() and an empty tour among them, as the
// last stage's containers may hold one.
SolutionVRP solutionLarge(const Instance& instance) {
    return test::solutionDe(instance, {{1, 2, 3}, {}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}});
}

// "Route #k: ..." lines and "Cost N" read back from the page's routes table.
std::string solDuTableau(const Element& racine) {
    const Element* table = racine.parId("routes");
    if (!table) return "";
    std::string sol;
    for (const Element* ligne : table->tous("tbody")[0]->tous("tr")) {
        auto cellules = ligne->tous("td");
        sol += cellules.at(0)->texte + ":";
        if (!cellules.at(1)->texte.empty()) sol += " " + cellules.at(1)->texte;
        sol += "\n";
    }
    return sol + "Cost " + table->tous("tfoot")[0]->tous("th").back()->texte + "\n";
}

// Nothing the page shows is fetched: no source, no style import, no url(), and
// the only links are plain relative ones given by the caller.
void attendreAutonome(const std::string& page) {
    EXPECT_EQ(compter(page, "src="), 0u);
    EXPECT_EQ(compter(page, "@import"), 0u);
    EXPECT_EQ(compter(page, "url("), 0u);
    EXPECT_EQ(compter(page, "<link"), 0u);
    std::regex lienExterne(R"(href="[a-zA-Z][a-zA-Z0-9+.-]*:)");
    EXPECT_FALSE(std::regex_search(page, lienExterne));
}

// ---- The run page --------------------------------------------------------------

TEST(Page, MontreCeQueDitLeCompteRendu) {
    const Instance instance = instanceLarge();
    const SolutionVRP meilleure = solutionLarge(instance);
    ASSERT_EQ(test::verifierSolution(instance, meilleure), "");
    CompteRendu c = compteRenduDe(instance, meilleure, "/x/fixture.vrp");
    c.ecart = calculerEcart(instance, meilleure,
                            MeilleurConnu{meilleure.coutTotal - 10.0, false, "fixture.sol", std::nullopt});
    const json r = enregistrement(c);
    const std::string page = textePage(r, instance, meilleure);
    auto racine = lirePage(page);
    ASSERT_TRUE(racine);
    attendreAutonome(page);

    // The map: one path per route with customers, each from and to the depot,
    // in colours of their own, and the legend entries of the same routes.
    const auto chemins = racine->tous("path", "tournee");
    ASSERT_EQ(chemins.size(), 4u);
    std::set<std::string> couleurs;
    for (std::size_t k = 0; k < chemins.size(); ++k) {
        EXPECT_EQ(chemins[k]->attribut("data-route"), std::to_string(k + 1));
        couleurs.insert(chemins[k]->attribut("stroke"));
        const std::string d = chemins[k]->attribut("d");
        EXPECT_EQ(compter(d, "L"), 3u + 1u) << "three customers and the way back: " << d;
    }
    EXPECT_EQ(couleurs.size(), 4u);
    const Element* legende = racine->parId("legende");
    ASSERT_TRUE(legende);
    const auto entrees = legende->tous("li");
    ASSERT_EQ(entrees.size(), 4u);
    EXPECT_NE(entrees[1]->texte.find("Route #2"), std::string::npos);
    EXPECT_NE(entrees[1]->texte.find("8 10 12"), std::string::npos) << "the .sol numbers of vertices 4, 5, 6";
    EXPECT_EQ(racine->tous("circle", "client").size(), 12u);
    EXPECT_EQ(racine->tous("rect", "depot").size(), 1u);

    // The stages: one mark per solution of each stage's container, one best.
    const auto etapes = racine->tous("g", "etape");
    ASSERT_EQ(etapes.size(), r["stages"].size());
    for (const Element* etape : etapes) {
        const json& couts = r["stages"][std::stoul(etape->attribut("data-etape"))]["costs"];
        EXPECT_EQ(etape->tous("circle", "marque").size(), couts.size());
        const auto meilleures = etape->tous("circle", "meilleure");
        ASSERT_EQ(meilleures.size(), 1u);
        int minimum = couts[0];
        for (int c : couts) minimum = std::min(minimum, c);
        EXPECT_EQ(meilleures[0]->texte, "coût " + std::to_string(minimum));
    }

    // The convergence: a step line through every improvement, four stage starts.
    const Element* convergence = racine->parId("convergence");
    ASSERT_TRUE(convergence);
    EXPECT_EQ(convergence->tous("path", "meilleur-cout").size(), 1u);
    EXPECT_EQ(convergence->tous("g", "frontiere").size(), 4u);
    EXPECT_EQ(convergence->tous("circle").size(), r["improvements"].size());

    // The table: the .sol file, number for number.
    EXPECT_EQ(solDuTableau(*racine), texteSolutionCVRPLIB(instance, meilleure));

    // The header: the gap to the best known cost, the seed.
    const Element* entete = racine->parId("entete");
    ASSERT_TRUE(entete);
    EXPECT_NE(entete->texte.find("écart +"), std::string::npos) << entete->texte;
    EXPECT_NE(entete->texte.find("graine 7"), std::string::npos);
    EXPECT_NE(entete->texte.find("exécution complète"), std::string::npos);
}

TEST(Page, EnTeteSelonLExecution) {
    const Instance instance = instanceLarge();
    const SolutionVRP meilleure = solutionLarge(instance);
    CompteRendu arretee = compteRenduDe(instance, meilleure, "f.vrp");
    arretee.raison = RaisonArret::limiteDeTemps;
    arretee.limiteSecondes = 2;
    arretee.graineHorloge = true;
    struct Cas {
        const char* nom;
        CompteRendu compteRendu;
        std::optional<double> meilleurConnu;  // on the rounded convention
        std::vector<std::string> presents, absents;
    };
    const Cas cas[] = {
        {"connue",
         compteRenduDe(instance, meilleure, "f.vrp"),
         meilleure.coutTotal * 1.0,
         {"écart +0.00 %"},
         {"arrêtée"}},
        {"inconnue", compteRenduDe(instance, meilleure, "f.vrp"), std::nullopt, {"exécution complète"}, {"écart"}},
        {"arrêtée",
         arretee,
         meilleure.coutTotal * 2.0,
         {"écart -50.00 %", "arrêtée plus tôt : limite de temps", "(limite 2.00 s)", "tirée de l'horloge"},
         {"complète"}},
    };
    // A best known cost on unrounded distances: the record's gap is shown as
    // it is, with its convention and our routes' cost on it.
    json propre = enregistrement(compteRenduDe(instance, meilleure, "f.vrp"));
    propre["best_known"] = {{"cost", 400.25}, {"convention", "unrounded"}, {"source", "f.sol"}};
    propre["gap_percent"] = 3.5;
    propre["best"]["cost_unrounded"] = 414.26;
    for (const Cas& c : cas) {
        CompteRendu compteRendu = c.compteRendu;
        if (c.meilleurConnu)
            compteRendu.ecart =
                calculerEcart(instance, meilleure, MeilleurConnu{*c.meilleurConnu, false, "f.sol", std::nullopt});
        const std::string page = textePage(enregistrement(compteRendu), instance, meilleure);
        auto racine = lirePage(page);
        ASSERT_TRUE(racine) << c.nom;
        const std::string entete = racine->parId("entete")->texte;
        for (const std::string& p : c.presents) EXPECT_NE(entete.find(p), std::string::npos) << c.nom << ": " << p;
        for (const std::string& a : c.absents) EXPECT_EQ(entete.find(a), std::string::npos) << c.nom << ": " << a;
    }
    json sansCoordonnees = propre;
    sansCoordonnees["best"]["cost_unrounded"] = nullptr;
    auto sans = lirePage(textePage(sansCoordonnees, instance, meilleure));
    ASSERT_TRUE(sans);
    EXPECT_NE(sans->parId("entete")->texte.find("(400.25, sur les distances non arrondies"), std::string::npos)
        << "no unrounded length to give";
    EXPECT_EQ(sans->parId("entete")->texte.find("coût 414.26"), std::string::npos);
    // With the record's length on unrounded distances, every cost of the page
    // is given on that convention too, the solver's beside it.
    auto racine = lirePage(textePage(propre, instance, meilleure));
    ASSERT_TRUE(racine);
    const std::string entete = racine->parId("entete")->texte;
    EXPECT_NE(entete.find("coût 414.26 sur les distances non arrondies (" + std::to_string(meilleure.coutTotal) +
                          " sur les distances arrondies)"),
              std::string::npos)
        << entete;
    EXPECT_NE(entete.find("écart +3.50 % à la meilleure connue (400.25, sur les distances non arrondies"),
              std::string::npos)
        << entete;
    const std::vector<const Element*> titres = racine->tous("th");
    EXPECT_TRUE(
        std::any_of(titres.begin(), titres.end(), [](const Element* t) { return t->texte == "Coût non arrondi"; }));
    EXPECT_NE(racine->parId("etapes")->texte.find("la meilleure connue, 400.25, est sur les distances non arrondies"),
              std::string::npos)
        << "not drawn against rounded costs, but named";
    EXPECT_TRUE(racine->tous("g", "reference").empty());
}

// An instance whose distances come without positions gets a note, not a
// failure, and keeps every other section; so does one with a position that is
// no number. Names with markup characters stay text.
TEST(Page, SansCarteEtNomsEchappes) {
    const Instance avecPoints = instanceLarge();
    Instance sansPoints = avecPoints, pointInfini = avecPoints;
    sansPoints.x.clear();
    sansPoints.y.clear();
    sansPoints.nom = "<matrice> & \"co\" caf\xE9";  // a Latin-1 byte: no UTF-8 character
    pointInfini.x[3] = INFINITY;
    for (const Instance* instance : {&sansPoints, &pointInfini}) {
        const SolutionVRP meilleure = solutionLarge(*instance);
        const json r = enregistrement(compteRenduDe(*instance, meilleure, "m.vrp"));
        const std::string page = textePage(r, *instance, meilleure);
        auto racine = lirePage(page);
        ASSERT_TRUE(racine);
        EXPECT_EQ(racine->parId("dessin"), nullptr);
        EXPECT_TRUE(racine->tous("path", "tournee").empty());
        EXPECT_EQ(racine->parId("carte")->tous("p", "note").size(), 1u);
        EXPECT_EQ(solDuTableau(*racine), texteSolutionCVRPLIB(*instance, meilleure));
        EXPECT_EQ(racine->tous("g", "etape").size(), 4u);
        std::string nomLisible = instance->nom;
        if (nomLisible.back() == '\xE9') nomLisible.replace(nomLisible.size() - 1, 1, "\xEF\xBF\xBD");
        EXPECT_NE(racine->tous("h1")[0]->texte.find(nomLisible), std::string::npos) << racine->tous("h1")[0]->texte;
    }
}

// A run stopped before its later stages: empty containers and no improvement
// give empty rows and a note, and the page is still whole.
TEST(Page, ExecutionArreteeTot) {
    const Instance instance = instanceLarge();
    const SolutionVRP meilleure = solutionLarge(instance);
    CompteRendu c = compteRenduDe(instance, meilleure, "f.vrp");
    c.etapes.resize(1);
    c.ameliorations.clear();
    c.raison = RaisonArret::sigint;
    const std::string page = textePage(enregistrement(c), instance, meilleure);
    auto racine = lirePage(page);
    ASSERT_TRUE(racine);
    EXPECT_EQ(racine->tous("g", "etape").size(), 1u);
    EXPECT_EQ(racine->parId("convergence")->tous("p", "note").size(), 1u);
    EXPECT_FALSE(std::regex_search(page, std::regex("(^|[^A-Za-z])-?(nan|inf)([^A-Za-z]|$)")));
}

// The charts' axes follow the run: a logarithmic time axis when the first
// stages are a sliver of the run, a cost axis fitted to the routing
// solutions' spread with the far ones drawn past a break, each stage's best
// always on the axis.
TEST(Page, AxesSelonLExecution) {
    const Instance instance = instanceLarge();
    const SolutionVRP meilleure = solutionLarge(instance);
    struct Cas {
        const char* nom;
        std::vector<double> secondes;  // of each stage
        std::vector<int> production;   // the costs of the routing stage's solutions
        bool logarithmique;
        std::size_t horsEchelle;
    };
    const Cas cas[] = {
        {"étapes égales", {0.5, 0.5, 0.5, 0.5}, {900, 880, 880, 950, 990}, false, 0},
        {"premières étapes courtes", {2e-6, 1e-5, 0.2, 10}, {900, 880, 880, 950, 990}, true, 0},
        {"une solution très chère", {0.5, 0.5, 0.5, 0.5}, {900, 880, 880, 950, 990, 5000, 6000}, false, 2},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        CompteRendu compteRendu = compteRenduDe(instance, meilleure, "f.vrp");
        for (std::size_t k = 0; k < c.secondes.size(); ++k) compteRendu.etapes[k].secondes = c.secondes[k];
        compteRendu.etapes[1].couts = c.production;
        compteRendu.ameliorations = {{1.5e-6, 1, 990}, {1e-5, 1, 880}, {0.1, 2, 850}, {5, 3, meilleure.coutTotal}};
        auto racine = lirePage(textePage(enregistrement(compteRendu), instance, meilleure));
        ASSERT_TRUE(racine);
        const Element* convergence = racine->parId("convergence");
        EXPECT_EQ(convergence->texte.find("logarithmique") != std::string::npos, c.logarithmique);
        // The time labels read in increasing order, none twice.
        std::vector<double> temps;
        for (const Element* t : convergence->tous("g", "graduations").at(0)->tous("text"))
            if (std::isdigit(static_cast<unsigned char>(t->texte[0]))) temps.push_back(std::stod(t->texte));
        ASSERT_GE(temps.size(), 3u);
        EXPECT_TRUE(std::adjacent_find(temps.begin(), temps.end(), std::greater_equal<double>()) == temps.end());
        // The far solutions are marked, the stages' bests never.
        const Element* etapes = racine->parId("etapes");
        EXPECT_EQ(etapes->tous("circle", "hors-echelle").size(), c.horsEchelle);
        for (const Element* m : etapes->tous("circle", "meilleure")) EXPECT_FALSE(m->aClasse("hors-echelle"));
        EXPECT_EQ(etapes->tous("circle", "marque").size(), 4 + c.production.size() + 2 + 3);
    }
}

// ---- The map ------------------------------------------------------------------------

// The canvas takes the points' aspect, every point lies inside it, and flat
// extents (points on a line, a single point) give a finite frame.
TEST(Carte, CadreAuxProportionsDesPoints) {
    struct Cas {
        const char* nom;
        std::vector<std::pair<double, double>> points;
        double rapport;  // width / height of the points' extent; 0: not checked
    };
    const Cas cas[] = {
        {"large", {{0, 0}, {200, 50}, {-100, 10}, {40, -20}}, 300.0 / 70.0},
        {"haute", {{0, 0}, {5, 300}, {-5, -10}}, 10.0 / 310.0},
        {"en ligne", {{0, 5}, {10, 5}, {30, 5}}, 0},
        {"un seul point", {{3, 3}, {3, 3}}, 0},
    };
    for (const Cas& c : cas) {
        std::vector<int> quantites(c.points.size(), 1);
        quantites[0] = 0;
        const Instance instance = instancePoints(c.points, quantites, 10);
        ASSERT_EQ(raisonCarteImpossible(instance), "") << c.nom;
        const CadreCarte cadre = cadrerCarte(instance, 720, 580, 16);
        ASSERT_TRUE(std::isfinite(cadre.largeur) && std::isfinite(cadre.hauteur)) << c.nom;
        EXPECT_LE(cadre.largeur, 720 + 1e-9) << c.nom;
        EXPECT_LE(cadre.hauteur, 580 + 1e-9) << c.nom;
        if (c.rapport > 0) {
            EXPECT_NEAR((cadre.largeur - 32) / (cadre.hauteur - 32), c.rapport, 1e-9) << c.nom;
            EXPECT_TRUE(std::abs(cadre.largeur - 720) < 1e-9 || std::abs(cadre.hauteur - 580) < 1e-9) << c.nom;
        }
        for (const auto& [x, y] : c.points) {
            EXPECT_GE(cadre.px(x), 16 - 1e-9) << c.nom;
            EXPECT_LE(cadre.px(x), cadre.largeur - 16 + 1e-9) << c.nom;
            EXPECT_GE(cadre.py(y), 16 - 1e-9) << c.nom;
            EXPECT_LE(cadre.py(y), cadre.hauteur - 16 + 1e-9) << c.nom;
        }
    }
}

// Colours come round past the palette, each round with its own dashes: no two
// of a hundred routes are drawn alike, and the first round is solid.
TEST(Carte, DeuxTourneesJamaisTraceesDeMeme) {
    std::set<std::pair<std::string, std::string>> traits;
    std::set<std::string> pleines;
    for (int route = 0; route < 100; ++route) {
        const std::string c = couleurTournee(route), tirets = tiretsTournee(route);
        EXPECT_TRUE(std::regex_match(c, std::regex("#[0-9a-f]{6}"))) << c;
        EXPECT_TRUE(std::regex_match(tirets, std::regex("([0-9]+( [0-9]+)*)?"))) << tirets;
        EXPECT_TRUE(traits.emplace(c, tirets).second) << "route " << route << " : " << c << " " << tirets;
        if (tirets.empty()) pleines.insert(c);
    }
    EXPECT_GE(pleines.size(), 20u) << "at least 20 solid colours before the dashes";
}

// The map file draws the same map with a legend of every route, on a canvas of
// the points' aspect rather than a square one.
TEST(Carte, FichierCarteAvecLegende) {
    const Instance instance = instanceLarge();
    const SolutionVRP meilleure = solutionLarge(instance);
    const std::string svg = texteCarteSVG(instance, meilleure, "A <&> B");
    auto racine = lirePage(svg);
    ASSERT_TRUE(racine);
    EXPECT_EQ(racine->tous("path", "tournee").size(), 4u);
    const auto entrees = racine->tous("g", "entree");
    ASSERT_EQ(entrees.size(), 4u);
    for (std::size_t k = 0; k < entrees.size(); ++k) {
        EXPECT_NE(entrees[k]->texte.find("Route #" + std::to_string(k + 1)), std::string::npos);
        EXPECT_NE(entrees[k]->texte.find("charge " + std::to_string(meilleure.tournees[k + (k > 0)].quantiteCollectee) +
                                         "/12"),
                  std::string::npos)
            << entrees[k]->texte;
    }
    // The same colours as the page: each route's line, its legend mark and its customers.
    const auto chemins = racine->tous("path", "tournee");
    for (std::size_t k = 0; k < entrees.size(); ++k) {
        const std::string couleur = chemins[k]->attribut("stroke");
        EXPECT_EQ(couleur, couleurTournee(static_cast<int>(k)));
        EXPECT_EQ(entrees[k]->tous("line").at(0)->attribut("stroke"), couleur);
    }
    for (const Element* client : racine->tous("circle", "client")) {
        const int route = std::stoi(client->attribut("data-route"));
        EXPECT_EQ(client->attribut("fill"), couleurTournee(route - 1));
    }
    const Element* fond = racine->tous("rect", "fond").at(0);
    const double rapport = std::stod(fond->attribut("width")) / std::stod(fond->attribut("height"));
    EXPECT_GT(rapport, 2.5) << "the field is about four times wider than high";
    EXPECT_NE(racine->texte.find("A <&> B"), std::string::npos);
}

// ---- Solutions from a record's routes ------------------------------------------

// What a page holds whatever its run: its style, its script, its sections
// with their titles, and the titles of its tables' columns.
std::vector<std::string> gabaritDe(const std::string& page) {
    std::vector<std::string> morceaux;
    const std::regex motif(
        R"(<style>[\s\S]*?</style>|<script>[\s\S]*?</script>|<section id="[^"]*"|<h2>[^<]*</h2>|<th>[^<0-9]*</th>)");
    for (auto it = std::sregex_iterator(page.begin(), page.end(), motif); it != std::sregex_iterator(); ++it)
        morceaux.push_back(it->str());
    return morceaux;
}

// The example page of bench/results is the page of today's program (the
// command that makes it again is in bench/README.md): its template, set
// beside that of a page made now, has not drifted.
TEST(Page, LExempleCommisSuitLeGabaritDuProgramme) {
    const std::string exemple = test::lireTout(fs::path(VRP_SOURCE_DIR) / "bench/results/page-G-n251-s250.html");
    ASSERT_FALSE(exemple.empty());
    const Instance instance = instanceLarge();
    const SolutionVRP meilleure = solutionLarge(instance);
    const std::string page =
        textePage(enregistrement(compteRenduDe(instance, meilleure, "f.vrp")), instance, meilleure);
    const std::vector<std::string> attendu = gabaritDe(page);
    ASSERT_GE(attendu.size(), 6u);  // style, script, and sections with their titles
    EXPECT_EQ(gabaritDe(exemple), attendu)
        << "bench/results/page-G-n251-s250.html ne suit plus le gabarit de la page : la refaire par la commande de "
           "bench/README.md";
}

TEST(Page, SolutionDesRoutesDUnCompteRendu) {
    Instance instance = instanceLarge();
    for (unsigned graine = 1; graine <= 20; ++graine) {
        const SolutionVRP origine = test::solutionAleatoire(instance, graine);
        const auto routes = routesSolution(instance, origine);
        std::string erreur;
        const SolutionVRP refaite = solutionDesRoutes(instance, routes, erreur);
        ASSERT_EQ(erreur, "") << graine;
        EXPECT_EQ(test::verifierSolution(instance, refaite), "") << graine;
        EXPECT_EQ(routesSolution(instance, refaite), routes) << graine;
        EXPECT_EQ(refaite.coutTotal, origine.coutTotal) << graine;
    }
    struct Cas {
        const char* nom;
        std::vector<std::vector<int>> routes;
    };
    // Customers are numbered 2, 4, ..., 24 in the .sol file.
    const Cas fautes[] = {{"inconnu", {{2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 25}}},
                          {"vertex", {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}},
                          {"deux fois", {{2, 4, 6, 8, 10, 12}, {12, 14, 16, 18, 20, 22, 24}}},
                          {"oublié", {{2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22}}},
                          {"dépôt", {{0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24}}}};
    for (const Cas& c : fautes) {
        std::string erreur;
        solutionDesRoutes(instance, c.routes, erreur);
        EXPECT_NE(erreur, "") << c.nom;
    }
}

// The best known cost beside an instance, but none beside standard input,
// whatever file the working folder holds; a --bks table still names it. A
// .sol file beside the instance that gives no cost is said, not passed over.
TEST(Page, MeilleurConnuDeLEntreeStandard) {
    const fs::path dossier = fs::temp_directory_path() / ("vrp_page_" + std::to_string(::getpid()));
    fs::create_directories(dossier);
    std::ofstream(dossier / "-.sol") << "Route #1: 1\nCost 12\n";
    std::ofstream(dossier / "q.sol") << "Route #1: 1\nRoute #2: 2 3\nCost: 12\n";
    std::ofstream(dossier / "sans.sol") << "Route #1: 1\n";
    std::ofstream(dossier / "illisible.sol") << "Route #1: 1\nCost douze\n";
    const fs::path ici = fs::current_path();
    fs::current_path(dossier);
    std::string avertissement, sans, illisible;
    const auto aCote = chercherMeilleurConnu("q.vrp", "q", {}, &avertissement);
    const auto entree = chercherMeilleurConnu("-", "q", {});
    const auto table = chercherMeilleurConnu("-", "q", {{"q", MeilleurConnu{11, false, "bks", std::nullopt}}});
    const auto absent = chercherMeilleurConnu("nulle.vrp", "nulle", {}, &avertissement);
    EXPECT_FALSE(chercherMeilleurConnu("sans.vrp", "sans", {}, &sans).has_value());
    EXPECT_FALSE(chercherMeilleurConnu("illisible.vrp", "illisible", {}, &illisible).has_value());
    fs::current_path(ici);
    fs::remove_all(dossier);
    ASSERT_TRUE(aCote.has_value());
    EXPECT_EQ(aCote->cout, 12);
    EXPECT_EQ(aCote->routes, 2);
    EXPECT_FALSE(entree.has_value());
    ASSERT_TRUE(table.has_value());
    EXPECT_EQ(table->cout, 11);
    EXPECT_FALSE(absent.has_value());
    EXPECT_EQ(avertissement, "") << "no file beside the instance: nothing to say";
    EXPECT_NE(sans.find("'sans.sol' n'a pas de ligne « Cost »"), std::string::npos) << sans;
    EXPECT_NE(illisible.find("'illisible.sol', ligne 2 : « Cost » sans coût lisible"), std::string::npos) << illisible;
}

// ---- Batches ----------------------------------------------------------------------

// Records of a batch: every instance run with several seeds.
std::vector<json> enregistrementsLot(const std::vector<std::pair<std::string, const Instance*>>& instances,
                                     int graines) {
    std::vector<json> lot;
    for (const auto& [chemin, instance] : instances)
        for (int g = 1; g <= graines; ++g) {
            const SolutionVRP s = test::solutionAleatoire(*instance, static_cast<unsigned>(g * 31 + chemin.size()));
            CompteRendu c = compteRenduDe(*instance, s, chemin);
            c.graine = static_cast<unsigned>(g);
            lot.push_back(enregistrement(c));
        }
    return lot;
}

TEST(Lot, MeilleureExecutionEtNomsDePages) {
    const Instance a = instanceLarge();
    Instance b = a, c = a;
    b.nom = "fixture";  // the same name as a: another file name
    c.nom = "../x y";
    const auto lot = enregistrementsLot({{"a.vrp", &a}, {"b/a.vrp", &b}, {"c.vrp", &c}}, 4);
    const auto pages = pagesInstances(lot);
    ASSERT_EQ(pages.size(), 3u);
    std::set<std::string> fichiers;
    for (const PageInstance& p : pages) {
        fichiers.insert(p.fichier);
        EXPECT_TRUE(std::regex_match(p.fichier, std::regex("[A-Za-z0-9_][A-Za-z0-9._-]*\\.html"))) << p.fichier;
        // Its best run: the lowest cost, the first on a tie.
        for (std::size_t i = 0; i < lot.size(); ++i) {
            if (lot[i]["instance"]["path"] != p.chemin) continue;
            EXPECT_LE(lot[p.meilleure]["best"]["cost"].get<int>(), lot[i]["best"]["cost"].get<int>());
            if (i < p.meilleure) {
                EXPECT_LT(lot[p.meilleure]["best"]["cost"].get<int>(), lot[i]["best"]["cost"].get<int>());
            }
        }
    }
    EXPECT_EQ(fichiers.size(), 3u);
    EXPECT_EQ(dossierPagesLot("out/lot.html"), (fs::path("out") / "lot_instances").string());
}

TEST(Lot, ResumeTriableAvecLiens) {
    const Instance a = instanceLarge();
    Instance b = a;
    b.nom = "autre";
    auto lot = enregistrementsLot({{"a.vrp", &a}, {"b.vrp", &b}}, 3);
    // b's records carry their gaps (on unrounded distances, which the page
    // cannot recompute); a's have none, and no a.sol lies beside it. On
    // rounded distances b's first run is the dearest, on unrounded ones the best.
    const double ecartsB[] = {1.0, 2.0, 4.5}, nonArrondisB[] = {505.25, 510.75, 523.5};
    for (int k = 0; k < 3; ++k) {
        lot[3 + k]["best_known"] = {{"cost", 500.5}, {"convention", "unrounded"}, {"source", "b.sol"}};
        lot[3 + k]["gap_percent"] = ecartsB[k];
        lot[3 + k]["best"]["cost"] = 600 - 10 * k;
        lot[3 + k]["best"]["cost_unrounded"] = nonArrondisB[k];
    }
    const std::map<std::string, const Instance*> lues = {{"a.vrp", &a}};  // b is not at hand
    const auto fichiers =
        fichiersPagesLot("sortie/lot.html", lot, [&](const std::string& chemin, bool) -> const Instance* {
            auto it = lues.find(chemin);
            return it == lues.end() ? nullptr : it->second;
        });
    ASSERT_EQ(fichiers.size(), 2u) << "the summary and the page of a";
    EXPECT_EQ(fichiers[0].chemin, "sortie/lot.html");
    EXPECT_EQ(fichiers[1].chemin, (fs::path("sortie/lot_instances") / "fixture.html").string());

    auto resume = lirePage(fichiers[0].texte);
    ASSERT_TRUE(resume);
    attendreAutonome(fichiers[0].texte);
    EXPECT_NE(resume->parId("entete")->texte.find("Exécutions de vrp version " + versionProgramme() + "."),
              std::string::npos)
        << resume->parId("entete")->texte;
    // A merged batch may hold an older version's records: each version is named.
    auto fusionne = lot;
    fusionne[1]["version"] = "0.9.0";
    const auto aucune = [](const std::string&, bool) -> const Instance* { return nullptr; };
    const auto pageFusionnee = lirePage(fichiersPagesLot("lot.html", fusionne, aucune)[0].texte);
    ASSERT_TRUE(pageFusionnee);
    const std::string entete = pageFusionnee->parId("entete")->texte;
    EXPECT_NE(entete.find("Exécutions de vrp versions 0.9.0, " + versionProgramme() + "."), std::string::npos)
        << entete;
    const Element* instances = resume->parId("table-instances");
    const Element* executions = resume->parId("table-executions");
    ASSERT_TRUE(instances && executions);
    EXPECT_TRUE(instances->aClasse("triable") && executions->aClasse("triable"));
    EXPECT_EQ(instances->tous("tbody")[0]->tous("tr").size(), 2u);
    EXPECT_EQ(executions->tous("tbody")[0]->tous("tr").size(), lot.size());
    const auto liens = instances->tous("a");
    ASSERT_EQ(liens.size(), 1u) << "only a has a page";
    EXPECT_EQ(liens[0]->attribut("href"), "lot_instances/fixture.html");
    // Every number cell carries the value it sorts by.
    for (const Element* td : executions->tous("td", "n")) EXPECT_NE(td->attributs.count("data-v"), 0u);
    const auto lignesInstances = instances->tous("tbody")[0]->tous("tr");
    auto cellules = [](const Element* tr) {
        std::vector<std::string> textes;
        for (const Element* td : tr->tous("td")) textes.push_back(td->texte);
        return textes;
    };
    const auto ligneA = cellules(lignesInstances[0]), ligneB = cellules(lignesInstances[1]);
    EXPECT_EQ(ligneA[5] + ligneA[6] + ligneA[7], "———");
    // b's costs on the convention of its gaps, its best run the best there.
    EXPECT_EQ(pagesInstances(lot)[1].meilleure, 3u);
    EXPECT_EQ(ligneB[3], "505.25");
    EXPECT_EQ(ligneB[4], "513.17");
    EXPECT_EQ(ligneB[5], "500.50");
    EXPECT_EQ(ligneB[6], "+1.00 %");
    EXPECT_EQ(ligneB[7], "+2.50 %") << "the mean of the runs' gaps";
    const auto lignesRuns = executions->tous("tbody")[0]->tous("tr");
    EXPECT_EQ(cellules(lignesRuns[5])[2], "523.50");
    EXPECT_EQ(cellules(lignesRuns[5])[4], "+4.50 %");
    EXPECT_EQ(cellules(lignesRuns[0])[2], lot[0]["best"]["cost"].dump()) << "a's rounded costs as they are";
    EXPECT_EQ(cellules(lignesRuns[0])[4], "—");

    auto page = lirePage(fichiers[1].texte);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->tous("a").at(0)->attribut("href"), "../lot.html");
    const std::size_t meilleure = pagesInstances(lot)[0].meilleure;
    EXPECT_EQ(page->tous("path", "tournee").size(), lot[meilleure]["best"]["routes"].size());
}

// The summary's charts: one bar per instance with a gap, grouped by family
// (the NAME's letters), and a bar below zero that says why; one point of time
// against size per instance.
TEST(Lot, GraphiquesDesEcartsParFamille) {
    const Instance a = instanceLarge();
    struct Cas {
        const char* nom;
        std::optional<double> ecart;
        std::optional<int> routesConnues;
        const char* cause;  // shown for a gap below zero
    };
    const Cas cas[] = {
        {"X-n101-k25", 2.0, 26, nullptr},
        {"E-n30-k3", -5.8, 3, "tournées contre 3 pour la meilleure connue"},
        {"A-n32-k5", 0.0, 5, nullptr},
        {"E-n22-k4", -1.0, std::nullopt, "nombre de tournées de la meilleure connue inconnu"},
        {"E-n51-k5", std::nullopt, std::nullopt, nullptr},
    };
    std::vector<std::pair<std::string, const Instance*>> chemins;
    std::vector<Instance> instances(std::size(cas), a);
    for (std::size_t k = 0; k < std::size(cas); ++k) {
        instances[k].nom = cas[k].nom;
        chemins.emplace_back(std::string(cas[k].nom) + ".vrp", &instances[k]);
    }
    auto lot = enregistrementsLot(chemins, 1);
    for (std::size_t k = 0; k < std::size(cas); ++k) {
        if (!cas[k].ecart) continue;
        lot[k]["best_known"] = {{"cost", 100},
                                {"convention", "rounded"},
                                {"source", "x.sol"},
                                {"routes", cas[k].routesConnues ? json(*cas[k].routesConnues) : json(nullptr)}};
        lot[k]["gap_percent"] = *cas[k].ecart;
    }
    const std::string texte = textePageLot(lot, pagesInstances(lot), "lot_instances");
    auto resume = lirePage(texte);
    ASSERT_TRUE(resume);
    attendreAutonome(texte);
    const Element* ecarts = resume->parId("graphique-ecarts");
    ASSERT_TRUE(ecarts);
    const auto barres = ecarts->tous("rect", "barre");
    ASSERT_EQ(barres.size(), 4u) << "the instance without a best known cost has no bar";
    // Families in order (A, E, X), instances by size within each.
    const char* const ordre[] = {"A-n32-k5", "E-n22-k4", "E-n30-k3", "X-n101-k25"};
    for (std::size_t k = 0; k < barres.size(); ++k)
        EXPECT_EQ(barres[k]->texte.rfind(ordre[k], 0), 0u) << barres[k]->texte;
    std::vector<std::string> familles;
    for (const Element* f : ecarts->tous("text", "famille")) familles.push_back(f->texte);
    EXPECT_EQ(familles, (std::vector<std::string>{"A", "E", "X"}));
    EXPECT_EQ(ecarts->tous("rect", "negatif").size(), 2u);
    const auto lignes = resume->parId("table-instances")->tous("tbody")[0]->tous("tr");
    for (std::size_t k = 0; k < std::size(cas); ++k) {
        const std::string cellule = lignes[k]->tous("td")[6]->texte;
        if (cas[k].cause) {
            EXPECT_NE(cellule.find(cas[k].cause), std::string::npos) << cas[k].nom << ": " << cellule;
        } else {
            EXPECT_EQ(cellule.find("▼"), std::string::npos) << cas[k].nom << ": " << cellule;
        }
    }
    EXPECT_EQ(resume->parId("graphique-durees")->tous("circle", "point").size(), std::size(cas));
}

// The full quality campaign: hundreds of runs on instances of 250 customers
// still make pages of a few hundred kilobytes at most.
TEST(Lot, PagesPetitesPourDesCentainesDExecutions) {
    std::vector<Instance> instances;
    for (int k = 0; k < 20; ++k) {
        std::vector<std::pair<double, double>> points = {{500, 500}};
        std::vector<int> quantites = {0};
        for (int v = 1; v <= 250; ++v) {
            points.push_back({(v * 7919 + k * 13) % 1000, (v * 104729 + k * 7) % 1000});
            quantites.push_back(1 + (v * 31 + k) % 30);
        }
        instances.push_back(instancePoints(points, quantites, 100, "G-" + std::to_string(k)));
    }
    std::vector<std::pair<std::string, const Instance*>> chemins;
    for (const Instance& i : instances) chemins.push_back({i.nom + ".vrp", &i});
    const auto lot = enregistrementsLot(chemins, 20);
    ASSERT_EQ(lot.size(), 400u);
    const auto fichiers = fichiersPagesLot("lot.html", lot, [&](const std::string& chemin, bool) -> const Instance* {
        for (const auto& [c, i] : chemins)
            if (c == chemin) return i;
        return nullptr;
    });
    ASSERT_EQ(fichiers.size(), 21u);
    for (const FichierPage& f : fichiers) EXPECT_LT(f.texte.size(), 1000000u) << f.chemin;
}

}  // namespace
