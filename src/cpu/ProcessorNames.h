#pragma once

#include <string_view>

#include "cpu/VendorClass.h"

namespace tolvar {

// The name of a processor that offers no brand string, by maker, family and model; a model the
// table does not list gets its family's catch-all text. `extendedFamily` is consulted only for
// Intel family 15, `multiprocessorCapable` only for AMD's Thoroughbred Athlon. An Intel family 15
// of an unknown extended family has no name (empty text).
std::string_view ProcessorNameFromTable(VendorClass vendor, int family, int model,
                                        int extendedFamily, bool multiprocessorCapable);

}  // namespace tolvar
