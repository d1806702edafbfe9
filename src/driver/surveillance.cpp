#include "driver/surveillance.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <sstream>

#include "formats/fichiers.h"
#include "pipeline/pipeline.h"

namespace {

std::atomic<int> signalRecu{0};

extern "C" void surSignal(int numero) {
    int attendu = 0;
    if (signalRecu.compare_exchange_strong(attendu, numero)) return;
    retirerTemporairesEnCours();
    _exit(STATUTSECONDSIGNAL);
}

RaisonArret raisonDuSignal(int numero) {
    if (numero == SIGTERM) return RaisonArret::sigterm;
    return numero == SIGHUP ? RaisonArret::sighup : RaisonArret::sigint;
}

// The progress line: stage, where it is within the stage, best cost, elapsed seconds.
std::string ligneAvancement(const Avancement& a, const std::atomic<std::uint64_t>& noeuds, const Parametres& p,
                            double secondes) {
    const int etape = a.etape.load(std::memory_order_relaxed);
    std::ostringstream ligne;
    ligne << "[" << (etape < 0 ? "lecture" : nomEtape(static_cast<Etape>(etape))) << "]";
    const int execution = a.execution.load(std::memory_order_relaxed);
    const int solution = a.solution.load(std::memory_order_relaxed);
    const int nbr = a.nbrSolutions.load(std::memory_order_relaxed);
    if (etape == static_cast<int>(Etape::premierCycle) && execution > 0)
        ligne << " run " << execution << "/" << p.nbrPremierCycle << ", solution " << solution << "/" << nbr;
    if (etape == static_cast<int>(Etape::deuxiemeCycle) && execution > 0)
        ligne << " cycle " << execution << "/" << p.nbrDeuxiemeCycle << ", solution " << solution << "/" << nbr
              << ", arbre " << a.arbre.load(std::memory_order_relaxed) << "/" << p.nbrDeRunsRegressionRecursive << ", "
              << noeuds.load(std::memory_order_relaxed) << " nœuds";
    const int meilleur = a.meilleurCout.load(std::memory_order_relaxed);
    if (meilleur >= 0) ligne << " ; meilleur coût " << meilleur;
    ligne << " ; " << static_cast<long long>(secondes) << " s";
    return ligne.str();
}

void surveiller(Surveillance& s, std::atomic<bool>* arret, const Avancement* a,
                const std::atomic<std::uint64_t>* noeuds) {
    using namespace std::chrono;
    const auto pas = milliseconds(s.mode == ModeAvancement::terminal ? 250 : 50);
    auto derniereLigne = steady_clock::time_point{};
    int derniereEtape = -2;
    bool ligneAffichee = false;
    while (!s.fini.load()) {
        std::this_thread::sleep_for(pas);
        const auto maintenant = steady_clock::now();
        const double secondes = duration<double>(maintenant - s.debut).count();
        if (s.raison.load() == static_cast<int>(RaisonArret::aucune)) {
            RaisonArret raison = RaisonArret::aucune;
            if (int numero = signalRecu.load(); numero != 0) raison = raisonDuSignal(numero);
            else if (s.limiteSecondes && secondes >= *s.limiteSecondes) raison = RaisonArret::limiteDeTemps;
            if (raison != RaisonArret::aucune) {
                s.raison.store(static_cast<int>(raison));
                arret->store(true, std::memory_order_relaxed);
            }
        }
        if (s.mode == ModeAvancement::aucun) continue;
        const int etape = a->etape.load(std::memory_order_relaxed);
        if (s.mode == ModeAvancement::terminal) {
            std::fprintf(stderr, "\r%s\033[K", ligneAvancement(*a, *noeuds, s.parametres, secondes).c_str());
            ligneAffichee = true;
        } else if (etape != derniereEtape || maintenant - derniereLigne >= seconds(1)) {
            std::fprintf(stderr, "%s\n", ligneAvancement(*a, *noeuds, s.parametres, secondes).c_str());
            derniereLigne = maintenant;
        }
        derniereEtape = etape;
        std::fflush(stderr);
    }
    if (ligneAffichee) std::fprintf(stderr, "\r\033[K"), std::fflush(stderr);
}

}  // namespace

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

void demarrerSurveillance(Surveillance& s) {
    // The run's own thread-local records, read by the watcher through their addresses.
    s.fil = std::thread(surveiller, std::ref(s), &arretExecution, &avancement, &nbrNoeudsRegression);
}

RaisonArret arreterSurveillance(Surveillance& s) {
    s.fini.store(true);
    if (s.fil.joinable()) s.fil.join();
    return static_cast<RaisonArret>(s.raison.load());
}
