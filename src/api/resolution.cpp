// A run of the public API: the request checked as the command line checks the
// same options, then the run that the program makes, and its record.
#include <cmath>
#include <sstream>

#include "api/donnees.h"
#include "formats/enregistrement.h"
#include "lancement/lancement.h"
#include "model/parametres.h"

namespace {

// The request as the run takes it; an empty text, or why it is refused.
std::string demandeDe(const vrp::Requete& requete, DemandeExecution& demande) {
    // Stops at the first name or value refused; the run's request may then be partly filled, so
    // the caller must drop it.
    for (const auto& [nom, valeur] : requete.parametres)
        if (std::string raison = fixerParametre(demande.parametres, nom, valeur); !raison.empty()) return raison;
    // Judged once all the values are set, so a combination is not refused for a state that a later
    // entry changes.
    if (std::string raison = validerParametres(demande.parametres); !raison.empty()) return raison;
    // No limit at all is accepted. The isfinite test refuses infinity, which the comparison with 0
    // alone would let through.
    if (requete.limiteSecondes && !(std::isfinite(*requete.limiteSecondes) && *requete.limiteSecondes > 0)) {
        std::ostringstream texte;
        texte << "limite de temps " << *requete.limiteSecondes << " : un nombre de secondes supérieur à 0 est attendu";
        return texte.str();
    }
    demande.graine = requete.graine;
    demande.limiteSecondes = requete.limiteSecondes;
    demande.signal = requete.signal;
    demande.arret = requete.arret;
    return "";
}

// The progress callback, called when the watcher sees the stage or the best
// cost change, and otherwise once a second.
std::function<void(const Veille&)> appelsAvancement(const std::function<void(const vrp::Avancement&)>& appel) {
    // Without a callback an empty function is returned, since wrapping an empty one would throw
    // when it was called.
    if (!appel) return {};
    // The lambda keeps the last values reported between calls, hence `mutable`. The starting -2
    // differs from any stage of 0 or more, so the first such stage is reported at once.
    return [appel, etape = -2, meilleur = -2, dernier = -1.0](const Veille& v) mutable {
        const int e = v.avancement.etape.load(std::memory_order_relaxed);
        const int m = v.avancement.meilleurCout.load(std::memory_order_relaxed);
        // After a report at 3.0 s, an unchanged stage and cost are skipped at 3.4 s and reported
        // again at 4.0 s. A negative stage has no name to give and is skipped.
        if (v.derniere || e < 0 || (e == etape && m == meilleur && v.secondes - dernier < 1)) return;
        etape = e, meilleur = m, dernier = v.secondes;
        appel({nomEtape(static_cast<Etape>(e)), m, v.secondes});
    };
}

vrp::Resultat resultatDe(const CompteRendu& c) {
    vrp::Resultat r;
    r.nom = c.nom;
    r.cout = c.meilleurCout;
    r.routes = c.routes;
    r.chargesRoutes = c.chargesRoutes;
    r.coutsRoutes = c.coutsRoutes;
    r.realisable = c.realisable;
    r.graine = c.graine;
    r.graineHorloge = c.graineHorloge;
    for (const DescriptionParametre& d : descriptionsParametres())
        r.parametres.emplace_back(d.nom, texteParametre(c.parametres, d));
    for (const BilanEtape& e : c.etapes)
        r.etapes.push_back({e.nom, e.secondes, e.tirages, essaisTotaux(e.travail), e.couts});
    // An improvement found outside any stage carries a negative index, which must not reach
    // nomEtape; its stage name is left empty.
    for (const Amelioration& a : c.ameliorations)
        r.ameliorations.push_back({a.secondes, a.etape >= 0 ? nomEtape(static_cast<Etape>(a.etape)) : "", a.cout});
    r.arreteeTot = c.raison != RaisonArret::aucune;
    r.raisonArret = texteRaisonArret(c.raison);
    r.limiteSecondes = c.limiteSecondes;
    r.secondes = c.secondes;
    r.coutNonArrondi = c.ecart.coutNonArrondi;
    // Left unset when no best known cost was found, so callers must test it before reading it.
    if (c.ecart.connu) r.meilleurConnu = c.ecart.connu->cout;
    r.ecartPourcent = c.ecart.pourcent;
    r.enregistrement = texteEnregistrement(enregistrement(c));
    return r;
}

}  // namespace

namespace vrp {

// Refusals come before the run starts and leave `resultat` untouched.
bool resoudre(const Instance& instance, const Requete& requete, Resultat& resultat, Erreur& erreur) {
    // Tested here rather than through donneesDe, which would throw where this overload reports by
    // its return value.
    if (!instance.donnees) {
        erreur = {api::STATUTREQUETEREFUSEE, "instance vide : ni lue d'un fichier ni faite de données"};
        return false;
    }
    DemandeExecution demande;
    if (std::string raison = demandeDe(requete, demande); !raison.empty()) {
        erreur = {api::STATUTREQUETEREFUSEE, raison};
        return false;
    }
    const DonneesInstance& donnees = *instance.donnees;
    demande.chemin = donnees.chemin;
    // Points into the handle's record without copying the instance, so the record must outlive the
    // run; the caller's handle keeps it for the length of this call.
    demande.instance = &donnees.instance;
    demande.aChaqueVeille = appelsAvancement(requete.avancement);
    // An instance made from data has an empty path, and the search for a best known cost is then
    // switched off even if requested.
    demande.chercherEcart = requete.chercherMeilleurConnu && !donnees.chemin.empty();
    // A stream without a buffer discards what is written to it, so the run can write its report
    // unconditionally.
    std::ostream nulle(nullptr);
    const ExecutionFaite faite = executerDemande(demande, requete.rapport ? *requete.rapport : nulle);
    resultat = resultatDe(faite.compteRendu);
    return true;
}

Resultat resoudre(const Instance& instance, const Requete& requete) {
    Resultat resultat;
    Erreur erreur;
    if (!resoudre(instance, requete, resultat, erreur)) throw Exception(std::move(erreur));
    return resultat;
}

}  // namespace vrp
