// The instance loader: the native layout, every refusal with its message and
// status, the .vrp formats against one hand-made instance, the run's loader
// (exit statuses and what it prints), and the public benchmark instances.
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>

#include "support.h"

namespace {

namespace fs = std::filesystem;

std::string fixture(const std::string& nom) { return std::string(VRP_SOURCE_DIR) + "/tests/fixtures/" + nom; }

// A file of its own for each text, in the test's temporary folder.
std::string fichierTemporaire(const std::string& texte, const std::string& suffixe = ".txt") {
    // Process number and counter together keep the names apart between programs running at once
    // and between calls in one program.
    static int compteur = 0;
    const fs::path chemin = fs::path(testing::TempDir()) /
                            ("instance_" + std::to_string(getpid()) + "_" + std::to_string(++compteur) + suffixe);
    // Binary mode writes the line ends as given, which the CRLF cases need. The unnamed stream
    // closes at the end of the statement, so the file is complete when its path is returned.
    std::ofstream(chemin, std::ios::binary) << texte;
    return chemin.string();
}

// A file of a fixed name: a death test's child runs the test again and must
// find the same paths.
std::string fichierNomme(const std::string& nom, const std::string& texte) {
    const fs::path chemin = fs::path(testing::TempDir()) / nom;
    std::ofstream(chemin, std::ios::binary) << texte;
    return chemin.string();
}

// Reads through distance() and not the stored vector, so a mix-up of rows and columns shows
// against the nested lists of the tests.
std::vector<std::vector<int>> matrice(const Instance& instance) {
    std::vector<std::vector<int>> m(instance.dimension, std::vector<int>(instance.dimension));
    for (int i = 0; i < instance.dimension; ++i)
        for (int j = 0; j < instance.dimension; ++j) m[i][j] = distance(instance, i, j);
    return m;
}

// The hand-made instance of tests/fixtures: a depot and three customers.
const std::vector<std::vector<int>> MATRICEQUATRE = {{0, 5, 6, 6}, {5, 0, 5, 3}, {6, 5, 0, 8}, {6, 3, 8, 0}};
// They add up to 9 for a capacity of 6: each customer fits alone, but the three do not fit in one
// tour.
const std::vector<int> QUANTITESQUATRE = {0, 3, 4, 2};

// What every readable form of the instance must give, native or .vrp. The symmetry flag is not
// written in any of these files, so it has to come from the matrix.
void attendreQuatre(const Instance& instance) {
    EXPECT_EQ(instance.nbrNoeuds, 3);
    EXPECT_EQ(instance.dimension, 4);
    EXPECT_EQ(instance.capacityVehicle, 6);
    EXPECT_EQ(matrice(instance), MATRICEQUATRE);
    EXPECT_EQ(instance.quantites, QUANTITESQUATRE);
    EXPECT_TRUE(instance.symetrique);
}

// ---- Native format -----------------------------------------------------------

TEST(InstanceNative, TouteMiseEnPageEtValeursEnTropDonnentLaMemeInstance) {
    // Each text holds 3 customers, capacity 6 and depot 0, then the 16 distances row by row, then
    // three pairs of a vertex and its quantity. Once the third pair is read the rest is ignored,
    // even words and reals that would be refused earlier in the file.
    const struct {
        const char* nom;
        const char* texte;
    } cas[] = {
        {"une ligne", "3 6 0 0 5 6 6 5 0 5 3 6 5 0 8 6 3 8 0 1 3 2 4 3 2"},
        {"une valeur par ligne, tabulations et CRLF",
         "3\r\n6\r\n0\r\n0\t5\t6\t6\r\n5\n0\n5\n3\n6 5 0 8\n6 3 8 0\n1\n3\n2\n4\n3\n2"},
        {"signes explicites", "+3 +6 +0 0 5 6 6 5 0 5 3 6 5 0 8 6 3 8 0 1 3 2 4 3 2"},
        {"valeurs en trop après le dernier couple", "3 6 0 0 5 6 6 5 0 5 3 6 5 0 8 6 3 8 0 1 3 2 4 3 2 7 -9 texte 1.5"},
        {"couples dans le désordre", "3 6 0 0 5 6 6 5 0 5 3 6 5 0 8 6 3 8 0 3 2 1 3 2 4\n"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        Instance instance;
        std::string erreur;
        ASSERT_EQ(lireInstanceNative(c.texte, instance, erreur), 0) << erreur;
        attendreQuatre(instance);
        // This layout gives neither node numbers nor coordinates, and both vectors stay empty
        // instead of being filled with defaults.
        EXPECT_TRUE(instance.numeroFichier.empty());
        EXPECT_TRUE(instance.x.empty());
    }
}

TEST(InstanceNative, DeuxClientsNeufDistancesPuisDeuxPaires) {
    Instance instance;
    std::string erreur;
    // After the header 2 10 0 come (2 + 1)² = 9 distances, then the pairs 2 7 and 1 0. The pairs
    // are placed by vertex, not by order, which gives the quantities 0, 0, 7.
    ASSERT_EQ(lireInstanceNative("2 10 0  0 1 2  3 0 4  5 6 0  2 7 1 0", instance, erreur), 0) << erreur;
    EXPECT_EQ(matrice(instance), (std::vector<std::vector<int>>{{0, 1, 2}, {3, 0, 4}, {5, 6, 0}}));
    // The distance from 0 to 1 is 1 and from 1 to 0 is 3, so one unequal pair is enough to clear
    // the flag.
    EXPECT_FALSE(instance.symetrique);
    EXPECT_EQ(instance.quantites, (std::vector<int>{0, 0, 7}));
    // Without node numbers from the file, a vertex is its own external number.
    EXPECT_EQ(numeroExterne(instance, 2), 2);
}

TEST(InstanceNative, LimitesQuiTiennentEncoreGardees) {
    // 2N edges of the largest distance fit 32 bits exactly: 6 * 357913941 = 2147483646.
    Instance instance;
    std::string erreur;
    // One unit more per edge gives 6 * 357913942 = 2147483652, past the largest 32-bit integer;
    // that value is among the refusals below. Two of the quantities here also equal the capacity.
    EXPECT_EQ(lireInstanceNative("3 6 0 0 357913941 1 1 1 0 1 1 1 1 0 1 1 1 1 0 1 6 2 0 3 6", instance, erreur), 0)
        << erreur;
    // N past what a fixed tour size used to allow, a quantity equal to the
    // capacity, a zero quantity.
    const int n = 300;
    // The text is built for 300 customers: a header, 301 rows of 301 distances, then one pair per
    // line. The instance already read above is reused, and the new one must replace it.
    std::string texte = std::to_string(n) + " 5 0\n";
    for (int i = 0; i <= n; ++i) {
        for (int j = 0; j <= n; ++j) texte += i == j ? "0 " : "1 ";
        texte += "\n";
    }
    for (int v = 1; v <= n; ++v) texte += std::to_string(v) + (v == 1 ? " 5\n" : " 0\n");
    ASSERT_EQ(lireInstanceNative(texte, instance, erreur), 0) << erreur;
    EXPECT_EQ(instance.nbrNoeuds, n);
    EXPECT_EQ(instance.quantites[1], 5);
}

// ---- Refusals --------------------------------------------------------------------

struct Refus {
    // Names the case in the trace of a failure.
    const char* nom;
    std::string texte;
    std::string attendu;  // part of the message
};

// A valid native file is these three pieces put end to end. A case replaces or cuts one of them,
// so the message can be laid to that change alone.
const std::string TETE = "3 6 0 ";
const std::string MATRICE = "0 5 6 6 5 0 5 3 6 5 0 8 6 3 8 0 ";
const std::string COUPLES = "1 3 2 4 3 2";

std::vector<Refus> refusNatifs() {
    // Built from the constant, so the expected messages follow the limit if it is changed.
    const std::string trop = std::to_string(NBRMAXCLIENTS + 1);
    const std::string limite = std::to_string(NBRMAXCLIENTS);
    // Some cases need a closer look. In "arrêté dans la matrice" the values 0 5 6 fill the row of
    // vertex 0 up to vertex 2, so the distance to 3 is missing. A repeated customer or a depot
    // pair of quantity 0 is reported through the customer left without a pair, as there are just N
    // pairs. In the last case each quantity fits 32 bits and the capacity, and only their sum does
    // not.
    return {
        {"fichier vide", "", "fichier tronqué : il manque le nombre de clients"},
        {"blancs seulement", " \n\t\n", "fichier tronqué : il manque le nombre de clients"},
        {"sans capacité", "3", "il manque la capacité"},
        {"arrêté dans la matrice", TETE + "0 5 6", "il manque la distance de 0 à 3"},
        {"arrêté dans les couples", TETE + MATRICE + "1 3 2 4 3", "il manque la quantité du couple 3 sur 3"},
        {"sans couples", TETE + MATRICE, "il manque le sommet du couple 1 sur 3"},
        {"mot dans la matrice", TETE + "0 5 six 6",
         "ligne 1 : « six » n'est pas un entier de 32 bits (la distance de 0 à 2)"},
        {"réel", TETE + "0 5 6.0 6", "« 6.0 » n'est pas un entier"},
        {"signe seul", "3 6 - 0", "« - » n'est pas un entier"},
        {"hors de 32 bits", "3 2147483648 0", "« 2147483648 » n'est pas un entier de 32 bits (la capacité)"},
        {"nombre trop long", "3 6 0 0 " + std::string(70, '5'),
         "ligne 1 : valeur trop longue pour un entier (la distance de 0 à 1)"},
        {"ligne de l'erreur", "3 6 0\n0 5 6 6\n5 x", "ligne 3 : « x »"},
        {"aucun client", "0 6 0 0", "nombre de clients 0 hors de 1 à " + limite},
        {"clients négatifs", "-2 6 0", "nombre de clients -2 hors de 1 à " + limite},
        {"trop de clients", trop + " 6 0", "nombre de clients " + trop + " hors de 1 à " + limite},
        // Refused on the header, before any room is made for the matrix.
        {"un million de clients", "1000000 6 0 0 1 2",
         "nombre de clients 1000000 hors de 1 à " + limite +
             " (au-delà, la matrice des distances, de (N + 1)² entrées, ne s'indexe plus sur 32 bits)"},
        {"capacité nulle", "3 0 0 " + MATRICE + COUPLES, "capacité 0 inférieure à 1"},
        {"dépôt 1", "3 6 1 " + MATRICE + COUPLES, "indice du dépôt 1 : le dépôt doit être le sommet 0"},
        {"sommet au-delà de N", TETE + MATRICE + "1 3 4 4 3 2", "le sommet 4 du couple 2 sur 3 est hors de 0 à 3"},
        {"sommet négatif", TETE + MATRICE + "-1 3 2 4 3 2", "le sommet -1 du couple 1 sur 3 est hors de 0 à 3"},
        {"sommet au-delà des tableaux", TETE + MATRICE + "300 3 2 4 3 2", "le sommet 300 du couple 1 sur 3"},
        {"quantité au dépôt", TETE + MATRICE + "0 5 2 4 3 2", "quantité 5 donnée au dépôt (du couple 1 sur 3)"},
        {"client sans couple", TETE + MATRICE + "1 3 1 4 3 2", "aucun couple ne donne la quantité du client 2"},
        {"couple du dépôt à 0", TETE + MATRICE + "0 0 2 4 3 2", "aucun couple ne donne la quantité du client 1"},
        {"quantité négative", TETE + MATRICE + "1 3 2 -1 3 2", "quantité -1 du client 2 hors de 0 à la capacité 6"},
        {"quantité au-delà de la capacité", TETE + MATRICE + "1 3 2 7 3 2",
         "quantité 7 du client 2 hors de 0 à la capacité 6"},
        {"distance négative", TETE + "0 5 6 6 -5 0 5 3 6 5 0 8 6 3 8 0 " + COUPLES, "distance négative -5 de 1 à 0"},
        {"distances trop grandes", TETE + "0 357913942 6 6 5 0 5 3 6 5 0 8 6 3 8 0 " + COUPLES,
         "distances trop grandes : 6 arêtes de longueur 357913942"},
        {"somme des quantités", "2 2147483647 0 0 1 1 1 0 1 1 1 0 1 2147483647 2 2147483647",
         "somme des quantités 4294967294 trop grande"},
    };
}

TEST(InstanceRefus, DefautsNatifsRefusesAvecLeurMessage) {
    for (const Refus& r : refusNatifs()) {
        SCOPED_TRACE(r.nom);
        const std::string chemin = fichierTemporaire(r.texte);
        Instance instance;
        // A value no file can give, so any write to the record during a refused read is seen.
        instance.nbrNoeuds = -7;  // untouched by a refusal
        std::string erreur;
        EXPECT_EQ(chargerInstance(chemin, instance, erreur), STATUTFICHIERINVALIDE);
        // rfind with position 0 looks at the start only, so this checks a prefix: the path comes
        // first, then the reason.
        EXPECT_EQ(erreur.rfind("Instance refusée, fichier " + chemin + " : ", 0), 0u) << erreur;
        EXPECT_NE(erreur.find(r.attendu), std::string::npos) << erreur;
        EXPECT_EQ(instance.nbrNoeuds, -7);
        fs::remove(chemin);
    }
}

// A .vrp text of the four-vertex instance with parts replaced.
std::string vrp(const std::map<std::string, std::string>& changements = {}) {
    // The parts are found by key, but the order of the file comes from the return below, not from
    // the map. The result without changes is a valid file.
    std::map<std::string, std::string> parties = {
        {"tete", "NAME : quatre\nTYPE : CVRP\nDIMENSION : 4\n"},
        {"poids", "EDGE_WEIGHT_TYPE : EUC_2D\n"},
        {"capacite", "CAPACITY : 6\n"},
        {"coordonnees", "NODE_COORD_SECTION\n1 0 0\n2 3 4\n3 6 0\n4 1 6\n"},
        {"demandes", "DEMAND_SECTION\n1 0\n2 3\n3 4\n4 2\n"},
        {"depot", "DEPOT_SECTION\n1\n-1\n"},
        {"fin", "EOF\n"},
    };
    // An empty value removes a part from the text. A value may also hold several lines, which is
    // how a case adds a keyword or swaps a section for another.
    for (const auto& [cle, valeur] : changements) parties[cle] = valeur;
    return parties["tete"] + parties["poids"] + parties["capacite"] + parties["coordonnees"] + parties["demandes"] +
           parties["depot"] + parties["fin"];
}

std::vector<Refus> refusCVRPLIB() {
    // DIMENSION counts the depot, so the limit plus 2 nodes is one customer too many.
    const std::string d = std::to_string(NBRMAXCLIENTS + 2);
    // LOWER_ROW on four nodes takes six weights: node 2 to 1, node 3 to 1 and 2, node 4 to 1, 2
    // and 3.
    const std::string explicite = "EDGE_WEIGHT_TYPE : EXPLICIT\nEDGE_WEIGHT_FORMAT : LOWER_ROW\n";
    // Messages use the file's node numbers. Node 3 lies at (6, 0), so going out and back takes 12:
    // a limit of 11 refuses it, and a limit of 12 does once a service of 1 makes it 13. In "poids
    // manquants" five of the six weights are there, and the sixth is that of node 4 to node 3. A
    // coordinate of 3e9 makes one distance too long for 32 bits, while 4e8 passes alone but fails
    // over 6 edges, at 2.4e9.
    return {
        {"type TSP", vrp({{"tete", "NAME : t\nTYPE : TSP\nDIMENSION : 4\n"}}),
         "TYPE « TSP » : ce solveur ne traite que le type CVRP"},
        {"sans type", vrp({{"tete", "NAME : t\nDIMENSION : 4\n"}}), "TYPE manquant"},
        {"limite de durée négative", vrp({{"capacite", "CAPACITY : 6\nDISTANCE : -1\n"}}), "DISTANCE « -1 » négatif"},
        {"limite de durée illisible", vrp({{"capacite", "CAPACITY : 6\nDISTANCE : 1e\n"}}),
         "DISTANCE « 1e » n'est pas un nombre"},
        {"client trop loin pour la limite", vrp({{"capacite", "CAPACITY : 6\nDISTANCE : 11\n"}}),
         "client 3 : seul dans sa tournée, il lui faut 12 (aller et retour 12, service 0), au-delà de la limite de "
         "durée 11"},
        {"client trop loin avec son service", vrp({{"capacite", "CAPACITY : 6\nDISTANCE : 12\nSERVICE_TIME : 1\n"}}),
         "client 3 : seul dans sa tournée, il lui faut 13 (aller et retour 12, service 1)"},
        {"service non entier sur distances entières", vrp({{"capacite", "CAPACITY : 6\nSERVICE_TIME : 0.5\n"}}),
         "temps de service 0.5 du nœud 2 non entier, sur des distances entières"},
        {"service et section de services",
         vrp({{"capacite", "CAPACITY : 6\nSERVICE_TIME : 1\n"},
              {"fin", "SERVICE_TIME_SECTION\n1 0\n2 1\n3 1\n4 1\nEOF\n"}}),
         "SERVICE_TIME et SERVICE_TIME_SECTION à la fois"},
        {"service au dépôt", vrp({{"fin", "SERVICE_TIME_SECTION\n1 2\n2 1\n3 1\n4 1\nEOF\n"}}),
         "temps de service 2 donné au dépôt (sommet 1)"},
        {"section de services tronquée", vrp({{"fin", "SERVICE_TIME_SECTION\n1 0\n2 1\n"}}),
         "il manque un numéro de nœud de SERVICE_TIME_SECTION"},
        {"fenêtres de temps", vrp({{"fin", "TIME_WINDOW_SECTION\n1 0 10\nEOF\n"}}), "TIME_WINDOW_SECTION : contrainte"},
        {"nombre de véhicules", vrp({{"capacite", "CAPACITY : 6\nVEHICLES : 2\n"}}), "VEHICLES : contrainte"},
        {"deux dépôts", vrp({{"depot", "DEPOT_SECTION\n1\n2\n-1\n"}}), "plusieurs dépôts"},
        {"aucun dépôt", vrp({{"depot", "DEPOT_SECTION\n-1\n"}}), "DEPOT_SECTION ne donne aucun dépôt"},
        {"sans dépôt", vrp({{"depot", ""}}), "DEPOT_SECTION manquante"},
        {"dépôt hors des nœuds", vrp({{"depot", "DEPOT_SECTION\n5\n-1\n"}}), "dépôt 5 hors de 1 à 4"},
        {"trop de clients", vrp({{"tete", "NAME : t\nTYPE : CVRP\nDIMENSION : " + d + "\n"}}),
         std::to_string(NBRMAXCLIENTS + 1) + " clients, plus que les " + std::to_string(NBRMAXCLIENTS)},
        {"un million de clients", vrp({{"tete", "NAME : t\nTYPE : CVRP\nDIMENSION : 1000001\n"}}),
         "DIMENSION 1000001 : 1000000 clients, plus que les " + std::to_string(NBRMAXCLIENTS) +
             " que ce solveur sait traiter (au-delà, la matrice des distances ne s'indexe plus sur 32 bits)"},
        {"aucun client", vrp({{"tete", "TYPE : CVRP\nDIMENSION : 1\n"}}),
         "DIMENSION 1 : il faut un dépôt et au moins un client"},
        {"type de poids inconnu", vrp({{"poids", "EDGE_WEIGHT_TYPE : GEO\n"}}),
         "EDGE_WEIGHT_TYPE « GEO » non pris en charge"},
        {"format inconnu", vrp({{"poids", "EDGE_WEIGHT_TYPE : EXPLICIT\nEDGE_WEIGHT_FORMAT : UPPER_COL\n"}}),
         "EDGE_WEIGHT_FORMAT « UPPER_COL » non pris en charge"},
        {"sans capacité", vrp({{"capacite", ""}}), "CAPACITY manquante"},
        {"capacité nulle", vrp({{"capacite", "CAPACITY : 0\n"}}), "capacité 0 inférieure à 1"},
        {"capacité non entière", vrp({{"capacite", "CAPACITY : 6.5\n"}}), "CAPACITY « 6.5 » n'est pas un entier"},
        {"sans demandes", vrp({{"demandes", ""}}), "DEMAND_SECTION manquante"},
        {"sans coordonnées", vrp({{"coordonnees", ""}}), "NODE_COORD_SECTION manquante"},
        {"demande du dépôt", vrp({{"demandes", "DEMAND_SECTION\n1 1\n2 3\n3 4\n4 2\n"}}),
         "quantité 1 donnée au dépôt (sommet 1)"},
        {"demande au-delà de la capacité", vrp({{"demandes", "DEMAND_SECTION\n1 0\n2 3\n3 9\n4 2\n"}}),
         "quantité 9 du client 3 hors de 0 à la capacité 6"},
        {"nœud répété", vrp({{"demandes", "DEMAND_SECTION\n1 0\n2 3\n2 4\n4 2\n"}}),
         "nœud 2 répété dans DEMAND_SECTION"},
        {"nœud hors limites", vrp({{"coordonnees", "NODE_COORD_SECTION\n1 0 0\n2 3 4\n7 6 0\n4 1 6\n"}}),
         "ligne 9 : nœud 7 de NODE_COORD_SECTION hors de 1 à 4"},
        {"coordonnée non numérique", vrp({{"coordonnees", "NODE_COORD_SECTION\n1 0 0\n2 3 x\n3 6 0\n4 1 6\n"}}),
         "« x » n'est pas un nombre (une coordonnée du nœud 2)"},
        {"section tronquée",
         vrp({{"coordonnees", "NODE_COORD_SECTION\n1 0 0\n2 3 4\n"}, {"demandes", ""}, {"depot", ""}, {"fin", ""}}),
         "il manque un numéro de nœud de NODE_COORD_SECTION"},
        {"section avant DIMENSION", "TYPE : CVRP\nDEMAND_SECTION\n1 0\n", "DEMAND_SECTION avant DIMENSION"},
        {"mot-clé inconnu", vrp({{"fin", "FOO : 3\nEOF\n"}}), "mot-clé « FOO » inconnu"},
        {"mot-clé répété", vrp({{"capacite", "CAPACITY : 6\nCAPACITY : 7\n"}}), "CAPACITY répété"},
        {"coordonnées trop lointaines", vrp({{"coordonnees", "NODE_COORD_SECTION\n1 0 0\n2 3e9 0\n3 6 0\n4 1 6\n"}}),
         "distance du nœud 1 au nœud 2 trop grande pour un entier de 32 bits"},
        {"somme de distances trop grande", vrp({{"coordonnees", "NODE_COORD_SECTION\n1 0 0\n2 4e8 0\n3 6 0\n4 1 6\n"}}),
         "distances trop grandes : 6 arêtes de longueur 400000000"},
        {"poids manquants",
         vrp({{"poids", explicite},
              {"coordonnees", "EDGE_WEIGHT_SECTION\n5 6 5 6 3\n"},
              {"demandes", ""},
              {"depot", ""},
              {"fin", ""}}),
         "il manque le poids de 4 à 3"},
        {"poids non entier", vrp({{"poids", explicite}, {"coordonnees", "EDGE_WEIGHT_SECTION\n5 6 5.5 6 3 8\n"}}),
         "« 5.5 » n'est pas un entier de 32 bits (le poids de 3 à 2)"},
        {"poids négatif", vrp({{"poids", explicite}, {"coordonnees", "EDGE_WEIGHT_SECTION\n5 6 -5 6 3 8\n"}}),
         "distance négative -5 de 2 à 3"},
        {"poids sans matrice déclarée", vrp({{"coordonnees", "EDGE_WEIGHT_SECTION\n5 6 5 6 3 8\n"}}),
         "EDGE_WEIGHT_SECTION sans EDGE_WEIGHT_TYPE : EXPLICIT"},
        {"matrice sans poids", vrp({{"poids", explicite}, {"coordonnees", ""}}), "EDGE_WEIGHT_SECTION manquante"},
    };
}

TEST(InstanceRefus, DefautsCVRPLIBRefusesAvecLeurMessage) {
    for (const Refus& r : refusCVRPLIB()) {
        SCOPED_TRACE(r.nom);
        const std::string chemin = fichierTemporaire(r.texte, ".vrp");
        Instance instance;
        std::string erreur;
        // One status for every defect of content, whatever the format; a file that cannot be
        // opened has another.
        EXPECT_EQ(chargerInstance(chemin, instance, erreur), STATUTFICHIERINVALIDE);
        EXPECT_EQ(erreur.rfind("Instance refusée, fichier " + chemin + " : ", 0), 0u) << erreur;
        EXPECT_NE(erreur.find(r.attendu), std::string::npos) << erreur;
        fs::remove(chemin);
    }
}

TEST(InstanceRefus, FichierEnormeRefuseDesSesPremiersOctets) {
    // 4 GiB of which only the first bytes are written: reading it whole would take seconds.
    const struct {
        // The case's name; `debut` is the real start of the file, and the rest is filled in by
        // resize_file below.
        const char* nom;
        std::string debut;
        const char* attendu;
    } cas[] = {
        {"chiffres", std::string(4096, '7'), "valeur trop longue pour un entier (le nombre de clients)"},
        {"commentaire sans fin", "NAME : x\nCOMMENT : " + std::string(8192, 'a'), "valeur de COMMENT trop longue"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // Both files get a .txt name, yet the second must be refused on its COMMENT keyword: the
        // format is recognised from the content.
        const std::string chemin = fichierTemporaire(c.debut);
        // Growing the file adds zero bytes, which common file systems do not store. So neither the
        // digits nor the comment meets a line break, and a reader that waited for the end of the
        // word or line would go through the whole 4 GiB.
        fs::resize_file(chemin, std::uintmax_t{4} << 30);
        const auto debut = std::chrono::steady_clock::now();
        Instance instance;
        std::string erreur;
        EXPECT_EQ(chargerInstance(chemin, instance, erreur), STATUTFICHIERINVALIDE);
        // Wide enough for a slow machine, yet too short to read the file whole: the length limit
        // has to stop the reader within the written bytes.
        EXPECT_LT(std::chrono::steady_clock::now() - debut, std::chrono::seconds(1));
        EXPECT_NE(erreur.find(c.attendu), std::string::npos) << erreur;
        fs::remove(chemin);
    }
}

TEST(InstanceValidation, ControleLesEnregistrementsConstruitsEnMemoire) {
    Instance bonne = test::instanceDe(MATRICEQUATRE, QUANTITESQUATRE, 6);
    // An empty text means a valid record; the changed copies below start from it, so each has its
    // own defect only.
    EXPECT_EQ(validerInstance(bonne), "");
    Instance depot = bonne;
    depot.quantites[0] = 2;
    EXPECT_NE(validerInstance(depot).find("quantité 2 donnée au dépôt (sommet 0)"), std::string::npos);
    Instance tronquee = bonne;
    // 15 distances left for 4 * 4 entries. The sizes have to be compared before the matrix is
    // indexed.
    tronquee.distances.pop_back();
    EXPECT_NE(validerInstance(tronquee).find("tailles incohérentes"), std::string::npos);
    Instance numerotee = bonne;
    // Vertex 2 bears the number 5 in the file, and the message must name customer 5, the one the
    // user can find there. Without numbers, as in the depot case, it names the vertex.
    numerotee.numeroFichier = {7, 4, 5, 6};
    numerotee.quantites[2] = 9;
    EXPECT_NE(validerInstance(numerotee).find("quantité 9 du client 5"), std::string::npos);
}

// ---- .vrp formats ------------------------------------------------------------------

TEST(InstanceCVRPLIB, ChaqueFormatDeLInstanceAQuatreSommetsDonneLaMemeMatrice) {
    Instance native;
    std::string erreur;
    // The native file is checked first, so that a fault in the shared expectations shows before
    // the .vrp forms are compared with them.
    ASSERT_EQ(chargerInstance(fixture("quatre.txt"), native, erreur), 0) << erreur;
    attendreQuatre(native);
    // EUC_2D rounds 2.83 up to 3 and 6.08 down to 6; the upper-row file has a .txt name.
    for (const char* nom : {"quatre_euc2d.vrp", "quatre_full_matrix.vrp", "quatre_lower_row.vrp",
                            "quatre_upper_row.txt", "quatre_lower_diag_row.vrp", "quatre_upper_diag_row.vrp"}) {
        SCOPED_TRACE(nom);
        Instance instance;
        ASSERT_EQ(chargerInstance(fixture(nom), instance, erreur), 0) << erreur;
        attendreQuatre(instance);
        EXPECT_EQ(instance.nom, "quatre");
        // Nodes are numbered from 1 in these files, vertices from 0, so vertex 3 is node 4.
        EXPECT_EQ(instance.numeroFichier, (std::vector<int>{1, 2, 3, 4}));
        EXPECT_EQ(numeroExterne(instance, 3), 4);
    }
    Instance euc;
    ASSERT_EQ(chargerInstance(fixture("quatre_euc2d.vrp"), euc, erreur), 0) << erreur;
    // Small whole numbers are exact in a double, so equality needs no tolerance.
    EXPECT_EQ(euc.x, (std::vector<double>{0, 3, 6, 1}));
    EXPECT_EQ(euc.y, (std::vector<double>{0, 4, 0, 6}));
}

TEST(InstanceCVRPLIB, ReglesCeilEtPseudoEuclidienne) {
    // Same points as the fixture. CEIL_2D: sqrt(37) = 6.08 -> 7, sqrt(8) -> 3, sqrt(61) -> 8.
    // ATT: r = sqrt(d2 / 10), nint(r), plus one when that fell below r:
    // d2 = 25 -> 1.58 -> 2; 36 -> 1.90 -> 2; 37 -> 1.92 -> 2; 8 -> 0.89 -> 1; 61 -> 2.47 -> 2 + 1.
    const struct {
        const char* type;
        std::vector<std::vector<int>> attendue;
    } cas[] = {
        {"CEIL_2D", {{0, 5, 6, 7}, {5, 0, 5, 3}, {6, 5, 0, 8}, {7, 3, 8, 0}}},
        {"ATT", {{0, 2, 2, 2}, {2, 0, 2, 1}, {2, 2, 0, 3}, {2, 1, 3, 0}}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.type);
        Instance instance;
        std::string erreur;
        ASSERT_EQ(
            lireInstanceCVRPLIB(vrp({{"poids", std::string("EDGE_WEIGHT_TYPE : ") + c.type + "\n"}}), instance, erreur),
            0)
            << erreur;
        EXPECT_EQ(matrice(instance), c.attendue);
    }
}

// DISTANCE and the service times in units of the distances: as written on the
// file's integers, in thousandths under --distances exact, the limit rounded
// down (a duration there is a whole number of units).
TEST(InstanceCVRPLIB, DureesEnUnitesDesDistances) {
    const struct {
        const char* nom;
        // `entete` goes right after the CAPACITY line and `fin` just before EOF; either may be
        // empty.
        std::string entete, fin;
        ModeDistances mode;
        bool limitee;
        // In the unit of the mode: a limit of 30.5 becomes 30 on rounded distances and 30500 in
        // thousandths. It is 0 when `limitee` is false.
        std::int64_t limite;
        // A uniform service leaves the depot at 0. In the section case the nodes come in the order
        // 4, 3, 2, 1 and are put back by number: node 2 with 2.5 is vertex 1 with 2500. Empty when
        // the file gives no service.
        std::vector<int> service;  // by vertex
    } cas[] = {
        {"limite et service uniforme",
         "DISTANCE : 30.5\nSERVICE_TIME : 2\n",
         "",
         ModeDistances::arrondies,
         true,
         30,
         {0, 2, 2, 2}},
        {"en millièmes",
         "DISTANCE : 30.5\nSERVICE_TIME : 2\n",
         "",
         ModeDistances::exactes,
         true,
         30500,
         {0, 2000, 2000, 2000}},
        {"section de services",
         "DISTANCE : 40\n",
         "SERVICE_TIME_SECTION\n4 0\n3 1.25\n2 2.5\n1 0\n",
         ModeDistances::exactes,
         true,
         40000,
         {0, 2500, 1250, 0}},
        {"services sans limite", "SERVICE_TIME : 3\n", "", ModeDistances::arrondies, false, 0, {0, 3, 3, 3}},
        {"ni l'un ni l'autre", "", "", ModeDistances::arrondies, false, 0, {}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        Instance instance;
        std::string erreur;
        // No best known cost is consulted in these two modes, so the second member of
        // ChoixDistances stays empty.
        ASSERT_EQ(lireInstanceCVRPLIB(vrp({{"capacite", "CAPACITY : 6\n" + c.entete}, {"fin", c.fin + "EOF\n"}}),
                                      instance, erreur, ChoixDistances{c.mode, {}}),
                  0)
            << erreur;
        EXPECT_EQ(instance.durees.limitee, c.limitee);
        EXPECT_EQ(instance.durees.limiteUnites, c.limite);
        EXPECT_EQ(instance.durees.service, c.service);
    }
}

// --distances exact: the unrounded Euclidean distances in thousandths, to the
// nearest (sqrt(37) = 6.0828 -> 6083, sqrt(8) -> 2828, sqrt(61) -> 7810); auto
// asks the best known cost of the instance by its NAME.
TEST(InstanceCVRPLIB, DistancesExactesEnMilliemes) {
    const std::vector<std::vector<int>> exacte = {
        {0, 5000, 6000, 6083}, {5000, 0, 5000, 2828}, {6000, 5000, 0, 7810}, {6083, 2828, 7810, 0}};
    // Declared before the choices because their callbacks write to it by reference.
    std::string demande;
    // Builds the choice for auto mode. Its callback notes the name it is asked about and gives the
    // answer fixed here: true stands for a best known cost with decimals, which calls for
    // unrounded distances.
    const auto selon = [&demande](bool nonArrondi) {
        return ChoixDistances{ModeDistances::selonMeilleurConnu, [&demande, nonArrondi](const std::string& nom) {
                                  demande = nom;
                                  return nonArrondi;
                              }};
    };
    const struct {
        const char* nom;
        ChoixDistances choix;
        // How many units make one unit of the file, ECHELLEEXACTE in thousandths and 1 on
        // integers. It also tells the loop which matrix to expect.
        int echelle;
    } cas[] = {
        {"exact", ChoixDistances{ModeDistances::exactes, {}}, ECHELLEEXACTE},
        {"auto, meilleur connu à décimales", selon(true), ECHELLEEXACTE},
        {"auto, meilleur connu entier", selon(false), 1},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        Instance instance;
        std::string erreur;
        // Cleared for each case, or a name noted by an earlier one would hide a callback that was
        // not called.
        demande.clear();
        ASSERT_EQ(chargerInstance(fixture("quatre_euc2d.vrp"), instance, erreur, c.choix), 0) << erreur;
        EXPECT_EQ(instance.echelle, c.echelle);
        EXPECT_EQ(matrice(instance), c.echelle == 1 ? MATRICEQUATRE : exacte);
        // The name shows that NAME had been read before the choice was made. In exact mode nothing
        // is asked, and the text stays empty.
        EXPECT_EQ(demande, c.choix.mode == ModeDistances::selonMeilleurConnu ? "quatre" : "");
    }
}

TEST(InstanceRefus, DistancesExactesImpossibles) {
    const ChoixDistances exactes{ModeDistances::exactes, {}};
    const struct {
        const char* nom;
        std::string texte;
        const char* attendu;
    } cas[] = {
        {"CEIL_2D", vrp({{"poids", "EDGE_WEIGHT_TYPE : CEIL_2D\n"}}),
         "--distances exact : les distances non arrondies sont euclidiennes, et ce fichier n'a pas EDGE_WEIGHT_TYPE : "
         "EUC_2D"},
        {"matrice", test::lireTout(fixture("quatre_lower_row.vrp")), "ce fichier n'a pas EDGE_WEIGHT_TYPE : EUC_2D"},
        {"format natif", test::lireTout(fixture("quatre.txt")),
         "--distances exact : le format natif donne ses distances sans coordonnées"},
        // 4e8 thousandths over 6 edges pass 32 bits; as integers they do not.
        {"borne des coûts", vrp({{"coordonnees", "NODE_COORD_SECTION\n1 0 0\n2 4e5 0\n3 6 0\n4 1 6\n"}}),
         "distances trop grandes : 6 arêtes de longueur 400000000 millièmes dépasseraient un coût de 32 bits"},
    };
    // Each text is read twice, first with exact distances and then with the default choice.
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        const std::string chemin = fichierTemporaire(c.texte);
        Instance instance;
        std::string erreur;
        EXPECT_EQ(chargerInstance(chemin, instance, erreur, exactes), STATUTFICHIERINVALIDE);
        EXPECT_NE(erreur.find(c.attendu), std::string::npos) << erreur;
        // The same file loads on its own rounding, which proves that the refusal came from the
        // exact mode and not from a defect of the text. In the last case 6 edges of 400000 units
        // are far below the 32-bit bound that their thousandths exceed.
        EXPECT_EQ(chargerInstance(chemin, instance, erreur), 0) << erreur;
        fs::remove(chemin);
    }
}

TEST(InstanceCVRPLIB, DepotAutreQueLePremierNoeudRenumerote) {
    // An asymmetric full matrix, so that a transposed or mis-permuted read shows.
    const std::string texte =
        "NAME:asym\nTYPE:CVRP\nDIMENSION:4\nEDGE_WEIGHT_TYPE:EXPLICIT\nEDGE_WEIGHT_FORMAT:FULL_MATRIX\nCAPACITY:10\n"
        "NODE_COORD_SECTION\n4 40 4\n3 30 3\n2 20 2\n1 10 1\n"
        "EDGE_WEIGHT_SECTION\n"
        " 0 12 13 14\n"
        "21  0 23 24\n"
        "31 32  0 34\n"
        "41 42 43  0\n"
        "DEMAND_SECTION\n1 5\n2 6\n3 0\n4 7\nDEPOT_SECTION\n3\n-1\nEOF\n";
    // The sections also differ in order: the coordinates run from node 4 down to 1, while the
    // demands run upwards, so each has to be placed by its node number.
    Instance instance;
    std::string erreur;
    ASSERT_EQ(lireInstanceCVRPLIB(texte, instance, erreur), 0) << erreur;
    // Vertex 0 is node 3, then nodes 1, 2, 4 in their order.
    EXPECT_EQ(instance.numeroFichier, (std::vector<int>{3, 1, 2, 4}));
    // Each entry is the file's weight between the renumbered nodes. From vertex 0 to vertex 1 is
    // node 3 to node 1, so 31; a transposed read would give 13. From vertex 1 to vertex 2 is node
    // 1 to node 2, so 12.
    EXPECT_EQ(matrice(instance),
              (std::vector<std::vector<int>>{{0, 31, 32, 34}, {13, 0, 12, 14}, {23, 21, 0, 24}, {43, 41, 42, 0}}));
    // Quantities and coordinates follow the same renumbering: node 3, the depot, gives the first
    // entry of each, 0 and x = 30.
    EXPECT_EQ(instance.quantites, (std::vector<int>{0, 5, 6, 7}));
    EXPECT_EQ(instance.x, (std::vector<double>{30, 10, 20, 40}));
    EXPECT_EQ(instance.capacityVehicle, 10);
}

TEST(InstanceCVRPLIB, GraphiesDEnTeteEtPartiesFacultatives) {
    // No blank before the colon, a keyword without colon, tabs and CRLF, real
    // coordinates, display data, no EOF line.
    const std::string texte =
        "NAME:\tquatre\t\r\nCOMMENT : (test)\r\nTYPE CVRP\r\nDIMENSION : 4\r\nEDGE_WEIGHT_TYPE : EUC_2D\r\n"
        "EDGE_WEIGHT_FORMAT : FUNCTION\r\nNODE_COORD_TYPE : TWOD_COORDS\r\nDISPLAY_DATA_TYPE : COORD_DISPLAY\r\n"
        "CAPACITY : 6\r\nNODE_COORD_SECTION\r\n1\t0.0\t0\r\n2\t3.0e0\t4\r\n3 6 0.0\r\n4 1 6\r\n"
        "DISPLAY_DATA_SECTION\n1 9 9\n2 9 9\n3 9 9\n4 9 9\n"
        "DEMAND_SECTION\n1 0\n2 3\n3 4\n4 2\nDEPOT_SECTION\n1 -1\n";
    Instance instance;
    std::string erreur;
    ASSERT_EQ(lireInstanceCVRPLIB(texte, instance, erreur), 0) << erreur;
    // Same matrix as the plain file: the display data, 9 9 for every node, must be skipped and not
    // taken for coordinates.
    attendreQuatre(instance);
    // The tabs around the value and the carriage return are not part of the name.
    EXPECT_EQ(instance.nom, "quatre");
    EXPECT_EQ(instance.x[1], 3.0);
}

// ---- The run's loader ----------------------------------------------------------------

TEST(InstanceChargement, FichierOuDossierAbsentImpossibleAOuvrir) {
    // The second path exists but is a folder, which some systems let a stream open; it must still
    // count as a file that cannot be opened.
    for (const std::string& chemin : {std::string("pas/de/tel/fichier.txt"), testing::TempDir()}) {
        SCOPED_TRACE(chemin);
        Instance instance;
        std::string erreur;
        EXPECT_EQ(chargerInstance(chemin, instance, erreur), STATUTFICHIERABSENT);
        EXPECT_EQ(erreur, "Echec de l'ouverture du fichier" + chemin);
    }
}

TEST(InstanceChargement, SuccesAfficheLaLigneOuvert) {
    Instance instance;
    creerInstance(instance);
    // The capture starts just before the read, and the whole text is compared, so a successful
    // read may print nothing else.
    test::CaptureSortie capture;
    lireInstance(fixture("quatre.txt"), instance);
    EXPECT_EQ(capture.texte(), "Fichier " + fixture("quatre.txt") + " ouvert\n");
    attendreQuatre(instance);
    libererInstance(instance);
    // Releasing empties the vectors, not just the counts.
    EXPECT_TRUE(instance.distances.empty());
    EXPECT_TRUE(instance.quantites.empty());
}

// Runs lireInstance in a child whose standard output goes to a file.
void lireDansUnEnfant(const std::string& chemin, const std::string& sortie) {
    // EXPECT_EXIT looks at standard error only, so standard output goes to a file that the parent
    // reads afterwards. Status 100 marks a failed redirection, apart from the statuses under test.
    if (!std::freopen(sortie.c_str(), "w", stdout)) std::_Exit(100);
    Instance instance;
    creerInstance(instance);
    lireInstance(chemin, instance);
    // Reached only if lireInstance returns, as it ends the process itself on a failure. std::exit
    // flushes standard output, so the parent finds the whole text in the file.
    std::exit(0);
}

TEST(InstanceChargementDeathTest, StatutsDeSortieEtAffichage) {
    // In this style the child starts the program anew and runs the test up to the death statement,
    // instead of going on from a fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string absent = "instances/absent/VRP_inexistant.txt";
    const std::string sortie = fichierNomme("lecture_enfant_sortie.txt", "");
    // The pattern "^$" asks for an empty standard error: the message for a file that cannot be
    // opened goes to standard output, which the next line reads.
    EXPECT_EXIT(lireDansUnEnfant(absent, sortie), testing::ExitedWithCode(STATUTFICHIERABSENT), "^$");
    EXPECT_EQ(test::lireTout(sortie), "Echec de l'ouverture du fichier" + absent + "\n");

    // The header takes 3 6 0, and 0 5 6 fills the first row up to vertex 2, so the distance from 0
    // to 3 is the first one missing.
    const std::string refuse = fichierNomme("lecture_enfant_tronquee.txt", "3 6 0 0 5 6");
    // A refusal goes to standard error. The expected message becomes a regular expression, so the
    // dots, plus signs and parentheses in it or in the path get a backslash: the replacement puts
    // one before each match, and they stand for themselves.
    EXPECT_EXIT(lireDansUnEnfant(refuse, sortie), testing::ExitedWithCode(STATUTFICHIERINVALIDE),
                std::regex_replace(
                    "^Instance refusée, fichier " + refuse + " : fichier tronqué : il manque la distance de 0 à 3\n$",
                    std::regex(R"([.+()])"), R"(\$&)"));
    // The file was opened before its content was refused, so this line is still printed. Each
    // child reopens the file with "w", so nothing is left from the case before.
    EXPECT_EQ(test::lireTout(sortie), "Fichier " + refuse + " ouvert\n");

    // Status 0 comes from the std::exit after the call, which shows that a good file lets the run
    // go on.
    EXPECT_EXIT(lireDansUnEnfant(fixture("quatre_lower_row.vrp"), sortie), testing::ExitedWithCode(0), "^$");
    EXPECT_EQ(test::lireTout(sortie), "Fichier " + fixture("quatre_lower_row.vrp") + " ouvert\n");
}

TEST(InstanceChargement, InstanceParDefautChargee) {
    Instance instance;
    std::string erreur;
    ASSERT_EQ(
        chargerInstance(std::string(VRP_SOURCE_DIR) + "/instances/plus de 200 villes/VRP_DLP_18.txt", instance, erreur),
        0)
        << erreur;
    EXPECT_EQ(instance.nbrNoeuds, 240);
}

// ---- Public benchmark instances ------------------------------------------------------------

// The routes of a .sol file ("Route #k: c1 c2 ...", customers numbered from 1
// after a depot of node 1) and its "Cost N". A cost with decimals (CMT,
// Golden) is the length on unrounded Euclidean distances.
struct SolutionPubliee {
    std::vector<std::vector<int>> tournees;
    // Stays at -1 when the published cost has decimals, so readers of this record test `nonEntier`
    // first and then take one cost or the other.
    long long cout = -1;
    bool nonEntier = false;
    double coutReel = -1;
    // Digits after the point; the tolerance of the comparison is set from them.
    int decimales = 0;
};

SolutionPubliee lireSolution(const fs::path& chemin) {
    SolutionPubliee s;
    std::ifstream f(chemin);
    std::string ligne;
    while (std::getline(f, ligne)) {
        if (ligne.rfind("Route", 0) == 0) {
            // Reading starts after the colon, so the route number in "Route #1" is not taken for a
            // customer.
            std::istringstream mots(ligne.substr(ligne.find(':') + 1));
            std::vector<int> tournee;
            for (int c; mots >> c;) tournee.push_back(c);
            s.tournees.push_back(tournee);
        } else if (ligne.rfind("Cost", 0) == 0) {
            std::istringstream mot(ligne.substr(4));
            std::string texte;
            mot >> texte;
            s.nonEntier = texte.find('.') != std::string::npos;
            // For "524.61" the point is at index 3 of 6 characters, which gives 6 - 3 - 1 = 2
            // decimals.
            s.decimales = s.nonEntier ? static_cast<int>(texte.size() - texte.find('.') - 1) : 0;
            s.coutReel = std::stod(texte);
            // std::stoll would stop at the point and give a shortened cost, hence the -1.
            s.cout = s.nonEntier ? -1 : std::stoll(texte);
        }
    }
    return s;
}

TEST(InstanceCVRPLIB, InstancesPubliquesChargeesEtSolutionsAuCoutAnnonce) {
    const fs::path dossier = test::dossierCVRPLIB();
    ASSERT_TRUE(fs::is_directory(dossier)) << "no benchmark instances in " << dossier << " (VRP_CVRPLIB)";
    int vus = 0;
    for (const auto& entree : fs::directory_iterator(dossier)) {
        if (entree.path().extension() != ".vrp") continue;
        ++vus;
        const std::string nom = entree.path().stem().string();
        SCOPED_TRACE(nom);
        const std::string texte = test::lireTout(entree.path());
        std::smatch m;
        // DIMENSION is found in the text by a separate search, so the count does not rely on the
        // reader under test. One node is the depot, hence the minus one below.
        ASSERT_TRUE(std::regex_search(texte, m, std::regex(R"(DIMENSION\s*:\s*(\d+))")));
        const int clients = std::stoi(m[1]) - 1;
        Instance instance;
        std::string erreur;
        const int statut = chargerInstance(entree.path().string(), instance, erreur);
        // Fatal: the sizes and indices used from here on need a loaded instance.
        ASSERT_EQ(statut, 0) << erreur;
        EXPECT_EQ(instance.nbrNoeuds, clients);
        EXPECT_EQ(instance.nom, nom);
        ASSERT_EQ(static_cast<int>(instance.numeroFichier.size()), clients + 1);
        EXPECT_EQ(instance.numeroFichier[0], 1);

        const fs::path cheminSolution = fs::path(entree.path()).replace_extension(".sol");
        // An instance without a published solution is checked for loading only.
        if (!fs::exists(cheminSolution)) continue;
        const SolutionPubliee solution = lireSolution(cheminSolution);
        ASSERT_GT(solution.coutReel, 0);
        // Depot node 1 is vertex 0, so customer c of the solution is vertex c.
        std::vector<int> visites(clients + 1, 0);
        long long cout = 0;
        double coutNonArrondi = 0;
        // Computed from the coordinates, not from the matrix, whose entries are rounded and could
        // not give a cost with decimals.
        const auto euclidienne = [&instance](int a, int b) {
            return std::hypot(instance.x[a] - instance.x[b], instance.y[a] - instance.y[b]);
        };
        if (solution.nonEntier) {
            // Guards the lambda, which would index empty vectors in a file that gives a matrix
            // without coordinates.
            ASSERT_EQ(instance.x.size(), static_cast<std::size_t>(clients + 1));
        }
        for (const std::vector<int>& tournee : solution.tournees) {
            // Each route starts at the depot; the way back is added after the loop.
            int precedent = 0;
            for (int c : tournee) {
                // Checked before the customer is used as an index.
                ASSERT_TRUE(c >= 1 && c <= clients) << c;
                ++visites[c];
                cout += distance(instance, precedent, c);
                if (solution.nonEntier) coutNonArrondi += euclidienne(precedent, c);
                precedent = c;
            }
            cout += distance(instance, precedent, 0);
            if (solution.nonEntier) coutNonArrondi += euclidienne(precedent, 0);
        }
        // Counts the customers visited exactly once, without the depot at index 0. One missed or
        // visited twice lowers the count, so equality covers both defects.
        EXPECT_EQ(std::count(visites.begin() + 1, visites.end(), 1), clients);
        // Half a unit of the last published digit, but at least 0.01: a cost with one decimal gets
        // 0.05, one with two would get 0.005 and is given 0.01.
        const double tolerance = std::max(0.01, 0.5 * std::pow(10.0, -solution.decimales));
        if (solution.nonEntier) {
            EXPECT_NEAR(coutNonArrondi, solution.coutReel, tolerance);
        } else {
            EXPECT_EQ(cout, solution.cout);
        }
        // The library's reader and checker agree with this count.
        SolutionCVRPLIB lue;
        // The same file goes through the library's own reader, and its figures are compared with
        // those counted by hand above.
        ASSERT_TRUE(chargerSolutionCVRPLIB(cheminSolution.string(), lue, erreur)) << erreur;
        const Verification verification = verifierSolutionCVRPLIB(instance, lue);
        EXPECT_EQ(texteViolations(verification), "");
        // This total on the matrix is compared even when the published cost has decimals; the
        // unrounded one is checked below.
        EXPECT_EQ(verification.coutRecalcule, cout);
        EXPECT_EQ(verification.nonArrondi, solution.nonEntier);
        if (solution.nonEntier) {
            // A relative tolerance, because two sums of the same doubles taken in another order
            // may differ in their last digits.
            EXPECT_NEAR(verification.coutRecalculeNonArrondi, coutNonArrondi, 1e-9 * coutNonArrondi);
        }
    }
    // A folder without any .vrp file would otherwise pass with nothing tested.
    EXPECT_GT(vus, 0);
}

// CMT1's best known routes on --distances exact: their length in thousandths
// is the published cost, to half a thousandth an edge and the published
// rounding.
TEST(InstanceCVRPLIB, CoutPublieDeCMT1EnMilliemes) {
    Instance instance;
    std::string erreur;
    ASSERT_EQ(chargerInstance((test::dossierCVRPLIB() / "CMT1.vrp").string(), instance, erreur,
                              ChoixDistances{ModeDistances::exactes, {}}),
              0)
        << erreur;
    const SolutionPubliee publiee = lireSolution(test::dossierCVRPLIB() / "CMT1.sol");
    // Exact mode is meant for such a cost; an integer one would be compared with the wrong kind of
    // length.
    ASSERT_TRUE(publiee.nonEntier);
    long long milliemes = 0;
    int aretes = 0;
    for (const std::vector<int>& tournee : publiee.tournees) {
        int precedent = 0;
        // The order within the statement matters: the edge is measured from the previous vertex
        // before that vertex is replaced. A route of 10 customers counts 11 edges with the way
        // back.
        for (int c : tournee) milliemes += distance(instance, precedent, c), precedent = c, ++aretes;
        milliemes += distance(instance, precedent, 0), ++aretes;
    }
    // Each stored distance is off by at most half a thousandth, 0.0005, so the allowance grows
    // with the number of edges: 55 edges would give 0.0275, and 0.028 with the last term.
    EXPECT_NEAR(static_cast<double>(milliemes) / ECHELLEEXACTE, publiee.coutReel, 0.0005 * aretes + 0.0005);
}

}  // namespace
