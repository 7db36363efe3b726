#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace tolvar {

// The login's password checks, on a thread of their own: Argon2id takes tens of milliseconds
// on purpose, which neither the network thread nor the event loop may wait for. One check at a
// time, in order; the thread starts with the first check and ends with the object, after the
// check it is running (checks still waiting are dropped).
class PasswordChecks {
  public:
    PasswordChecks() = default;
    ~PasswordChecks();
    PasswordChecks(const PasswordChecks&) = delete;
    PasswordChecks& operator=(const PasswordChecks&) = delete;

    void Run(std::function<void()> check);

  private:
    void Loop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> waiting_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace tolvar
