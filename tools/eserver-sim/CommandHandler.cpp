#include "CommandHandler.h"

#include <optional>
#include <vector>

#include "AddressRange.h"
#include "ClientListAnswer.h"
#include "ServerListAnswer.h"
#include "StatsAnswer.h"
#include "TextValues.h"

namespace esim {

namespace {

std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    std::size_t position = 0;
    while (position < text.size()) {
        const std::size_t start = text.find_first_not_of(" \t", position);
        if (start == std::string_view::npos) {
            break;
        }
        const std::size_t end = std::min(text.find_first_of(" \t", start), text.size());
        words.emplace_back(text.substr(start, end - start));
        position = end;
    }
    return words;
}

}  // namespace

CommandHandler::CommandHandler(const SimNetwork& network, LiveSettings& settings,
                               const OutputChannel& output, const SimClock& clock)
    : network_(network), settings_(settings), output_(output), clock_(clock) {}

CommandOutcome CommandHandler::Handle(const std::string& received) {
    std::string_view line = received;
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);  // typed on a terminal that sends CR LF
    }
    const std::string command(Trim(line));
    if (command.empty()) {
        return CommandOutcome::kContinue;
    }
    const std::size_t blank = command.find_first_of(" \t");
    const std::string word = command.substr(0, blank);
    const std::string arguments =
        blank == std::string::npos ? std::string() : std::string(Trim(command.substr(blank)));

    if (command == "quit") {
        return CommandOutcome::kQuit;
    }
    if (word == "vs") {
        ListServers(arguments);
    } else if (word == "vc") {
        ListClients(arguments);
    } else if (command == "g") {
        output_.Answer("g", StatsAnswer(network_, settings_, clock_.UptimeSeconds()));
    } else if (word == "m") {
        // The message is everything after "m ", blanks included, as the operator typed it.
        const std::string_view afterCommand = line.substr(line.find('m') + 1);
        SendMessage(std::string(afterCommand.empty() ? afterCommand : afterCommand.substr(1)));
        return CommandOutcome::kContinue;
    } else {
        std::string reply;
        const AssignmentResult result = ApplyAssignment(settings_, command, reply);
        if (result == AssignmentResult::kNotAssignment) {
            Unknown(command);
        } else {
            output_.Answer(word, reply + "\n");
        }
    }
    output_.Log("command " + command);
    return CommandOutcome::kContinue;
}

void CommandHandler::ListServers(const std::string& arguments) {
    if (!arguments.empty() && arguments != "working") {
        output_.Answer("vs", "vs: unknown option " + arguments + " (use: vs [working])\n");
        return;
    }
    output_.Answer("vs", ServerListAnswer(network_, arguments == "working"));
}

void CommandHandler::ListClients(const std::string& arguments) {
    std::optional<std::int64_t> limit;
    std::optional<AddressRange> range;
    for (const std::string& argument : Words(arguments)) {
        std::optional<std::int64_t> count = ParseUnsigned(argument);
        std::optional<AddressRange> parsed = AddressRange::Parse(argument);
        if (count && !limit) {
            limit = count;
        } else if (!count && parsed && !range) {
            range = parsed;
        } else {
            output_.Answer(
                "vc", "vc: invalid argument " + argument + " (use: vc [COUNT] [A.B.C.D/BITS])\n");
            return;
        }
    }
    output_.Answer("vc", ClientListAnswer(network_, limit, range));
}

void CommandHandler::SendMessage(const std::string& message) {
    // The text itself stays out of the log: it is the operator's, and any number of words long.
    output_.Log("message of " + std::to_string(message.size()) + " bytes sent to " +
                std::to_string(network_.Clients().size()) + " clients");
}

void CommandHandler::Unknown(const std::string& command) {
    output_.Answer(command.substr(0, command.find_first_of(" \t")),
                   "unknown command: " + command + "\n");
}

}  // namespace esim
