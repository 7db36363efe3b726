#pragma once

#include <QTimer>
#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "console/ServerAnswer.h"

namespace tolvar {

class ServerSession;

// The service's console commands, one at a time. eserver's answers carry no mark of the
// command they answer: the session hands a query whatever came after it, so two queries in
// flight at once would each get a mix of both answers. The statistics timer and every API
// client ask through here, in the order they asked. On the event loop's thread.
class ConsoleTurns {
  public:
    // The answer, or none when eserver no longer ran when the command's turn came.
    using Take = std::function<void(const std::optional<ServerAnswer>& answer)>;

    // How many commands may wait behind the one in flight; more are refused.
    static constexpr std::size_t kMostWaiting = 64;

    // A server that says nothing at all is never answered by the session: after `giveUp` its
    // turn ends without an answer, so one deaf moment does not stop every later command.
    ConsoleTurns(ServerSession& session, std::chrono::milliseconds giveUp);
    ~ConsoleTurns();
    ConsoleTurns(const ConsoleTurns&) = delete;
    ConsoleTurns& operator=(const ConsoleTurns&) = delete;

    void SetGiveUp(std::chrono::milliseconds giveUp) { giveUp_.setInterval(giveUp); }

    enum class Asked { kQueued, kNotOneLine, kTooMany };
    Asked Ask(std::string command, Take take);
    // The service ends: the turn in flight and every waiting one end without an answer now, so
    // no asker (nor what it holds) outlives the parts it would answer to.
    void EndAll();
    std::size_t Waiting() const { return waiting_.size(); }
    bool Busy() const { return current_ != nullptr; }

  private:
    class Receiver;
    struct Turn {
        std::string command;
        Take take;
    };

    void Next();
    void Delivered(const Receiver* receiver);
    void GiveUp();

    ServerSession& session_;
    std::deque<Turn> waiting_;
    std::shared_ptr<Receiver> current_;
    QTimer giveUp_;
};

}  // namespace tolvar
