#pragma once

#include <functional>
#include <vector>

namespace tolvar {

enum class ControlEvent {
    kClicked,           // a button, check box or radio button was clicked by the operator
    kSelectionChanged,  // the operator changed the selection of a list or combo box
    kFocusLost,         // the control lost the keyboard focus to another control
    kColumnClicked,     // a column heading of a report list was clicked; argument: the column
    kTimer,             // a window timer fired; the id is the timer id
};

// One table per page or dialog: which handler runs for which event of which control.
class EventTable {
  public:
    using Handler = std::function<void(int argument)>;

    EventTable& On(ControlEvent event, int id, Handler handler);
    EventTable& On(ControlEvent event, int id, std::function<void()> handler);

    bool Handles(ControlEvent event, int id) const;
    // Runs the first handler declared for (event, id); false when there is none.
    bool Dispatch(ControlEvent event, int id, int argument) const;

  private:
    struct Entry {
        ControlEvent event;
        int id;
        Handler handler;
    };

    std::vector<Entry> entries_;
};

}  // namespace tolvar
