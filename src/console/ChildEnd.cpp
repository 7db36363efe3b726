#include "console/ChildEnd.h"

#include <string.h>

namespace tolvar {

std::string DescribeChildEnd(const ChildEnd& end) {
    if (end.kind == ChildEnd::Kind::kExited) {
        return "exit code " + std::to_string(end.value);
    }
    const char* name = sigabbrev_np(end.value);
    return name != nullptr ? std::string("signal SIG") + name
                           : "signal " + std::to_string(end.value);
}

}  // namespace tolvar
