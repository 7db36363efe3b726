#include "console/CappedText.h"

namespace tolvar {

void CappedText::Append(const std::string& piece) {
    text_ += piece;
    if (text_.size() > limit_) {
        text_.erase(keepHead_, text_.size() - trimTo_);
    }
}

void CappedText::Clear() {
    // A flood may have left megabytes of capacity behind; the next answer is usually small.
    if (text_.capacity() > keepHead_) {
        std::string().swap(text_);
    } else {
        text_.clear();
    }
}

}  // namespace tolvar
