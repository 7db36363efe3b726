#pragma once

namespace tolvar {

// One pipe, both ends close-on-exec, so no child started by any thread of the program inherits
// them by accident. Both numbers are 3 or above: the spawn moves the child's ends onto 0, 1 and
// 2, and an end already sitting there would be overwritten by another.
struct PipeEnds {
    int read = -1;
    int write = -1;
};

// False when the pipe cannot be made; nothing is left open then.
bool MakePipe(PipeEnds& ends);

// Closes the descriptor when it is open and marks it closed.
void CloseFd(int& fd);

}  // namespace tolvar
