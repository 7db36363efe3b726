#pragma once

namespace tolvar {

// The whole of tolvard: the command line, the folder, the lock on it, the settings and the
// executable, then the service on the event loop until a signal stops it. The exit code.
int RunServiceProgram(int argc, char** argv);

}  // namespace tolvar
