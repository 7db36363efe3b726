#pragma once

#include <QSocketNotifier>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace tolvar {

// Work handed from another thread (the API's network thread, eserver's readers) to the thread
// this was made on. The work waits in a queue of our own under a std::mutex, and an eventfd
// wakes the event loop through a socket notifier, so nothing of Qt's event queue is touched
// from the other thread: Qt is not built for the thread sanitizer, which cannot see the order
// inside Qt's queue and would take every post for a race.
class PostedWork {
  public:
    PostedWork();
    ~PostedWork();
    PostedWork(const PostedWork&) = delete;
    PostedWork& operator=(const PostedWork&) = delete;

    // From any thread; `work` runs on the thread that made this object, unless it is gone
    // first (then the work is dropped, not run).
    void Post(std::function<void()> work);

  private:
    void RunPosted();

    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::mutex mutex_;
    std::deque<std::function<void()>> posted_;
};

}  // namespace tolvar
