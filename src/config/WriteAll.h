#pragma once

#include <string>

namespace tolvar {

// Writes all of `bytes` to the descriptor, going on after short writes and interruptions:
// 0 when every byte was written, else the errno value of the write that failed.
int WriteAll(int fd, const std::string& bytes);

}  // namespace tolvar
