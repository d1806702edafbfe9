/*
 * Keeps the counts and times of a batch and makes its progress line from them. A run is foreseen
 * by prevoirExecution, moved to the runs under way by commencerExecution, and counted by
 * terminerExecution, whose rows feed the mean times and best gaps. resteEstime and texteSuivi only
 * read that record. Nothing here takes a lock, so calls from several threads have to be serialised
 * by the caller.
 */
#include "driver/suivi_lot.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <sstream>

#include "formats/texte.h"

namespace {

using Horloge = std::chrono::steady_clock;

// A run's time grows about as its customers to this power (bench/results):
// what an instance with no run ended yet is given from the others' times.
constexpr double EXPOSANTDUTEMPS = 1.8;

// Twice the customers weigh about 3.48 times as much (2 to the power 1.8). The floor of 1 keeps
// the size above zero, so it can be divided by.
double taille(int clients) { return std::pow(static_cast<double>(std::max(clients, 1)), EXPOSANTDUTEMPS); }

double ecoule(const ExecutionEnCours& execution, Horloge::time_point maintenant) {
    return std::chrono::duration<double>(maintenant - execution.debut).count();
}

}  // namespace

// To be called once per run: the seeds of one instance share its entry and add up in aVenir.
void prevoirExecution(SuiviLot& suivi, const std::string& chemin, const std::string& nom, int clients) {
    InstanceSuivie& instance = suivi.parChemin[chemin];
    instance.nom = nom;
    instance.clients = clients;
    ++instance.aVenir;
    ++suivi.total;
}

// The path must have been foreseen, or aVenir would fall below zero. Leaving aVenir for enCours
// keeps the run from being counted twice in resteEstime.
void commencerExecution(SuiviLot& suivi, long long rang, const std::string& chemin, unsigned int graine,
                        Horloge::time_point debut) {
    InstanceSuivie& instance = suivi.parChemin[chemin];
    --instance.aVenir;
    suivi.enCours[rang] = {chemin, instance.nom, graine, debut};
}

void terminerExecution(SuiviLot& suivi, long long rang, const LigneLot* ligne) {
    // A run recorded earlier raises the total along with the runs done: 0/10 becomes 1/11.
    if (rang < 0) ++suivi.total;
    else suivi.enCours.erase(rang);
    ++suivi.faites;
    // A refused run counts as done but brings no time or gap, which would distort the means.
    if (!ligne || !ligne->refus.empty()) return;
    // This may create the entry, for a run that was never foreseen, hence the name and customers
    // taken from the row.
    InstanceSuivie& instance = suivi.parChemin[ligne->chemin];
    instance.nom = ligne->nom;
    instance.clients = ligne->clients;
    ++instance.faites;
    instance.secondes += ligne->secondes;
    if (ligne->ecart && (!instance.meilleurEcart || *ligne->ecart < *instance.meilleurEcart))
        instance.meilleurEcart = ligne->ecart;
}

std::optional<double> resteEstime(const SuiviLot& suivi, Horloge::time_point maintenant) {
    double secondes = 0, tailles = 0;
    for (const auto& [chemin, instance] : suivi.parChemin)
        if (instance.faites > 0) {
            secondes += instance.secondes;
            tailles += instance.faites * taille(instance.clients);
        }
    if (tailles <= 0) return std::nullopt;
    // If two runs of 100 customers took 20 s in all, an instance of 200 with no run ended is given
    // 10 × 3.48, about 35 s.
    auto duree = [&](const InstanceSuivie& i) {
        return i.faites > 0 ? i.secondes / i.faites : secondes / tailles * taille(i.clients);
    };
    // The runs share the workers, but none ends sooner than its own time.
    double travail = 0, plusLongue = 0;
    for (const auto& [chemin, instance] : suivi.parChemin)
        if (instance.aVenir > 0) {
            travail += instance.aVenir * duree(instance);
            plusLongue = std::max(plusLongue, duree(instance));
        }
    for (const auto& [rang, execution] : suivi.enCours) {
        // A run past its expected time counts for zero, not for a negative time. `at` relies on
        // commencerExecution having put the path in parChemin.
        const double reste = std::max(0.0, duree(suivi.parChemin.at(execution.chemin)) - ecoule(execution, maintenant));
        travail += reste;
        plusLongue = std::max(plusLongue, reste);
    }
    // 100 s of work on 4 workers would give 25 s, but a single run of 40 s raises the answer to 40
    // s.
    return std::max(travail / static_cast<double>(std::max<std::size_t>(suivi.travaux, 1)), plusLongue);
}

std::string texteSuivi(const SuiviLot& suivi, Horloge::time_point maintenant) {
    std::ostringstream texte;
    texte << suivi.faites << "/" << suivi.total << " faites";
    if (const std::optional<double> reste = resteEstime(suivi, maintenant)) texte << " ; reste " << texteDuree(*reste);
    // Per family, the mean over its instances of their best gap.
    std::map<std::string, std::pair<double, int>> familles;
    // Instances without a gap are left out of the mean: best gaps of 0.10 and 0.30 in one family
    // show 0.20 %.
    for (const auto& [chemin, instance] : suivi.parChemin)
        if (instance.meilleurEcart) {
            auto& [somme, nombre] = familles[familleInstance(instance.nom)];
            somme += *instance.meilleurEcart;
            ++nombre;
        }
    // The heading serves as the first separator, so a part with no item writes nothing at all.
    const char* separateur = " ; écart des meilleures : ";
    for (const auto& [famille, moyenne] : familles) {
        texte << separateur << famille << " " << std::fixed << std::setprecision(2) << moyenne.first / moyenne.second
              << " %";
        separateur = ", ";
    }
    separateur = " ; en cours : ";
    for (const auto& [rang, execution] : suivi.enCours) {
        texte << separateur << texteAffichable(execution.nom) << " graine " << execution.graine << " ("
              << texteDuree(ecoule(execution, maintenant)) << ")";
        separateur = ", ";
    }
    return texte.str();
}

// Rounding comes before the split into units, so 59.6 gives "1 min 0 s" and not "60 s"; 7500 gives
// "2 h 05 min".
std::string texteDuree(double secondes) {
    const long long s = std::llround(std::max(0.0, secondes));
    std::ostringstream texte;
    if (s < 60) texte << s << " s";
    else if (s < 3600) texte << s / 60 << " min " << s % 60 << " s";
    else texte << s / 3600 << " h " << std::setw(2) << std::setfill('0') << s % 3600 / 60 << " min";
    return texte.str();
}

// UTF-8 continuation bytes (10xxxxxx) are not counted, so the cut falls before a whole character:
// "écart" cut to 1 keeps both bytes of "é".
std::string texteTronque(const std::string& texte, std::size_t colonnes) {
    std::size_t vus = 0;
    for (std::size_t k = 0; k < texte.size(); ++k)
        if ((static_cast<unsigned char>(texte[k]) & 0xC0) != 0x80 && vus++ == colonnes) return texte.substr(0, k);
    return texte;
}
