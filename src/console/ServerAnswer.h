#pragma once

#include <string>

namespace tolvar {

// What a query delivers: the output collected since it was accepted, and whether that output had
// come to its end. An answer that was still growing when the wait for it ran out is delivered as
// it stands, and the page says that it may be incomplete.
struct ServerAnswer {
    std::string text;
    bool complete = true;
};

// Why a page must say that an answer may be incomplete, if it must.
enum class AnswerDoubt {
    kNone,
    kServerEnded,  // the server no longer runs: it may have ended in the middle of its answer
    kUnfinished,   // the server was still writing when the wait ran out
};

inline AnswerDoubt DoubtOf(const ServerAnswer& answer, bool serverRunning) {
    if (!serverRunning) {
        return AnswerDoubt::kServerEnded;
    }
    return answer.complete ? AnswerDoubt::kNone : AnswerDoubt::kUnfinished;
}

}  // namespace tolvar
