#pragma once

#include <string>

namespace tolvar {

// The clients page's options for "vc", with the values a fresh page starts with.
struct ClientListOptions {
    bool limit = false;
    unsigned count = 100;
    bool range = false;
    std::string rangeText = "80.145.0.0/16";
};

}  // namespace tolvar
