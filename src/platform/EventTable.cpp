#include "platform/EventTable.h"

#include <utility>

namespace tolvar {

EventTable& EventTable::On(ControlEvent event, int id, Handler handler) {
    entries_.push_back(Entry{event, id, std::move(handler)});
    return *this;
}

EventTable& EventTable::On(ControlEvent event, int id, std::function<void()> handler) {
    return On(event, id, Handler([handler = std::move(handler)](int) { handler(); }));
}

bool EventTable::Handles(ControlEvent event, int id) const {
    for (const Entry& entry : entries_) {
        if (entry.event == event && entry.id == id) {
            return true;
        }
    }
    return false;
}

bool EventTable::Dispatch(ControlEvent event, int id, int argument) const {
    for (const Entry& entry : entries_) {
        if (entry.event == event && entry.id == id) {
            // A copy, so that a handler may change the table without pulling the ground from
            // under itself.
            const Handler handler = entry.handler;
            handler(argument);
            return true;
        }
    }
    return false;
}

}  // namespace tolvar
