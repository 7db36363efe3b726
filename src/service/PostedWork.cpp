#include "service/PostedWork.h"

#include <QMetaObject>

namespace tolvar {

void PostedWork::Post(std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        posted_.push_back(std::move(work));
    }
    QMetaObject::invokeMethod(this, "RunPosted", Qt::QueuedConnection);
}

void PostedWork::RunPosted() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(posted_);
    }
    for (std::function<void()>& work : batch)
        work();
}

}  // namespace tolvar
