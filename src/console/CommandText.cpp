#include "console/CommandText.h"

namespace tolvar {

bool IsSingleLineCommand(std::string_view command) {
    if (command.find('\r') != std::string_view::npos) {
        return false;
    }
    const std::size_t firstBreak = command.find('\n');
    return firstBreak == std::string_view::npos ||
           command.find_first_not_of('\n', firstBreak) == std::string_view::npos;
}

}  // namespace tolvar
