// The run record (--json, a line of --json-lines) as the program reads it back
// for --merge, --resume and the pages: every field checked against the
// record's schema, the instance path exactly as it was given, and what makes
// two records the same run or runs of the same set.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "model/parametres.h"

// The "parameters" object of the record.
nlohmann::json enregistrementParametres(const Parametres& parametres);

// The record's "instance" object for this path: "path" (a JSON text holds
// only UTF-8, so a path that is not has its bytes again, written as
// echapperOctets does, in "path_bytes"), and the other fields given.
nlohmann::json instanceEnregistree(const std::string& chemin, const std::string& nom, int clients, int capacite);
// The instance path of a record, byte for byte as it was given.
std::string cheminEnregistre(const nlohmann::json& enregistrement);

// What tells an instance from another: its path, and for one read from
// standard input ("-"), its name as well.
std::string cleInstance(const std::string& chemin, const std::string& nom);
// Runs of the same instance under the same parameters and time limit are
// summed up together: the instance, the parameters and the time limit.
std::string cleJeu(const std::string& chemin, const std::string& nom, const nlohmann::json& parametres,
                   const nlohmann::json& limite);
std::string cleJeu(const nlohmann::json& enregistrement);
// Two records are the same run when their set and seed are; two records of
// runs on standard input only when they are the same text.
std::string cleExecution(const nlohmann::json& enregistrement);
std::string cleExecution(const std::string& jeu, const nlohmann::json& graine);
// The parameters and time limit of a set, as a person reads them: those
// that differ from the solver's own values, "paramètres par défaut" else.
std::string texteJeu(const nlohmann::json& enregistrement);

// Empty when the record holds every field the program reads back, each of
// its kind and within its range (a record from another version or edited by
// hand may hold anything); else the first fault, naming the field, as
// "best.routes[2][0] : entier de 0 à 2147483647 attendu, pas 1e+30".
std::string verifierEnregistrement(const nlohmann::json& enregistrement);
