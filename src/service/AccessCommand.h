#pragma once

#include <cstdio>
#include <string>

#include "service/ServiceCommandLine.h"

namespace tolvar {

// Carries out --set-password, --new-token NAME or --revoke-token NAME on the access file of
// `folder` (the current one): reads the password from `in` (without echo on a terminal),
// prints a new token once to `out`, says what it did or why not on `err`. The exit code.
int RunAccessCommand(const ServiceCommandLine& line, const std::string& folder, std::FILE* in,
                     std::FILE* out, std::FILE* err);

}  // namespace tolvar
