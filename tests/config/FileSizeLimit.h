#pragma once

#include <signal.h>
#include <sys/resource.h>

namespace tolvar::test {

// Makes every write past `bytes` fail with EFBIG for the lifetime of the object: a real short
// disk, as far as the writing code can tell, without a mock.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, previousHandler_);
    }

  private:
    rlimit saved_{};
    sighandler_t previousHandler_{};
};

}  // namespace tolvar::test
