#include "console/CappedText.h"

#include <algorithm>

#include "console/OutputLog.h"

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
    if (!ranges_.empty()) {
        // Bytes of its own follow those in the log: the text keeps its order as one string.
        PutTogether(front_);
        ranges_.clear();
    }
    front_.append(piece);
    Added(piece.size());
}

void CappedText::Append(std::string_view piece, std::uint64_t at) {
    if (holds_ > 0 || log_ == nullptr) {
        Append(piece);
        return;
    }
    if (piece.empty()) {
        return;
    }
    if (!ranges_.empty() && ranges_.back().at + ranges_.back().size == at) {
        ranges_.back().size += piece.size();
    } else {
        ranges_.push_back({at, piece.size()});
    }
    Added(piece.size());
}

void CappedText::Added(std::size_t size) {
    size_ += size;
    if (size_ > limit_) {
        // The oldest bytes go, those of its own first.
        std::size_t drop = size_ - trimTo_;
        size_ = trimTo_;
        const std::size_t own = std::min(drop, front_.size());
        front_.erase(0, own);
        drop -= own;
        while (drop > 0) {
            Range& range = ranges_.front();
            if (range.size > drop) {
                range.at += drop;
                range.size -= drop;
                break;
            }
            drop -= range.size;
            ranges_.pop_front();
        }
    }
    KeepInLog();
    text_.clear();
}

void CappedText::Hold() {
    if (holds_++ == 0) {
        text_.clear();
        PutTogether(text_);
        LetGo();
    }
}

void CappedText::Release() {
    if (holds_ > 0 && --holds_ == 0) {
        if (text_.size() > limit_) {
            text_.erase(0, text_.size() - trimTo_);
        }
        // What the reader got stays readable as the text's own bytes.
        front_ = std::move(text_);
        std::string().swap(text_);
        size_ = front_.size();
    }
}

const std::string& CappedText::Text() const {
    if (holds_ == 0) {
        text_.clear();
        PutTogether(text_);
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
    LetGo();
}

void CappedText::PutTogether(std::string& into) const {
    into.append(front_);
    for (const Range& range : ranges_) {
        log_->CopyBytes(range.at, range.size, into);
    }
}

void CappedText::LetGo() {
    if (front_.capacity() > trimTo_) {
        std::string().swap(front_);
    } else {
        front_.clear();
    }
    ranges_.clear();
    size_ = 0;
    KeepInLog();
}

void CappedText::KeepInLog() {
    if (log_ == nullptr) {
        return;
    }
    const std::uint64_t from = ranges_.empty() ? OutputLog::kKeepNothing : ranges_.front().at;
    if (from != keptFrom_) {
        keptFrom_ = from;
        log_->KeepBytesFrom(from);
    }
}

}  // namespace tolvar
