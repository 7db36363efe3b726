#include "CommandLoop.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <optional>

#include "LineBuffer.h"

namespace esim {

namespace {

class Loop {
  public:
    Loop(const SimOptions& options, CommandHandler& handler, const Recorder& recorder,
         const OutputChannel& output, const SimClock& clock)
        : options_(options),
          handler_(handler),
          recorder_(recorder),
          output_(output),
          clock_(clock),
          nextTickMs_(options.logIntervalMs) {}

    [[noreturn]] void Run() {
        for (;;) {
            WaitForInput(TimeoutMs());
            clock_.ExitIfDue();
            Tick();
            if (readable_) {
                ReadInput();
            }
        }
    }

  private:
    // Until the next periodic line or the end by itself; -1 (no limit) when neither is set.
    int TimeoutMs() const {
        std::optional<std::int64_t> timeout = clock_.MsUntilExit();
        if (!options_.silent && options_.logIntervalMs > 0) {
            const std::int64_t tick = std::max<std::int64_t>(0, nextTickMs_ - clock_.ElapsedMs());
            timeout = timeout ? std::min(*timeout, tick) : tick;
        }
        if (!timeout) {
            return -1;
        }
        return static_cast<int>(std::min<std::int64_t>(*timeout, std::numeric_limits<int>::max()));
    }

    void WaitForInput(int timeoutMs) {
        readable_ = false;
        pollfd input{STDIN_FILENO, POLLIN, 0};
        // After the end of input (with quit ignored) there is only the clock left to wait for.
        // A deaf server never looks at its input: what is written to it stays in the pipe.
        const int ready = ::poll(&input, inputOpen_ && !options_.deaf ? 1 : 0, timeoutMs);
        readable_ = ready > 0 && (input.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
    }

    void Tick() {
        if (options_.silent || options_.logIntervalMs <= 0 || clock_.ElapsedMs() < nextTickMs_) {
            return;
        }
        ++ticks_;
        output_.Log("tick " + std::to_string(ticks_) + " uptime " +
                    std::to_string(clock_.UptimeSeconds()) + "s");
        // Keep the period even when a long answer made us late, without a burst of lines.
        nextTickMs_ = std::max(nextTickMs_ + options_.logIntervalMs, clock_.ElapsedMs());
    }

    void ReadInput() {
        char buffer[4096];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
            return;
        }
        if (got <= 0) {
            EndOfInput();
            return;
        }
        lines_.Append(std::string_view(buffer, static_cast<std::size_t>(got)));
        while (std::optional<std::string> line = lines_.NextLine()) {
            Dispatch(*line);
        }
    }

    void EndOfInput() {
        inputOpen_ = false;
        const std::string rest = lines_.TakeRest();
        if (!rest.empty()) {
            Dispatch(rest);  // a last command without its line feed still counts
        }
        if (options_.ignoreQuit) {
            output_.Log("end of input ignored");
            return;
        }
        output_.Log("end of input, shutting down");
        End();
    }

    void Dispatch(const std::string& line) {
        recorder_.Record(line);
        if (handler_.Handle(line) != CommandOutcome::kQuit) {
            return;
        }
        if (options_.ignoreQuit) {
            output_.Log("quit ignored");
            return;
        }
        output_.Log("quit, shutting down");
        End();
    }

    [[noreturn]] void End() const {
        clock_.Sleep(options_.quitDelayMs);
        clock_.Exit();
    }

    const SimOptions& options_;
    CommandHandler& handler_;
    const Recorder& recorder_;
    const OutputChannel& output_;
    const SimClock& clock_;
    LineBuffer lines_;
    std::int64_t nextTickMs_;
    std::int64_t ticks_ = 0;
    bool inputOpen_ = true;
    bool readable_ = false;
};

}  // namespace

void RunCommandLoop(const SimOptions& options, CommandHandler& handler, const Recorder& recorder,
                    const OutputChannel& output, const SimClock& clock) {
    Loop loop(options, handler, recorder, output, clock);
    loop.Run();
}

}  // namespace esim
