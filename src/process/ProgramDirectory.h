#pragma once

#include <string>

namespace tolvar {

// The directory of the running program, from the kernel's own record of it, so neither the
// current directory nor argv[0] can point the program at another library; empty when the
// kernel does not say.
std::string ProgramDirectory();

}  // namespace tolvar
