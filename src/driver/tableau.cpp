// The results table of a batch: its rows, as read from the run records, their
// text, and the summary of each instance, of each family and of the batch.
#include "driver/tableau.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <map>
#include <numeric>
#include <set>
#include <sstream>
#include <string_view>

#include "formats/texte.h"

namespace {

// Width on a terminal of a UTF-8 text: its code points.
std::size_t largeurAffichee(const std::string& texte) {
    // Only bytes of the form 10xxxxxx, which continue a character, are left out, so "coût" counts
    // 4 though it holds 5 bytes. Padding by size() would misalign the accented titles.
    return static_cast<std::size_t>(std::count_if(
        texte.begin(), texte.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Pads on the left up to `largeur` code points. A longer text comes back whole, never cut, and
// pushes the rest of its row to the right.
std::string aDroite(const std::string& texte, std::size_t largeur) {
    const std::size_t l = largeurAffichee(texte);
    // The test must come first: `largeur - l` is unsigned and would wrap to a huge count for a
    // text wider than its column.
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
    // Rounded costs are written without decimals. The stream below is left in its default
    // notation, with up to 10 significant digits and no trailing zeros: 1234.50 gives "1234.5".
    if (!nonArrondi) return fixe(valeur, 0);
    std::ostringstream o;
    o << std::setprecision(10) << valeur;
    return o.str();
}

struct Colonne {
    const char* titre;
    // A minimum in code points, as aDroite counts them, without the two spaces put before each
    // column.
    std::size_t largeur;
};
// After the instance's name.
const Colonne COLONNES[] = {{"clients", 7},         {"graine", 10},  {"coût", 9},
                            {"tournées", 8},        {"secondes", 9}, {"non arrondi", 12},
                            {"meilleur connu", 14}, {"écart %", 8}};

}  // namespace

// Walks both names together, one character at a time, or one whole run of digits at a time when
// both have a digit at the same point. It must stay a strict order, since the sort in
// resumerLignes relies on it.
bool avantNaturel(const std::string& a, const std::string& b) {
    auto chiffre = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (!chiffre(a[i]) || !chiffre(b[j])) {
            if (a[i] != b[j]) return a[i] < b[j];
            ++i, ++j;
            continue;
        }
        // Two numbers: without their leading zeros, the shorter is the smaller.
        std::size_t fi = i, fj = j;
        while (fi < a.size() && chiffre(a[fi])) ++fi;
        while (fj < b.size() && chiffre(b[fj])) ++fj;
        // Views into the names, so numbers of any length compare without conversion or overflow.
        const std::string_view na = std::string_view(a).substr(i, fi - i), nb = std::string_view(b).substr(j, fj - j);
        // A run of zeros alone has no other digit to find. The npos is then brought down to the
        // run's size, which gives an empty view; substr(npos) would throw.
        const std::string_view sa = na.substr(std::min(na.find_first_not_of('0'), na.size()));
        const std::string_view sb = nb.substr(std::min(nb.find_first_not_of('0'), nb.size()));
        // For k9 against k10, "9" has one digit and "10" has two, so k9 comes first. With equal
        // lengths, the order of the characters is that of the numbers.
        if (sa.size() != sb.size()) return sa.size() < sb.size();
        if (sa != sb) return sa < sb;
        i = fi, j = fj;
    }
    // At least one name is used up here. If the other has text left, the exhausted one is its
    // beginning, up to leading zeros, and goes first.
    if (a.size() - i != b.size() - j) return a.size() - i < b.size() - j;
    return a < b;  // the same but for leading zeros
}

// Works in three steps: groups the accepted rows by `jeu`, fills in one summary per group, then
// sorts. The groups hold pointers into `lignes`, which must not change meanwhile.
std::vector<ResumeInstance> resumerLignes(const std::vector<LigneLot>& lignes) {
    std::vector<ResumeInstance> resumes;
    // Parallel to `resumes`: entry k is the key of summary k in `parJeu`. This holds only until
    // the sort, so the costs must be worked out before it.
    std::vector<std::string> jeux;  // of each summary
    std::map<std::string, std::vector<const LigneLot*>> parJeu;
    std::map<std::string, std::set<std::string>> jeuxParInstance;
    for (const LigneLot& l : lignes) {
        // A refused instance has no run to sum up: it keeps its row in the table but has no
        // summary.
        if (!l.refus.empty()) continue;
        std::vector<const LigneLot*>& liste = parJeu[l.jeu];
        // The first row of a group opens its summary, so `resumes` follows the order of first rows
        // and no group is ever empty. The minimum and the means below count on that.
        if (liste.empty()) {
            ResumeInstance& r = resumes.emplace_back();
            r.chemin = l.chemin;
            r.nom = l.nom;
            r.jeu = l.texteJeu;
            jeux.push_back(l.jeu);
        }
        liste.push_back(&l);
        // A set, so that several runs under the same parameters count once.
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
        // Tried only when unrounded costs are not available for every run, since those take
        // precedence.
        const bool surArrondis =
            !r.nonArrondi && std::all_of(liste.begin(), liste.end(), [](const LigneLot* l) { return l->coutArrondi; });
        // Runs in thousandths show 3 decimals only while their own cost is used. Once all have a
        // rounded cost, that cost is taken instead and shown with none.
        r.decimales = r.nonArrondi ? 2 : milliemes && !surArrondis ? 3 : 0;
        std::vector<double> couts;
        double secondes = 0;
        for (const LigneLot* l : liste) {
            // One choice for the whole group, so that costs of different conventions are never
            // averaged together. The optional values are read only after all_of has found them in
            // every run.
            couts.push_back(r.nonArrondi ? *l->coutNonArrondi : surArrondis ? *l->coutArrondi : l->cout);
            secondes += l->secondes;
        }
        // min_element gives the first of equal costs. `couts` was filled in the order of `liste`,
        // so the same index finds the run whose number of routes is kept.
        const auto meilleure = std::min_element(couts.begin(), couts.end());
        r.routes = liste[static_cast<std::size_t>(meilleure - couts.begin())]->routes;
        r.meilleur = *meilleure;
        r.pire = *std::max_element(couts.begin(), couts.end());
        r.moyen = std::accumulate(couts.begin(), couts.end(), 0.0) / static_cast<double>(couts.size());
        r.secondesMoyennes = secondes / static_cast<double>(couts.size());
        const LigneLot& premiere = *liste.front();
        // Runs that disagree on the best known cost, or on its convention, leave the group without
        // a gap.
        const bool memeConnu = std::all_of(liste.begin(), liste.end(), [&premiere](const LigneLot* l) {
            return l->meilleurConnu == premiere.meilleurConnu && l->nonArrondi == premiere.nonArrondi;
        });
        // The gap also needs both costs on the same convention, and a positive divisor. With 1000
        // known, a best of 1010 and a mean of 1025 give 1.0 and 2.5 percent. `connu` and the two
        // gaps are set together, and later code reads all of them after testing `ecartMeilleur`
        // alone.
        if (memeConnu && premiere.meilleurConnu && premiere.nonArrondi == r.nonArrondi && *premiere.meilleurConnu > 0) {
            const double connu = *premiere.meilleurConnu;
            r.connu = connu;
            r.ecartMeilleur = 100.0 * (r.meilleur - connu) / connu;
            r.ecartMoyen = 100.0 * (r.moyen - connu) / connu;
            r.routesConnues = premiere.routesConnues;
        }
    }
    // Stable, so that summaries equal in name and path, the sets of one instance, stay in the
    // order of their first rows.
    std::stable_sort(resumes.begin(), resumes.end(), [](const ResumeInstance& a, const ResumeInstance& b) {
        if (a.nom != b.nom) return avantNaturel(a.nom, b.nom);
        return avantNaturel(a.chemin, b.chemin);
    });
    return resumes;
}

// Adds each instance once to its family and once to the batch, in the same pass.
std::vector<ResumeFamille> resumerFamilles(const std::vector<ResumeInstance>& resumes) {
    std::map<std::string, ResumeFamille> parFamille;
    ResumeFamille lot;
    // Sums first, means at the end.
    std::map<std::string, std::pair<double, int>> meilleures, toutes;
    for (const ResumeInstance& r : resumes) {
        const std::string famille = familleInstance(r.nom);
        // The empty key stands for the batch, in the sums as well as in the result.
        for (const std::string& cle : {famille, std::string()}) {
            ResumeFamille& f = cle.empty() ? lot : parFamille[cle];
            f.famille = cle;
            ++f.instances;
            f.executions += r.executions;
            if (r.routesConnues && r.routes != *r.routesConnues) ++f.autresTournees;
            // Instances without a gap still count in `instances` and `executions`, but not in the
            // means nor in `avecConnu`.
            if (!r.ecartMeilleur) continue;
            ++f.avecConnu;
            // A cost on unrounded distances reaches the best known one within
            // half a unit of the last of its two published decimals.
            if (r.meilleur <= *r.connu + (r.nonArrondi ? 0.005 : 0)) ++f.aLaMeilleureConnue;
            meilleures[cle].first += *r.ecartMeilleur;
            ++meilleures[cle].second;
            // Weighted by the runs: mean gaps of 1 % over 1 run and 3 % over 3 runs give (1 + 9) /
            // 4 = 2.5 %, where the plain mean would be 2 %.
            toutes[cle].first += *r.ecartMoyen * r.executions;
            toutes[cle].second += r.executions;
        }
    }
    std::vector<ResumeFamille> familles;
    // The map is already sorted by name; the batch is added last.
    for (auto& [cle, f] : parFamille) familles.push_back(f);
    familles.push_back(lot);
    // A key that never received a gap is created here with a zero weight. The test then avoids the
    // division and leaves both means unset.
    for (ResumeFamille& f : familles)
        if (meilleures[f.famille].second > 0) {
            f.ecartMeilleures = meilleures[f.famille].first / meilleures[f.famille].second;
            f.ecartToutes = toutes[f.famille].first / toutes[f.famille].second;
        }
    return familles;
}

std::string texteEntete(std::size_t largeurNom) {
    std::string texte = aGauche("instance", largeurNom);
    for (const Colonne& c : COLONNES) texte += "  " + aDroite(c.titre, c.largeur);
    return texte + "\n";
}

// A refused instance shows its name, its customers and the reason in place of the other columns. A
// value that is absent is shown as "-".
std::string texteLigne(const LigneLot& l, std::size_t largeurNom) {
    std::string texte = aGauche(texteAffichable(l.nom), largeurNom) + "  " +
                        aDroite(l.clients > 0 ? std::to_string(l.clients) : "-", 7);
    if (!l.refus.empty()) return texte + "  refusée : " + texteAffichable(l.refus) + "\n";
    // In the order of COLONNES without its first column, the customers, already written above.
    // Hence the k + 1 in the loop; a new column must be added at the same place in both.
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

// One line: the costs with the summary's decimals, then the gap and the number of routes, each
// only when there is something to tell.
std::string texteResume(const ResumeInstance& r) {
    // The mean is given at least one decimal below, since the mean of whole costs is often not
    // whole: 10 and 11 give 10.5.
    const int decimales = r.decimales;
    std::string texte = texteAffichable(r.nom) + (r.jeu.empty() ? "" : " (" + texteAffichable(r.jeu) + ")") + " : " +
                        std::to_string(r.executions) + (r.executions == 1 ? " exécution" : " exécutions") +
                        ", coût meilleur " + fixe(r.meilleur, decimales) + ", moyen " +
                        fixe(r.moyen, std::max(decimales, 1)) + ", pire " + fixe(r.pire, decimales) +
                        (decimales > 0 ? " (distances non arrondies)" : "") + ", temps moyen " +
                        fixe(r.secondesMoyennes, 1) + " s";
    // Testing one gap is enough, as resumerLignes sets both or neither.
    if (r.ecartMeilleur)
        texte += " ; écart du meilleur " + fixe(*r.ecartMeilleur, 2) + " %, du moyen " + fixe(*r.ecartMoyen, 2) + " %";
    if (r.routesConnues && r.routes != *r.routesConnues)
        texte += " ; ▼ " + std::to_string(r.routes) + " tournées contre " + std::to_string(*r.routesConnues) +
                 " pour la meilleure connue";
    return texte + "\n";
}

std::string texteFamille(const ResumeFamille& f) {
    // Singular for exactly 1, so an empty batch reads "0 instances".
    auto compte = [](int n, const char* mot) { return std::to_string(n) + " " + mot + (n == 1 ? "" : "s"); };
    std::string texte = (f.famille.empty() ? std::string("lot") : "famille " + f.famille) + " : " +
                        compte(f.instances, "instance") + ", " + compte(f.executions, "exécution");
    // The two means are set together by resumerFamilles. The fraction is over the instances that
    // have a best known cost, not over all of them.
    if (f.ecartMeilleures)
        texte += " ; écart moyen des meilleures exécutions " + fixe(*f.ecartMeilleures, 2) + " %, de toutes " +
                 fixe(*f.ecartToutes, 2) + " % ; " + std::to_string(f.aLaMeilleureConnue) + "/" +
                 std::to_string(f.avecConnu) + " à la meilleure connue";
    if (f.autresTournees > 0)
        texte += " ; ▼ " + std::to_string(f.autresTournees) + " d'un autre nombre de tournées que la meilleure connue";
    return texte + "\n";
}

std::string texteResumes(const std::vector<ResumeInstance>& resumes) {
    std::string texte;
    for (const ResumeInstance& r : resumes) texte += texteResume(r);
    // An empty line sets the instances apart from the families. The batch's line follows even when
    // there is no summary at all.
    texte += "\n";
    for (const ResumeFamille& f : resumerFamilles(resumes)) texte += texteFamille(f);
    return texte;
}
