// Second optimisation cycle: the random regression, the recursive regression
// with the complete optimisation of one solution, and the cycle with its stage.
#pragma once

#include <cstdint>

#include "model/execution.h"
#include "model/model.h"
#include "model/parametres.h"

// Draws two customer positions whose exchange keeps both tours within the capacity.
// When the solution has no such pair it draws nothing and sets all four to -1.
void tirerSommets(const Instance& instance, const SolutionVRP& solution, int& tirageTournee1, int& tirageTournee2,
                  int& tirageIndiceSommetTournee1, int& tirageIndiceSommetTournee2);
// One random move (permutation, inversion or relocation) regardless of cost.
void regressionAleatoire(const Instance& instance, SolutionVRP& solution);
// Fusion, then intra-tour, exchange, relocation and fusion while fusion merges.
void optimiserSolutionVRP(const Instance& instance, SolutionVRP& solution);
// The progress number of a node that opens no children: 50 draws of one bit,
// of which the last 32 remain (the first of them in the sign bit).
std::int32_t tirerNombreProgression();
// Its divisor, the integer part of 4 to the power 2.6 in single precision (36).
int diviseurProgression();
// One node of the regression tree.
void regressionRecursive(const Instance& instance, const Parametres& parametres, const SolutionVRP& depart,
                         SolutionVRP& meilleure, int profondeur, bool& continuer);
// Five trees per input solution; result i at index i of `sortie`.
void deuxiemeCycleOptimisation(const Instance& instance, const Parametres& parametres,
                               const ContenantSolutionsVRP& entree, ContenantSolutionsVRP& sortie);
// The stage: NBRDEUXIEMECYCLE runs gathered into `sauvegarde` (created here).
void executerDeuxiemeCycle(const Instance& instance, const Parametres& parametres,
                           const ContenantSolutionsVRP& meilleuresPremierCycle, ContenantSolutionsVRP& sauvegarde);
