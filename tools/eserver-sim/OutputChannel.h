#pragma once

#include <string>
#include <string_view>

#include "SimClock.h"
#include "SimOptions.h"

namespace esim {

// Everything the server writes. Writes go straight to the file descriptors (no stdio buffer):
// standard output is a pipe, and a reader must see every answer as soon as it is complete.
class OutputChannel {
  public:
    OutputChannel(const SimOptions& options, const SimClock& clock);

    // An answer to a command: waits the answer delay, writes in pieces when asked to, and cuts
    // the answer in half and aborts when the command is the one chosen to crash on.
    void Answer(std::string_view commandWord, const std::string& text) const;

    // A log line; "log: " is put in front and a line feed after. Nothing when silent.
    void Log(const std::string& line) const;

    // Bytes written as they are, in as few writes as the system allows.
    static void WriteAll(int fd, std::string_view bytes);

  private:
    void WritePieces(std::string_view bytes) const;

    const SimOptions& options_;
    const SimClock& clock_;
};

}  // namespace esim
