#include "monitor/AnswerLines.h"

namespace tolvar {

bool AnswerLines::Next(std::string_view& line) {
    const std::size_t end = text_.find('\n', next_);
    if (end == std::string_view::npos) {
        return false;
    }
    line = text_.substr(next_, end - next_);
    next_ = end + 1;
    return true;
}

}  // namespace tolvar
