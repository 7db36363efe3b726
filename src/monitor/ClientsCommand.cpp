#include "monitor/ClientsCommand.h"

namespace tolvar {

std::string ClientsCommand(const ClientListOptions& options) {
    std::string command = "vc";
    if (options.limit) {
        command += ' ';
        command += std::to_string(options.count);
    }
    if (options.range) {
        command += ' ';
        command += options.rangeText;
    }
    return command;
}

}  // namespace tolvar
