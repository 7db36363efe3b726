#pragma once

#include <string>

#include "LiveSettings.h"
#include "OutputChannel.h"
#include "SimClock.h"
#include "SimNetwork.h"

namespace esim {

enum class CommandOutcome { kContinue, kQuit };

// Answers one console line: the listings, statistics, messages, live assignments and "quit".
// Every handled command is followed by one log line; blank lines are not commands.
class CommandHandler {
  public:
    CommandHandler(const SimNetwork& network, LiveSettings& settings, const OutputChannel& output,
                   const SimClock& clock);

    // `line` is one received line without its line feed.
    CommandOutcome Handle(const std::string& line);

  private:
    void ListServers(const std::string& arguments);
    void ListClients(const std::string& arguments);
    void SendMessage(const std::string& message);
    void Unknown(const std::string& command);

    const SimNetwork& network_;
    LiveSettings& settings_;
    const OutputChannel& output_;
    const SimClock& clock_;
};

}  // namespace esim
