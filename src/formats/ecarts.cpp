/*
 * Compares a solution's cost with the best one known for its instance. That cost comes from a
 * table of names read once, or else from a .sol file beside the instance. Whether the known cost
 * is a whole number matters throughout: it can decide how distances are measured at loading, and
 * it decides on which convention calculerEcart restates our cost before taking the percentage.
 */
#include "formats/ecarts.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "formats/chargement.h"
#include "formats/lecture.h"
#include "formats/solution_cvrplib.h"
#include "model/model.h"
#include "model/verification.h"

namespace {

bool coutPositif(const std::string& mot, MeilleurConnu& connu) {
    CoutEcrit ecrit;
    // Written as a negation so that a NaN is rejected too. The cost must be above 0 because
    // calculerEcart divides by it.
    if (!lireCoutEcrit(mot, ecrit) || !(ecrit.valeur > 0)) return false;
    connu.cout = ecrit.valeur;
    connu.nonArrondi = ecrit.nonEntier;
    return true;
}

}  // namespace

bool lireTableMeilleursConnus(const std::string& chemin, TableMeilleursConnus& table, std::string& raison) {
    std::ifstream fichier;
    if (!lecture::ouvrirEnLecture(chemin, fichier)) {
        raison = "impossible d'ouvrir '" + chemin + "'";
        return false;
    }
    std::string ligne;
    for (int numero = 1; std::getline(fichier, ligne); ++numero) {
        // getline leaves the carriage return of a Windows line ending in place.
        if (!ligne.empty() && ligne.back() == '\r') ligne.pop_back();
        std::istringstream mots(ligne);
        std::string nom, cout, reste;
        if (!(mots >> nom) || nom[0] == '#') continue;
        const std::string ou = "'" + chemin + "', ligne " + std::to_string(numero) + " : ";
        MeilleurConnu connu;
        connu.source = chemin;
        // Exactly two words are accepted: a third one that can be read makes the line invalid.
        if (!(mots >> cout) || (mots >> reste) || !coutPositif(cout, connu)) {
            raison = ou + "« NOM COÛT » attendu, le coût entier ou à décimales, au-dessus de 0";
            return false;
        }
        if (!table.emplace(nom, connu).second) {
            raison = ou + "'" + nom + "' a déjà un meilleur coût connu";
            return false;
        }
    }
    // getline ends the loop on a read error as well as at the end of the file; without this test a
    // table cut short would pass for complete.
    if (fichier.bad()) {
        raison = "impossible de lire '" + chemin + "'";
        return false;
    }
    return true;
}

std::optional<MeilleurConnu> chercherMeilleurConnu(const std::string& chemin, const std::string& nom,
                                                   const TableMeilleursConnus& table, std::string* avertissement) {
    // The table wins over a .sol file, which is then not even opened.
    if (auto trouve = table.find(nom); trouve != table.end()) return trouve->second;
    if (chemin == CHEMINENTREESTANDARD) return std::nullopt;  // nothing lies beside standard input
    const std::filesystem::path solution = std::filesystem::path(chemin).replace_extension(".sol");
    // With an error code, a path that cannot be examined gives false instead of an exception.
    std::error_code code;
    // A regular file only: a pipe or a device beside the instance is no published solution.
    if (solution == std::filesystem::path(chemin) || !std::filesystem::is_regular_file(solution, code))
        return std::nullopt;
    SolutionCVRPLIB lue;
    std::string erreur;
    if (chargerSolutionCVRPLIB(solution.string(), lue, erreur)) {
        std::ostringstream faute;
        if (lue.ligneCout == 0) faute << "'" << solution.string() << "' n'a pas de ligne « Cost »";
        else if (!lue.coutDonne || !(lue.coutAnnonceReel > 0))
            faute << "'" << solution.string() << "', ligne " << lue.ligneCout
                  << " : « Cost » sans coût lisible au-dessus de 0";
        erreur = faute.str();
    }
    if (!erreur.empty()) {
        if (avertissement) *avertissement = erreur + " : pas de meilleur coût connu pour cette instance";
        return std::nullopt;
    }
    return MeilleurConnu{lue.coutAnnonceReel, lue.coutNonEntier, solution.string(),
                         static_cast<int>(lue.routes.size())};
}

ChoixDistances choixDistances(std::optional<ModeDistances> mode, const std::string& chemin,
                              const TableMeilleursConnus& table) {
    ChoixDistances choix{mode.value_or(ModeDistances::arrondies), {}};
    // The function copies `chemin` but refers to `table`, so the table must outlive the returned
    // choice. A nameless instance is looked up by its file name without extension.
    if (choix.mode == ModeDistances::selonMeilleurConnu)
        choix.meilleurConnuNonArrondi = [chemin, &table](const std::string& nom) {
            const std::optional<MeilleurConnu> connu =
                chercherMeilleurConnu(chemin, nom.empty() ? std::filesystem::path(chemin).stem().string() : nom, table);
            return connu && connu->nonArrondi;
        };
    return choix;
}

Ecart calculerEcart(const Instance& instance, const SolutionVRP& solution, const std::optional<MeilleurConnu>& connu) {
    Ecart ecart;
    ecart.connu = connu;
    if (!connu) return ecart;
    double notre = solution.coutTotal;
    if (connu->nonArrondi) {
        // Without coordinates the unrounded cost cannot be computed, so the known cost is returned
        // without a percentage.
        if (!aDesCoordonnees(instance)) return ecart;
        notre = coutNonArrondi(instance, solution);
        ecart.coutNonArrondi = notre;
    } else if (instance.echelle != 1) {
        // Distances in thousandths: the same routes on the rounded convention of the known cost.
        notre = static_cast<double>(coutArrondi(instance, solution));
        ecart.coutArrondi = notre;
    }
    // 1020 against a known 1000 gives 2; a negative result means a cost below the known one.
    ecart.pourcent = 100.0 * (notre - connu->cout) / connu->cout;
    return ecart;
}

std::string familleInstance(const std::string& nom) {
    std::size_t fin = 0;
    while (fin < nom.size() && std::isalpha(static_cast<unsigned char>(nom[fin]))) ++fin;
    // The leading letters name the family: \"ab12\" gives \"ab\", while \"12ab\" or an empty name
    // gives \"autres\".
    return fin == 0 ? "autres" : nom.substr(0, fin);
}
