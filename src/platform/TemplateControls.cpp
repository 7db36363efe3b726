#include "platform/TemplateControls.h"

#include <QVariant>
#include <QWidget>
#include <algorithm>

namespace tolvar {
namespace {

// Child order alone is not enough: raising a widget moves it to the end of its parent's
// children, so the template position travels with each control.
constexpr char kIdProperty[] = "tolvarControlId";
constexpr char kIndexProperty[] = "tolvarControlIndex";

}  // namespace

void MarkTemplateControl(QWidget* control, int id, int index) {
    control->setProperty(kIdProperty, id);
    control->setProperty(kIndexProperty, index);
}

std::optional<int> ControlId(const QWidget* control) {
    if (control == nullptr) {
        return std::nullopt;
    }
    const QVariant id = control->property(kIdProperty);
    if (!id.isValid()) {
        return std::nullopt;
    }
    return id.toInt();
}

std::vector<QWidget*> TemplateControls(const QWidget* window) {
    std::vector<QWidget*> controls;
    if (window == nullptr) {
        return controls;
    }
    for (QObject* child : window->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget != nullptr && widget->property(kIndexProperty).isValid()) {
            controls.push_back(widget);
        }
    }
    std::stable_sort(controls.begin(), controls.end(), [](const QWidget* a, const QWidget* b) {
        return a->property(kIndexProperty).toInt() < b->property(kIndexProperty).toInt();
    });
    return controls;
}

QWidget* FindControl(const QWidget* window, int id) {
    for (QWidget* control : TemplateControls(window)) {
        if (ControlId(control) == id) {
            return control;
        }
    }
    return nullptr;
}

}  // namespace tolvar
