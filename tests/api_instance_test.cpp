// The library's instances as its users see them (include/vrp/solveur.h): read
// from a file or made from data with the same checks, each error as a value
// or as an exception.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "vrp/solveur.h"

namespace {

const std::string E13 = std::string(VRP_SOURCE_DIR) + "/instances/cvrplib/E-n13-k4.vrp";

// The matrix is flat, row after row, with the depot as vertex 0. The number of quantities sets the
// number of vertices, so two quantities call for four distances. Nothing is checked here, which
// lets the refusal cases pass inconsistent data through.
vrp::DescriptionInstance donnees(std::vector<int> distances, std::vector<int> quantites, int capacite,
                                 std::vector<vrp::Point> points = {}) {
    vrp::DescriptionInstance d;
    d.distances = std::move(distances);
    d.quantites = std::move(quantites);
    d.capacite = capacite;
    d.coordonnees = std::move(points);
    return d;
}

// Rebuilds the data through the public accessors alone. The loops include the depot at index 0 and
// append distance (i, j) at place i * (n + 1) + j, the layout creerInstance reads. The name and
// the points are left unset.
vrp::DescriptionInstance descriptionDe(const vrp::Instance& instance) {
    vrp::DescriptionInstance d;
    const int n = vrp::nbrClients(instance);
    for (int i = 0; i <= n; ++i) {
        d.quantites.push_back(vrp::quantite(instance, i));
        for (int j = 0; j <= n; ++j) d.distances.push_back(vrp::distance(instance, i, j));
    }
    d.capacite = vrp::capacite(instance);
    return d;
}

// Round trip: an instance read from a file, copied out as data and made again must give the same
// distances and the same verdict. The quantities and the capacity are not compared directly; they
// count through the feasibility of the routes.
TEST(BibliothequeInstance, DonneesCommeLeFichier) {
    const vrp::Instance lue = vrp::lireInstance(E13);
    EXPECT_EQ(vrp::nom(lue), "E-n13-k4");
    EXPECT_EQ(vrp::chemin(lue), E13);
    vrp::DescriptionInstance d = descriptionDe(lue);
    d.nom = "copie";
    const vrp::Instance faite = vrp::creerInstance(d);
    EXPECT_EQ(vrp::nom(faite), "copie");
    EXPECT_EQ(vrp::chemin(faite), "");
    EXPECT_EQ(descriptionDe(faite).distances, d.distances);
    // The customers of E-n13-k4.sol, numbered as there.
    const std::vector<std::vector<int>> routes = {{1}, {8, 5, 3}, {9, 12, 10, 6}, {11, 4, 7, 2}};
    for (const vrp::Instance& instance : {lue, faite}) {
        const vrp::Verdict verdict = vrp::verifier(instance, routes);
        EXPECT_TRUE(verdict.realisable);
        EXPECT_EQ(verdict.cout, 247);
    }
}

// Runs each failure through both forms of the call, which must report the same status and the same
// text.
TEST(BibliothequeInstance, ErreursEnValeurEtEnException) {
    struct Cas {
        const char* nom;
        std::function<bool(vrp::Instance&, vrp::Erreur&)> parValeur;
        std::function<vrp::Instance()> parException;
        int statut;
        std::string message;
    };
    // Each description breaks one rule: five distances where two vertices need four, one point for
    // two vertices, a quantity of 6 against a capacity of 5.
    const vrp::DescriptionInstance nonCarree = donnees({0, 1, 1, 0, 2}, {0, 1}, 5);
    const vrp::DescriptionInstance points = donnees({0, 1, 1, 0}, {0, 1}, 5, {{0, 0}});
    const vrp::DescriptionInstance trop = donnees({0, 1, 1, 0}, {0, 6}, 5);
    const std::string absent = (std::filesystem::temp_directory_path() / "vrp-absent.vrp").string();
    const std::vector<Cas> cas = {
        {"fichier absent", [&](auto& i, auto& e) { return vrp::lireInstance(absent, i, e); },
         [&] { return vrp::lireInstance(absent); }, 255, "Echec de l'ouverture du fichier" + absent},
        {"matrice", [&](auto& i, auto& e) { return vrp::creerInstance(nonCarree, i, e); },
         [&] { return vrp::creerInstance(nonCarree); }, 3,
         "Instance refusée : 5 distances pour 2 sommets (le dépôt et les clients) : il en faut 2 × 2 = 4"},
        {"points", [&](auto& i, auto& e) { return vrp::creerInstance(points, i, e); },
         [&] { return vrp::creerInstance(points); }, 3,
         "Instance refusée : 1 points pour 2 sommets (le dépôt et les clients)"},
        {"quantité", [&](auto& i, auto& e) { return vrp::creerInstance(trop, i, e); },
         [&] { return vrp::creerInstance(trop); }, 3,
         "Instance refusée : quantité 6 du client 1 hors de 0 à la capacité 5"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        vrp::Instance instance;
        vrp::Erreur erreur;
        EXPECT_FALSE(c.parValeur(instance, erreur));
        EXPECT_EQ(erreur.statut, c.statut);
        EXPECT_EQ(erreur.message, c.message);
        // A failed call must leave the handle empty, not half filled.
        EXPECT_EQ(instance.donnees, nullptr);
        try {
            c.parException();
            // Reached only when the call returned normally; without it a missing exception would
            // pass unnoticed.
            ADD_FAILURE() << "pas d'exception";
        } catch (const vrp::Exception& e) {
            EXPECT_EQ(e.erreur().statut, c.statut);
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

// Two kinds of misuse, two exception types: vrp::Exception for an empty handle, std::out_of_range
// for a vertex outside the instance.
TEST(BibliothequeInstance, PoigneeVideEtSommetHorsDeLInstance) {
    const vrp::Instance vide;
    EXPECT_THROW(vrp::nbrClients(vide), vrp::Exception);
    EXPECT_THROW(vrp::verifier(vide, {}), vrp::Exception);
    const vrp::Instance instance = vrp::creerInstance(donnees({0, 1, 1, 0}, {0, 1}, 5));
    EXPECT_EQ(vrp::distance(instance, 1, 0), 1);
    // With one customer the vertices are 0 and 1, so 2 is the first index past the end.
    EXPECT_THROW(vrp::distance(instance, 0, 2), std::out_of_range);
    EXPECT_THROW(vrp::quantite(instance, -1), std::out_of_range);
}

}  // namespace
