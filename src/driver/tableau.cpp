// The results table of a batch: its rows, as read from the run records, their
// text, and the summary of each instance.
#include "driver/tableau.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <map>
#include <numeric>
#include <set>
#include <sstream>

#include "formats/texte.h"

namespace {

// Width on a terminal of a UTF-8 text: its code points.
std::size_t largeurAffichee(const std::string& texte) {
    return static_cast<std::size_t>(std::count_if(
        texte.begin(), texte.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string aDroite(const std::string& texte, std::size_t largeur) {
    const std::size_t l = largeurAffichee(texte);
    return l >= largeur ? texte : std::string(largeur - l, ' ') + texte;
}

std::string aGauche(const std::string& texte, std::size_t largeur) {
    const std::size_t l = largeurAffichee(texte);
    return l >= largeur ? texte : texte + std::string(largeur - l, ' ');
}

std::string fixe(double valeur, int decimales) {
    std::ostringstream o;
    o << std::fixed << std::setprecision(decimales) << valeur;
    return o.str();
}

// A best known cost as published: an integer, or its decimals as far as they go.
std::string texteConnu(double valeur, bool nonArrondi) {
    if (!nonArrondi) return fixe(valeur, 0);
    std::ostringstream o;
    o << std::setprecision(10) << valeur;
    return o.str();
}

struct Colonne {
    const char* titre;
    std::size_t largeur;
};
// After the instance's name.
const Colonne COLONNES[] = {{"clients", 7},         {"graine", 10},  {"coût", 9},
                            {"tournées", 8},        {"secondes", 9}, {"non arrondi", 12},
                            {"meilleur connu", 14}, {"écart %", 8}};

}  // namespace

std::string familleInstance(const std::string& nom) {
    const auto fin = std::find_if(nom.begin(), nom.end(),
                                  [](char c) { return !((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')); });
    return fin == nom.begin() ? nom : std::string(nom.begin(), fin);
}

std::vector<ResumeInstance> resumerLignes(const std::vector<LigneLot>& lignes) {
    std::vector<ResumeInstance> resumes;
    std::vector<std::string> jeux;  // of each summary
    std::map<std::string, std::vector<const LigneLot*>> parJeu;
    std::map<std::string, std::set<std::string>> jeuxParInstance;
    for (const LigneLot& l : lignes) {
        if (!l.refus.empty()) continue;
        std::vector<const LigneLot*>& liste = parJeu[l.jeu];
        if (liste.empty()) {
            ResumeInstance& r = resumes.emplace_back();
            r.chemin = l.chemin;
            r.nom = l.nom;
            r.jeu = l.texteJeu;
            jeux.push_back(l.jeu);
        }
        liste.push_back(&l);
        jeuxParInstance[cleInstance(l.chemin, l.nom)].insert(l.jeu);
    }
    for (std::size_t k = 0; k < resumes.size(); ++k) {
        ResumeInstance& r = resumes[k];
        // The set is named only where an instance has runs of several.
        if (jeuxParInstance[cleInstance(r.chemin, r.nom)].size() < 2) r.jeu.clear();
        const std::vector<const LigneLot*>& liste = parJeu[jeux[k]];
        r.executions = static_cast<int>(liste.size());
        // The gap's convention, when every run has one: our costs on unrounded
        // distances, or, for runs in thousandths, on rounded ones.
        r.nonArrondi = std::all_of(liste.begin(), liste.end(), [](const LigneLot* l) { return l->coutNonArrondi; });
        const bool milliemes = std::all_of(liste.begin(), liste.end(), [](const LigneLot* l) { return l->milliemes; });
        const bool surArrondis =
            !r.nonArrondi && std::all_of(liste.begin(), liste.end(), [](const LigneLot* l) { return l->coutArrondi; });
        r.decimales = r.nonArrondi ? 2 : milliemes && !surArrondis ? 3 : 0;
        std::vector<double> couts;
        double secondes = 0;
        for (const LigneLot* l : liste) {
            couts.push_back(r.nonArrondi ? *l->coutNonArrondi : surArrondis ? *l->coutArrondi : l->cout);
            secondes += l->secondes;
        }
        r.meilleur = *std::min_element(couts.begin(), couts.end());
        r.pire = *std::max_element(couts.begin(), couts.end());
        r.moyen = std::accumulate(couts.begin(), couts.end(), 0.0) / static_cast<double>(couts.size());
        r.secondesMoyennes = secondes / static_cast<double>(couts.size());
        const LigneLot& premiere = *liste.front();
        const bool memeConnu = std::all_of(liste.begin(), liste.end(), [&premiere](const LigneLot* l) {
            return l->meilleurConnu == premiere.meilleurConnu && l->nonArrondi == premiere.nonArrondi;
        });
        if (memeConnu && premiere.meilleurConnu && premiere.nonArrondi == r.nonArrondi && *premiere.meilleurConnu > 0) {
            const double connu = *premiere.meilleurConnu;
            r.ecartMeilleur = 100.0 * (r.meilleur - connu) / connu;
            r.ecartMoyen = 100.0 * (r.moyen - connu) / connu;
        }
    }
    return resumes;
}

std::string texteEntete(std::size_t largeurNom) {
    std::string texte = aGauche("instance", largeurNom);
    for (const Colonne& c : COLONNES) texte += "  " + aDroite(c.titre, c.largeur);
    return texte + "\n";
}

std::string texteLigne(const LigneLot& l, std::size_t largeurNom) {
    std::string texte = aGauche(texteAffichable(l.nom), largeurNom) + "  " +
                        aDroite(l.clients > 0 ? std::to_string(l.clients) : "-", 7);
    if (!l.refus.empty()) return texte + "  refusée : " + texteAffichable(l.refus) + "\n";
    const std::string valeurs[] = {std::to_string(l.graine),
                                   fixe(l.cout, l.milliemes ? 3 : 0),
                                   std::to_string(l.routes),
                                   fixe(l.secondes, 1),
                                   l.coutNonArrondi ? fixe(*l.coutNonArrondi, 2) : "-",
                                   l.meilleurConnu ? texteConnu(*l.meilleurConnu, l.nonArrondi) : "-",
                                   l.ecart ? fixe(*l.ecart, 2) : "-"};
    for (std::size_t k = 0; k < std::size(valeurs); ++k) texte += "  " + aDroite(valeurs[k], COLONNES[k + 1].largeur);
    if (!l.arret.empty()) texte += "  arrêtée : " + texteAffichable(l.arret);
    return texte + "\n";
}

std::string texteResume(const ResumeInstance& r) {
    const int decimales = r.decimales;
    std::string texte = texteAffichable(r.nom) + (r.jeu.empty() ? "" : " (" + texteAffichable(r.jeu) + ")") + " : " +
                        std::to_string(r.executions) + (r.executions == 1 ? " exécution" : " exécutions") +
                        ", coût meilleur " + fixe(r.meilleur, decimales) + ", moyen " +
                        fixe(r.moyen, std::max(decimales, 1)) + ", pire " + fixe(r.pire, decimales) +
                        (decimales > 0 ? " (distances non arrondies)" : "") + ", temps moyen " +
                        fixe(r.secondesMoyennes, 1) + " s";
    if (r.ecartMeilleur)
        texte += " ; écart du meilleur " + fixe(*r.ecartMeilleur, 2) + " %, du moyen " + fixe(*r.ecartMoyen, 2) + " %";
    return texte + "\n";
}
