#include "console/ChildEnd.h"

#include <string.h>

#include "text/LanguageText.h"
#include "text/LanguageTextIds.h"

namespace tolvar {

std::string DescribeChildEnd(const ChildEnd& end) {
    if (end.kind == ChildEnd::Kind::kExited) {
        return LanguageText(language_text::kExitCode, "exit code") + " " +
               std::to_string(end.value);
    }
    const char* name = sigabbrev_np(end.value);
    const std::string signal = LanguageText(language_text::kSignal, "signal");
    return name != nullptr ? signal + " SIG" + name : signal + " " + std::to_string(end.value);
}

}  // namespace tolvar
