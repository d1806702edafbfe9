// The run's parameters set by name: the accepted values change the parameter,
// the others are refused with a reason and change nothing.
#include <gtest/gtest.h>

#include <string>

#include "model/parametres.h"

namespace {

// One attempt to set a parameter. The value stays text because the parsing itself is under test:
// 2x, an empty string and 99999999999 must be refused by the setter.
struct CasParametre {
    const char* nom;
    const char* valeur;
    bool accepte;
};

// The numeric rows pair a bound with the value just past it, such as 100 and 101 or 20 and 21, so
// moving a limit in the model means changing both rows. Names are matched with their case:
// nbrpremiercycle is refused.
TEST(Parametres, ValeursAccepteesEtRefusees) {
    const CasParametre cas[] = {
        {"GROSSEOPTI_TSP_INITIALE", "true", true},
        {"GROSSEOPTI_TSP_INITIALE", "false", true},
        {"GROSSEOPTI_TSP_INITIALE", "1", false},
        {"GROSSEOPTI_TSP_INITIALE", "vrai", false},
        {"NBRPREMIERCYCLE", "1", true},
        {"NBRPREMIERCYCLE", "100", true},
        {"NBRPREMIERCYCLE", "0", false},
        {"NBRPREMIERCYCLE", "101", false},
        {"NBRPREMIERCYCLE", "-3", false},
        {"NBRPREMIERCYCLE", "2x", false},
        {"NBRPREMIERCYCLE", "", false},
        {"NBRPREMIERCYCLE", "99999999999", false},
        {"NBRDEUXIEMECYCLE", "20", true},
        {"NBRDEUXIEMECYCLE", "21", false},
        {"NBRSOLUTIONSVRPPOURDEUXIEMECYCLE", "1", true},
        {"NBRSOLUTIONSVRPPOURDEUXIEMECYCLE", "51", false},
        {"NBRDERUNSREGRESSIONRECURSIVE", "0", true},
        {"NBRDERUNSREGRESSIONRECURSIVE", "101", false},
        {"PROFONDEURREGRESSIONRECURSIVE", "0", true},
        {"PROFONDEURREGRESSIONRECURSIVE", "11", false},
        {"NBRBRANCHESREGRESSIONRECURSIVE", "10", true},
        {"NBRBRANCHESREGRESSIONRECURSIVE", "0", false},
        {"nbrpremiercycle", "2", false},
        {"NBRMAXSOMMETS", "300", false},
    };
    for (const CasParametre& c : cas) {
        // A new object for each row, so that a value accepted earlier cannot be mistaken for a
        // change made by a refused one.
        Parametres p;
        const std::string refus = fixerParametre(p, c.nom, c.valeur);
        // An empty string means accepted; otherwise the string is the reason, printed when the
        // expectation fails.
        EXPECT_EQ(refus.empty(), c.accepte) << c.nom << "=" << c.valeur << " : " << refus;
        if (!c.accepte) {
            const Parametres defauts;
            EXPECT_EQ(p.nbrPremierCycle, defauts.nbrPremierCycle) << c.nom << "=" << c.valeur;
            EXPECT_EQ(p.grosseOptiTspInitiale, defauts.grosseOptiTspInitiale) << c.nom << "=" << c.valeur;
        }
    }
}

TEST(Parametres, ChaqueNomFixeSonParametre) {
    Parametres p;
    // The first entry spells out std::pair and so gives the list its element type; the bare braces
    // after it cannot be deduced alone.
    for (const auto& [nom, valeur] : {std::pair{"GROSSEOPTI_TSP_INITIALE", "true"},
                                      {"NBRPREMIERCYCLE", "7"},
                                      {"NBRDEUXIEMECYCLE", "6"},
                                      {"NBRSOLUTIONSVRPPOURDEUXIEMECYCLE", "9"},
                                      {"NBRDERUNSREGRESSIONRECURSIVE", "8"},
                                      {"PROFONDEURREGRESSIONRECURSIVE", "2"},
                                      {"NBRBRANCHESREGRESSIONRECURSIVE", "3"}})
        ASSERT_EQ(fixerParametre(p, nom, valeur), "") << nom;
    // All names were set on one object with distinct integers, so a name wired to another field
    // shows up here.
    EXPECT_TRUE(p.grosseOptiTspInitiale);
    EXPECT_EQ(p.nbrPremierCycle, 7);
    EXPECT_EQ(p.nbrDeuxiemeCycle, 6);
    EXPECT_EQ(p.nbrSolutionsVRPpourDeuxiemeCycle, 9);
    EXPECT_EQ(p.nbrDeRunsRegressionRecursive, 8);
    EXPECT_EQ(p.profondeurRegressionRecursive, 2);
    EXPECT_EQ(p.nbrBranchesRegressionRecursive, 3);
    EXPECT_EQ(descriptionsParametres().size(), 7u);
}

TEST(Parametres, ArbresTropGrandsRefuses) {
    Parametres p;
    EXPECT_EQ(validerParametres(p), "");
    EXPECT_EQ(noeudsParArbre(p), 85);  // 1 + 4 + 16 + 64
    p.profondeurRegressionRecursive = 10;
    p.nbrBranchesRegressionRecursive = 4;  // 1 398 101 nodes
    EXPECT_EQ(validerParametres(p), "");
    // Five branches are allowed alone, since 10 is accepted above. It is the product with depth 10
    // that is refused: (5^11 - 1) / 4 = 12 207 031 nodes.
    p.nbrBranchesRegressionRecursive = 5;
    EXPECT_NE(validerParametres(p), "");
}

}  // namespace
