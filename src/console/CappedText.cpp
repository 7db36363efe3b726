#include "console/CappedText.h"

namespace tolvar {

void CappedText::Append(std::string_view piece) {
    if (holds_ > 0) {
        if (text_.size() < hardLimit_) {
            text_.append(piece.substr(0, hardLimit_ - text_.size()));
        }
        return;
    }
    text_ += piece;
    Trim();
}

void CappedText::Release() {
    if (holds_ > 0 && --holds_ == 0) {
        Trim();
    }
}

void CappedText::Trim() {
    if (text_.size() > limit_) {
        text_.erase(0, text_.size() - trimTo_);
    }
}

void CappedText::Clear() {
    // A large answer may have left megabytes of capacity behind; the next one is usually small.
    if (text_.capacity() > trimTo_) {
        std::string().swap(text_);
    } else {
        text_.clear();
    }
}

}  // namespace tolvar
