#pragma once

#include <string>

namespace tolvar {

// How a child process ended: by exiting with a code, or by a signal.
struct ChildEnd {
    enum class Kind { kExited, kSignalled };
    Kind kind = Kind::kExited;
    int value = 0;  // the exit code, or the signal number

    bool operator==(const ChildEnd&) const = default;
};

// "exit code 3", "signal SIGSEGV" (a number where the signal has no name).
std::string DescribeChildEnd(const ChildEnd& end);

}  // namespace tolvar
