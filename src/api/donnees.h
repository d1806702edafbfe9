// What the handles of the public API (include/vrp/solveur.h) hold: the solver's
// own records, for the library's functions and for the program built on it.
#pragma once

#include <string>

#include "model/types.h"
#include "vrp/solveur.h"

struct vrp::DonneesInstance {
    ::Instance instance;
    std::string chemin;  // the file it was read from, as given; empty from data
};

namespace api {

// The exit status of a request refused (the program's bad command line).
inline constexpr int STATUTREQUETEREFUSEE = 2;

// The solver's instance behind a handle; a handle that holds none (neither
// read nor made) is refused with vrp::Exception.
const ::Instance& instanceDe(const vrp::Instance& instance);
const vrp::DonneesInstance& donneesDe(const vrp::Instance& instance);

}  // namespace api
