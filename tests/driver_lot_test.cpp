// Batches of runs: every run of a batch is the run alone, the table says what
// the records say, shards split a batch without loss or overlap, a campaign
// resumes from its records, and gaps follow the convention of the best known
// cost. Nothing here depends on how fast the runs go, nor needs more than two
// cores: the jobs are threads, as many as asked on any machine.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "driver/lot.h"
#include "driver/suivi_lot.h"
#include "support.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

using test::Execution;

// A row of the results table, as printed.
struct Ligne {
    std::string nom, clients, graine, cout, routes, secondes, nonArrondi, connu, ecart, suite;
    // Everything but the time, which differs from one run to the next.
    auto sansTemps() const { return std::tie(nom, clients, graine, cout, routes, nonArrondi, connu, ecart, suite); }
};

// The table printed by a batch or a merge: its rows, its lines per instance
// with their times left out, and its lines per family and for the batch.
struct Tableau {
    std::vector<Ligne> lignes;
    std::vector<std::string> resumes, familles;
};

Tableau lireTableau(const std::string& sortie) {
    Tableau t;
    std::istringstream flux(sortie);
    std::string ligne;
    EXPECT_TRUE(std::getline(flux, ligne) && ligne.rfind("instance ", 0) == 0) << sortie;
    int blanches = 0;
    while (std::getline(flux, ligne)) {
        if (ligne.empty()) {
            ++blanches;
            continue;
        }
        if (blanches == 2) {
            t.familles.push_back(ligne);
            continue;
        }
        if (blanches == 1) {
            t.resumes.push_back(std::regex_replace(ligne, std::regex("temps moyen [0-9.]+ s"), "temps moyen ? s"));
            continue;
        }
        std::istringstream mots(ligne);
        Ligne l;
        mots >> l.nom >> l.clients >> l.graine;
        if (l.graine == "refusée") {
            std::getline(mots, l.suite);
            t.lignes.push_back(l);
            continue;
        }
        mots >> l.cout >> l.routes >> l.secondes >> l.nonArrondi >> l.connu >> l.ecart;
        std::getline(mots, l.suite);
        t.lignes.push_back(l);
    }
    return t;
}

std::string fixe(double valeur, int decimales) {
    std::ostringstream o;
    o << std::fixed << std::setprecision(decimales) << valeur;
    return o.str();
}

std::vector<json> lireEnregistrements(const fs::path& chemin) {
    std::vector<json> r;
    std::istringstream lignes(test::lireTout(chemin));
    for (std::string ligne; std::getline(lignes, ligne);) r.push_back(json::parse(ligne));
    return r;
}

using Cle = std::pair<std::string, unsigned>;  // instance path, seed
Cle cleDe(const json& r) { return {r["instance"]["path"].get<std::string>(), r["seed"].get<unsigned>()}; }

class Lot : public test::DossierTemporaire {
protected:
    void SetUp() override {
        test::DossierTemporaire::SetUp();
        ::alarm(900);  // a batch that hangs ends the test rather than the suite's time
    }
    void TearDown() override {
        ::alarm(0);
        test::DossierTemporaire::TearDown();
    }

    // Runs the solver; standard output and error kept apart. `avant` comes
    // first on the same shell line: commands ending with ';' (a size limit, a
    // redirection of standard input), or a word such as "timeout 60".
    Execution lancer(const std::vector<std::string>& arguments, const std::string& avant = "") {
        std::string ligne = std::string("'") + VRP_BINARY + "'";
        for (const std::string& a : arguments) ligne += " '" + a + "'";
        return test::executerCommande("(" + avant + " " + ligne + ")", dossier_);
    }

    // Two small public instances, three seeds, in three jobs.
    std::vector<std::string> lotDeSix(const std::vector<std::string>& options) {
        std::vector<std::string> arguments = {"--seeds", "1-3", "--jobs", "3"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.push_back(e13_);
        arguments.push_back(p16_);
        return arguments;
    }

    const std::string e13_ = (test::dossierCVRPLIB() / "E-n13-k4.vrp").string();
    const std::string p16_ = (test::dossierCVRPLIB() / "P-n16-k8.vrp").string();
    // Runs of a few milliseconds, for batches of many of them.
    const std::vector<std::string> courtes_ = {
        "--param", "NBRPREMIERCYCLE=1", "--param", "NBRDEUXIEMECYCLE=1", "--param", "NBRDERUNSREGRESSIONRECURSIVE=0"};
};

// Many short runs in more jobs than cores, their rows and messages written by
// several threads: each row is there once and whole, and so is each message.
// The thread sanitizer's build runs this too, and stops at a race.
TEST_F(Lot, UnLotDeNombreusesExecutionsEcritChaqueLigneUneFoisEntiere) {
    struct Cas {
        const char* quoi;
        std::vector<std::string> options;
    };
    const std::vector<Cas> cas = {
        {"le tableau seul", {"--quiet"}},
        {"le tableau et l'avancement", {"--progress"}},
        {"le tableau et les comptes rendus", {"--quiet", "--json-lines", (dossier_ / "r.jsonl").string()}},
    };
    const int graines = 200;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        std::error_code code;
        fs::remove(dossier_ / "r.jsonl", code);
        std::vector<std::string> arguments = {"--seeds", "1-" + std::to_string(graines), "--jobs", "4"};
        arguments.insert(arguments.end(), courtes_.begin(), courtes_.end());
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.insert(arguments.end(), {e13_, p16_});
        const Execution lot = lancer(arguments);
        ASSERT_EQ(lot.statut, 0) << lot.erreurs;
        EXPECT_EQ(lot.sortie.find('\0'), std::string::npos);
        EXPECT_EQ(lot.erreurs.find('\0'), std::string::npos);
        const Tableau t = lireTableau(lot.sortie);
        std::set<Cle> vus;
        for (const Ligne& l : t.lignes) {
            EXPECT_TRUE(l.nom == "E-n13-k4" || l.nom == "P-n16-k8") << l.nom;
            EXPECT_TRUE(l.suite.empty()) << l.nom << " " << l.graine << l.suite;
            EXPECT_TRUE(vus.insert({l.nom, std::stoul(l.graine)}).second) << l.nom << " " << l.graine;
        }
        EXPECT_EQ(vus.size(), 2u * graines);
        EXPECT_EQ(t.resumes.size(), 2u);
        // Each message a whole line: a progress line at the start and at each
        // run's end, "N/400 faites ...", then the batch's.
        std::istringstream messages(lot.erreurs);
        std::set<int> faites;
        int bilans = 0;
        const std::regex avancement("([0-9]+)/400 faites( ; .*)?");
        for (std::string ligne; std::getline(messages, ligne);) {
            std::smatch m;
            if (std::regex_match(ligne, m, avancement)) faites.insert(std::stoi(m[1]));
            else if (ligne.rfind("vrp : lot de 400 exécutions : 400 faites, 0 déjà enregistrées, en ", 0) == 0)
                ++bilans;
            else ADD_FAILURE() << "ligne inattendue : " << ligne;
        }
        EXPECT_EQ(faites.size(), c.options[0] == "--progress" ? 401u : 0u);
        EXPECT_EQ(bilans, c.options[0] == "--progress" ? 1 : 0);
        if (c.options.size() > 1) {
            EXPECT_EQ(lireEnregistrements(dossier_ / "r.jsonl").size(), 2u * graines);
        }
    }
}

TEST_F(Lot, ChaqueExecutionEstCelleQuElleFaitSeuleEtLeTableauDitCeQueDisentLesComptesRendus) {
    const fs::path rapports = dossier_ / "rapports", solutions = dossier_ / "sol", lignes = dossier_ / "r.jsonl";
    const Execution lot = lancer(
        lotDeSix({"--reports", rapports.string(), "--sol", solutions.string(), "--json-lines", lignes.string()}));
    ASSERT_EQ(lot.statut, 0) << lot.erreurs;

    for (const auto& [instance, nom] : {std::pair{e13_, "E-n13-k4"}, std::pair{p16_, "P-n16-k8"}}) {
        for (int graine = 1; graine <= 3; ++graine) {
            SCOPED_TRACE(std::string(nom) + " graine " + std::to_string(graine));
            const fs::path seule = dossier_ / "seule.sol";
            const Execution e = lancer({"--seed", std::to_string(graine), "--sol", seule.string(), instance});
            ASSERT_EQ(e.statut, 0) << e.erreurs;
            const std::string base = std::string(nom) + ".seed" + std::to_string(graine);
            EXPECT_EQ(test::sansHeures(test::lireTout(rapports / (base + ".txt"))), test::sansHeures(e.sortie));
            EXPECT_EQ(test::lireTout(solutions / (base + ".sol")), test::lireTout(seule));
        }
    }

    // A row per record, in the same order, saying the same.
    const std::vector<json> enregistrements = lireEnregistrements(lignes);
    const Tableau tableau = lireTableau(lot.sortie);
    ASSERT_EQ(enregistrements.size(), 6u);
    ASSERT_EQ(tableau.lignes.size(), 6u) << lot.sortie;
    std::set<Cle> vus;
    std::map<std::string, std::vector<int>> coutsParNom;
    for (std::size_t k = 0; k < 6; ++k) {
        const json& r = enregistrements[k];
        const Ligne& l = tableau.lignes[k];
        vus.insert(cleDe(r));
        EXPECT_EQ(l.nom, r["instance"]["name"].get<std::string>());
        EXPECT_EQ(l.clients, std::to_string(r["instance"]["customers"].get<int>()));
        EXPECT_EQ(l.graine, std::to_string(r["seed"].get<unsigned>()));
        EXPECT_EQ(l.cout, std::to_string(r["best"]["cost"].get<int>()));
        EXPECT_EQ(l.routes, std::to_string(r["best"]["routes"].size()));
        EXPECT_EQ(l.secondes, fixe(r["seconds"].get<double>(), 1));
        EXPECT_EQ(l.nonArrondi, "-");  // both instances publish integer costs
        EXPECT_EQ(l.connu, std::to_string(r["best_known"]["cost"].get<int>()));
        EXPECT_EQ(l.ecart, fixe(r["gap_percent"].get<double>(), 2));
        const double connu = r["best_known"]["cost"].get<double>();
        EXPECT_DOUBLE_EQ(r["gap_percent"].get<double>(), 100.0 * (r["best"]["cost"].get<int>() - connu) / connu);
        coutsParNom[l.nom].push_back(r["best"]["cost"].get<int>());
    }
    EXPECT_EQ(vus.size(), 6u);  // every pair once

    ASSERT_EQ(tableau.resumes.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const std::string nom = i == 0 ? "E-n13-k4" : "P-n16-k8";
        const std::vector<int>& c = coutsParNom[nom];
        const double moyen = (c[0] + c[1] + c[2]) / 3.0;
        EXPECT_EQ(
            tableau.resumes[i].rfind(
                nom + " : 3 exécutions, coût meilleur " + std::to_string(*std::min_element(c.begin(), c.end())) +
                    ", moyen " + fixe(moyen, 1) + ", pire " + std::to_string(*std::max_element(c.begin(), c.end())) +
                    ", temps moyen ? s ; écart du meilleur ",
                0),
            0u)
            << tableau.resumes[i];
    }
}

TEST_F(Lot, DeuxTranchesFontLeLotEntierSansDoublonEtLeurFusionLeMemeTableau) {
    const fs::path tout = dossier_ / "tout.jsonl", t0 = dossier_ / "t0.jsonl", t1 = dossier_ / "t1.jsonl";
    const Execution entier = lancer(lotDeSix({"--json-lines", tout.string()}));
    ASSERT_EQ(entier.statut, 0) << entier.erreurs;
    ASSERT_EQ(lancer(lotDeSix({"--shard", "0/2", "--json-lines", t0.string()})).statut, 0);
    ASSERT_EQ(lancer(lotDeSix({"--shard", "1/2", "--json-lines", t1.string()})).statut, 0);

    // Pairs ranked instance by instance, seed by seed: shard K has the ranks K modulo 2.
    std::map<Cle, json> parCle;
    for (const json& r : lireEnregistrements(tout)) parCle[cleDe(r)] = r;
    std::set<Cle> tranche0, tranche1;
    for (const json& r : lireEnregistrements(t0)) EXPECT_TRUE(tranche0.insert(cleDe(r)).second);
    for (const json& r : lireEnregistrements(t1)) EXPECT_TRUE(tranche1.insert(cleDe(r)).second);
    EXPECT_EQ(tranche0, (std::set<Cle>{{e13_, 1}, {e13_, 3}, {p16_, 2}}));
    EXPECT_EQ(tranche1, (std::set<Cle>{{e13_, 2}, {p16_, 1}, {p16_, 3}}));
    for (const fs::path& f : {t0, t1})
        for (const json& r : lireEnregistrements(f)) {
            ASSERT_TRUE(parCle.count(cleDe(r)));
            EXPECT_EQ(r["best"], parCle[cleDe(r)]["best"]);
        }

    const Execution fusion = lancer({"--merge", t0.string(), t1.string()});
    const Execution fusionDuTout = lancer({"--merge", tout.string()});
    ASSERT_EQ(fusion.statut, 0) << fusion.erreurs;
    ASSERT_EQ(fusionDuTout.statut, 0) << fusionDuTout.erreurs;
    const Tableau a = lireTableau(fusion.sortie), b = lireTableau(fusionDuTout.sortie), c = lireTableau(entier.sortie);
    ASSERT_EQ(a.lignes.size(), 6u);
    ASSERT_EQ(b.lignes.size(), 6u);
    ASSERT_EQ(c.lignes.size(), 6u);
    auto sansTemps = [](const Tableau& t) {
        std::multiset<decltype(t.lignes[0].sansTemps())> s;
        for (const Ligne& l : t.lignes) s.insert(l.sansTemps());
        return s;
    };
    EXPECT_EQ(sansTemps(a), sansTemps(b));
    EXPECT_EQ(sansTemps(a), sansTemps(c));
    EXPECT_EQ(a.resumes, b.resumes);
    EXPECT_EQ(a.resumes, c.resumes);
    EXPECT_EQ(a.familles, b.familles);
    EXPECT_EQ(a.familles, c.familles);
    // The merge sorts by instance, then seed.
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(a.lignes[k].nom, k < 3 ? "E-n13-k4" : "P-n16-k8");
        EXPECT_EQ(a.lignes[k].graine, std::to_string(k % 3 + 1));
    }
    // The same file twice gives each record once; a copy of it too, and says so.
    EXPECT_EQ(lireTableau(lancer({"--merge", tout.string(), tout.string()}).sortie).lignes.size(), 6u);
    const fs::path copie = dossier_ / "copie.jsonl";
    fs::copy_file(tout, copie);
    const Execution deuxFois = lancer({"--merge", tout.string(), copie.string()});
    EXPECT_EQ(lireTableau(deuxFois.sortie).lignes.size(), 6u);
    EXPECT_NE(deuxFois.erreurs.find("6 exécutions enregistrées plusieurs fois, comptées une fois"), std::string::npos)
        << deuxFois.erreurs;
}

TEST_F(Lot, LaRepriseNeFaitQueCeQuiManqueEtIgnoreUneDerniereLigneTronquee) {
    const fs::path complet = dossier_ / "complet.jsonl";
    ASSERT_EQ(lancer(lotDeSix({"--json-lines", complet.string()})).statut, 0);
    const std::vector<json> tous = lireEnregistrements(complet);
    ASSERT_EQ(tous.size(), 6u);
    std::istringstream flux(test::lireTout(complet));
    std::vector<std::string> lignes;
    for (std::string l; std::getline(flux, l);) lignes.push_back(l);

    // Four records, and the fifth cut in the middle as by a crash.
    const fs::path interrompu = dossier_ / "interrompu.jsonl";
    std::string debut;
    for (int k = 0; k < 4; ++k) debut += lignes[k] + "\n";
    std::ofstream(interrompu, std::ios::binary) << debut << lignes[4].substr(0, lignes[4].size() / 2);

    const fs::path rapports = dossier_ / "rapports";
    const Execution reprise =
        lancer(lotDeSix({"--json-lines", interrompu.string(), "--resume", "--reports", rapports.string()}));
    ASSERT_EQ(reprise.statut, 0) << reprise.erreurs;
    const std::string apres = test::lireTout(interrompu);
    EXPECT_EQ(apres.substr(0, debut.size()), debut);
    const std::vector<json> repris = lireEnregistrements(interrompu);
    ASSERT_EQ(repris.size(), 6u);
    const std::set<Cle> manquants = {cleDe(tous[4]), cleDe(tous[5])};
    EXPECT_EQ((std::set<Cle>{cleDe(repris[4]), cleDe(repris[5])}), manquants);
    // Only the two missing runs ran: only their reports were written.
    std::set<std::string> ecrits;
    for (const auto& f : fs::directory_iterator(rapports)) ecrits.insert(f.path().filename().string());
    std::set<std::string> attendus;
    for (const Cle& c : manquants)
        attendus.insert((c.first == e13_ ? "E-n13-k4" : "P-n16-k8") + std::string(".seed") + std::to_string(c.second) +
                        ".txt");
    EXPECT_EQ(ecrits, attendus);
    // The table shows the whole batch, the earlier records too.
    EXPECT_EQ(lireTableau(reprise.sortie).lignes.size(), 6u);

    // Nothing is left to do: the file stays as it is.
    const Execution rien = lancer(lotDeSix({"--json-lines", interrompu.string(), "--resume"}));
    EXPECT_EQ(rien.statut, 0) << rien.erreurs;
    EXPECT_EQ(test::lireTout(interrompu), apres);
    EXPECT_EQ(lireTableau(rien.sortie).lignes.size(), 6u);

    // Without --resume an existing file is refused, and nothing is done.
    const fs::path autres = dossier_ / "autres";
    const Execution refus = lancer(lotDeSix({"--json-lines", interrompu.string(), "--reports", autres.string()}));
    EXPECT_EQ(refus.statut, 2);
    EXPECT_TRUE(refus.sortie.empty());
    EXPECT_EQ(refus.erreurs.rfind("vrp : --json-lines '" + interrompu.string() + "' existe déjà", 0), 0u)
        << refus.erreurs;
    EXPECT_EQ(test::lireTout(interrompu), apres);
    EXPECT_FALSE(fs::exists(autres));
}

// A refused instance: its row says why, its record keeps it for --merge and
// the page, --resume examines it again, and the batch ends with status 3.
TEST_F(Lot, UneInstanceRefuseeALaLigneQuiDitPourquoiEtLeLotSeTermineAvecLeStatut3) {
    const fs::path mauvaise = dossier_ / "mauvaise.txt", absente = dossier_ / "absente.vrp";
    std::ofstream(mauvaise) << "0 10 0\n0\n";  // no customer
    const Execution seule = lancer({"--seed", "1", mauvaise.string()});
    ASSERT_EQ(seule.statut, 3);
    const std::string raison = seule.erreurs.substr(0, seule.erreurs.find('\n'));
    ASSERT_FALSE(raison.empty());

    const fs::path lignes = dossier_ / "r.jsonl", page = dossier_ / "lot.html";
    const std::vector<std::string> commande = {
        "--seeds", "1-2",         "--jobs",          "2",  "--json-lines",  lignes.string(),
        "--html",  page.string(), mauvaise.string(), e13_, absente.string()};
    const Execution lot = lancer(commande);
    EXPECT_EQ(lot.statut, 3) << lot.erreurs;
    // The rows of the refusals, by NAME, and the number of runs.
    auto refusDe = [](const Tableau& t, int& executions) {
        std::map<std::string, std::string> refus;
        executions = 0;
        for (const Ligne& l : t.lignes) {
            if (l.graine == "refusée") refus[l.nom] = l.suite;
            else ++executions;
        }
        return refus;
    };
    const Tableau t = lireTableau(lot.sortie);
    ASSERT_EQ(t.lignes.size(), 4u) << lot.sortie;
    int executions = 0;
    const std::map<std::string, std::string> refus = refusDe(t, executions);
    EXPECT_EQ(executions, 2);
    ASSERT_EQ(refus.size(), 2u) << lot.sortie;
    EXPECT_EQ(refus.at("mauvaise"), " : " + raison);
    EXPECT_NE(refus.at("absente").find("Echec de l'ouverture du fichier"), std::string::npos) << refus.at("absente");
    EXPECT_EQ(t.resumes.size(), 1u);

    // Each refusal has its record: the reason, no run; every record says when
    // and by what command.
    const std::vector<json> records = lireEnregistrements(lignes);
    ASSERT_EQ(records.size(), 4u);
    std::vector<std::string> mots = {VRP_BINARY};
    mots.insert(mots.end(), commande.begin(), commande.end());
    for (const json& r : records) {
        EXPECT_EQ(r["command"], json(mots));
        EXPECT_TRUE(std::regex_match(r["date"].get<std::string>(),
                                     std::regex("20[0-9]{2}-[01][0-9]-[0-3][0-9]T[0-2][0-9]:[0-5][0-9]:[0-6][0-9]Z")))
            << r["date"];
        if (!r.contains("refused")) continue;
        const std::string nom = r["instance"]["name"].get<std::string>();
        EXPECT_EQ(" : " + r["refused"].get<std::string>(), refus.at(nom));
        EXPECT_FALSE(r.contains("seed") || r.contains("best") || r.contains("stages")) << r;
        EXPECT_EQ(r["parameters"]["NBRPREMIERCYCLE"], 3);
    }
    // The summary page lists them with their reasons, beside the campaign's
    // command and the table's lines.
    const std::string html = test::lireTout(page);
    EXPECT_NE(html.find("<li>mauvaise (" + mauvaise.string() + ") : "), std::string::npos);
    EXPECT_NE(html.find("<li>absente (" + absente.string() + ") : Echec de l'ouverture du fichier"), std::string::npos);
    EXPECT_NE(html.find("--json-lines " + lignes.string() + " --html"), std::string::npos);
    for (const std::string& ligne : t.familles) EXPECT_NE(html.find(ligne), std::string::npos) << ligne;

    // --merge keeps the refusals; --resume examines them again and writes
    // nothing new while they are refused for the same reason.
    const Execution fusion = lancer({"--merge", lignes.string()});
    EXPECT_EQ(fusion.statut, 0) << fusion.erreurs;
    int executionsFusion = 0;
    EXPECT_EQ(refusDe(lireTableau(fusion.sortie), executionsFusion), refus) << fusion.sortie;
    EXPECT_EQ(executionsFusion, 2);
    // A refusal's record is checked as a run's is: a reason that is no text
    // makes it no record.
    json faux = *std::find_if(records.begin(), records.end(), [](const json& r) { return r.contains("refused"); });
    faux["refused"] = 3;
    std::ofstream(dossier_ / "faux.jsonl") << faux.dump() << "\n";
    const Execution controle = lancer({"--merge", (dossier_ / "faux.jsonl").string()});
    EXPECT_EQ(controle.statut, 3);
    EXPECT_NE(
        controle.erreurs.find("ligne 1 : pas un compte rendu d'exécution : refused : texte attendu, pas un nombre"),
        std::string::npos)
        << controle.erreurs;
    std::vector<std::string> reprise = {"--seeds", "1-2", "--json-lines", lignes.string(), "--resume"};
    reprise.insert(reprise.end(), {mauvaise.string(), e13_, absente.string()});
    const std::string avant = test::lireTout(lignes);
    const Execution encore = lancer(reprise);
    EXPECT_EQ(encore.statut, 3) << encore.erreurs;
    int executionsEncore = 0;
    EXPECT_EQ(refusDe(lireTableau(encore.sortie), executionsEncore), refus) << encore.sortie;
    EXPECT_EQ(test::lireTout(lignes), avant);
    // Mended, the instance runs, and its refusal leaves the merged table.
    fs::copy_file(fs::path(VRP_SOURCE_DIR) / "tests" / "fixtures" / "quatre.txt", mauvaise,
                  fs::copy_options::overwrite_existing);
    EXPECT_EQ(lancer(reprise).statut, 3);
    EXPECT_EQ(lireEnregistrements(lignes).size(), 6u);
    const std::map<std::string, std::string> restants =
        refusDe(lireTableau(lancer({"--merge", lignes.string()}).sortie), executionsFusion);
    EXPECT_EQ(executionsFusion, 4);
    EXPECT_EQ(restants.count("mauvaise"), 0u);
    EXPECT_EQ(restants.count("absente"), 1u);
}

// CMT publishes its best known costs on unrounded distances: the record and the
// table give our routes' length on those too, and the gap on that convention.
TEST_F(Lot, EcartSurDistancesNonArrondiesPourCMT) {
    const fs::path vrp = test::dossierCVRPLIB() / "CMT1.vrp", lignes = dossier_ / "r.jsonl";
    ASSERT_TRUE(fs::exists(vrp)) << vrp;
    // The time limit only shortens the runs: whatever they find is measured the same.
    const Execution lot =
        lancer({"--seeds", "1-2", "--jobs", "2", "--time-limit", "2", "--json-lines", lignes.string(), vrp.string()});
    ASSERT_EQ(lot.statut, 0) << lot.erreurs;

    // The coordinates, read here from the file's text: node k at (x[k], y[k]), the depot node 1.
    std::map<int, std::pair<double, double>> noeuds;
    {
        std::istringstream texte(test::lireTout(vrp));
        std::string ligne;
        while (std::getline(texte, ligne) && ligne.rfind("NODE_COORD_SECTION", 0) != 0) {
        }
        for (int k; std::getline(texte, ligne) && ligne.rfind("DEMAND_SECTION", 0) != 0;) {
            std::istringstream mots(ligne);
            double x, y;
            if (mots >> k >> x >> y) noeuds[k] = {x, y};
        }
    }
    ASSERT_EQ(noeuds.size(), 51u);
    auto longueur = [&noeuds](int a, int b) {
        return std::sqrt(std::pow(noeuds[a].first - noeuds[b].first, 2) +
                         std::pow(noeuds[a].second - noeuds[b].second, 2));
    };

    const std::vector<json> enregistrements = lireEnregistrements(lignes);
    const Tableau t = lireTableau(lot.sortie);
    ASSERT_EQ(enregistrements.size(), 2u);
    ASSERT_EQ(t.lignes.size(), 2u);
    for (std::size_t k = 0; k < 2; ++k) {
        const json& r = enregistrements[k];
        // Customer c of a solution file is node c + 1.
        double nonArrondi = 0;
        long long arrondi = 0;
        for (const json& route : r["best"]["routes"]) {
            int precedent = 1;
            for (int c : route.get<std::vector<int>>()) {
                nonArrondi += longueur(precedent, c + 1);
                arrondi += static_cast<long long>(longueur(precedent, c + 1) + 0.5);
                precedent = c + 1;
            }
            nonArrondi += longueur(precedent, 1);
            arrondi += static_cast<long long>(longueur(precedent, 1) + 0.5);
        }
        EXPECT_EQ(r["best"]["cost"].get<long long>(), arrondi);
        EXPECT_NEAR(r["best"]["cost_unrounded"].get<double>(), nonArrondi, 1e-9 * nonArrondi);
        EXPECT_EQ(r["best_known"]["convention"], "unrounded");
        EXPECT_DOUBLE_EQ(r["best_known"]["cost"].get<double>(), 524.611);
        EXPECT_NEAR(r["gap_percent"].get<double>(), 100.0 * (nonArrondi - 524.611) / 524.611, 1e-9);
        EXPECT_EQ(t.lignes[k].nonArrondi, fixe(nonArrondi, 2));
        EXPECT_EQ(t.lignes[k].connu, "524.611");
        EXPECT_EQ(t.lignes[k].ecart, fixe(100.0 * (nonArrondi - 524.611) / 524.611, 2));
    }
    ASSERT_EQ(t.resumes.size(), 1u);
    EXPECT_NE(t.resumes[0].find("(distances non arrondies)"), std::string::npos) << t.resumes[0];
}

// --bks names best known costs by instance name, ahead of the .sol beside it.
TEST_F(Lot, MeilleursCoutsConnusDonnesParFichier) {
    const fs::path connus = dossier_ / "connus.txt", lignes = dossier_ / "r.jsonl";
    std::ofstream(connus) << "# nom coût\nE-n13-k4 250\n\nP-n16-k8 449.5\n";
    const Execution lot =
        lancer({"--seeds", "1", "--bks", connus.string(), "--json-lines", lignes.string(), e13_, p16_});
    ASSERT_EQ(lot.statut, 0) << lot.erreurs;
    for (const json& r : lireEnregistrements(lignes)) {
        SCOPED_TRACE(r["instance"]["name"].get<std::string>());
        EXPECT_EQ(r["best_known"]["source"], connus.string());
        if (r["instance"]["name"] == "E-n13-k4") {
            EXPECT_EQ(r["best_known"]["cost"], 250);
            EXPECT_EQ(r["best_known"]["convention"], "rounded");
            EXPECT_TRUE(r["best"]["cost_unrounded"].is_null());
            EXPECT_DOUBLE_EQ(r["gap_percent"].get<double>(), 100.0 * (r["best"]["cost"].get<int>() - 250) / 250.0);
        } else {
            // A cost with decimals on an instance with coordinates: our routes unrounded.
            EXPECT_EQ(r["best_known"]["convention"], "unrounded");
            ASSERT_TRUE(r["best"]["cost_unrounded"].is_number());
            EXPECT_NEAR(r["gap_percent"].get<double>(),
                        100.0 * (r["best"]["cost_unrounded"].get<double>() - 449.5) / 449.5, 1e-9);
        }
    }
    const std::vector<std::pair<std::string, std::string>> mauvais = {
        {"E-n13-k4\n", "ligne 1 : « NOM COÛT » attendu"},
        {"E-n13-k4 0\n", "ligne 1 : « NOM COÛT » attendu"},
        {"E-n13-k4 12 13\n", "ligne 1 : « NOM COÛT » attendu"},
        {"E-n13-k4 247\nE-n13-k4 248\n", "ligne 2 : 'E-n13-k4' a déjà un meilleur coût connu"},
    };
    for (const auto& [texte, raison] : mauvais) {
        std::ofstream(connus) << texte;
        const Execution e = lancer({"--seeds", "1", "--bks", connus.string(), e13_});
        EXPECT_EQ(e.statut, 2) << texte;
        EXPECT_NE(e.erreurs.find(raison), std::string::npos) << texte << e.erreurs;
        EXPECT_TRUE(e.sortie.empty()) << texte;
    }
}

// The .sol file beside an instance, as CVRPLIB's tools write it ("Cost: N"),
// gives the best known cost; one that gives none is said on standard error,
// once for a batch, and the run goes on without a gap.
TEST_F(Lot, FichierSolDeMeilleurConnuACoteDeLInstance) {
    const fs::path instance = dossier_ / "E-n13-k4.vrp", sol = dossier_ / "E-n13-k4.sol";
    fs::copy_file(e13_, instance);
    std::ostringstream cite;
    cite << "'" << sol.string() << "'";
    struct Cas {
        const char* nom;
        std::string texte, avertissement;  // empty: a best known cost is found
    } cas[] = {{"deux-points", "Route #1: 1 2\nCost: 250\n", ""},
               {"sans coût", "Route #1: 1 2\n", cite.str() + " n'a pas de ligne « Cost »"},
               {"coût illisible", "Cost deux cents\n", cite.str() + ", ligne 1 : « Cost » sans coût lisible"}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        std::ofstream(sol) << c.texte;
        const fs::path record = dossier_ / (std::string(c.nom) + ".json"),
                       lignes = dossier_ / (std::string(c.nom) + ".jsonl");
        const Execution seule = lancer({"--seed", "1", "--json", record.string(), instance.string()}, "");
        const Execution lot = lancer({"--seeds", "1-3", "--json-lines", lignes.string(), instance.string()});
        ASSERT_EQ(seule.statut, 0) << seule.erreurs;
        ASSERT_EQ(lot.statut, 0) << lot.erreurs;
        const json r = json::parse(test::lireTout(record));
        if (c.avertissement.empty()) {
            EXPECT_EQ(r["best_known"]["cost"], 250);
            EXPECT_EQ(r["best_known"]["routes"], 1);
            EXPECT_EQ(seule.erreurs.find("vrp : "), std::string::npos) << seule.erreurs;
            continue;
        }
        EXPECT_TRUE(r["best_known"].is_null());
        for (const Execution* e : {&seule, &lot}) {
            const std::size_t trouve = e->erreurs.find(c.avertissement);
            EXPECT_NE(trouve, std::string::npos) << e->erreurs;
            EXPECT_EQ(trouve, e->erreurs.rfind(c.avertissement)) << "once, not once a run: " << e->erreurs;
        }
    }
}

TEST_F(Lot, LigneDeCommandeDUnLot) {
    struct Cas {
        std::vector<std::string> arguments;
        const char* raison;
    };
    const std::string f = (dossier_ / "f.jsonl").string();
    std::ofstream(dossier_ / "fichier") << "x";
    const std::vector<Cas> cas = {
        {{"--seeds", "3-1", "q.vrp"}, "--seeds attend une liste de graines comme 1-10,15, pas '3-1'"},
        {{"--seeds", "1,,2", "q.vrp"}, "--seeds attend une liste de graines"},
        {{"--seeds", "1-4294967296", "q.vrp"}, "--seeds attend une liste de graines"},
        {{"--seeds", "0-4294967295", "q.vrp"}, "--seeds attend une liste de graines"},
        {{"--seed", "1", "--seeds", "1-3", "q.vrp"}, "--seed et --seeds ensemble"},
        {{"--jobs", "0", "q.vrp"}, "--jobs attend un nombre"},
        {{"--jobs", "1025", "q.vrp"}, "--jobs attend un nombre"},
        {{"--shard", "2/2", "q.vrp"}, "--shard attend K/N"},
        {{"--shard", "1", "q.vrp"}, "--shard attend K/N"},
        {{"--shard", "-1/2", "q.vrp"}, "--shard attend K/N"},
        {{"--resume", "a.vrp", "b.vrp"}, "--resume sans --json-lines"},
        {{"--json", "r.json", "a.vrp", "b.vrp"}, "--json ne vaut que pour une exécution seule"},
        {{"--svg", "c.svg", "--seeds", "1-2", "a.vrp"}, "--svg ne vaut que pour une exécution seule"},
        {{"--stats", "a.vrp", "b.vrp"}, "--stats ne vaut que pour une exécution seule"},
        {{"--merge"}, "--merge attend au moins un fichier --json-lines"},
        {{"--merge", "--seeds", "1", f}, "--merge refait le tableau"},
        {{"--sol", (dossier_ / "fichier").string(), "a.vrp", "b.vrp"}, "n'est pas un dossier"},
        {{"--json-lines", e13_, "--seeds", "1", e13_}, "est le fichier d'instance"},
        {{"--seeds", "1-2", "-"}, "l'entrée standard (-) ne se lit qu'une fois"},
        {{"-", "a.vrp"}, "l'entrée standard (-) ne se lit qu'une fois"},
    };
    for (const Cas& c : cas) {
        std::string ligne;
        for (const std::string& a : c.arguments) ligne += "[" + a + "] ";
        const Execution e = lancer(c.arguments);
        EXPECT_EQ(e.statut, 2) << ligne;
        EXPECT_TRUE(e.sortie.empty()) << ligne;
        EXPECT_EQ(e.erreurs.rfind("vrp : ", 0), 0u) << ligne << e.erreurs;
        EXPECT_NE(e.erreurs.find(c.raison), std::string::npos) << ligne << e.erreurs;
        EXPECT_TRUE(test::refusCourt(e.erreurs)) << ligne << e.erreurs;
    }
}

// A record says that a run's files are there: a run whose file could not be
// written has none, so that --resume makes it again; a records file that
// cannot be written is found before any run.
TEST_F(Lot, UnCompteRenduNEstEcritQueLorsqueLesFichiersDeLExecutionLeSont) {
    const fs::path lignes = dossier_ / "r.jsonl", sol = dossier_ / "sol", rapports = dossier_ / "rapports";
    struct Cas {
        const char* quoi;
        std::string avant;  // a shell command before the solver
        std::vector<std::string> options;
        std::set<unsigned> enregistrees;  // seeds of the records written
        fs::path fichier;                 // --json-lines; empty: lignes
    };
    const std::vector<Cas> cas = {
        {"rapports au-delà d'une taille limite", "ulimit -f 8;", {"--reports", rapports.string()}, {}, {}},
        {"une solution qu'un dossier empêche",
         "mkdir -p '" + (sol / "P-n16-k8.seed1.sol").string() + "';",
         {"--sol", sol.string()},
         {2},
         {}},
        // Nothing runs: the records file cannot be written.
        {"comptes rendus dans un dossier absent", "", {"--sol", sol.string()}, {}, dossier_ / "absent" / "r.jsonl"},
        {"comptes rendus sur un dossier", "mkdir '" + lignes.string() + "';", {"--sol", sol.string()}, {}, lignes},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        std::error_code code;
        for (const fs::path& p : {lignes, sol, rapports}) fs::remove_all(p, code);
        std::vector<std::string> arguments = {"--seeds", "1-2", "--json-lines",
                                              (c.fichier.empty() ? lignes : c.fichier).string()};
        arguments.insert(arguments.end(), courtes_.begin(), courtes_.end());
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back(p16_);
        const Execution lot = lancer(arguments, c.avant);
        EXPECT_EQ(lot.statut, 4) << lot.erreurs;
        if (!c.fichier.empty()) {
            EXPECT_TRUE(lot.sortie.empty()) << lot.sortie;
            EXPECT_NE(lot.erreurs.find("(--json-lines) : ouverture impossible"), std::string::npos) << lot.erreurs;
            EXPECT_FALSE(fs::exists(dossier_ / "absent"));
            EXPECT_FALSE(fs::exists(sol));  // no folder made either
            continue;
        }
        std::set<unsigned> enregistrees;
        for (const json& r : lireEnregistrements(lignes)) enregistrees.insert(r["seed"].get<unsigned>());
        EXPECT_EQ(enregistrees, c.enregistrees);
        EXPECT_NE(lot.erreurs.find("pas de compte rendu ; --resume refera l'exécution"), std::string::npos)
            << lot.erreurs;
        // Without the fault, --resume makes the runs whose files are missing, and only those.
        fs::remove_all(sol, code);
        arguments.insert(arguments.end() - 1, "--resume");
        const Execution reprise = lancer(arguments);
        EXPECT_EQ(reprise.statut, 0) << reprise.erreurs;
        EXPECT_EQ(lireEnregistrements(lignes).size(), 2u);
        const bool solutions = c.options[0] == "--sol";
        for (unsigned g = 1; g <= 2; ++g)
            EXPECT_EQ(fs::exists((solutions ? sol : rapports) /
                                 ("P-n16-k8.seed" + std::to_string(g) + (solutions ? ".sol" : ".txt"))),
                      c.enregistrees.count(g) == 0)
                << g;
    }
}

// A run stopped by its time limit is a whole record; one stopped by a signal
// writes none, so that --resume makes it again.
TEST_F(Lot, ArretParLaLimiteDeTempsOuParUnSignal) {
    const std::string grande = std::string(VRP_SOURCE_DIR) + "/instances/plus de 200 villes/VRP_DLP_18.txt";
    const fs::path limitees = dossier_ / "limitees.jsonl";
    const Execution lot =
        lancer({"--seeds", "1-2", "--jobs", "2", "--time-limit", "0.5", "--json-lines", limitees.string(), grande});
    ASSERT_EQ(lot.statut, 0) << lot.erreurs;
    const std::vector<json> enregistrements = lireEnregistrements(limitees);
    ASSERT_EQ(enregistrements.size(), 2u);
    for (const json& r : enregistrements) {
        EXPECT_EQ(r["stop_reason"], "limite de temps");
        EXPECT_EQ(r["best"]["routes"].size() > 0, true);
    }
    for (const Ligne& l : lireTableau(lot.sortie).lignes) EXPECT_EQ(l.suite, "  arrêtée : limite de temps");

    // The small instance ends long before the large one, which SIGINT then stops.
    const fs::path lignes = dossier_ / "r.jsonl";
    test::Lancement l;
    l.arguments = {VRP_BINARY, "--seeds", "1", "--jobs", "2", "--json-lines", lignes.string(), grande, e13_};
    l.erreurs = test::Flux::nul;
    test::Processus p(l);
    p.attendre("\nE-n13-k4 ");
    p.signaler(SIGINT);
    const test::Execution e = p.terminer();
    EXPECT_EQ(e.statut, 130);
    const std::string& lu = e.sortie;
    const std::vector<json> restants = lireEnregistrements(lignes);
    ASSERT_EQ(restants.size(), 1u) << lu;
    EXPECT_EQ(restants[0]["instance"]["name"], "E-n13-k4");
    EXPECT_EQ(lireTableau(lu).lignes.size(), 1u) << lu;
}

// A path that is not UTF-8 (Latin-1 here) cannot stop a run at its record:
// JSON holds it with U+FFFD in place of the byte, and its exact bytes beside.
TEST_F(Lot, CompteRenduDUnCheminQuiNEstPasEnUTF8) {
    const fs::path latin1 = dossier_ / "caf\xe9.vrp";
    fs::copy_file(e13_, latin1);
    const fs::path seul = dossier_ / "r.json", lignes = dossier_ / "r.jsonl";
    const Execution e = lancer({"--seed", "1", "--json", seul.string(), latin1.string()});
    ASSERT_EQ(e.statut, 0) << e.erreurs;
    const Execution lot = lancer({"--seeds", "1-2", "--json-lines", lignes.string(), latin1.string()});
    ASSERT_EQ(lot.statut, 0) << lot.erreurs;
    const std::string attendu = (dossier_ / "caf\xef\xbf\xbd.vrp").string();
    EXPECT_EQ(json::parse(test::lireTout(seul))["instance"]["path"], attendu);
    const std::vector<json> enregistrements = lireEnregistrements(lignes);
    ASSERT_EQ(enregistrements.size(), 2u);
    for (const json& r : enregistrements) {
        EXPECT_EQ(r["instance"]["path"], attendu);
        EXPECT_EQ(r["instance"]["path_bytes"], (dossier_ / "caf%E9.vrp").string());
    }
    EXPECT_EQ(json::parse(test::lireTout(seul))["instance"]["path_bytes"], (dossier_ / "caf%E9.vrp").string());
}

// The names of a batch's files and the keys of its records. The same NAME in
// two instances is refused for the later one in every shard and on every
// resume; a path keeps its exact bytes in the keys and for the pages; an
// instance read from standard input is never taken as recorded, nor read
// again for a page; the files' names are plain and a NAME reaches the
// terminal and the table without its control bytes.
TEST_F(Lot, NomsDesFichiersEtClesDesComptesRendus) {
    const fs::path a = dossier_ / "a", b = dossier_ / "b";
    fs::create_directories(a);
    fs::create_directories(b);
    auto avecNom = [](const std::string& modele, const std::string& nom, const fs::path& chemin) {
        std::string texte = test::lireTout(modele);
        texte.replace(0, texte.find('\n') + 1, "NAME : " + nom + "\n");
        std::ofstream(chemin, std::ios::binary) << texte;
    };
    avecNom(e13_, "X", a / "X.vrp");
    avecNom(p16_, "X", b / "X.vrp");
    fs::copy_file(e13_, dossier_ / "caf\xe9.vrp");
    fs::copy_file(p16_, dossier_ / "caf\xe8.vrp");
    avecNom(e13_, ".cach\xe9", dossier_ / "cache.vrp");
    avecNom(e13_, "\x1b]0;pris\x07\x1b[2J", dossier_ / "echappe.vrp");
    avecNom(e13_, std::string(300, 'L'), dossier_ / "long.vrp");
    const fs::path sol = dossier_ / "sol", lignes = dossier_ / "r.jsonl", page = dossier_ / "lot.html";
    const std::string ax = (a / "X.vrp").string(), bx = (b / "X.vrp").string();
    const std::string cafe = (dossier_ / "caf\xe9.vrp").string(), cafe8 = (dossier_ / "caf\xe8.vrp").string();

    struct Etape {
        std::vector<std::string> arguments;  // after the short parameters
        std::string avant;                   // a shell command before the solver
        int statut;
    };
    struct Cas {
        const char* quoi;
        std::vector<Etape> etapes;
        std::function<void(const Execution& derniere)> verifier;
    };
    const std::string refus = "refusée : même nom « X » que '" + ax + "'";
    const std::vector<Cas> cas = {
        {"même NAME, deux tranches",
         {{{"--seeds", "1", "--shard", "0/2", "--sol", sol.string(), ax, bx}, "", 0},
          {{"--seeds", "1", "--shard", "1/2", "--sol", sol.string(), ax, bx}, "", 3}},
         [&](const Execution& e) {
             EXPECT_NE(e.sortie.find(refus), std::string::npos) << e.sortie;
             EXPECT_EQ(lireTableau(e.sortie).lignes.size(), 1u);
             EXPECT_EQ(std::system(("'" VRP_TOOLS_DIR "/verifier' '" + ax + "' '" + (sol / "X.seed1.sol").string() +
                                    "' >/dev/null")
                                       .c_str()),
                       0);
         }},
        {"même NAME, ajouté à la reprise",
         {{{"--seeds", "1-2", "--json-lines", lignes.string(), "--sol", sol.string(), ax}, "", 0},
          {{"--seeds", "1-2", "--json-lines", lignes.string(), "--resume", "--sol", sol.string(), ax, bx}, "", 3}},
         [&](const Execution& e) {
             EXPECT_NE(e.sortie.find(refus), std::string::npos) << e.sortie;
             // The two runs, and the refusal of the instance added, with its reason.
             const std::vector<json> r = lireEnregistrements(lignes);
             ASSERT_EQ(r.size(), 3u);
             EXPECT_FALSE(r[0].contains("refused") || r[1].contains("refused"));
             EXPECT_EQ(r[2]["instance"]["path"], bx);
             EXPECT_NE(r[2]["refused"].get<std::string>().find("même nom « X »"), std::string::npos) << r[2];
             for (const char* graine : {"1", "2"})
                 EXPECT_EQ(std::system(("'" VRP_TOOLS_DIR "/verifier' '" + ax + "' '" +
                                        (sol / ("X.seed" + std::string(graine) + ".sol")).string() + "' >/dev/null")
                                           .c_str()),
                           0);
         }},
        {"chemins qui ne diffèrent que par des octets hors UTF-8",
         {{{"--seeds", "1", "--json-lines", lignes.string(), cafe}, "", 0},
          {{"--seeds", "1", "--json-lines", lignes.string(), "--resume", cafe8}, "", 0},
          {{"--merge", lignes.string(), "--html", page.string()}, "", 0}},
         [&](const Execution& e) {
             const std::vector<json> r = lireEnregistrements(lignes);
             ASSERT_EQ(r.size(), 2u);  // the second ran
             EXPECT_EQ(r[1]["instance"]["name"], "P-n16-k8");
             EXPECT_EQ(lireTableau(e.sortie).lignes.size(), 2u);
             // Both read again for their pages.
             EXPECT_TRUE(fs::exists(dossier_ / "lot_instances" / "E-n13-k4.html"));
             EXPECT_TRUE(fs::exists(dossier_ / "lot_instances" / "P-n16-k8.html"));
         }},
        {"entrée standard",
         {{{"--seeds", "1", "--json-lines", lignes.string(), "-"}, "exec <'" + e13_ + "';", 0},
          {{"--seeds", "1", "--json-lines", lignes.string(), "--resume", "-"}, "exec <'" + p16_ + "';", 0},
          // Standard input left open and empty: reading it would wait for ever.
          {{"--merge", lignes.string(), "--html", page.string()},
           "mkfifo '" + (dossier_ / "tube").string() + "'; exec 0<>'" + (dossier_ / "tube").string() +
               "'; timeout -s KILL 60",
           0}},
         [&](const Execution& e) {
             const std::vector<json> r = lireEnregistrements(lignes);
             ASSERT_EQ(r.size(), 2u);
             EXPECT_EQ(r[0]["instance"]["name"], "E-n13-k4");
             EXPECT_EQ(r[1]["instance"]["name"], "P-n16-k8");
             EXPECT_EQ(lireTableau(e.sortie).resumes.size(), 2u) << e.sortie;
             EXPECT_NE(e.erreurs.find("l'instance lue sur l'entrée standard (-) a ses lignes, mais pas de page"),
                       std::string::npos)
                 << e.erreurs;
             EXPECT_TRUE(fs::exists(page));
             EXPECT_FALSE(fs::exists(dossier_ / "lot_instances"));
         }},
        {"NAME caché et hors UTF-8",
         {{{"--seeds", "1-2", "--sol", sol.string(), "--html", page.string(), (dossier_ / "cache.vrp").string()},
           "",
           0}},
         [&](const Execution&) {
             for (const char* nom : {"_cach_.seed1.sol", "_cach_.seed2.sol"}) EXPECT_TRUE(fs::exists(sol / nom));
             EXPECT_TRUE(fs::exists(dossier_ / "lot_instances" / "_cach_.html"));
         }},
        {"NAME plus long qu'un nom de fichier",
         {{{"--seeds", "1", "--sol", sol.string(), "--json-lines", lignes.string(), (dossier_ / "long.vrp").string()},
           "",
           0}},
         [&](const Execution&) {
             EXPECT_TRUE(fs::exists(sol / (std::string(200, 'L') + ".seed1.sol")));
             EXPECT_EQ(lireEnregistrements(lignes).size(), 1u);
         }},
        {"lot d'une exécution déjà enregistrée",
         {{{"--seeds", "1", "--json-lines", lignes.string(), e13_}, "", 0},
          {{"--seeds", "1", "--json-lines", lignes.string(), "--resume", e13_}, "", 0}},
         [&](const Execution& e) {
             const Tableau t = lireTableau(e.sortie);
             ASSERT_EQ(t.lignes.size(), 1u) << e.sortie;
             EXPECT_EQ(t.lignes[0].nom, "E-n13-k4");
             EXPECT_EQ(lireEnregistrements(lignes).size(), 1u);
         }},
        {"fusion de jeux de paramètres différents",
         {{{"--seeds", "1-2", "--json-lines", lignes.string(), e13_}, "", 0},
          {{"--seeds", "1", "--json-lines", lignes.string(), "--resume", "--param",
            "NBRSOLUTIONSVRPPOURDEUXIEMECYCLE=2", e13_},
           "",
           0},
          {{"--merge", lignes.string()}, "", 0}},
         [&](const Execution& e) {
             const Tableau t = lireTableau(e.sortie);
             EXPECT_EQ(t.lignes.size(), 3u);
             ASSERT_EQ(t.resumes.size(), 2u) << e.sortie;
             for (const std::string& resume : t.resumes) EXPECT_EQ(resume.rfind("E-n13-k4 (", 0), 0u) << resume;
             EXPECT_NE(t.resumes[0].find("NBRSOLUTIONSVRPPOURDEUXIEMECYCLE=2"), std::string::npos) << t.resumes[0];
             EXPECT_NE(t.resumes[0].find(" : 1 exécution, "), std::string::npos) << t.resumes[0];
             EXPECT_NE(t.resumes[1].find(" : 2 exécutions, "), std::string::npos) << t.resumes[1];
             EXPECT_NE(e.erreurs.find("E-n13-k4 a des exécutions sous plusieurs jeux de paramètres"), std::string::npos)
                 << e.erreurs;
         }},
        {"NAME aux échappements de terminal",
         {{{"--seeds", "1-2", "--jobs", "2", "--progress", (dossier_ / "echappe.vrp").string()}, "", 0}},
         [&](const Execution& e) {
             const std::string r = "\xEF\xBF\xBD";  // U+FFFD
             for (const std::string& texte : {e.sortie, e.erreurs}) {
                 EXPECT_EQ(texte.find('\x1b'), std::string::npos) << texte;
                 EXPECT_EQ(texte.find('\x07'), std::string::npos) << texte;
             }
             const std::string nom = r + "]0;pris" + r + r + "[2J";
             EXPECT_EQ(lireTableau(e.sortie).lignes.at(0).nom, nom);
             EXPECT_NE(e.erreurs.find("en cours : " + nom + " graine "), std::string::npos) << e.erreurs;
         }},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        std::error_code code;
        for (const fs::path& p : {sol, lignes, page, dossier_ / "lot_instances", dossier_ / "tube"})
            fs::remove_all(p, code);
        Execution derniere;
        bool attendues = true;
        for (std::size_t k = 0; k < c.etapes.size() && attendues; ++k) {
            std::vector<std::string> arguments = c.etapes[k].arguments;
            if (arguments[0] != "--merge") arguments.insert(arguments.begin(), courtes_.begin(), courtes_.end());
            derniere = lancer(arguments, c.etapes[k].avant);
            EXPECT_EQ(derniere.statut, c.etapes[k].statut) << "étape " << k + 1 << " : " << derniere.erreurs;
            attendues = derniere.statut == c.etapes[k].statut;
        }
        if (attendues) c.verifier(derniere);
    }
}

// Every run of a batch takes the parameters of --param; a record counts for
// --resume only under the same parameters and the same time limit.
TEST_F(Lot, ParametresEtLimiteDeTempsFontPartieDeLaCleDeReprise) {
    const fs::path lignes = dossier_ / "r.jsonl", rapports = dossier_ / "rapports";
    const std::vector<std::string> unCycle = {"--param", "NBRPREMIERCYCLE=1"};
    auto lot = [&](const std::vector<std::string>& options) {
        std::vector<std::string> arguments = {"--seeds", "1-2", "--json-lines", lignes.string()};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.push_back(e13_);
        return lancer(arguments);
    };
    std::vector<std::string> premiere = unCycle;
    premiere.insert(premiere.end(), {"--reports", rapports.string()});
    ASSERT_EQ(lot(premiere).statut, 0);
    std::vector<json> r = lireEnregistrements(lignes);
    ASSERT_EQ(r.size(), 2u);
    for (const json& e : r) EXPECT_EQ(e["parameters"]["NBRPREMIERCYCLE"], 1);
    const Execution seule = lancer({"--seed", "1", "--param", "NBRPREMIERCYCLE=1", e13_});
    ASSERT_EQ(seule.statut, 0);
    EXPECT_EQ(test::sansHeures(test::lireTout(rapports / "E-n13-k4.seed1.txt")), test::sansHeures(seule.sortie));

    std::vector<std::string> reprise = unCycle;
    reprise.push_back("--resume");
    EXPECT_EQ(lot(reprise).statut, 0);
    EXPECT_EQ(lireEnregistrements(lignes).size(), 2u);  // nothing new under the same parameters
    EXPECT_EQ(lot({"--resume"}).statut, 0);
    EXPECT_EQ(lireEnregistrements(lignes).size(), 4u);  // the default parameters are other runs
    EXPECT_EQ(lot({"--resume", "--time-limit", "100"}).statut, 0);
    r = lireEnregistrements(lignes);
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(r[4]["time_limit"], 100.0);
    EXPECT_EQ(r[4]["parameters"]["NBRPREMIERCYCLE"], 3);
}

// What --merge and --resume read is bounded and checked: an endless file is
// refused at a limit, a record field by field (its kind and range), a line
// that is no record named with its file and line, the readable records used
// and the status 3; --resume refuses a file that holds no record at all or
// ends with a line that is none, and leaves it as it is.
TEST_F(Lot, ComptesRendusLusBornesEtVerifies) {
    const fs::path lignes = dossier_ / "r.jsonl";
    std::vector<std::string> unRun = courtes_;
    unRun.insert(unRun.end(), {"--seeds", "1", "--json-lines", lignes.string(), e13_});
    ASSERT_EQ(lancer(unRun).statut, 0);
    const json valable = lireEnregistrements(lignes).at(0);
    // One field made out of range or of the wrong kind, with the message that names it.
    const std::vector<std::tuple<const char*, json, std::string>> fautes = {
        {"/seed", 1e20, "seed : entier de 0 à 4294967295 attendu, pas 1e+20"},
        {"/best/cost", 1e30, "best.cost : nombre de 0 à 2147483647 attendu, pas 1e+30"},
        {"/instance/customers", 1e30, "instance.customers : entier de 1 à 46339 attendu, pas 1e+30"},
        {"/best/routes/0/0", 1e30, "best.routes[0][0] : entier de 0 à 2147483647 attendu, pas 1e+30"},
        {"/best/cost", -2.5, "best.cost : nombre de 0 à 2147483647 attendu, pas -2.5"},
        {"/parameters/NBRPREMIERCYCLE", 1000, "parameters.NBRPREMIERCYCLE : entier de 1 à 100 attendu, pas 1000"},
        {"/stages/1/seconds", "vite", "stages[1].seconds : nombre positif ou nul attendu, pas un texte"},
        {"/best_known/convention", "x", "best_known.convention : 'rounded' ou 'unrounded' attendu, pas \"x\""},
        {"/instance/path_bytes", "caf%E", "instance.path_bytes : octets écrits %HH attendus"},
    };
    std::string melange;
    for (const auto& [champ, valeur, message] : fautes) {
        json r = valable;
        r[json::json_pointer(champ)] = valeur;
        melange += r.dump() + "\n";
    }
    const fs::path controles = dossier_ / "controles.jsonl";
    std::ofstream(controles, std::ios::binary) << melange << "{\"instance\": 3}\n" << valable.dump() << "\n";
    std::ofstream(dossier_ / "notes.txt", std::ios::binary) << "ligne 1\nderniere ligne";
    std::ofstream(dossier_ / "rien.jsonl", std::ios::binary) << "{}\n[]\n";

    struct Cas {
        const char* quoi;
        std::vector<std::string> arguments;
        std::string avant;
        std::vector<std::string> messages;  // on standard error
        std::size_t lignesDuTableau;        // -1: no table
    };
    std::vector<std::string> tousLesMessages;
    for (const auto& [champ, valeur, message] : fautes) tousLesMessages.push_back(message);
    tousLesMessages.push_back("ligne 10 : pas un compte rendu d'exécution : instance : objet attendu, pas un nombre");
    auto reprise = [&](const std::string& fichier) {
        std::vector<std::string> a = courtes_;
        a.insert(a.end(), {"--seeds", "1", "--json-lines", (dossier_ / fichier).string(), "--resume", e13_, p16_});
        return a;
    };
    const std::size_t aucun = static_cast<std::size_t>(-1);
    const std::vector<Cas> cas = {
        {"--merge d'un fichier sans fin de ligne",
         {"--merge", "/dev/zero"},
         "",
         {"plus de 256 Mio de comptes rendus"},
         0},
        {"--merge d'un flot sans fin de lignes qui ne sont pas des comptes rendus",
         {"--merge", (dossier_ / "flot").string()},
         "mkfifo '" + (dossier_ / "flot").string() + "'; yes '{}' >'" + (dossier_ / "flot").string() + "' &",
         {"1000 lignes sans un compte rendu : ce n'est pas un fichier de comptes rendus"},
         0},
        {"--merge de champs hors de leur plage", {"--merge", controles.string()}, "", tousLesMessages, 1},
        {"--resume de champs hors de leur plage", reprise("controles.jsonl"), "", tousLesMessages, 2},
        {"--resume d'un fichier de notes",
         reprise("notes.txt"),
         "",
         {"sa dernière ligne, sans fin de ligne, n'est pas un compte rendu inachevé ; rien n'est fait"},
         aucun},
        {"--resume d'un fichier sans compte rendu",
         reprise("rien.jsonl"),
         "",
         {"aucune de ses lignes n'est un compte rendu ; rien n'est fait"},
         aucun},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        const std::string avant = test::lireTout(dossier_ / "notes.txt") + test::lireTout(dossier_ / "rien.jsonl");
        const Execution e = lancer(c.arguments, c.avant);
        EXPECT_EQ(e.statut, 3) << e.erreurs;
        for (const std::string& message : c.messages)
            EXPECT_NE(e.erreurs.find(message), std::string::npos) << message << "\n" << e.erreurs;
        if (c.lignesDuTableau == aucun) {
            EXPECT_TRUE(e.sortie.empty()) << e.sortie;
            EXPECT_EQ(test::lireTout(dossier_ / "notes.txt") + test::lireTout(dossier_ / "rien.jsonl"), avant);
        } else {
            EXPECT_EQ(lireTableau(e.sortie).lignes.size(), c.lignesDuTableau) << e.sortie;
        }
    }
    // The resume used the valid record: only P-n16-k8 ran, appended after the lines it could not read.
    const std::string apres = test::lireTout(controles);
    EXPECT_EQ(apres.rfind(melange, 0), 0u);
    EXPECT_EQ(std::count(apres.begin(), apres.end(), '\n'), 12);
}

// A batch watched: a progress line at its start and at each run's end, the
// count of runs done going up to the total from those already recorded, and
// standard output the same as without it.
TEST_F(Lot, LAvancementVaJusquAuTotalSansRienChangerSurLaSortie) {
    const fs::path complet = dossier_ / "complet.jsonl";
    std::vector<std::string> options = courtes_;
    options.insert(options.end(), {"--quiet", "--json-lines", complet.string()});
    ASSERT_EQ(lancer(lotDeSix(options)).statut, 0);
    std::istringstream flux(test::lireTout(complet));
    std::string deux, ligne;
    for (int k = 0; k < 2 && std::getline(flux, ligne); ++k) deux += ligne + "\n";
    auto reprise = [&](const char* nom, const char* mode) {
        const fs::path fichier = dossier_ / nom;
        std::ofstream(fichier, std::ios::binary) << deux;
        std::vector<std::string> o = courtes_;
        o.insert(o.end(), {mode, "--resume", "--json-lines", fichier.string()});
        return lancer(lotDeSix(o));
    };
    const Execution suivi = reprise("suivi.jsonl", "--progress"), muet = reprise("muet.jsonl", "--quiet");
    ASSERT_EQ(suivi.statut, 0) << suivi.erreurs;
    ASSERT_EQ(muet.statut, 0) << muet.erreurs;
    EXPECT_TRUE(muet.erreurs.empty()) << muet.erreurs;

    const std::regex avancement(
        "([0-9]+)/6 faites(( ; reste [0-9]+ s)( ; écart des meilleures : [EP] [0-9.]+ %(, P [0-9.]+ %)?)?"
        "( ; en cours : ([EP]-n1[36]-k[48] graine [1-3] \\([0-9]+ s\\)(, )?)+)?)");
    std::istringstream messages(suivi.erreurs);
    std::vector<int> faites;
    std::string derniere;
    for (std::string ligne; std::getline(messages, ligne);) {
        std::smatch m;
        if (!std::regex_match(ligne, m, avancement)) {
            EXPECT_EQ(ligne.rfind("vrp : lot de 6 exécutions : 4 faites, 2 déjà enregistrées", 0), 0u) << ligne;
            continue;
        }
        faites.push_back(std::stoi(m[1]));
        derniere = ligne;
    }
    // The two runs recorded count as done, and their times give the first estimate.
    EXPECT_EQ(faites, (std::vector<int>{2, 3, 4, 5, 6})) << suivi.erreurs;
    EXPECT_EQ(derniere, "6/6 faites ; reste 0 s ; écart des meilleures : E 0.00 %, P 0.00 %");
    EXPECT_EQ(suivi.erreurs.substr(0, suivi.erreurs.find('\n')).find(" ; reste "), std::string("2/6 faites").size())
        << suivi.erreurs;

    const Tableau a = lireTableau(suivi.sortie), b = lireTableau(muet.sortie);
    std::multiset<decltype(a.lignes[0].sansTemps())> lignesA, lignesB;
    for (const Ligne& l : a.lignes) lignesA.insert(l.sansTemps());
    for (const Ligne& l : b.lignes) lignesB.insert(l.sansTemps());
    EXPECT_EQ(lignesA, lignesB);
    EXPECT_EQ(a.lignes.size(), 6u);
    EXPECT_EQ(a.resumes, b.resumes);
    EXPECT_EQ(a.familles, b.familles);
}

// On a terminal the progress line is rewritten in place, never wider than the
// terminal, and taken off at the end; the table goes to standard output only.
TEST_F(Lot, SurUnTerminalLAvancementSeRecritEnPlace) {
    const unsigned short colonnes = 60;
    test::Lancement lancement;
    lancement.arguments = lotDeSix(courtes_);
    lancement.arguments.insert(lancement.arguments.begin(), VRP_BINARY);
    lancement.erreurs = test::Flux::terminal;
    lancement.colonnes = colonnes;
    const Execution e = test::lancer(lancement);
    ASSERT_EQ(e.statut, 0) << e.erreurs;
    const std::string& terminal = e.erreurs;

    // Every drawing: "\r", the line, "\033[K"; the last one "6/6 faites", then
    // the line taken off before the batch's own last line.
    const std::regex dessin("\r([^\r\033]*)\033\\[K");
    std::vector<std::string> lignes;
    for (auto it = std::sregex_iterator(terminal.begin(), terminal.end(), dessin); it != std::sregex_iterator(); ++it)
        lignes.push_back((*it)[1]);
    ASSERT_GE(lignes.size(), 8u) << terminal;
    EXPECT_EQ(lignes.front().rfind("0/6 faites", 0), 0u) << lignes.front();
    EXPECT_EQ(lignes[lignes.size() - 2].rfind("6/6 faites", 0), 0u) << terminal;
    EXPECT_EQ(lignes.back(), "");
    for (const std::string& l : lignes) EXPECT_EQ(texteTronque(l, colonnes - 1), l) << l;
    const std::string fin = terminal.substr(terminal.rfind("\033[K") + 3);
    EXPECT_EQ(fin.rfind("vrp : lot de 6 exécutions : 6 faites, 0 déjà enregistrées, en ", 0), 0u) << fin;
    EXPECT_EQ(e.sortie.find("faites"), std::string::npos) << e.sortie;
    EXPECT_EQ(lireTableau(e.sortie).lignes.size(), 6u);
}

// After the last run: a line per instance in the natural order of the names,
// then one per family and one for the batch, as the records give them;
// --merge prints the same lines, its rows in the same order.
TEST_F(Lot, LignesParInstanceDansLOrdreNaturelPuisParFamilleEtPourLeLot) {
    // E-n13-k4 also under the NAME E-n13-k10, whose best known solution has
    // five routes and costs 250, and P-n16-k8: two families.
    const fs::path e4 = dossier_ / "E-n13-k4.vrp", e10 = dossier_ / "E-n13-k10.vrp";
    fs::copy_file(e13_, e4);
    fs::copy_file(test::dossierCVRPLIB() / "E-n13-k4.sol", dossier_ / "E-n13-k4.sol");
    std::ofstream(e10) << std::regex_replace(test::lireTout(e13_), std::regex("NAME : [^\n]*"), "NAME : E-n13-k10");
    std::ofstream(dossier_ / "E-n13-k10.sol")
        << "Route #1: 1 2 3\nRoute #2: 4 5 6\nRoute #3: 7 8\nRoute #4: 9 10\nRoute #5: 11 12\nCost 250\n";
    const fs::path lignes = dossier_ / "r.jsonl";
    std::vector<std::string> arguments = {"--seeds", "1-3", "--jobs", "2", "--quiet", "--json-lines", lignes.string()};
    arguments.insert(arguments.end(), courtes_.begin(), courtes_.end());
    arguments.insert(arguments.end(), {p16_, e10.string(), e4.string()});
    const Execution lot = lancer(arguments);
    ASSERT_EQ(lot.statut, 0) << lot.erreurs;
    const std::vector<json> records = lireEnregistrements(lignes);
    ASSERT_EQ(records.size(), 9u);

    // What the lines must say, from the records.
    struct Instance {
        double meilleurEcart = 1e9, sommeEcarts = 0;
        int runs = 0, meilleurCout = 0, routes = 0, connues = 0;
        double connu = 0;
    };
    std::map<std::string, Instance> instances;
    for (const json& r : records) {
        Instance& i = instances[r["instance"]["name"].get<std::string>()];
        const double ecart = r["gap_percent"].get<double>();
        if (ecart < i.meilleurEcart) {
            i.meilleurEcart = ecart;
            i.meilleurCout = r["best"]["cost"].get<int>();
            i.routes = static_cast<int>(r["best"]["routes"].size());
        }
        i.sommeEcarts += ecart;
        ++i.runs;
        i.connu = r["best_known"]["cost"].get<double>();
        i.connues = r["best_known"]["routes"].get<int>();
    }
    auto ligne = [&](const std::string& titre, const std::vector<std::string>& noms) {
        double meilleurs = 0, tous = 0;
        int runs = 0, atteints = 0, autres = 0;
        for (const std::string& nom : noms) {
            const Instance& i = instances.at(nom);
            meilleurs += i.meilleurEcart;
            tous += i.sommeEcarts;
            runs += i.runs;
            atteints += i.meilleurCout <= i.connu;
            autres += i.routes != i.connues;
        }
        std::string texte =
            titre + " : " + std::to_string(noms.size()) + (noms.size() == 1 ? " instance, " : " instances, ") +
            std::to_string(runs) + " exécutions ; écart moyen des meilleures exécutions " +
            fixe(meilleurs / static_cast<double>(noms.size()), 2) + " %, de toutes " + fixe(tous / runs, 2) + " % ; " +
            std::to_string(atteints) + "/" + std::to_string(noms.size()) + " à la meilleure connue";
        if (autres > 0)
            texte += " ; ▼ " + std::to_string(autres) + " d'un autre nombre de tournées que la meilleure connue";
        return texte;
    };
    ASSERT_EQ(instances.at("E-n13-k10").routes, 4);  // against five: marked
    const std::vector<std::string> attendues = {ligne("famille E", {"E-n13-k4", "E-n13-k10"}),
                                                ligne("famille P", {"P-n16-k8"}),
                                                ligne("lot", {"E-n13-k4", "E-n13-k10", "P-n16-k8"})};

    const Tableau t = lireTableau(lot.sortie);
    ASSERT_EQ(t.resumes.size(), 3u) << lot.sortie;
    const char* ordre[] = {"E-n13-k4 : ", "E-n13-k10 : ", "P-n16-k8 : "};
    for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(t.resumes[k].rfind(ordre[k], 0), 0u) << t.resumes[k];
    EXPECT_NE(t.resumes[1].find(" ; ▼ 4 tournées contre 5 pour la meilleure connue"), std::string::npos);
    EXPECT_EQ(t.resumes[0].find("▼"), std::string::npos);
    EXPECT_EQ(t.familles, attendues) << lot.sortie;

    const Execution fusion = lancer({"--merge", lignes.string()});
    ASSERT_EQ(fusion.statut, 0) << fusion.erreurs;
    const Tableau f = lireTableau(fusion.sortie);
    EXPECT_EQ(f.resumes, t.resumes);
    EXPECT_EQ(f.familles, t.familles);
    std::vector<std::string> rangs;
    for (const Ligne& l : f.lignes) rangs.push_back(l.nom + " " + l.graine);
    EXPECT_EQ(rangs, (std::vector<std::string>{"E-n13-k4 1", "E-n13-k4 2", "E-n13-k4 3", "E-n13-k10 1", "E-n13-k10 2",
                                               "E-n13-k10 3", "P-n16-k8 1", "P-n16-k8 2", "P-n16-k8 3"}));
}

TEST(Tableau, OrdreNaturelDesNoms) {
    const std::tuple<const char*, const char*, bool> cas[] = {{"A-n63-k9", "A-n63-k10", true},
                                                              {"A-n63-k10", "A-n63-k9", false},
                                                              {"X-n101-k25", "X-n1001-k43", true},
                                                              {"Golden_9", "Golden_13", true},
                                                              {"tai75a", "tai75b", true},
                                                              {"B-n31-k5", "A-n80-k10", false},
                                                              {"a01", "a1", true},
                                                              {"a1", "a01", false},
                                                              {"", "A", true},
                                                              {"A", "A", false},
                                                              {"CMT1", "CMT1a", true},
                                                              {"k007x", "k7y", true}};
    for (const auto& [a, b, avant] : cas) EXPECT_EQ(avantNaturel(a, b), avant) << a << " / " << b;
}

// The time left: each instance's runs take their mean so far, an instance
// with none the others' time scaled by its size; the runs under way count
// what they have left; the workers share the rest, but no run ends sooner
// than its own time.
TEST(SuiviLot, ResteEstimeDesTempsDesExecutionsFaites) {
    using Horloge = std::chrono::steady_clock;
    const Horloge::time_point t0 = Horloge::now(), t2 = t0 + std::chrono::seconds(2);
    auto ligne = [](const std::string& nom, int clients, double secondes, std::optional<double> ecart) {
        LigneLot l;
        l.chemin = l.nom = nom;
        l.clients = clients;
        l.secondes = secondes;
        l.ecart = ecart;
        return l;
    };
    SuiviLot suivi;
    for (int k = 0; k < 5; ++k) prevoirExecution(suivi, "A-n10", "A-n10", 10);
    EXPECT_FALSE(resteEstime(suivi, t0));
    EXPECT_EQ(texteSuivi(suivi, t0), "0/5 faites");

    // Two ended, in 4 and 6 s: three left of 5 s each, one after the other.
    for (long long rang = 0; rang < 2; ++rang) {
        commencerExecution(suivi, rang, "A-n10", static_cast<unsigned>(rang + 1), t0);
        const LigneLot fin = ligne("A-n10", 10, rang == 0 ? 4 : 6, rang == 0 ? 1.5 : 0.5);
        terminerExecution(suivi, rang, &fin);
    }
    EXPECT_DOUBLE_EQ(*resteEstime(suivi, t0), 15);
    // Two workers, and one run under way for 2 s: its 3 s left and two runs
    // of 5 s shared.
    suivi.travaux = 2;
    commencerExecution(suivi, 2, "A-n10", 3, t0);
    EXPECT_DOUBLE_EQ(*resteEstime(suivi, t2), (3 + 2 * 5) / 2.0);
    EXPECT_EQ(texteSuivi(suivi, t2),
              "2/5 faites ; reste 7 s ; écart des meilleures : A 0.50 % ; en cours : A-n10 graine 3 (2 s)");
    // An instance twice the size, none of its runs ended: 5 s times 2^1.8,
    // longer than the rest shared.
    prevoirExecution(suivi, "X-n20", "X-n20", 20);
    EXPECT_NEAR(*resteEstime(suivi, t2), 5 * std::pow(2.0, 1.8), 1e-9);
    // Runs recorded earlier count as done, in the total, the times and the
    // families' gaps (the mean of each instance's best).
    const LigneLot a12 = ligne("A-n12", 12, 1, 2.5), x20 = ligne("X-n20", 20, 1, 3.0);
    terminerExecution(suivi, -1, &a12);
    terminerExecution(suivi, -1, &x20);
    EXPECT_DOUBLE_EQ(*resteEstime(suivi, t2), (3 + 2 * 5 + 1) / 2.0);
    EXPECT_EQ(texteSuivi(suivi, t2),
              "4/8 faites ; reste 7 s ; écart des meilleures : A 1.50 %, X 3.00 % ; en cours : "
              "A-n10 graine 3 (2 s)");

    // A run beyond its estimate has nothing left.
    SuiviLot long_;
    long_.travaux = 4;
    prevoirExecution(long_, "B-n50", "B-n50", 50);
    const LigneLot anterieure = ligne("B-n50", 50, 100, std::nullopt);
    terminerExecution(long_, -1, &anterieure);
    commencerExecution(long_, 0, "B-n50", 1, t0);
    EXPECT_DOUBLE_EQ(*resteEstime(long_, t0 + std::chrono::seconds(30)), 70);
    EXPECT_EQ(texteSuivi(long_, t0 + std::chrono::seconds(130)),
              "1/2 faites ; reste 0 s ; en cours : B-n50 graine 1 (2 min 10 s)");
}

TEST(SuiviLot, DureesFamillesEtLignesCoupees) {
    const std::pair<double, const char*> durees[] = {{0, "0 s"},           {-3, "0 s"},
                                                     {59.4, "59 s"},       {59.6, "1 min 0 s"},
                                                     {200, "3 min 20 s"},  {3599.4, "59 min 59 s"},
                                                     {7500, "2 h 05 min"}, {90000, "25 h 00 min"}};
    for (const auto& [secondes, texte] : durees) EXPECT_EQ(texteDuree(secondes), texte) << secondes;
    const std::pair<const char*, const char*> familles[] = {
        {"A-n63-k10", "A"},  {"CMT1", "CMT"},     {"Golden_13", "Golden"}, {"tai75a", "tai"},
        {"X-n101-k25", "X"}, {"M-n101-k10", "M"}, {"VRP_DLP_18", "VRP"},   {"123", "autres"}};
    for (const auto& [nom, famille] : familles) EXPECT_EQ(familleInstance(nom), famille) << nom;
    EXPECT_EQ(texteTronque("écart des meilleures", 5), "écart");
    EXPECT_EQ(texteTronque("écart", 5), "écart");
    EXPECT_EQ(texteTronque("écart", 0), "");
}

}  // namespace
