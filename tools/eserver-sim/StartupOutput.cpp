#include "StartupOutput.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace esim {

namespace {

constexpr std::size_t kFloodLine = 64;
constexpr std::size_t kFloodChunk = 64 * 1024;  // a multiple of the line length

void WriteFlood(std::int64_t total) {
    for (std::int64_t done = 0; done < total;) {
        const auto size = static_cast<std::size_t>(
            std::min<std::int64_t>(total - done, static_cast<std::int64_t>(kFloodChunk)));
        OutputChannel::WriteAll(STDOUT_FILENO, FloodText(done, size));
        done += static_cast<std::int64_t>(size);
    }
}

}  // namespace

std::string FloodText(std::int64_t offset, std::size_t bytes) {
    std::string text;
    text.reserve(bytes + kFloodLine);
    char line[kFloodLine + 1];
    for (auto number = offset / static_cast<std::int64_t>(kFloodLine); text.size() < bytes;
         ++number) {
        std::snprintf(line, sizeof line, "flood %010lld %s", static_cast<long long>(number),
                      std::string(kFloodLine - 18, '.').c_str());
        text.append(line, kFloodLine - 1);
        text += '\n';
    }
    text.resize(bytes);
    if (!text.empty()) {
        text.back() = '\n';
    }
    return text;
}

void WriteStartupOutput(const SimOptions& options, const std::vector<std::string>& report,
                        const SimNetwork& network, const std::string& port,
                        const OutputChannel& output) {
    if (options.stderrText) {
        OutputChannel::WriteAll(STDERR_FILENO, *options.stderrText);
    }
    if (options.stderrBytes > 0) {
        OutputChannel::WriteAll(STDERR_FILENO,
                                std::string(static_cast<std::size_t>(options.stderrBytes), 'E'));
    }
    if (!options.silent) {
        std::string text;
        for (const std::string& line : report) {
            text += line + "\n";
        }
        OutputChannel::WriteAll(STDOUT_FILENO, text);
        output.Log("eserver-sim starting, pid " + std::to_string(::getpid()));
        for (const std::string& warning : options.warnings) {
            output.Log("warning: " + warning);
        }
        output.Log("network " + std::to_string(network.Servers().size()) + " servers " +
                   std::to_string(network.Clients().size()) + " clients");
        output.Log("port " + port + " ready");
    }
    WriteFlood(options.flood);
}

}  // namespace esim
