/*
 * Runs a watcher thread beside a run. The watcher turns a signal, a stop request or an elapsed
 * limit into one reason and one stop flag, which the run's thread reads; arreterSurveillance then
 * ends the watcher and collects the reason.
 */
#include "lancement/surveillance.h"

#include <csignal>

namespace {

// The run's own thread-local records reach the watcher through their addresses.
void surveiller(Surveillance& s, std::atomic<bool>* arret, const Avancement* a,
                const std::atomic<std::uint64_t>* noeuds) {
    using namespace std::chrono;
    auto veille = [&](bool derniere) {
        const double secondes = duration<double>(steady_clock::now() - s.debut).count();
        // The first reason found is kept. Within one wake-up a signal outranks a stop request,
        // which outranks the time limit. The last call decides nothing, so a run that has just
        // ended is not marked as stopped.
        if (!derniere && s.raison.load() == static_cast<int>(RaisonArret::aucune)) {
            RaisonArret raison = RaisonArret::aucune;
            if (const int numero = s.signal ? s.signal->load() : 0; numero != 0) raison = raisonDuSignal(numero);
            else if (s.arret.stop_requested()) raison = RaisonArret::demande;
            else if (s.limiteSecondes && secondes >= *s.limiteSecondes) raison = RaisonArret::limiteDeTemps;
            if (raison != RaisonArret::aucune) {
                s.raison.store(static_cast<int>(raison));
                arret->store(true, std::memory_order_relaxed);
            }
        }
        if (s.aChaqueVeille) s.aChaqueVeille({*a, noeuds->load(std::memory_order_relaxed), secondes, derniere});
    };
    // `fini` is read between sleeps, so stopping may wait about 50 ms.
    while (!s.fini.load()) {
        std::this_thread::sleep_for(milliseconds(50));
        veille(false);
    }
    veille(true);
}

}  // namespace

RaisonArret raisonDuSignal(int numero) {
    if (numero == SIGTERM) return RaisonArret::sigterm;
    return numero == SIGHUP ? RaisonArret::sighup : RaisonArret::sigint;
}

// The addresses are taken here, on the run's own thread, because these variables are thread-local:
// named inside surveiller they would be the watcher's copies. `s` must stay in place until the
// join.
void demarrerSurveillance(Surveillance& s) {
    s.fil = std::thread(surveiller, std::ref(s), &arretExecution, &avancement, &nbrNoeudsRegression);
}

RaisonArret arreterSurveillance(Surveillance& s) {
    s.fini.store(true);
    // The join comes before the reason is read, and joinable() lets a second call pass.
    if (s.fil.joinable()) s.fil.join();
    return static_cast<RaisonArret>(s.raison.load());
}
