#pragma once

#include "CommandHandler.h"
#include "OutputChannel.h"
#include "Recorder.h"
#include "SimClock.h"
#include "SimOptions.h"

namespace esim {

// Reads standard input until "quit" or its end, records and answers every line, and writes the
// periodic log line in between. Does not return: the server ends from here.
[[noreturn]] void RunCommandLoop(const SimOptions& options, CommandHandler& handler,
                                 const Recorder& recorder, const OutputChannel& output,
                                 const SimClock& clock);

}  // namespace esim
