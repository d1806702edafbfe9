/*
 * Keeps one table that ties each parameter name to a field through a member pointer, so that
 * printing and setting by name share the same entries. fixerParametre judges one value against its
 * own range. Depth and branch count also have a joint limit, which validerParametres can only
 * judge once both hold their final values, so it belongs after the last assignment.
 */
#include "model/parametres.h"

#include <charconv>

// The containers of the two cycles hold NBRPREMIERCYCLE x 13 and NBRDEUXIEMECYCLE
// x NBRSOLUTIONSVRPPOURDEUXIEMECYCLE whole solutions: the counts are bounded so
// that they stay within tens of megabytes.
const std::vector<DescriptionParametre>& descriptionsParametres() {
    // In each entry one of the two member pointers is set and the other is null; the functions
    // below test interrupteur to pick the field. Being static, the table is built on the first
    // call and its entries keep their addresses.
    static const std::vector<DescriptionParametre> descriptions = {
        {"GROSSEOPTI_TSP_INITIALE", &Parametres::grosseOptiTspInitiale, nullptr, 0, 1,
         "recherche par déplacement sur les tours géants"},
        {"NBRPREMIERCYCLE", nullptr, &Parametres::nbrPremierCycle, 1, 100, "exécutions du 1er cycle d'optimisation"},
        {"NBRDEUXIEMECYCLE", nullptr, &Parametres::nbrDeuxiemeCycle, 1, 20, "exécutions du 2ème cycle d'optimisation"},
        {"NBRSOLUTIONSVRPPOURDEUXIEMECYCLE", nullptr, &Parametres::nbrSolutionsVRPpourDeuxiemeCycle, 1, 50,
         "meilleures solutions du 1er cycle gardées pour le 2ème"},
        {"NBRDERUNSREGRESSIONRECURSIVE", nullptr, &Parametres::nbrDeRunsRegressionRecursive, 0, 100,
         "arbres de régression par solution au 2ème cycle"},
        {"PROFONDEURREGRESSIONRECURSIVE", nullptr, &Parametres::profondeurRegressionRecursive, 0, 10,
         "profondeur d'un arbre de régression"},
        {"NBRBRANCHESREGRESSIONRECURSIVE", nullptr, &Parametres::nbrBranchesRegressionRecursive, 1, 10,
         "fils d'un nœud d'arbre de régression"},
    };
    return descriptions;
}

std::string texteParametre(const Parametres& p, const DescriptionParametre& d) {
    if (d.interrupteur) return p.*d.interrupteur ? "true" : "false";
    return std::to_string(p.*d.compte);
}

std::string fixerParametre(Parametres& p, const std::string& nom, const std::string& valeur) {
    const DescriptionParametre* description = nullptr;
    for (const DescriptionParametre& d : descriptionsParametres())
        if (nom == d.nom) description = &d;
    if (!description) return "paramètre inconnu '" + nom + "'";
    if (description->interrupteur) {
        if (valeur != "true" && valeur != "false") return nom + " vaut true ou false, pas '" + valeur + "'";
        p.*description->interrupteur = valeur == "true";
        return "";
    }
    // from_chars stops at the first character that is not part of the number, so "12x" is caught
    // by reste != fin, and a number too large for an int by the error code. The field is written
    // only after every test, so a refused text leaves p unchanged.
    int entier = 0;
    const char* fin = valeur.data() + valeur.size();
    auto [reste, code] = std::from_chars(valeur.data(), fin, entier);
    const std::string plage = std::to_string(description->minimum) + " à " + std::to_string(description->maximum);
    if (valeur.empty() || code != std::errc() || reste != fin || entier < description->minimum ||
        entier > description->maximum)
        return nom + " attend un entier de " + plage + ", pas '" + valeur + "'";
    p.*description->compte = entier;
    return "";
}

long long noeudsParArbre(const Parametres& p) {
    // niveau is the number of nodes at depth k, multiplied by the branch count after each level.
    // Depth 3 with 4 branches gives 1 + 4 + 16 + 64 = 85.
    long long noeuds = 0, niveau = 1;
    for (int k = 0; k <= p.profondeurRegressionRecursive; ++k, niveau *= p.nbrBranchesRegressionRecursive)
        noeuds += niveau;
    return noeuds;
}

std::string validerParametres(const Parametres& p) {
    // Values accepted one by one can fail here: depth 10 passes with 4 branches (1398101 nodes)
    // but not with 5 (12207031).
    if (noeudsParArbre(p) > NOEUDSMAXPARARBRE)
        return "un arbre de régression de profondeur " + std::to_string(p.profondeurRegressionRecursive) + " à " +
               std::to_string(p.nbrBranchesRegressionRecursive) + " branches aurait " +
               std::to_string(noeudsParArbre(p)) + " nœuds, plus de " + std::to_string(NOEUDSMAXPARARBRE);
    return "";
}
