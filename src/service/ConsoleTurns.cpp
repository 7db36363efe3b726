#include "service/ConsoleTurns.h"

#include "console/CommandText.h"
#include "console/ReceiverHandle.h"
#include "console/ServerSession.h"

namespace tolvar {

class ConsoleTurns::Receiver : public OutputReceiver {
  public:
    Receiver(ConsoleTurns& turns, Take take) : turns_(turns), take_(std::move(take)) {}
    void OnServerOutput(const ServerAnswer& answer) override {
        // A turn given up already has told its asker.
        if (!take_)
            return;
        // The session holds this receiver for the call; the next turn may start within it.
        Take take = std::move(take_);
        take_ = nullptr;
        turns_.Delivered(this);
        take(answer);
    }
    // Ends the turn without an answer.
    void Abandon() {
        if (!take_)
            return;
        Take take = std::move(take_);
        take_ = nullptr;
        take(std::nullopt);
    }

  private:
    ConsoleTurns& turns_;
    Take take_;
};

ConsoleTurns::ConsoleTurns(ServerSession& session, std::chrono::milliseconds giveUp)
    : session_(session) {
    giveUp_.setSingleShot(true);
    giveUp_.setInterval(giveUp);
    QObject::connect(&giveUp_, &QTimer::timeout, &giveUp_, [this] { GiveUp(); });
}

ConsoleTurns::~ConsoleTurns() = default;

ConsoleTurns::Asked ConsoleTurns::Ask(std::string command, Take take) {
    if (!IsSingleLineCommand(command))
        return Asked::kNotOneLine;
    if (waiting_.size() >= kMostWaiting)
        return Asked::kTooMany;
    waiting_.push_back({std::move(command), std::move(take)});
    if (!current_)
        Next();
    return Asked::kQueued;
}

void ConsoleTurns::Delivered(const Receiver* receiver) {
    if (current_.get() != receiver)
        return;
    giveUp_.stop();
    current_.reset();
    Next();
}

void ConsoleTurns::GiveUp() {
    std::shared_ptr<Receiver> abandoned = std::move(current_);
    current_.reset();
    if (abandoned)
        abandoned->Abandon();
    Next();
}

void ConsoleTurns::EndAll() {
    giveUp_.stop();
    std::shared_ptr<Receiver> abandoned = std::move(current_);
    current_.reset();
    std::deque<Turn> waiting = std::move(waiting_);
    waiting_.clear();
    if (abandoned)
        abandoned->Abandon();
    for (Turn& turn : waiting)
        turn.take(std::nullopt);
}

void ConsoleTurns::Next() {
    while (!current_ && !waiting_.empty()) {
        Turn turn = std::move(waiting_.front());
        waiting_.pop_front();
        if (!session_.IsRunning()) {
            turn.take(std::nullopt);
            continue;
        }
        current_ = std::make_shared<Receiver>(*this, std::move(turn.take));
        if (session_.CommandQuery(turn.command, current_)) {
            giveUp_.start();
        } else {
            // Checked as one line on the way in; the session refuses nothing else.
            std::shared_ptr<Receiver> refused = std::move(current_);
            current_.reset();
            refused->Abandon();
        }
    }
}

}  // namespace tolvar
