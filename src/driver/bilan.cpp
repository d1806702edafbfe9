/*
 * Turns what a run has measured into text: a description of the build, a tab-separated table of
 * the work of each stage, and a one-line summary. The table prints a row per stage while adding
 * its time, draws and counters to a running total, which becomes the last row and gives the mean
 * time per trial. The summary reads a finished record and chooses how to print the cost from its
 * scale.
 */
#include "driver/bilan.h"

#include <iomanip>
#include <sstream>

#include "formats/texte.h"
#include "model/execution.h"
#include "tsp/tsp.h"

#ifndef VRP_CONSTRUCTION
// The two macros go as a pair: the test looks at the first alone, so a build that defines it must
// define the second as well.
#define VRP_CONSTRUCTION "inconnue"
#define VRP_COMPILATEUR "inconnu"
#endif

std::string texteVersion() {
    return "vrp " + versionProgramme() + "\nconstruction : " + VRP_CONSTRUCTION + "\ncompilateur : " + VRP_COMPILATEUR +
           "\n";
}

void afficherStatistiques(const BilanEtapes& bilan, std::ostream& sortie) {
    sortie << "étape\tsecondes\ttirages\tpermutations\tinversions\téchanges\tdéplacements\trégressions"
              "\toptimisations\n";
    BilanEtape total;
    total.nom = "total";
    auto ligne = [&sortie](const BilanEtape& b) {
        const Statistiques& t = b.travail;
        sortie << b.nom << "\t" << std::fixed << std::setprecision(3) << b.secondes << "\t" << b.tirages << "\t"
               << t.permutationsEssayees << "/" << t.permutationsAcceptees << "\t" << t.inversionsEssayees << "/"
               << t.inversionsAcceptees << "\t" << t.echangesEssayes << "/" << t.echangesAcceptes << "\t"
               << t.deplacementsEssayes << "/" << t.deplacementsAcceptes << "\t" << t.regressions << "\t"
               << t.optimisationsCompletes << "\n";
    };
    for (const BilanEtape& b : bilan.etapes) {
        ligne(b);
        total.secondes += b.secondes;
        total.tirages += b.tirages;
        total.travail = combiner(total.travail, b.travail, 1);
    }
    ligne(total);
    std::uint64_t essais = essaisTotaux(total.travail);
    // Without a trial the mean would divide by zero, so the line is left out. 2 s over 4,000,000
    // trials prints 500.00.
    if (essais > 0)
        sortie << "nanosecondes par essai : " << std::setprecision(2) << total.secondes * 1e9 / essais << "\n";
    sortie << "(essayés/acceptés ; les échanges et déplacements comptent les essais passés au test de capacité)\n";
    sortie << "chemin : " << nomChemin(cheminRecherche()) << "\n";
}

std::string ligneResume(const CompteRendu& c) {
    std::ostringstream ligne;
    ligne << texteAffichable(c.nom) << " : " << c.clients << " clients, coût ";
    // At scale 1 the stored cost is printed as it is; otherwise the cost in units is shown with
    // three decimals.
    if (c.echelle == 1) ligne << c.meilleurCout;
    else ligne << std::fixed << std::setprecision(3) << c.meilleurCoutUnites << std::defaultfloat;
    ligne << ", " << c.routes.size() << " tournées, " << std::fixed << std::setprecision(1) << c.secondes
          << " s, graine " << c.graine << ", version " << versionProgramme();
    if (c.raison != RaisonArret::aucune) ligne << ", arrêtée : " << texteRaisonArret(c.raison);
    return ligne.str();
}
