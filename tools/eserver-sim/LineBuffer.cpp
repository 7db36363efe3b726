#include "LineBuffer.h"

namespace esim {

std::optional<std::string> LineBuffer::NextLine() {
    const std::size_t feed = pending_.find('\n', scanned_);
    if (feed == std::string::npos) {
        scanned_ = pending_.size();
        return std::nullopt;
    }
    std::string line = pending_.substr(0, feed);
    pending_.erase(0, feed + 1);
    scanned_ = 0;
    return line;
}

std::string LineBuffer::TakeRest() {
    std::string rest;
    rest.swap(pending_);
    scanned_ = 0;
    return rest;
}

}  // namespace esim
