// Runs through the library (include/vrp/solveur.h): several at once in
// threads, each giving the result it gives alone; a stop asked from another
// thread; a request refused, as a value and as an exception.
#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "vrp/solveur.h"

namespace {

const std::string CVRPLIB = std::string(VRP_SOURCE_DIR) + "/instances/cvrplib/";

// The record of a run without what the clock decides: every "seconds" value,
// and the date.
std::string sansTemps(std::string enregistrement) {
    for (const std::string cle : {"\"seconds\":", "\"date\":"})
        for (std::size_t p = enregistrement.find(cle); p != std::string::npos; p = enregistrement.find(cle, p + 1)) {
            std::size_t fin = p + cle.size();
            while (fin < enregistrement.size() && enregistrement[fin] != ',' && enregistrement[fin] != '}') ++fin;
            enregistrement.erase(p + cle.size(), fin - p - cle.size());
        }
    return enregistrement;
}

TEST(BibliothequeExecution, PlusieursFilsALaFoisCommeSeuls) {
    struct Course {
        std::string fichier;
        std::uint32_t graine;
    };
    const std::vector<Course> courses = {
        {"E-n13-k4.vrp", 4}, {"P-n16-k8.vrp", 2}, {"E-n13-k4.vrp", 5}, {"P-n16-k8.vrp", 7}};
    std::vector<vrp::Instance> instances;
    std::vector<std::string> seules;
    for (const Course& c : courses) {
        instances.push_back(vrp::lireInstance(CVRPLIB + c.fichier));
        seules.push_back(sansTemps(vrp::resoudre(instances.back(), {.graine = c.graine}).enregistrement));
    }
    // The same instance read once for every run of it.
    instances[2] = instances[0];
    instances[3] = instances[1];
    std::vector<std::string> ensemble(courses.size());
    std::vector<std::thread> fils;
    for (std::size_t k = 0; k < courses.size(); ++k)
        fils.emplace_back([&, k] {
            std::ostringstream rapport;
            ensemble[k] = sansTemps(
                vrp::resoudre(instances[k], {.graine = courses[k].graine, .rapport = &rapport}).enregistrement);
        });
    for (std::thread& f : fils) f.join();
    EXPECT_EQ(ensemble, seules);
}

TEST(BibliothequeExecution, ArretDemandeDUnAutreFil) {
    const vrp::Instance instance = vrp::lireInstance(CVRPLIB + "X-n101-k25.vrp");
    std::stop_source arret;
    std::atomic<int> appels{0};
    vrp::Requete requete{.graine = 1};
    requete.arret = arret.get_token();
    // Asked from the progress callback, on the thread beside the run, once it is under way.
    requete.avancement = [&](const vrp::Avancement&) {
        if (appels++ == 0) arret.request_stop();
    };
    const vrp::Resultat r = vrp::resoudre(instance, requete);
    EXPECT_TRUE(r.arreteeTot);
    EXPECT_EQ(r.raisonArret, "arrêt demandé");
    EXPECT_TRUE(r.realisable);
    EXPECT_EQ(vrp::verifier(instance, r.routes).cout, r.cout);
    EXPECT_NE(r.enregistrement.find("\"stop_reason\":\"arrêt demandé\""), std::string::npos);
    EXPECT_NE(r.enregistrement.find("\"stop_id\":\"requested\""), std::string::npos);
}

TEST(BibliothequeExecution, RequeteRefusee) {
    const vrp::Instance instance = vrp::lireInstance(CVRPLIB + "E-n13-k4.vrp");
    struct Cas {
        vrp::Requete requete;
        std::string message;
    };
    const std::vector<Cas> cas = {
        {{.parametres = {{"NBRDEUXIEMECYCLE", "21"}}}, "NBRDEUXIEMECYCLE attend un entier de 1 à 20, pas '21'"},
        {{.limiteSecondes = -1}, "limite de temps -1 : un nombre de secondes supérieur à 0 est attendu"},
    };
    for (const Cas& c : cas) {
        vrp::Resultat resultat;
        vrp::Erreur erreur;
        EXPECT_FALSE(vrp::resoudre(instance, c.requete, resultat, erreur));
        EXPECT_EQ(erreur.statut, 2);
        EXPECT_EQ(erreur.message, c.message);
        EXPECT_THROW(vrp::resoudre(instance, c.requete), vrp::Exception);
    }
    vrp::Resultat resultat;
    vrp::Erreur erreur;
    EXPECT_FALSE(vrp::resoudre(vrp::Instance{}, {}, resultat, erreur));
    EXPECT_EQ(erreur.statut, 2);
}

}  // namespace
