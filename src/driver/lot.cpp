// A batch of runs in one process: the pairs of the command line, the share of
// a shard, what earlier records already hold, then worker threads that take
// the pairs one at a time, largest instance first.
#include "driver/lot.h"

#include <sched.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "driver/bilan.h"
#include "driver/console.h"
#include "driver/sorties.h"
#include "driver/suivi_lot.h"
#include "formats/chargement.h"
#include "formats/enregistrement.h"
#include "formats/fichiers.h"
#include "formats/page.h"
#include "formats/solution_cvrplib.h"
#include "formats/texte.h"
#include "lancement/lancement.h"
#include "model/model.h"

namespace fs = std::filesystem;

namespace {

// An instance of the batch, as examined before any run.
struct InstanceLot {
    std::string chemin;
    std::string nom;  // NAME, else the file name without extension
    int clients = 0;
    std::string refus;  // why it cannot run, else empty
    bool lue = false;   // read once already: what follows is known
    int echelle = 1;    // of its distances under --distances (ECHELLEEXACTE: unrounded, in thousandths)
};

// One run to make: its instance, its seed and its rank among all the pairs.
struct Couple {
    std::size_t instance = 0;
    unsigned int graine = 0;
    long long rang = 0;
};

std::string nomFichierExecution(const std::string& nom, unsigned int graine, const char* extension) {
    return nomDeFichier(nom) + ".seed" + std::to_string(graine) + extension;
}

int nombreDeCoeurs() {
    cpu_set_t ensemble;
    if (::sched_getaffinity(0, sizeof ensemble, &ensemble) == 0) return std::max(1, CPU_COUNT(&ensemble));
    return std::max(1u, std::thread::hardware_concurrency());
}

// The key of a pair's record (cleExecution): the path exactly as given, the
// parameters, the time limit, the convention of the distances and the seed.
std::string cleDuCouple(const std::string& chemin, unsigned int graine, const Parametres& parametres,
                        const Options& options, int echelle) {
    return cleExecution(cleJeu(chemin, "", enregistrementParametres(parametres),
                               options.limiteSecondes ? nlohmann::json(*options.limiteSecondes) : nlohmann::json(),
                               enregistrementDistances(echelle)["convention"].get<std::string>()),
                        graine);
}

// The instance read as its runs will read it, under --distances.
InstanceLot examiner(const std::string& chemin, const Options& o) {
    InstanceLot examinee;
    examinee.chemin = chemin;
    examinee.nom = fs::path(chemin).stem().string();
    examinee.lue = true;
    Instance instance;
    creerInstance(instance);
    if (chargerInstance(chemin, instance, examinee.refus, choixDistances(o.distances, chemin, o.meilleursConnus)) ==
        0) {
        examinee.nom = nomInstance(chemin, instance);
        examinee.clients = instance.nbrNoeuds;
        examinee.echelle = instance.echelle;
    }
    libererInstance(instance);
    return examinee;
}

// A stream buffer that copies what it is given to two others.
class TamponDouble : public std::streambuf {
public:
    TamponDouble(std::streambuf* a, std::streambuf* b) : a_(a), b_(b) {}

protected:
    int overflow(int c) override {
        if (c == traits_type::eof()) return traits_type::not_eof(c);
        const int ra = a_->sputc(static_cast<char>(c)), rb = b_->sputc(static_cast<char>(c));
        return ra == traits_type::eof() || rb == traits_type::eof() ? traits_type::eof() : c;
    }
    std::streamsize xsputn(const char* texte, std::streamsize n) override {
        const std::streamsize na = a_->sputn(texte, n), nb = b_->sputn(texte, n);
        return std::min(na, nb);
    }
    int sync() override { return a_->pubsync() == 0 && b_->pubsync() == 0 ? 0 : -1; }

private:
    std::streambuf* a_;
    std::streambuf* b_;
};

// The batch under way, shared by its workers.
struct EtatLot {
    explicit EtatLot(const Options& o) : options(o), parametres(o.parametres) {}
    // Every row and every message of the batch goes through these.
    FluxPartage sortie{STDOUT_FILENO}, erreurs{STDERR_FILENO};
    const Options& options;
    const Parametres parametres;  // of every run, and of the key of its record
    std::vector<InstanceLot> instances;
    std::vector<Couple> aFaire;  // in the order they are taken
    std::optional<unsigned int> graineHorloge;
    bool seul = false;  // a batch of one run: its report on standard output
    std::size_t largeurNom = 0;

    ModeAvancement modeSuivi = ModeAvancement::aucun;  // the batch's progress on standard error

    std::atomic<std::size_t> suivant{0};
    std::mutex verrou;  // what follows, and every write to the standard streams while the runs go on
    std::vector<LigneLot> lignes;
    std::vector<nlohmann::json> enregistrements;  // for --html: this batch's runs, recorded earlier or now
    bool refusees = false, fichiersEcrits = true;
    bool lignesIllisibles = false;  // of the records file taken up by --resume
    int faites = 0, interrompues = 0;
    std::set<std::string> avertissements;  // said once each, not once a run
    // The refusals recorded, by key (cleExecution), with their reasons: one
    // record each, however often the batch is taken up again.
    std::map<std::string, std::string> refusEnregistres;
    SuiviLot suivi;
    std::string ligneSuivi;  // the progress line shown on the terminal, else empty
    std::chrono::steady_clock::time_point derniereLigneSuivi;
    bool suiviFini = false;
    std::condition_variable reveilSuivi;
};

// A message on standard error, any name or path in it made fit for a terminal.
void dire(FluxPartage& erreurs, const std::string& message) {
    erreurs.ecrire("vrp : " + texteAffichable(message) + "\n");
}

// Writes to a standard stream of the batch, `verrou` held: on a terminal the
// progress line is taken off first and drawn again after the text.
void ecrireConsole(EtatLot& e, FluxPartage& flux, const std::string& texte) {
    if (!e.ligneSuivi.empty()) e.erreurs.ecrire("\r\033[K");
    flux.ecrire(texte);
    if (!e.ligneSuivi.empty()) e.erreurs.ecrire(e.ligneSuivi);
}

// A message of the batch, `verrou` held, made fit for a terminal as dire's.
void direLot(EtatLot& e, const std::string& message) {
    ecrireConsole(e, e.erreurs, "vrp : " + texteAffichable(message) + "\n");
}

std::size_t largeurTerminal() {
    winsize taille{};
    return ::ioctl(STDERR_FILENO, TIOCGWINSZ, &taille) == 0 && taille.ws_col > 0 ? taille.ws_col : 80;
}

// The progress line, `verrou` held: on a terminal drawn again in place, cut to
// its width; otherwise a new line at each run's end and at most every ten
// seconds between, for a log that can be read.
void afficherSuivi(EtatLot& e, bool finDUneExecution) {
    const auto maintenant = std::chrono::steady_clock::now();
    if (e.modeSuivi == ModeAvancement::terminal) {
        e.ligneSuivi = texteTronque(texteSuivi(e.suivi, maintenant), largeurTerminal() - 1);
        e.erreurs.ecrire("\r" + e.ligneSuivi + "\033[K");
    } else if (e.modeSuivi == ModeAvancement::lignes &&
               (finDUneExecution || maintenant - e.derniereLigneSuivi >= std::chrono::seconds(10))) {
        e.erreurs.ecrire(texteSuivi(e.suivi, maintenant) + "\n");
        e.derniereLigneSuivi = maintenant;
    }
}

// The thread that keeps the progress line going between the runs' ends.
void suivreLot(EtatLot& e) {
    std::unique_lock<std::mutex> garde(e.verrou);
    while (!e.suiviFini) {
        e.reveilSuivi.wait_for(garde, std::chrono::milliseconds(250));
        if (!e.suiviFini) afficherSuivi(e, false);
    }
    if (!e.ligneSuivi.empty()) e.erreurs.ecrire("\r\033[K");
    e.ligneSuivi.clear();
}

void afficherLigne(EtatLot& e, const LigneLot& ligne) {
    e.lignes.push_back(ligne);
    if (!e.seul) ecrireConsole(e, e.sortie, texteLigne(ligne, e.largeurNom));
}

// The row of a run that has ended, and the progress that follows.
void afficherFin(EtatLot& e, long long rang, const LigneLot& ligne) {
    afficherLigne(e, ligne);
    terminerExecution(e.suivi, rang, &ligne);
    afficherSuivi(e, true);
}

bool ecrireFichierDuLot(EtatLot& e, const std::string& dossier, const std::string& nom, const std::string& contenu,
                        const char* option) {
    const std::string chemin = (fs::path(dossier) / nom).string();
    std::string raison;
    if (ecrireFichierEntier(chemin, contenu, raison)) return true;
    std::lock_guard<std::mutex> garde(e.verrou);
    direLot(e, "impossible d'écrire '" + chemin + "' (" + option + ") : " + raison);
    return false;
}

// An instance that cannot run, `verrou` held: its row, and its record (the
// reason, no run), so that --merge and the pages keep it; --resume does not
// take it as done.
LigneLot refuserInstance(EtatLot& e, const InstanceLot& instance, const std::string& raison) {
    const Options& o = e.options;
    e.refusees = true;
    LigneLot ligne;
    ligne.chemin = instance.chemin;
    ligne.nom = instance.nom;
    ligne.clients = instance.clients;
    ligne.refus = raison;
    const nlohmann::json r = enregistrementRefus(instance.chemin, instance.nom, instance.clients, raison, e.parametres,
                                                 o.limiteSecondes, o.commande);
    auto [place, nouveau] = e.refusEnregistres.emplace(cleExecution(r), raison);
    if (!nouveau && place->second == raison) return ligne;
    place->second = raison;
    if (!o.fichierPage.empty()) e.enregistrements.push_back(r);
    std::string pourquoi;
    if (!o.fichierEnregistrements.empty() &&
        !ajouterEnregistrement(o.fichierEnregistrements, texteEnregistrement(r), pourquoi)) {
        direLot(e, "impossible d'ajouter le refus de " + instance.nom + " à '" + o.fichierEnregistrements +
                       "' : " + pourquoi);
        e.fichiersEcrits = false;
    }
    return ligne;
}

// The files of a finished run, then its record, then its row: a record is only
// there once the run's files are.
void terminerCouple(EtatLot& e, long long rang, const ExecutionFaite& faite, const std::string& rapport,
                    const std::string& solution) {
    const Options& o = e.options;
    const CompteRendu& c = faite.compteRendu;
    bool ecrits = true;
    if (!o.fichierSolution.empty())
        ecrits =
            ecrireFichierDuLot(e, o.fichierSolution, nomFichierExecution(c.nom, c.graine, ".sol"), solution, "--sol") &&
            ecrits;
    if (!o.dossierRapports.empty())
        ecrits = ecrireFichierDuLot(e, o.dossierRapports, nomFichierExecution(c.nom, c.graine, ".txt"), rapport,
                                    "--reports") &&
                 ecrits;
    const nlohmann::json r = enregistrement(c);
    LigneLot ligne;
    ligneDeEnregistrement(r, ligne);
    std::lock_guard<std::mutex> garde(e.verrou);
    if (!faite.avertissement.empty() && e.avertissements.insert(faite.avertissement).second)
        direLot(e, faite.avertissement);
    std::string raison;
    if (!ecrits && !o.fichierEnregistrements.empty()) {
        direLot(e, c.nom + " graine " + std::to_string(c.graine) +
                       " : ses fichiers manquent, pas de compte rendu ; --resume refera l'exécution");
    } else if (!o.fichierEnregistrements.empty() &&
               !ajouterEnregistrement(o.fichierEnregistrements, texteEnregistrement(r), raison)) {
        direLot(e, "impossible d'ajouter le compte rendu de " + c.nom + " graine " + std::to_string(c.graine) + " à '" +
                       o.fichierEnregistrements + "' : " + raison);
        ecrits = false;
    }
    e.fichiersEcrits = e.fichiersEcrits && ecrits;
    if (!o.fichierPage.empty()) e.enregistrements.push_back(r);
    ++e.faites;
    afficherFin(e, rang, ligne);
}

void executerCouple(EtatLot& e, const Couple& couple) {
    const Options& o = e.options;
    const InstanceLot& instance = e.instances[couple.instance];
    DemandeExecution demande = demandeExecution(o);
    demande.chemin = instance.chemin;
    demande.graine = couple.graine;
    demande.graineDeLHorloge = e.graineHorloge.has_value();
    if (!e.seul) demande.aChaqueVeille = nullptr;

    std::string solution;
    EtapesAppelant appelant;
    appelant.fichiers = [&solution, &o](const Instance& lue, const SolutionVRP& meilleure, const CompteRendu&) {
        if (!o.fichierSolution.empty()) solution = texteSolutionCVRPLIB(lue, meilleure);
        return true;
    };
    std::ostringstream rapport;
    // A batch of one run streams its report as the run alone does; the
    // others keep theirs for their files, standard output being the table's.
    std::optional<TamponDouble> double_;
    std::optional<std::ostream> surSortie;
    if (e.seul) surSortie.emplace(&double_.emplace(e.sortie.tampon(), rapport.rdbuf()));
    const ExecutionFaite faite = executerDemande(demande, e.seul ? *surSortie : rapport, appelant);
    if (surSortie) surSortie->flush();
    if (faite.statut != 0) {
        // The file changed since it was examined, or it is the batch of one run, not examined.
        std::lock_guard<std::mutex> garde(e.verrou);
        if (e.seul && faite.statut != STATUTFICHIERABSENT) e.erreurs.ecrire(faite.erreur + "\n");
        afficherFin(e, couple.rang, refuserInstance(e, instance, faite.erreur));
        return;
    }
    const RaisonArret raison = faite.compteRendu.raison;
    if (arretParSignal(raison)) {
        std::lock_guard<std::mutex> garde(e.verrou);
        ++e.interrompues;
        e.suivi.enCours.erase(couple.rang);
        return;
    }
    terminerCouple(e, couple.rang, faite, rapport.str(), solution);
    // A batch of one run says what the run alone says.
    if (e.seul && !o.silencieux) e.erreurs.ecrire(ligneResume(faite.compteRendu) + "\n");
}

void travailler(EtatLot& e) {
    for (;;) {
        if (raisonSignalRecu() != RaisonArret::aucune) return;
        const std::size_t k = e.suivant.fetch_add(1);
        if (k >= e.aFaire.size()) return;
        const Couple& c = e.aFaire[k];
        {
            std::lock_guard<std::mutex> garde(e.verrou);
            commencerExecution(e.suivi, c.rang, e.instances[c.instance].chemin, c.graine,
                               std::chrono::steady_clock::now());
            afficherSuivi(e, false);
        }
        executerCouple(e, c);
    }
}

// The pairs of this shard, and the instances they need examined.
std::vector<Couple> couplesDeLaTranche(const Options& o, const std::vector<unsigned int>& graines) {
    std::vector<Couple> couples;
    long long rang = 0;
    for (std::size_t i = 0; i < o.instances.size(); ++i)
        for (unsigned int g : graines) {
            if (rang % o.nbrTranches == o.tranche) couples.push_back({i, g, rang});
            ++rang;
        }
    return couples;
}

// Whether the runs write files named by their instance's NAME.
bool fichiersNommes(const Options& o) { return !o.fichierSolution.empty() || !o.dossierRapports.empty(); }

// Refuses the later of two instances whose files would bear the same name:
// every instance of the command line is examined, so that the same one is
// refused in every shard and on every resume, whichever pairs they run.
void refuserNomsEnDouble(const Options& o, std::vector<InstanceLot>& instances) {
    if (!fichiersNommes(o)) return;
    std::map<std::string, std::size_t> parNom;
    for (std::size_t i = 0; i < instances.size(); ++i) {
        InstanceLot& instance = instances[i];
        if (!instance.refus.empty()) continue;
        auto [place, nouveau] = parNom.emplace(nomDeFichier(instance.nom), i);
        if (!nouveau)
            instance.refus = "même nom « " + instance.nom + " » que '" + instances[place->second].chemin +
                             "' : leurs fichiers NOM.seedS porteraient le même nom";
    }
}

// The records file opened once, so that one that cannot be written is known
// before any run.
bool verifierFichierEnregistrements(const Options& o, FluxPartage& erreurs) {
    std::string raison;
    if (o.fichierEnregistrements.empty() || verifierAjout(o.fichierEnregistrements, raison)) return true;
    dire(erreurs,
         "impossible d'ajouter des comptes rendus à '" + o.fichierEnregistrements + "' (--json-lines) : " + raison);
    return false;
}

// --resume: what the records file holds, by key (cleExecution). False, after
// a message, when it cannot be taken up: unreadable or too large, of no record
// at all, or ending with a line that is no record being written (appending
// would cut it). Its lines that are no record are named, and make status 3.
bool reprendre(EtatLot& e, std::map<std::string, nlohmann::json>& dejaFaits) {
    const std::string& chemin = e.options.fichierEnregistrements;
    std::error_code code;
    if (!e.options.reprise || !fs::exists(chemin, code)) return true;
    std::size_t reste = TAILLEMAXENREGISTREMENTS;
    LectureFichier lecture = lireFichierEnregistrements(chemin, reste);
    for (const std::string& probleme : lecture.problemes) dire(e.erreurs, "--resume : " + probleme);
    std::string refus;
    if (!lecture.lu) refus = "il n'a pas pu être lu en entier";
    else if (lecture.finEtrangere) refus = "sa dernière ligne, sans fin de ligne, n'est pas un compte rendu inachevé";
    else if (lecture.enregistrements.empty() && lecture.illisibles > 0)
        refus = "aucune de ses lignes n'est un compte rendu";
    if (!refus.empty()) {
        dire(e.erreurs, "--resume : '" + chemin + "' : " + refus + " ; rien n'est fait, le fichier reste tel quel");
        return false;
    }
    e.lignesIllisibles = lecture.illisibles > 0;
    for (nlohmann::json& r : lecture.enregistrements) {
        // A refused instance is examined again: it may have been mended.
        if (estRefus(r)) e.refusEnregistres[cleExecution(r)] = r["refused"].get<std::string>();
        else dejaFaits.emplace(cleExecution(r), std::move(r));
    }
    return true;
}

// The folders of the runs' files, made before any run.
bool creerDossiers(const Options& o, FluxPartage& erreurs) {
    bool crees = true;
    for (const std::string& dossier : {o.fichierSolution, o.dossierRapports}) {
        std::error_code code;
        if (dossier.empty() || fs::is_directory(dossier, code)) continue;
        if (!fs::create_directories(dossier, code) && !fs::is_directory(dossier)) {
            dire(erreurs, "impossible de créer le dossier '" + dossier + "' : " + texteErreur(code.value()));
            crees = false;
        }
    }
    return crees;
}

// --html: the summary page and, in the folder beside it, the page of each
// instance's best run, from the records in the order given. False after a
// message when a file could not be written.
bool ecrirePagesDuLot(const Options& o, const std::vector<nlohmann::json>& enregistrements, const std::string& resumes,
                      FluxPartage& erreurs) {
    // A pipe or a device takes the summary only: there is no folder beside it.
    struct stat etat {};
    const bool resumeSeul = ::stat(o.fichierPage.c_str(), &etat) == 0 && !S_ISREG(etat.st_mode);
    if (resumeSeul)
        dire(erreurs, "--html '" + o.fichierPage +
                          "' n'est pas un fichier ordinaire : la page du lot seule, sans les pages des instances");
    // Each instance read again for its page, on the distances of its runs: the runs kept none of them.
    std::map<std::pair<std::string, bool>, std::unique_ptr<Instance>> lues;
    auto instance = [&](const std::string& chemin, bool exactes) -> const Instance* {
        auto [place, nouvelle] = lues.emplace(std::make_pair(chemin, exactes), nullptr);
        if (nouvelle && chemin == CHEMINENTREESTANDARD && !resumeSeul) {
            // Read once, by the run: reading it again would wait on standard input.
            dire(erreurs, "--html : l'instance lue sur l'entrée standard (-) a ses lignes, mais pas de page");
        } else if (nouvelle && !resumeSeul) {
            auto lue = std::make_unique<Instance>();
            creerInstance(*lue);
            std::string erreur;
            const ChoixDistances choix{exactes ? ModeDistances::exactes : ModeDistances::arrondies, {}};
            if (chargerInstance(chemin, *lue, erreur, choix) == 0) place->second = std::move(lue);
        }
        return place->second.get();
    };
    const std::vector<FichierPage> fichiers = fichiersPagesLot(o.fichierPage, enregistrements, instance, resumes);
    bool ecrits = true;
    const std::string dossier = dossierPagesLot(o.fichierPage);
    std::error_code code;
    if (fichiers.size() > 1 && !fs::is_directory(dossier, code) && !fs::create_directories(dossier, code)) {
        dire(erreurs, "impossible de créer le dossier '" + dossier + "' (--html) : " + texteErreur(code.value()));
        ecrits = false;
    }
    for (std::size_t k = 0; k < fichiers.size(); ++k) {
        if (k > 0 && !ecrits) break;
        std::string raison;
        if (ecrireFichierEntier(fichiers[k].chemin, fichiers[k].texte, raison)) continue;
        dire(erreurs, "impossible d'écrire la page '" + fichiers[k].chemin + "' (--html) : " + raison);
        ecrits = false;
    }
    return ecrits;
}

// The order of the merged rows: instance names and paths in their natural
// order, then sets of runs, then seeds.
bool avantDansLeTableau(const LigneLot& a, const LigneLot& b) {
    if (a.nom != b.nom) return avantNaturel(a.nom, b.nom);
    if (a.chemin != b.chemin) return avantNaturel(a.chemin, b.chemin);
    return std::tie(a.jeu, a.graine) < std::tie(b.jeu, b.graine);
}

int statutDuLot(const EtatLot& e, bool sortieEcrite) {
    if (!sortieEcrite) return STATUTSORTIEPERDUE;
    if (!e.fichiersEcrits) return STATUTECRITURE;
    if (const int statut = statutArret(raisonSignalRecu()); statut != 0) return statut;
    if (e.refusees || e.lignesIllisibles) return STATUTINSTANCEREFUSEE;
    return 0;
}

}  // namespace

ResultatLot executerLot(const Options& o) {
    const auto debut = std::chrono::steady_clock::now();
    std::ios::sync_with_stdio(false);  // an instance read from standard input is read by blocks
    EtatLot e(o);
    std::vector<unsigned int> graines = o.graines;
    if (!o.grainesDonnees) {
        if (!o.graineDonnee) e.graineHorloge = static_cast<unsigned int>(std::time(nullptr));
        graines = {o.graineDonnee ? o.graine : *e.graineHorloge};
    }
    e.seul = o.instances.size() == 1 && graines.size() == 1;
    for (const std::string& chemin : o.instances) {
        InstanceLot& instance = e.instances.emplace_back();
        instance.chemin = chemin;
        instance.nom = fs::path(chemin).stem().string();
    }
    std::vector<Couple> couples = couplesDeLaTranche(o, graines);

    ResultatLot resultat;
    std::map<std::string, nlohmann::json> dejaFaits;
    if (!verifierFichierEnregistrements(o, e.erreurs)) {
        resultat.statut = STATUTECRITURE;
        return resultat;
    }
    if (!reprendre(e, dejaFaits)) {
        resultat.statut = STATUTINSTANCEREFUSEE;
        return resultat;
    }
    if (!creerDossiers(o, e.erreurs)) {
        resultat.statut = STATUTECRITURE;
        return resultat;
    }

    // The convention of an instance's runs: the one --distances asks for, or
    // under auto that of its best known cost, which needs the instance read.
    auto echelleDe = [&e, &o](std::size_t i) {
        if (o.distances != ModeDistances::selonMeilleurConnu)
            return o.distances == ModeDistances::exactes ? ECHELLEEXACTE : 1;
        if (!e.instances[i].lue) e.instances[i] = examiner(o.instances[i], o);
        return e.instances[i].echelle;
    };
    std::set<std::size_t> utiles;
    std::vector<LigneLot> reprises;
    for (const Couple& c : couples) {
        const std::string& chemin = o.instances[c.instance];
        // Standard input may hold another instance each time: never taken as recorded.
        auto trouve = chemin == CHEMINENTREESTANDARD || dejaFaits.empty()
                          ? dejaFaits.end()
                          : dejaFaits.find(cleDuCouple(chemin, c.graine, e.parametres, o, echelleDe(c.instance)));
        if (trouve == dejaFaits.end()) {
            utiles.insert(c.instance);
            e.aFaire.push_back(c);
        } else if (LigneLot ligne; ligneDeEnregistrement(trouve->second, ligne)) {
            reprises.push_back(ligne);
            if (!o.fichierPage.empty()) e.enregistrements.push_back(trouve->second);
        }
    }
    // A batch of one run shows its report; once recorded, its row.
    e.seul = e.seul && e.aFaire.size() == 1;
    if (!e.seul) {
        for (std::size_t i = 0; i < o.instances.size(); ++i)
            if (utiles.count(i) || (fichiersNommes(o) && o.instances[i] != CHEMINENTREESTANDARD))
                if (!e.instances[i].lue) e.instances[i] = examiner(o.instances[i], o);
        refuserNomsEnDouble(o, e.instances);
        e.largeurNom = std::string("instance").size();
        for (const InstanceLot& instance : e.instances) e.largeurNom = std::max(e.largeurNom, instance.nom.size());
        for (const LigneLot& l : reprises) e.largeurNom = std::max(e.largeurNom, l.nom.size());
        e.sortie.ecrire(texteEntete(e.largeurNom));
        for (std::size_t i : utiles)
            if (!e.instances[i].refus.empty())
                afficherLigne(e, refuserInstance(e, e.instances[i], e.instances[i].refus));
        for (const LigneLot& l : reprises) afficherLigne(e, l);
        std::erase_if(e.aFaire, [&e](const Couple& c) { return !e.instances[c.instance].refus.empty(); });
        // The largest first, so that the last to finish are short.
        std::stable_sort(e.aFaire.begin(), e.aFaire.end(), [&e](const Couple& a, const Couple& b) {
            return e.instances[a.instance].clients > e.instances[b.instance].clients;
        });
    }

    const std::size_t travaux =
        std::min<std::size_t>(o.travaux > 0 ? o.travaux : nombreDeCoeurs(), std::max<std::size_t>(e.aFaire.size(), 1));
    e.suivi.travaux = travaux;
    for (const Couple& c : e.aFaire) {
        const InstanceLot& instance = e.instances[c.instance];
        prevoirExecution(e.suivi, instance.chemin, instance.nom, instance.clients);
    }
    for (const LigneLot& l : reprises) terminerExecution(e.suivi, -1, &l);
    std::thread suivi;
    if (!e.seul) e.modeSuivi = avancementDemande(o);
    if (e.modeSuivi != ModeAvancement::aucun) {
        std::lock_guard<std::mutex> garde(e.verrou);
        afficherSuivi(e, true);
        suivi = std::thread(suivreLot, std::ref(e));
    }
    std::vector<std::thread> fils;
    for (std::size_t k = 1; k < travaux; ++k) fils.emplace_back(travailler, std::ref(e));
    travailler(e);
    for (std::thread& fil : fils) fil.join();
    if (suivi.joinable()) {
        {
            std::lock_guard<std::mutex> garde(e.verrou);
            e.suiviFini = true;
        }
        e.reveilSuivi.notify_one();
        suivi.join();
    }

    if (!e.seul) {
        const std::vector<ResumeInstance> resumes = resumerLignes(e.lignes);
        if (!resumes.empty()) e.sortie.ecrire("\n" + texteResumes(resumes));
    }
    const bool sortieEcrite = !e.sortie.enEchec();
    if (!sortieEcrite) dire(e.erreurs, texteFluxPerdu("la sortie standard"));
    if (!o.fichierPage.empty()) {
        // In the order of the command line's instances, then of the seeds.
        std::map<std::string, std::size_t> rang;
        for (std::size_t i = 0; i < o.instances.size(); ++i) rang.emplace(o.instances[i], i);
        auto cle = [&rang](const nlohmann::json& r) {
            const auto it = rang.find(cheminEnregistre(r));
            return std::make_pair(it == rang.end() ? rang.size() : it->second, r.value("seed", 0u));
        };
        std::stable_sort(e.enregistrements.begin(), e.enregistrements.end(),
                         [&cle](const nlohmann::json& a, const nlohmann::json& b) { return cle(a) < cle(b); });
        if (!ecrirePagesDuLot(o, e.enregistrements, texteResumes(resumerLignes(e.lignes)), e.erreurs))
            e.fichiersEcrits = false;
    }
    if (e.interrompues > 0)
        dire(e.erreurs, std::to_string(e.interrompues) +
                            (e.interrompues == 1 ? " exécution arrêtée" : " exécutions arrêtées") +
                            " par le signal, sans compte rendu ; --resume les refait");
    if (!o.silencieux && !e.seul) {
        std::ostringstream bilan;
        bilan << "lot de " << couples.size() << (couples.size() == 1 ? " exécution" : " exécutions") << " : "
              << e.faites << (e.faites == 1 ? " faite, " : " faites, ") << reprises.size() << " déjà enregistrées, en "
              << std::fixed << std::setprecision(1)
              << std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count() << " s";
        dire(e.erreurs, bilan.str());
    }
    resultat.lignes = e.lignes;
    resultat.statut = statutDuLot(e, sortieEcrite);
    return resultat;
}

std::vector<LigneLot> lignesDesEnregistrements(const std::vector<std::string>& fichiers,
                                               std::vector<std::string>& problemes, int& doublons,
                                               std::vector<nlohmann::json>* gardes) {
    std::vector<LigneLot> lignes;
    std::set<std::string> vues;
    doublons = 0;
    std::size_t reste = TAILLEMAXENREGISTREMENTS;  // for all the files together
    for (const std::string& fichier : fichiers) {
        LectureFichier lecture = lireFichierEnregistrements(fichier, reste);
        problemes.insert(problemes.end(), lecture.problemes.begin(), lecture.problemes.end());
        for (nlohmann::json& r : lecture.enregistrements) {
            if (!vues.insert(cleExecution(r)).second) {
                ++doublons;
                continue;
            }
            LigneLot ligne;
            if (!ligneDeEnregistrement(r, ligne)) continue;
            lignes.push_back(ligne);
            if (gardes) gardes->push_back(std::move(r));
        }
    }
    // A refusal is shown only while the same instance and set has no run:
    // one taken up again once mended has its runs.
    std::set<std::string> jeuxFaits;
    for (const LigneLot& l : lignes)
        if (l.refus.empty()) jeuxFaits.insert(l.jeu);
    auto depasse = [&jeuxFaits](const LigneLot& l) { return !l.refus.empty() && jeuxFaits.count(l.jeu) > 0; };
    if (gardes)
        std::erase_if(*gardes, [&](const nlohmann::json& r) { return estRefus(r) && jeuxFaits.count(cleJeu(r)) > 0; });
    std::erase_if(lignes, depasse);
    std::stable_sort(lignes.begin(), lignes.end(), avantDansLeTableau);
    return lignes;
}

int fusionnerEnregistrements(const Options& o) {
    FluxPartage sortie(STDOUT_FILENO), erreurs(STDERR_FILENO);
    std::vector<std::string> problemes;
    int doublons = 0;
    std::vector<nlohmann::json> enregistrements;
    const std::vector<LigneLot> lignes = lignesDesEnregistrements(o.instances, problemes, doublons, &enregistrements);
    std::size_t largeur = std::string("instance").size();
    for (const LigneLot& l : lignes) largeur = std::max(largeur, l.nom.size());
    std::string tableau = texteEntete(largeur);
    for (const LigneLot& l : lignes) tableau += texteLigne(l, largeur);
    const std::vector<ResumeInstance> resumes = resumerLignes(lignes);
    std::set<std::string> plusieursJeux;
    for (const ResumeInstance& r : resumes)
        if (!r.jeu.empty()) plusieursJeux.insert(r.nom);
    if (!resumes.empty()) tableau += "\n" + texteResumes(resumes);
    const bool sortieEcrite = sortie.ecrire(tableau);
    if (!sortieEcrite) dire(erreurs, texteFluxPerdu("la sortie standard"));
    for (const std::string& nom : plusieursJeux)
        dire(erreurs,
             "--merge : " + nom +
                 " a des exécutions sous plusieurs jeux de paramètres, limites de temps ou distances : une ligne "
                 "par jeu");
    for (const std::string& probleme : problemes) dire(erreurs, "--merge : " + probleme);
    if (doublons > 0)
        dire(erreurs, "--merge : " + std::to_string(doublons) +
                          (doublons == 1 ? " exécution enregistrée deux fois, comptée une fois"
                                         : " exécutions enregistrées plusieurs fois, comptées une fois"));
    // The pages in the table's order.
    auto cle = [](const nlohmann::json& r) {
        LigneLot ligne;
        ligne.nom = r.at("instance").at("name").get<std::string>();
        ligne.chemin = cheminEnregistre(r);
        ligne.jeu = cleJeu(r);
        ligne.graine = r.value("seed", 0u);
        return ligne;
    };
    std::stable_sort(
        enregistrements.begin(), enregistrements.end(),
        [&cle](const nlohmann::json& a, const nlohmann::json& b) { return avantDansLeTableau(cle(a), cle(b)); });
    const bool pagesEcrites =
        o.fichierPage.empty() || ecrirePagesDuLot(o, enregistrements, texteResumes(resumes), erreurs);
    if (!sortieEcrite) return STATUTSORTIEPERDUE;
    if (!pagesEcrites) return STATUTECRITURE;
    return problemes.empty() ? 0 : STATUTINSTANCEREFUSEE;
}
