#pragma once

#include <string>

#include "cpu/ProcessorInfo.h"

namespace tolvar::test {

// The identification of a processor whose brand string is `name`, so that a page can be shown
// on the machine a test needs: a Pentium III, an XP processor, any other.
ProcessorInfo ProcessorNamed(const std::string& name);

}  // namespace tolvar::test
