#include "shell/ReportColumns.h"

#include "shell/TextLocalizer.h"

namespace tolvar {

std::string HeadingText(const char* heading, int headingId) {
    if (headingId != kNoHeadingText) {
        std::string text = Localizer().GetText(headingId);
        if (!text.empty()) {
            return text;
        }
    }
    return heading;
}

}  // namespace tolvar
