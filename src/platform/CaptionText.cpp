#include "platform/CaptionText.h"

namespace tolvar {

std::string CaptionWithoutSuffix(std::string_view caption) {
    return std::string(caption.substr(0, caption.find('#')));
}

}  // namespace tolvar
