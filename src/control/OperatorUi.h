#pragma once

#include <string>

namespace tolvar {

// What the server's owners need of whoever shows them to the operator. A window shows message
// boxes and the wait cursor; a program without one writes the messages where its operator reads
// them. Every call comes on the thread that runs the owners' events, and a message returns once
// it has been seen (a box, once it is closed).
class OperatorUi {
  public:
    virtual ~OperatorUi() = default;

    // The program's own message, with its warning sign.
    virtual void ProgramMessage(const std::string& text) = 0;
    // A message about the server and settings the operator works on, without a sign.
    virtual void PageMessage(const std::string& text) = 0;
    // Work the operator waits for (a detection, a dial) has begun (true) or ended (false).
    virtual void ShowWaiting(bool waiting) = 0;
};

}  // namespace tolvar
