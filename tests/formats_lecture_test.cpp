// The lexer under the two instance readers: what it skips (a byte-order mark,
// leading zeros), what it refuses (hexadecimal or infinite reals, endless runs
// of blanks) and how its messages name what was found, and a line counter
// that goes past 32 bits.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <istream>
#include <streambuf>
#include <string>
#include <vector>

#include "formats/chargement.h"
#include "fuzz/regle_lecture.h"
#include "model/model.h"

namespace fs = std::filesystem;

namespace {

const std::string BOM = "\xef\xbb\xbf";
const std::string UNCLIENT = "1 10 0\n0 7\n7 0\n1 5\n";

// A complete .vrp text of three nodes; `coordonnees` replaces its coordinate lines.
std::string vrp(const std::string& coordonnees = "1 0 0\n2 3 4\n3 6 8\n", const std::string& demandes = "2 1\n3 2\n") {
    return "NAME : trois\nTYPE : CVRP\nDIMENSION : 3\nEDGE_WEIGHT_TYPE : EUC_2D\nCAPACITY : 5\n"
           "NODE_COORD_SECTION\n" +
           coordonnees + "DEMAND_SECTION\n1 0\n" + demandes + "DEPOT_SECTION\n1\n-1\nEOF\n";
}

struct Lu {
    int statut = -1;
    Instance instance;
    std::string erreur;
};

Lu lire(bool estVrp, const std::string& texte) {
    Lu lu;
    lu.statut =
        estVrp ? lireInstanceCVRPLIB(texte, lu.instance, lu.erreur) : lireInstanceNative(texte, lu.instance, lu.erreur);
    return lu;
}

// Through the loader: the format is chosen from the file's first word.
Lu charger(const std::string& texte) {
    const fs::path chemin = fs::temp_directory_path() / ("vrp_lecture_" + std::to_string(::getpid()) + ".txt");
    std::ofstream(chemin, std::ios::binary) << texte;
    Lu lu;
    lu.statut = chargerInstance(chemin.string(), lu.instance, lu.erreur);
    fs::remove(chemin);
    return lu;
}

// Files that the lexer used to refuse or misread, each read as its plain
// twin (accepted: the same instance) or refused with what was found.
TEST(Lecture, MarqueDOrdreZerosEnTeteMotsEtReels) {
    struct Cas {
        const char* quoi;
        bool vrp;
        std::string texte;
        std::string jumeau;    // accepted: must read as this text does
        std::string attendu;   // refused: part of the message; empty when accepted
        const char* interdit;  // refused: not in the message
    };
    const std::string motCle = vrp("1 0 0\n2 3 4\n");  // a line short: DEMAND_SECTION comes as a node number
    const std::string longMot = vrp("1 0 0\n2 3 4\n" + std::string(80, 'A') + "\n");
    const std::vector<Cas> cas = {
        {"marque d'ordre, natif", false, BOM + UNCLIENT, UNCLIENT, "", nullptr},
        {"marque d'ordre, .vrp", true, BOM + vrp(), vrp(), "", nullptr},
        {"marque d'ordre seule", false, BOM, "", "fichier tronqué : il manque le nombre de clients", "\\x"},
        {"marque d'ordre au milieu", false, "1 " + BOM + "10 0", "", "« " + BOM + "10 » n'est pas un entier", nullptr},
        {"marque d'ordre doublée", false, BOM + BOM + UNCLIENT, "", "n'est pas un entier de 32 bits (le nombre",
         nullptr},
        {"zéros en tête, natif", false, "000000000001 000000000010 00\n0 000000000007\n7 0\n1 0000000000000000005\n",
         UNCLIENT, "", nullptr},
        {"zéros en tête, .vrp", true, vrp("1 0 0\n2 3 4\n3 6 8\n", "0000000000002 01\n3 0000000000002\n"), vrp(), "",
         nullptr},
        {"zéros en tête, valeur hors de 32 bits", false, "1 000000000002147483648 0", "",
         "« 000000000002147483648 » n'est pas un entier de 32 bits (la capacité)", nullptr},
        {"zéros au-delà de la longueur d'un nombre", false, "1 " + std::string(70, '0') + "1 0", "",
         "ligne 1 : valeur trop longue pour un entier (la capacité)", nullptr},
        {"mot-clé à la place d'un numéro", true, motCle, "",
         "« DEMAND_SECTION » n'est pas un entier de 32 bits (un numéro de nœud de NODE_COORD_SECTION)", "trop longue"},
        {"long mot à la place d'un numéro", true, longMot, "",
         "« " + std::string(64, 'A') + "… » n'est pas un entier de 32 bits (un numéro de nœud", "trop longue"},
        {"mot à la place de la capacité", false, "1 capacite 0", "",
         "ligne 1 : « capacite » n'est pas un entier de 32 bits (la capacité)", "trop longue"},
        {"réel hexadécimal", true, vrp("1 0 0\n2 0x6 4\n3 6 8\n"), "",
         "« 0x6 » n'est pas un nombre (une coordonnée du nœud 2)", nullptr},
        {"réel hexadécimal à exposant", true, vrp("1 0 0\n2 3 -0x1p3\n3 6 8\n"), "", "« -0x1p3 » n'est pas un nombre",
         nullptr},
        {"infini", true, vrp("1 0 0\n2 inf 4\n3 6 8\n"), "", "« inf » n'est pas un nombre", nullptr},
        {"infini en toutes lettres", true, vrp("1 0 0\n2 3 -Infinity\n3 6 8\n"), "", "« -Infinity » n'est pas",
         nullptr},
        {"pas un nombre", true, vrp("1 0 0\n2 nan 4\n3 6 8\n"), "", "« nan » n'est pas un nombre", nullptr},
        {"exposant sans chiffre", true, vrp("1 0 0\n2 3e 4\n3 6 8\n"), "", "« 3e » n'est pas un nombre", nullptr},
        {"point seul", true, vrp("1 0 0\n2 . 4\n3 6 8\n"), "", "« . » n'est pas un nombre", nullptr},
        {"réel hors de portée", true, vrp("1 0 0\n2 1e400 4\n3 6 8\n"), "", "« 1e400 » n'est pas un nombre", nullptr},
        {"réels décimaux de toutes formes", true, vrp("1 0. .0e0\n2 +3.000 0004\n3 6E0 .8e+1\n"), vrp(), "", nullptr},
    };
    for (const Cas& c : cas) {
        const Lu lu = lire(c.vrp, c.texte);
        if (c.attendu.empty()) {
            const Lu jumeau = lire(c.vrp, c.jumeau);
            ASSERT_EQ(jumeau.statut, 0) << c.quoi << " : " << jumeau.erreur;
            EXPECT_EQ(lu.statut, 0) << c.quoi << " : " << lu.erreur;
            EXPECT_TRUE(memeInstance(lu.instance, jumeau.instance)) << c.quoi;
        } else {
            EXPECT_EQ(lu.statut, STATUTFICHIERINVALIDE) << c.quoi;
            EXPECT_NE(lu.erreur.find(c.attendu), std::string::npos) << c.quoi << " : " << lu.erreur;
            if (c.interdit) {
                EXPECT_EQ(lu.erreur.find(c.interdit), std::string::npos) << c.quoi << " : " << lu.erreur;
            }
        }
    }
}

// The loader chooses the format after the byte-order mark, also when the
// input comes one byte at a time and the mark falls across three reads.
TEST(Lecture, MarqueDOrdreAvantLeChoixDuFormatEtEnMorceaux) {
    for (const std::string& texte : {vrp(), UNCLIENT}) {
        const Lu lu = charger(BOM + texte);
        EXPECT_EQ(lu.statut, 0) << lu.erreur;
        const bool estVrp = texte[0] == 'N';
        EXPECT_EQ(lu.instance.nom, estVrp ? "trois" : "");
        EXPECT_TRUE(memeInstance(lu.instance, lire(estVrp, texte).instance));

        const std::string avecMarque = BOM + texte;
        FluxProlonge octetParOctet(avecMarque, 0, 1);
        std::istream flux(&octetParOctet);
        lecture::Lecteur lecteur(flux);
        Instance instance;
        std::string erreur;
        const int statut = estVrp ? lecture::lireFluxCVRPLIB(lecteur, instance, erreur)
                                  : lecture::lireFluxNative(lecteur, instance, erreur);
        EXPECT_EQ(statut, 0) << erreur;
        EXPECT_TRUE(memeInstance(instance, lu.instance));
    }
}

// A stream of parts, each a text repeated a number of times, served in blocks
// of about a mebibyte without ever being held whole.
class FluxDeParties : public std::streambuf {
public:
    struct Partie {
        std::string motif;
        std::uint64_t fois;
    };
    explicit FluxDeParties(std::vector<Partie> parties) : parties_(std::move(parties)) {}

protected:
    int_type underflow() override {
        while (indice_ < parties_.size() && parties_[indice_].fois == 0) ++indice_;
        if (indice_ == parties_.size()) return traits_type::eof();
        Partie& p = parties_[indice_];
        const std::uint64_t parBloc = std::max<std::size_t>(1, (std::size_t{1} << 20) / p.motif.size());
        if (blocDe_ != indice_) {
            bloc_.clear();
            for (std::uint64_t k = 0; k < parBloc; ++k) bloc_ += p.motif;
            blocDe_ = indice_;
        }
        const std::uint64_t n = std::min(p.fois, parBloc);
        p.fois -= n;
        setg(bloc_.data(), bloc_.data(), bloc_.data() + n * p.motif.size());
        return traits_type::to_int_type(*gptr());
    }

private:
    std::vector<Partie> parties_;
    std::size_t indice_ = 0;
    std::string bloc_;  // the motif of part blocDe_, repeated
    std::size_t blocDe_ = static_cast<std::size_t>(-1);
};

Lu lireParties(bool estVrp, std::vector<FluxDeParties::Partie> parties) {
    FluxDeParties tampon(std::move(parties));
    std::istream flux(&tampon);
    lecture::Lecteur lecteur(flux);
    Lu lu;
    lu.statut = estVrp ? lecture::lireFluxCVRPLIB(lecteur, lu.instance, lu.erreur)
                       : lecture::lireFluxNative(lecteur, lu.instance, lu.erreur);
    return lu;
}

// More than 2^31 line breaks, in runs that the lexer allows: the line of the
// word after them is counted in 64 bits.
TEST(Lecture, NumeroDeLigneAuDelaDe32Bits) {
    const std::uint64_t run = lecture::BLANCSMAX;  // 2^26; 32 of them make 2^31 line breaks
    std::vector<FluxDeParties::Partie> parties = {{"5 10 0", 1}};
    for (int k = 1; k <= 32; ++k) {
        parties.push_back({"\n", run});
        parties.push_back({k < 32 ? "0" : "x", 1});
    }
    const Lu lu = lireParties(false, parties);
    EXPECT_EQ(lu.statut, STATUTFICHIERINVALIDE);
    EXPECT_EQ(lu.erreur, "ligne 2147483649 : « x » n'est pas un entier de 32 bits (la distance de 5 à 1)");
}

// A run of blanks one byte longer than the bound is refused wherever a word
// is due; one of exactly the bound is read through.
TEST(Lecture, SuiteDeBlancsBornee) {
    const std::uint64_t borne = lecture::BLANCSMAX;
    const std::string tete = "NAME : t\nTYPE : CVRP\n";
    const std::string fin =
        "DIMENSION : 2\nEDGE_WEIGHT_TYPE : EUC_2D\nCAPACITY : 5\nNODE_COORD_SECTION\n1 0 0\n2 3 4\n"
        "DEMAND_SECTION\n1 0\n2 1\nDEPOT_SECTION\n1\n-1\n";
    const std::string blancs = "plus de 64 Mio de blancs à la suite sans aucune valeur : entrée sans fin";
    struct Cas {
        const char* quoi;
        bool vrp;
        std::vector<FluxDeParties::Partie> parties;
        std::string attendu;  // empty: accepted
    };
    const std::vector<Cas> cas = {
        {"natif, à la borne", false, {{"1 10 0 0", 1}, {"\n", borne}, {"7 7 0 1 5", 1}}, ""},
        {"natif, au-delà",
         false,
         {{"1 10 0 0", 1}, {"\n", borne + 1}, {"7 7 0 1 5", 1}},
         "ligne " + std::to_string(borne + 2) + " : " + blancs + " (la distance de 0 à 1)"},
        {"natif, blancs de toutes sortes", false, {{"1 10 0 0", 1}, {" \t\r\v\f", borne / 5 + 1}}, blancs},
        {"natif, avant toute valeur", false, {{"\n", borne + 1}, {"1", 1}}, blancs + " (le nombre de clients)"},
        {".vrp, à la borne", true, {{tete, 1}, {"\n", borne}, {fin, 1}}, ""},
        {".vrp, au-delà", true, {{tete, 1}, {"\n", borne + 1}, {fin, 1}}, blancs + " (un mot-clé)"},
        {".vrp, après le mot-clé",
         true,
         {{"NAME", 1}, {" ", borne + 1}, {": t\n", 1}},
         blancs + " (la valeur de NAME)"},
        {".vrp, dans une section",
         true,
         {{tete + "DIMENSION : 2\nNODE_COORD_SECTION\n1 0", 1}, {"\n", borne + 1}},
         blancs + " (une coordonnée du nœud 1)"},
        {".vrp, après EOF rien n'est lu", true, {{tete + fin + "EOF", 1}, {" ", borne + 1}}, ""},
    };
    for (const Cas& c : cas) {
        const Lu lu = lireParties(c.vrp, c.parties);
        if (c.attendu.empty()) {
            EXPECT_EQ(lu.statut, 0) << c.quoi << " : " << lu.erreur;
        } else {
            EXPECT_EQ(lu.statut, STATUTFICHIERINVALIDE) << c.quoi;
            EXPECT_NE(lu.erreur.find(c.attendu), std::string::npos) << c.quoi << " : " << lu.erreur;
        }
    }
}

}  // namespace
