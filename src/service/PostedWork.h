#pragma once

#include <QObject>
#include <deque>
#include <functional>
#include <mutex>

namespace tolvar {

// Work handed from another thread (the API's network thread) to the thread this lives on. The
// work waits in a queue of our own under a std::mutex, and only a call by name crosses Qt's
// queue: a functor posted through Qt would be freed on the sending thread in a way the thread
// sanitizer cannot see as ordered.
class PostedWork : public QObject {
    Q_OBJECT

  public:
    // From any thread; `work` runs on this object's thread, unless it is gone first.
    void Post(std::function<void()> work);

  private:
    Q_INVOKABLE void RunPosted();

    std::mutex mutex_;
    std::deque<std::function<void()>> posted_;
};

}  // namespace tolvar
