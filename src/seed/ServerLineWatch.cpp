#include "seed/ServerLineWatch.h"

namespace tolvar {
namespace {

constexpr std::string_view kFirstStart = "add(";
constexpr std::string_view kLaterStart = "add('";
constexpr std::size_t kFields = 4;

}  // namespace

void ServerLineWatch::Feed(std::string_view bytes) {
    for (const char c : bytes) {
        if (found_) {
            return;
        }
        if (state_ == State::kInRecord) {
            InRecord(c);
            continue;
        }
        const std::string_view start = state_ == State::kFirstStart ? kFirstStart : kLaterStart;
        if (c == start[matched_]) {
            if (++matched_ == start.size()) {
                StartRecord();
            }
        } else {
            // No start text has an "a" after its first character, so a failed match can only
            // begin again at this character.
            matched_ = c == start[0] ? 1 : 0;
        }
    }
}

void ServerLineWatch::StartRecord() {
    state_ = State::kInRecord;
    matched_ = 0;
    values_ = 0;
    valueStarted_ = false;
    fields_ = 0;
    inField_ = false;
    // The apostrophe that "add('" took is no part of a value, as the reader drops them all.
}

void ServerLineWatch::InRecord(char c) {
    if (c == ')') {
        EndRecord();
    } else if (c == '\'') {
        // Dropped by the reader before anything else.
    } else if (c == ',') {
        if (valueStarted_) {
            ++values_;
        }
        valueStarted_ = false;
        inField_ = false;
    } else {
        valueStarted_ = true;
        // The reader joins the first four values with "|" and splits them there again.
        if (values_ < kFields) {
            if (c == '|') {
                inField_ = false;
            } else if (!inField_) {
                inField_ = true;
                ++fields_;
            }
        }
    }
}

void ServerLineWatch::EndRecord() {
    if (valueStarted_) {
        ++values_;
    }
    found_ = values_ >= kFields && fields_ >= kFields;
    // Every later record begins with the apostrophe; the search goes on after the ")".
    state_ = State::kLaterStart;
    matched_ = 0;
}

}  // namespace tolvar
