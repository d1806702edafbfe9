/*
 * Records the first stop signal in signalRecu for the watchers to read, and ends the process on a
 * second one. raisonSignalRecu and statutArret turn that number into a reason, then an exit
 * status. Separately, afficheurAvancement builds the callback that prints progress from the
 * counters of the Veille it is given. Signals are recorded only once installerGestionSignaux has
 * run.
 */
#include "driver/surveillance.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <sstream>

#include "formats/fichiers.h"
#include "pipeline/pipeline.h"

namespace {

// Zero until a signal comes, then that first number for good: the handler is its sole writer.
std::atomic<int> signalRecu{0};

// The exchange succeeds only while the value is 0, so a SIGTERM after a SIGINT also counts as the
// second signal. Code called here must be async-signal-safe; _exit is, whereas exit would run
// handlers and flush streams.
extern "C" void surSignal(int numero) {
    int attendu = 0;
    if (signalRecu.compare_exchange_strong(attendu, numero)) return;
    retirerTemporairesEnCours();
    _exit(STATUTSECONDSIGNAL);
}

// The progress line: stage, where it is within the stage, best cost, elapsed seconds.
std::string ligneAvancement(const Avancement& a, std::uint64_t noeuds, const Parametres& p, double secondes) {
    // Relaxed reads suffice for display: the numbers of one line may come from slightly different
    // moments.
    const int etape = a.etape.load(std::memory_order_relaxed);
    std::ostringstream ligne;
    ligne << "[" << (etape < 0 ? "lecture" : nomEtape(static_cast<Etape>(etape))) << "]";
    const int execution = a.execution.load(std::memory_order_relaxed);
    const int solution = a.solution.load(std::memory_order_relaxed);
    const int nbr = a.nbrSolutions.load(std::memory_order_relaxed);
    // While execution is 0, the stage is shown without counters.
    if (etape == static_cast<int>(Etape::premierCycle) && execution > 0)
        ligne << " run " << execution << "/" << p.nbrPremierCycle << ", solution " << solution << "/" << nbr;
    if (etape == static_cast<int>(Etape::deuxiemeCycle) && execution > 0)
        ligne << " cycle " << execution << "/" << p.nbrDeuxiemeCycle << ", solution " << solution << "/" << nbr
              << ", arbre " << a.arbre.load(std::memory_order_relaxed) << "/" << p.nbrDeRunsRegressionRecursive << ", "
              << noeuds << " nœuds";
    const int meilleur = a.meilleurCout.load(std::memory_order_relaxed);
    // A negative cost means that there is none to show yet.
    if (meilleur >= 0) ligne << " ; meilleur coût " << meilleur;
    ligne << " ; " << static_cast<long long>(secondes) << " s";
    return ligne.str();
}

}  // namespace

// Follows the shell convention of 128 plus the signal number: SIGINT, number 2, gives 130. Any
// other reason gives 0.
int statutArret(RaisonArret raison) {
    switch (raison) {
        case RaisonArret::sigint:
            return 128 + SIGINT;
        case RaisonArret::sigterm:
            return 128 + SIGTERM;
        case RaisonArret::sighup:
            return 128 + SIGHUP;
        default:
            return 0;
    }
}

// The flags stay zero: the handler remains in place for a second signal, and a blocking call it
// interrupts may fail with EINTR, as SA_RESTART is not set.
void installerGestionSignaux() {
    struct sigaction action {};
    action.sa_handler = surSignal;
    sigemptyset(&action.sa_mask);
    for (int numero : {SIGINT, SIGTERM, SIGHUP}) sigaction(numero, &action, nullptr);
}

bool arretParSignal(RaisonArret raison) {
    return raison == RaisonArret::sigint || raison == RaisonArret::sigterm || raison == RaisonArret::sighup;
}

RaisonArret raisonSignalRecu() {
    const int numero = signalRecu.load();
    return numero == 0 ? RaisonArret::aucune : raisonDuSignal(numero);
}

// The pointer stays valid for the whole process, as it designates a static object.
const std::atomic<int>* signalDuProcessus() { return &signalRecu; }

// The parameters are captured by copy, so the callback may outlive the reference. With
// ModeAvancement::aucun the function is empty and must be tested before a call.
std::function<void(const Veille&)> afficheurAvancement(ModeAvancement mode, const Parametres& parametres) {
    if (mode == ModeAvancement::aucun) return {};
    // Starting derniereLigne at -1 lets a first call at 0 s through, since the difference of 1
    // meets both the 0.25 and the 1 second thresholds.
    return [mode, parametres, derniereLigne = -1.0, derniereEtape = -2,
            ligneAffichee = false](const Veille& v) mutable {
        // Only the terminal mode sets ligneAffichee, so the last call erases the rewritten line
        // but leaves separate lines alone.
        if (v.derniere) {
            if (ligneAffichee) std::fprintf(stderr, "\r\033[K"), std::fflush(stderr);
            return;
        }
        const int etape = v.avancement.etape.load(std::memory_order_relaxed);
        if (mode == ModeAvancement::terminal) {
            // Rewritten four times a second.
            if (v.secondes - derniereLigne < 0.25) return;
            // The carriage return goes back over the previous line, and the escape sequence clears
            // what a longer one would leave behind.
            std::fprintf(stderr, "\r%s\033[K", ligneAvancement(v.avancement, v.noeuds, parametres, v.secondes).c_str());
            ligneAffichee = true;
            derniereLigne = v.secondes;
        } else if (etape != derniereEtape || v.secondes - derniereLigne >= 1) {
            // A new stage is printed at once, even if the last line is less than a second old.
            std::fprintf(stderr, "%s\n", ligneAvancement(v.avancement, v.noeuds, parametres, v.secondes).c_str());
            derniereLigne = v.secondes;
        }
        derniereEtape = etape;
        std::fflush(stderr);
    };
}
