#include "Recorder.h"

#include <fcntl.h>
#include <unistd.h>

#include "OutputChannel.h"

namespace esim {

Recorder::~Recorder() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool Recorder::Open(const std::string& path) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    return fd_ >= 0;
}

void Recorder::Record(const std::string& line) const {
    if (fd_ >= 0) {
        OutputChannel::WriteAll(fd_, line + "\n");
    }
}

}  // namespace esim
