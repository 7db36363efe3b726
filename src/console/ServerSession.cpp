#include "console/ServerSession.h"

#include <chrono>
#include <cstring>
#include <utility>

#include "console/CommandText.h"

namespace tolvar {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The first test comes when a short answer is usually complete; the interval sets how soon the
// end of a slower one is noticed.
constexpr milliseconds kFirstTest{500};
constexpr milliseconds kTestInterval{200};
// A burst of error text comes in several reads; its box goes up once the burst has paused this
// long, or after the longer time at the latest, so it shows as one box.
constexpr milliseconds kErrorSettle{50};
constexpr milliseconds kErrorSettleMost{500};

// The pieces of a read lie one after the other in the reader's buffer, except where it left out
// a NUL; joined where they touch, a read is one or a few runs instead of a run per 80 bytes.
std::vector<std::string_view> TouchingJoined(std::span<const std::string_view> pieces) {
    std::vector<std::string_view> runs;
    for (std::string_view piece : pieces) {
        if (!runs.empty() && runs.back().data() + runs.back().size() == piece.data()) {
            runs.back() = std::string_view(runs.back().data(), runs.back().size() + piece.size());
        } else if (!piece.empty()) {
            runs.push_back(piece);
        }
    }
    return runs;
}

}  // namespace

ServerSession::ServerSession(SessionUi& ui, const ServerExePath& serverExe)
    : ui_(ui), serverExe_(serverExe), output_(log_) {}

ServerSession::~ServerSession() {
    AskEnd();
    shutdown_.request_stop();
    StopRunToken();
    EndErrorBoxes();
    // The close sequence runs while the session is still whole; it also releases a worker that
    // is stuck in a write to an eserver that stopped reading.
    if (!IsIdle()) {
        Close();
    }
    for (Worker& worker : workers_) {
        worker.thread.join();
    }
}

void ServerSession::LaunchServer() {
    if (!IsIdle()) {
        AskEnd();
        StopRunToken();
        EndErrorBoxes();
        Close();
    }
    RenewRunToken();
    // The run counts as running before it starts: a child that ends at once is reported by the
    // watcher while Open is still returning, and its end must not be overwritten.
    const std::time_t now = std::time(nullptr);
    ServerState previous;
    {
        std::lock_guard lock(stateMutex_);
        endAsked_ = false;
        previous = state_;
        state_ = {ServerState::Phase::kRunning, now, {}, previous.run + 1};
    }
    log_.AddNote("starting " + serverExe_.Get());
    if (Open(serverExe_.Get(), false)) {
        startTime_ = now;
        ui_.ServerStateChanged();
    } else {
        SetState({ServerState::Phase::kNotStarted, 0, {}, previous.run});
        ui_.ShowApplicationMessage(kStartFailureText);
    }
}

void ServerSession::QuitServer() {
    if (!IsRunning() || stopping_.load()) {
        return;
    }
    AskEnd();
    Worker& worker = StartWorker();
    worker.thread = std::thread(&ServerSession::RunWrite, this, std::string("quit\n"),
                                nextTicket_++, std::ref(worker.done));
    stopping_.store(true);
    ui_.RunStoppingDialog([this] { return IsRunning(); });
    stopping_.store(false);
}

bool ServerSession::CommandQuery(const std::string& command, ReceiverHandle receiver) {
    if (!IsSingleLineCommand(command)) {
        return false;
    }
    {
        std::lock_guard lock(outputMutex_);
        output_.Clear();
        output_.Hold();
        answerWatch_.Accept();
    }
    Worker& worker = StartWorker();
    worker.thread =
        std::thread(&ServerSession::RunQuery, this,
                    Query{command, std::move(receiver), nextTicket_++, answerWaitLimit_},
                    std::ref(worker.done));
    return true;
}

ServerState ServerSession::State() const {
    std::lock_guard lock(stateMutex_);
    return state_;
}

void ServerSession::SetState(const ServerState& state) {
    {
        std::lock_guard lock(stateMutex_);
        state_ = state;
    }
    ui_.ServerStateChanged();
}

void ServerSession::AskEnd() {
    std::lock_guard lock(stateMutex_);
    endAsked_ = true;
}

std::string ServerSession::CollectedOutput() const {
    std::lock_guard lock(outputMutex_);
    return output_.Text();
}

void ServerSession::OnChildStdOutPieces(const std::vector<std::string_view>& pieces) {
    TakeOutput(pieces);
}

void ServerSession::OnChildStdOutRead(std::string_view bytes) {
    // A read without a NUL is what its pieces would join to; one with a NUL loses bytes where
    // the pieces are cut.
    if (std::memchr(bytes.data(), '\0', bytes.size()) != nullptr) {
        ConsoleRedirector::OnChildStdOutRead(bytes);
        return;
    }
    TakeOutput(std::span<const std::string_view>(&bytes, 1));
}

void ServerSession::OnChildStdOut(const std::string& text) {
    const std::string_view piece = text;
    TakeOutput(std::span<const std::string_view>(&piece, 1));
}

void ServerSession::TakeOutput(std::span<const std::string_view> pieces) {
    // The text of one read goes in with one lock of each kind: its bytes are copied into the
    // log, where they lie one after the other, and the collected output notes where; only an
    // answer a query holds takes a copy of its own.
    const std::vector<std::string_view> runs = TouchingJoined(pieces);
    std::uint64_t at = log_.Append(OutputLog::Stream::kOut, runs);
    if (shutdown_.stop_requested()) {
        return;
    }
    std::lock_guard lock(outputMutex_);
    for (std::string_view run : runs) {
        output_.Append(run, at);
        at += run.size();
    }
    answerWatch_.Arrived(Clock::now(), runs);
}

void ServerSession::OnChildStdErr(const std::string& text) {
    log_.Append(OutputLog::Stream::kErr, text);
    std::stop_token stop = RunToken();
    std::lock_guard lock(errorMutex_);
    // Checked under the lock: once the run's token is stopped, the user-interface thread may be
    // taking the box thread away, and no new one must start.
    if (stop.stop_requested()) {
        return;
    }
    errorBurst_.Add(text);
    lastErrorAt_ = Clock::now();
    if (!errorBoxes_.joinable()) {
        errorBoxes_ = std::thread(&ServerSession::ShowErrorBoxes, this, stop);
    }
    errorAdded_.notify_all();
}

void ServerSession::ShowErrorBoxes(std::stop_token stop) {
    std::unique_lock lock(errorMutex_);
    for (;;) {
        if (!errorAdded_.wait(lock, stop, [&] { return !errorBurst_.Empty(); })) {
            return;
        }
        const Clock::time_point firstAt = Clock::now();
        while (Clock::now() - lastErrorAt_ < kErrorSettle &&
               Clock::now() - firstAt < kErrorSettleMost) {
            errorAdded_.wait_until(lock, stop, lastErrorAt_ + kErrorSettle, [] { return false; });
            if (stop.stop_requested()) {
                return;
            }
        }
        const std::string text = errorBurst_.TakeBoxText();
        lock.unlock();
        ui_.ShowErrorText(text, stop);
        lock.lock();
    }
}

void ServerSession::EndErrorBoxes() {
    std::thread boxes;
    {
        std::lock_guard lock(errorMutex_);
        boxes = std::move(errorBoxes_);
        // What the released run left unshown is not shown any more.
        errorBurst_.TakeBoxText();
    }
    // Its token is stopped, so the box call it may be in returns promptly.
    if (boxes.joinable()) {
        boxes.join();
    }
}

void ServerSession::OnChildTerminate() {
    if (shutdown_.stop_requested()) {
        return;
    }
    // The watcher also ends when Close asks it to, with the child still running: that end was
    // asked for.
    const std::optional<ChildEnd> end = EndOfChild();
    ServerState ended;
    {
        std::lock_guard lock(stateMutex_);
        ended.phase = end && !endAsked_ ? ServerState::Phase::kEnded : ServerState::Phase::kStopped;
        ended.since = state_.since;
        ended.run = state_.run;
        ended.end = end.value_or(ChildEnd{});
    }
    log_.AddNote("eserver " + DescribeServerState(ended));
    SetState(ended);
    // A request that comes before the dialog is up is lost; the dialog's own check of
    // IsRunning covers that case.
    if (stopping_.load()) {
        ui_.CloseStoppingDialog();
    }
}

void ServerSession::RunQuery(Query query, std::atomic<bool>& done) {
    std::stop_token stop = shutdown_.get_token();
    bool holding = true;
    if (AwaitWriteTurn(query.ticket, stop)) {
        Write(query.command + "\n");
        PassWriteTurn();
        const Clock::time_point written = Clock::now();
        // The limit counts from the command, so the operator never waits longer than it once
        // anything has come, also while later queries keep starting the answer over.
        const Clock::time_point giveUpAt = written + query.waitLimit;
        // The tests' beat; a test may also come between two beats, see TestForAnswer.
        Clock::time_point due = written + kFirstTest;
        Clock::time_point next = due;
        while (SleepUntil(next, stop)) {
            // Asked before the output is looked at: once the output pipe has ended, what the
            // test finds is all there will ever be; and bytes still on their way to it are news.
            const bool moreMayArrive = StdOutOpen();
            const bool unread = moreMayArrive && StdOutUnread();
            TestResult found = TestForAnswer(giveUpAt, moreMayArrive, unread);
            if (found.answer) {
                holding = false;
                if (!query.receiver.expired()) {
                    ui_.DeliverOutput(query.receiver, *found.answer, stop);
                }
                break;
            }
            if (!moreMayArrive) {
                break;
            }
            if (next >= due) {
                due += kTestInterval;
            }
            next = found.recheck && *found.recheck < due ? *found.recheck : due;
        }
    }
    if (holding) {
        std::lock_guard lock(outputMutex_);
        output_.Release();
    }
    done.store(true, std::memory_order_release);
}

ServerSession::TestResult ServerSession::TestForAnswer(Clock::time_point giveUpAt,
                                                       bool moreMayArrive, bool unread) {
    std::lock_guard lock(outputMutex_);
    if (output_.Empty()) {
        return {};
    }
    const Clock::time_point now = Clock::now();
    const bool ended = !moreMayArrive || (!unread && answerWatch_.Settled(now));
    if (!ended && now < giveUpAt) {
        return {std::nullopt, unread ? std::nullopt : answerWatch_.RecheckAt(now)};
    }
    // The copy leaves the text in place; only the next acceptance empties it.
    ServerAnswer answer{output_.Text(), ended};
    output_.Release();
    return {std::move(answer), std::nullopt};
}

void ServerSession::RunWrite(std::string text, std::uint64_t ticket, std::atomic<bool>& done) {
    if (AwaitWriteTurn(ticket, shutdown_.get_token())) {
        Write(text);
        PassWriteTurn();
    }
    done.store(true, std::memory_order_release);
}

ServerSession::Worker& ServerSession::StartWorker() {
    ReapFinishedWorkers();
    return workers_.emplace_back();
}

bool ServerSession::AwaitWriteTurn(std::uint64_t ticket, std::stop_token stop) {
    std::unique_lock lock(turnMutex_);
    return turnChanged_.wait(lock, stop, [&] { return writeTurn_ == ticket; });
}

void ServerSession::PassWriteTurn() {
    {
        std::lock_guard lock(turnMutex_);
        ++writeTurn_;
    }
    turnChanged_.notify_all();
}

bool ServerSession::SleepUntil(Clock::time_point when, std::stop_token stop) {
    std::unique_lock lock(sleepMutex_);
    sleepWake_.wait_until(lock, stop, when, [] { return false; });
    return !stop.stop_requested();
}

void ServerSession::ReapFinishedWorkers() {
    for (auto it = workers_.begin(); it != workers_.end();) {
        if (it->done.load(std::memory_order_acquire)) {
            it->thread.join();
            it = workers_.erase(it);
        } else {
            ++it;
        }
    }
}

std::stop_token ServerSession::RunToken() {
    std::lock_guard lock(runStopMutex_);
    return runStop_.get_token();
}

void ServerSession::RenewRunToken() {
    std::lock_guard lock(runStopMutex_);
    if (runStop_.stop_requested()) {
        runStop_ = std::stop_source();
    }
}

void ServerSession::StopRunToken() {
    std::lock_guard lock(runStopMutex_);
    runStop_.request_stop();
}

}  // namespace tolvar
