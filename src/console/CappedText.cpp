#include "console/CappedText.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace tolvar {

void CappedText::Append(std::string_view piece) {
    if (holds_ > 0) {
        if (text_.size() < hardLimit_) {
            text_.append(piece.substr(0, hardLimit_ - text_.size()));
        }
        return;
    }
    if (piece.empty()) {
        return;
    }
    if (ring_.empty()) {
        BareArray<char>(std::bit_ceil(std::max<std::size_t>(limit_, 1))).swap(ring_);
    }
    // Only the bytes that can still be kept are written.
    const std::size_t size = ring_.size();
    const std::size_t skip = piece.size() > size ? piece.size() - size : 0;
    for (std::size_t at = skip; at < piece.size();) {
        const std::size_t into = (ringEnd_ + at) & (size - 1);
        const std::size_t run = std::min(piece.size() - at, size - into);
        std::memcpy(ring_.data() + into, piece.data() + at, run);
        at += run;
    }
    ringEnd_ += piece.size();
    ringSize_ += piece.size();
    if (ringSize_ > limit_) {
        ringSize_ = trimTo_;
    }
    text_.clear();
}

void CappedText::Hold() {
    if (holds_++ == 0) {
        FromRing();
        ringSize_ = 0;
    }
}

void CappedText::Release() {
    if (holds_ > 0 && --holds_ == 0) {
        if (text_.size() > limit_) {
            text_.erase(0, text_.size() - trimTo_);
        }
        ToRing();
    }
}

const std::string& CappedText::Text() const {
    if (holds_ == 0) {
        FromRing();
    }
    return text_;
}

void CappedText::Clear() {
    // A large answer may have left megabytes of capacity behind; the next one is usually small.
    if (text_.capacity() > trimTo_) {
        std::string().swap(text_);
    } else {
        text_.clear();
    }
    ringSize_ = 0;
}

void CappedText::ToRing() {
    const std::string held = std::move(text_);
    std::string().swap(text_);
    ringSize_ = 0;
    Append(held);
}

void CappedText::FromRing() const {
    text_.resize(ringSize_);
    const std::size_t size = ring_.size();
    for (std::size_t at = 0; at < ringSize_;) {
        const std::size_t from = (ringEnd_ - ringSize_ + at) & (size - 1);
        const std::size_t run = std::min(ringSize_ - at, size - from);
        std::memcpy(text_.data() + at, ring_.data() + from, run);
        at += run;
    }
}

}  // namespace tolvar
