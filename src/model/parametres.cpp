#include "model/parametres.h"

#include <charconv>

namespace {

int* champ(Parametres& p, const std::string& nom) {
    if (nom == "NBRPREMIERCYCLE") return &p.nbrPremierCycle;
    if (nom == "NBRDEUXIEMECYCLE") return &p.nbrDeuxiemeCycle;
    if (nom == "NBRSOLUTIONSVRPPOURDEUXIEMECYCLE") return &p.nbrSolutionsVRPpourDeuxiemeCycle;
    if (nom == "NBRDERUNSREGRESSIONRECURSIVE") return &p.nbrDeRunsRegressionRecursive;
    if (nom == "PROFONDEURREGRESSIONRECURSIVE") return &p.profondeurRegressionRecursive;
    if (nom == "NBRBRANCHESREGRESSIONRECURSIVE") return &p.nbrBranchesRegressionRecursive;
    return nullptr;
}

}  // namespace

// The containers of the two cycles hold NBRPREMIERCYCLE x 13 and NBRDEUXIEMECYCLE
// x NBRSOLUTIONSVRPPOURDEUXIEMECYCLE whole solutions: the counts are bounded so
// that they stay within tens of megabytes.
const std::vector<DescriptionParametre>& descriptionsParametres() {
    static const std::vector<DescriptionParametre> descriptions = {
        {"GROSSEOPTI_TSP_INITIALE", "recherche par déplacement sur les tours géants", 0, 1},
        {"NBRPREMIERCYCLE", "exécutions du 1er cycle d'optimisation", 1, 100},
        {"NBRDEUXIEMECYCLE", "exécutions du 2ème cycle d'optimisation", 1, 20},
        {"NBRSOLUTIONSVRPPOURDEUXIEMECYCLE", "meilleures solutions du 1er cycle gardées pour le 2ème", 1, 50},
        {"NBRDERUNSREGRESSIONRECURSIVE", "arbres de régression par solution au 2ème cycle", 0, 100},
        {"PROFONDEURREGRESSIONRECURSIVE", "profondeur d'un arbre de régression", 0, 10},
        {"NBRBRANCHESREGRESSIONRECURSIVE", "fils d'un nœud d'arbre de régression", 1, 10},
    };
    return descriptions;
}

std::string fixerParametre(Parametres& p, const std::string& nom, const std::string& valeur) {
    const DescriptionParametre* description = nullptr;
    for (const DescriptionParametre& d : descriptionsParametres())
        if (nom == d.nom) description = &d;
    if (!description) return "paramètre inconnu '" + nom + "'";
    if (nom == "GROSSEOPTI_TSP_INITIALE") {
        if (valeur != "true" && valeur != "false") return nom + " vaut true ou false, pas '" + valeur + "'";
        p.grosseOptiTspInitiale = valeur == "true";
        return "";
    }
    int entier = 0;
    const char* fin = valeur.data() + valeur.size();
    auto [reste, code] = std::from_chars(valeur.data(), fin, entier);
    const std::string plage = std::to_string(description->minimum) + " à " + std::to_string(description->maximum);
    if (valeur.empty() || code != std::errc() || reste != fin || entier < description->minimum ||
        entier > description->maximum)
        return nom + " attend un entier de " + plage + ", pas '" + valeur + "'";
    *champ(p, nom) = entier;
    return "";
}

long long noeudsParArbre(const Parametres& p) {
    long long noeuds = 0, niveau = 1;
    for (int k = 0; k <= p.profondeurRegressionRecursive; ++k, niveau *= p.nbrBranchesRegressionRecursive)
        noeuds += niveau;
    return noeuds;
}

std::string validerParametres(const Parametres& p) {
    if (noeudsParArbre(p) > NOEUDSMAXPARARBRE)
        return "un arbre de régression de profondeur " + std::to_string(p.profondeurRegressionRecursive) + " à " +
               std::to_string(p.nbrBranchesRegressionRecursive) + " branches aurait " +
               std::to_string(noeudsParArbre(p)) + " nœuds, plus de " + std::to_string(NOEUDSMAXPARARBRE);
    return "";
}
