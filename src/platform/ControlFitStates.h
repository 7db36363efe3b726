#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>
#include <map>
#include <optional>

namespace tolvar {

// What fitting keeps for one control.
struct ControlFitState {
    std::optional<QRect> place;  // the template place, where every fit starts
    bool fitToText = false;
};

// The fit state of a window's controls, by control. Each entry watches its widget, so a
// widget created later at the address of a destroyed one never inherits its place.
class ControlFitStates {
  public:
    // The control's state, made empty on first use.
    ControlFitState& Get(QWidget* control) {
        const auto found = entries_.find(control);
        if (found != entries_.end() && found->second.widget == control) {
            return found->second.state;
        }
        std::erase_if(entries_, [](const auto& entry) { return entry.second.widget.isNull(); });
        return entries_.insert_or_assign(control, Entry{control, {}}).first->second.state;
    }

    // The control's state, or null when it has none.
    const ControlFitState* Find(const QWidget* control) const {
        const auto found = entries_.find(control);
        if (found == entries_.end() || found->second.widget != control) {
            return nullptr;
        }
        return &found->second.state;
    }

  private:
    struct Entry {
        QPointer<QWidget> widget;
        ControlFitState state;
    };
    std::map<const QWidget*, Entry> entries_;
};

}  // namespace tolvar
