#include "formats/enregistrement.h"

#include <sstream>

#include "formats/texte.h"
#include "model/model.h"

using nlohmann::json;

namespace {

std::string texteJSON(const json& valeur) { return valeur.dump(-1, ' ', false, json::error_handler_t::replace); }

const json& champ(const json& objet, const char* cle) {
    static const json vide;
    if (!objet.is_object()) return vide;
    const auto it = objet.find(cle);
    return it == objet.end() ? vide : *it;
}

}  // namespace

json enregistrementParametres(const Parametres& p) {
    return {{"GROSSEOPTI_TSP_INITIALE", p.grosseOptiTspInitiale},
            {"NBRPREMIERCYCLE", p.nbrPremierCycle},
            {"NBRDEUXIEMECYCLE", p.nbrDeuxiemeCycle},
            {"NBRSOLUTIONSVRPPOURDEUXIEMECYCLE", p.nbrSolutionsVRPpourDeuxiemeCycle},
            {"NBRDERUNSREGRESSIONRECURSIVE", p.nbrDeRunsRegressionRecursive},
            {"PROFONDEURREGRESSIONRECURSIVE", p.profondeurRegressionRecursive},
            {"NBRBRANCHESREGRESSIONRECURSIVE", p.nbrBranchesRegressionRecursive}};
}

json instanceEnregistree(const std::string& chemin, const std::string& nom, int clients, int capacite) {
    json instance = {{"path", chemin}, {"name", nom}, {"customers", clients}, {"capacity", capacite}};
    if (!estUTF8(chemin)) instance["path_bytes"] = echapperOctets(chemin);
    return instance;
}

std::string cheminEnregistre(const json& r) {
    const json& instance = champ(r, "instance");
    std::string octets;
    if (const json& ecrit = champ(instance, "path_bytes"); ecrit.is_string() && lireOctets(ecrit, octets))
        return octets;
    const json& chemin = champ(instance, "path");
    return chemin.is_string() ? chemin.get<std::string>() : "";
}

std::string cleInstance(const std::string& chemin, const std::string& nom) {
    return chemin == CHEMIN_ENTREE_STANDARD ? chemin + '\0' + nom : chemin;
}

std::string cleJeu(const std::string& chemin, const std::string& nom, const json& parametres, const json& limite) {
    return cleInstance(chemin, nom) + '\0' + texteJSON(parametres) + '\0' + texteJSON(limite);
}

std::string cleJeu(const json& r) {
    const json& nom = champ(champ(r, "instance"), "name");
    return cleJeu(cheminEnregistre(r), nom.is_string() ? nom.get<std::string>() : "", champ(r, "parameters"),
                  champ(r, "time_limit"));
}

std::string cleExecution(const json& r) {
    if (cheminEnregistre(r) == CHEMIN_ENTREE_STANDARD) return texteJSON(r);
    return cleExecution(cleJeu(r), champ(r, "seed"));
}

std::string cleExecution(const std::string& jeu, const json& graine) { return jeu + '\0' + texteJSON(graine); }

std::string texteJeu(const json& r) {
    const json defauts = enregistrementParametres(Parametres{});
    std::ostringstream texte;
    const char* separateur = "";
    for (const auto& [nom, valeur] : champ(r, "parameters").items()) {
        if (defauts.contains(nom) && defauts[nom] == valeur) continue;
        texte << separateur << nom << "=" << texteJSON(valeur);
        separateur = ", ";
    }
    if (texte.tellp() == 0) texte << "paramètres par défaut";
    if (const json& limite = champ(r, "time_limit"); limite.is_number())
        texte << ", limite de temps " << limite.get<double>() << " s";
    return texte.str();
}
