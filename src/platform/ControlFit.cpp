#include "platform/ControlFit.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>
#include <algorithm>
#include <climits>
#include <vector>

#include "platform/DialogBase.h"
#include "platform/DialogMetrics.h"
#include "platform/FitState.h"
#include "platform/FreeRoom.h"
#include "platform/TemplateControls.h"
#include "platform/TextExtent.h"

namespace tolvar {
namespace {

// The margin a window keeps free at its edges where captions grow toward them: the usual
// margin of a Windows dialog, in dialog units.
constexpr int kWindowMarginUnits = 7;
constexpr Span kUnbounded = {INT_MIN / 2, INT_MAX / 2};

// Template controls live in dialogs, which keep the fit state of themselves and their controls.
FitState* FitStateOf(QWidget* window) {
    auto* dialog = qobject_cast<DialogBase*>(window);
    return dialog != nullptr ? &dialog->Fitting() : nullptr;
}

FitState* FitStateOfControl(const QWidget* control) {
    return control != nullptr ? FitStateOf(control->parentWidget()) : nullptr;
}

struct Placed {
    QWidget* widget;
    QRect place;              // the template place
    QRect rect;               // where the fit puts it
    const Placed* container;  // the smallest control whose place holds this one, or null
    bool wrap = false;        // a label wrapped to show its whole text
};

PixelRect ToPixelRect(const QRect& rect) {
    return PixelRect{rect.x(), rect.y(), rect.width(), rect.height()};
}

Span Horizontal(const QRect& rect) {
    return Span{rect.x(), rect.x() + rect.width()};
}

Span Vertical(const QRect& rect) {
    return Span{rect.y(), rect.y() + rect.height()};
}

int Overlap(const Span& a, const Span& b) {
    return std::min(a.end, b.end) - std::max(a.begin, b.begin);
}

Anchor AnchorOf(const QWidget* control) {
    const auto* label = qobject_cast<const QLabel*>(control);
    if (label == nullptr) {
        return Anchor::kStart;
    }
    const Qt::Alignment horizontal = label->alignment() & Qt::AlignHorizontal_Mask;
    if (horizontal & Qt::AlignHCenter) {
        return Anchor::kCentre;
    }
    return (horizontal & Qt::AlignRight) ? Anchor::kEnd : Anchor::kStart;
}

// One-line input controls: the fields a label or a button on their row lines up with.
bool IsOneLineField(const QWidget* control) {
    return qobject_cast<const QLineEdit*>(control) != nullptr ||
           qobject_cast<const QComboBox*>(control) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(control) != nullptr;
}

bool IsEdit(const QWidget* control) {
    return qobject_cast<const QLineEdit*>(control) != nullptr;
}

bool IsPushButton(const QWidget* control) {
    return qobject_cast<const QPushButton*>(control) != nullptr ||
           qobject_cast<const QToolButton*>(control) != nullptr;
}

bool Nested(const Placed& a, const Placed& b) {
    return a.place.contains(b.place) || b.place.contains(a.place);
}

// The current rectangles of every control that `item` must not cover.
std::vector<PixelRect> Obstacles(const std::vector<Placed>& items, const Placed& item) {
    std::vector<PixelRect> obstacles;
    obstacles.reserve(items.size());
    for (const Placed& other : items) {
        if (&other != &item && !Nested(other, item)) {
            obstacles.push_back(ToPixelRect(other.rect));
        }
    }
    return obstacles;
}

class WindowFit {
  public:
    WindowFit(QWidget* window, FitState& state)
        : window_(window), state_(state), size_(state.templateSize.value_or(QSize())) {
        const DialogUnits units = DialogUnitsFor(window->font());
        marginX_ = units.ToPixelsX(kWindowMarginUnits);
        marginY_ = units.ToPixelsY(kWindowMarginUnits);
        Collect();
    }

    void Run() {
        for (Placed& item : items_) {
            TrimHeight(item);
        }
        for (Placed& item : items_) {
            LineUpWithField(item);
        }
        for (Placed& item : items_) {
            MoveCheckClear(item);
        }
        for (Placed& item : items_) {
            FitWidth(item);
        }
        Apply();
    }

  private:
    void Collect() {
        for (QWidget* control : TemplateControls(window_)) {
            const ControlFitState* fit = state_.controls.Find(control);
            if (fit != nullptr && fit->place) {
                items_.push_back(Placed{control, *fit->place, *fit->place, nullptr});
            }
        }
        for (Placed& item : items_) {
            for (const Placed& other : items_) {
                const bool holds = &other != &item && other.place.contains(item.place) &&
                                   other.place != item.place;
                if (holds &&
                    (item.container == nullptr || item.container->place.contains(other.place))) {
                    item.container = &other;
                }
            }
        }
    }

    Span HorizontalBounds(const Placed& item) const {
        if (item.container != nullptr) {
            return Horizontal(item.container->rect);
        }
        return Span{std::min(item.place.left(), marginX_),
                    std::max(item.place.x() + item.place.width(), size_.width() - marginX_)};
    }

    Span VerticalBounds(const Placed& item) const {
        if (item.container != nullptr) {
            return Vertical(item.container->rect);
        }
        return Span{std::min(item.place.top(), marginY_),
                    std::max(item.place.y() + item.place.height(), size_.height() - marginY_)};
    }

    // A widget as tall as its place would reach further up and down than its drawing does:
    // Windows draws a check box's box and text in the middle of its place, and a label's line
    // at its top.
    static void TrimHeight(Placed& item) {
        if (const auto* label = qobject_cast<const QLabel*>(item.widget)) {
            if (HoldsOneLine(label, item.place.height())) {
                item.rect.setHeight(std::min(item.place.height(), LabelLineHeight(label)));
            }
            return;
        }
        if (!IsCheckOrRadio(item.widget)) {
            return;
        }
        const int height = CheckContentHeight(item.widget);
        if (height < item.place.height()) {
            item.rect.setTop(item.place.top() + (item.place.height() - height) / 2);
            item.rect.setHeight(height);
        }
    }

    // The nearest control on the item's row, to either side, that `accepts` takes.
    template <typename Accepts>
    const Placed* RowNeighbour(const Placed& item, Accepts accepts) const {
        const Placed* nearest = nullptr;
        int nearestGap = INT_MAX;
        for (const Placed& other : items_) {
            if (&other == &item || Nested(other, item) || !accepts(other.widget) ||
                Overlap(Vertical(other.place), Vertical(item.place)) <= 0) {
                continue;
            }
            const int gap = std::max(other.place.left() - (item.place.x() + item.place.width()),
                                     item.place.left() - (other.place.x() + other.place.width()));
            if (gap < nearestGap) {
                nearestGap = gap;
                nearest = &other;
            }
        }
        return nearest;
    }

    // Templates put a label's line near the top of its field's height and a button a little
    // taller than the edit it acts on; drawn in the desktop's font both look off their row. A
    // one-line label beside a field is centred on the field's height, and a button beside an
    // edit takes the edit's height and line.
    void LineUpWithField(Placed& item) const {
        if (const auto* label = qobject_cast<const QLabel*>(item.widget)) {
            if (!HoldsOneLine(label, item.place.height())) {
                return;
            }
            if (const Placed* field = RowNeighbour(item, IsOneLineField)) {
                item.rect.moveTop(field->rect.top() +
                                  (field->rect.height() - item.rect.height()) / 2);
            }
            return;
        }
        if (!IsPushButton(item.widget)) {
            return;
        }
        const Placed* edit = RowNeighbour(item, IsEdit);
        // A button much taller than the edit is a control of its own, not the edit's.
        if (edit != nullptr && item.place.height() <= 2 * edit->rect.height()) {
            item.rect.setTop(edit->rect.top());
            item.rect.setHeight(edit->rect.height());
        }
    }

    void MoveCheckClear(Placed& item) const {
        if (!IsCheckOrRadio(item.widget)) {
            return;
        }
        const std::vector<PixelRect> obstacles = Obstacles(items_, item);
        const Span room =
            FreeRoom(ToPixelRect(item.rect), obstacles, VerticalBounds(item), Axis::kVertical);
        const Span moved = MoveInto(Vertical(item.rect), room);
        item.rect.moveTop(moved.begin);
    }

    void FitWidth(Placed& item) {
        auto* label = qobject_cast<QLabel*>(item.widget);
        // A label of several lines wraps by itself.
        if (!IsCaptionControl(item.widget) ||
            (label != nullptr && !HoldsOneLine(label, item.place.height()))) {
            return;
        }
        const int need = CaptionWidthNeeded(item.widget);
        if (label != nullptr && IsFitToText(label)) {
            FitToText(item, *label, need);
        }
        if (need <= item.rect.width()) {
            return;
        }
        const std::vector<PixelRect> obstacles = Obstacles(items_, item);
        const Span bounds = HorizontalBounds(item);
        const PixelRect own = ToPixelRect(item.rect);
        const Span room = FreeRoom(own, obstacles, bounds, Axis::kHorizontal);
        const Anchor anchor = AnchorOf(item.widget);
        const Span widened = Widen(Horizontal(item.rect), need, room, anchor);
        const int left = item.rect.left();
        item.rect.setLeft(widened.begin);
        item.rect.setWidth(widened.Length());
        if (widened.Length() >= need || (label != nullptr && Wrap(item, *label, obstacles))) {
            return;
        }
        // Stopped by the window's margin rather than by a control: the window makes room, so
        // a left-aligned caption need not give up its place either.
        const Span unbounded = FreeRoom(own, obstacles, kUnbounded, Axis::kHorizontal);
        if (item.container == nullptr && unbounded.end >= bounds.end) {
            if (anchor == Anchor::kStart) {
                item.rect.moveLeft(left);
            }
            item.rect.setWidth(need);
            requiredWidth_ = std::max(requiredWidth_, item.rect.x() + need + marginX_);
        }
    }

    // A link is sized to its text: the side its alignment names stays, the height is one line.
    static void FitToText(Placed& item, const QLabel& label, int need) {
        item.rect.setHeight(LabelLineHeight(&label));
        if (need >= item.rect.width()) {
            return;
        }
        switch (AnchorOf(&label)) {
            case Anchor::kStart:
                break;
            case Anchor::kCentre:
                item.rect.moveLeft(item.rect.left() + (item.rect.width() - need) / 2);
                break;
            case Anchor::kEnd:
                item.rect.moveLeft(item.rect.left() + item.rect.width() - need);
                break;
        }
        item.rect.setWidth(need);
    }

    bool Wrap(Placed& item, const QLabel& label, const std::vector<PixelRect>& obstacles) const {
        const std::optional<int> height = WrappedLabelHeight(&label, item.rect.width());
        if (!height || *height <= item.rect.height()) {
            return false;
        }
        const Span room =
            FreeRoom(ToPixelRect(item.rect), obstacles, VerticalBounds(item), Axis::kVertical);
        if (item.rect.top() + *height > room.end) {
            return false;
        }
        item.rect.setHeight(*height);
        item.wrap = true;
        return true;
    }

    void Apply() {
        for (Placed& item : items_) {
            if (auto* label = qobject_cast<QLabel*>(item.widget);
                label != nullptr && HoldsOneLine(label, item.place.height()) &&
                label->wordWrap() != item.wrap) {
                // Setting it, even unchanged, lays the label out again and repaints it.
                label->setWordWrap(item.wrap);
            }
            if (item.widget->geometry() != item.rect) {
                item.widget->setGeometry(item.rect);
            }
        }
        int width = std::max(size_.width(), requiredWidth_);
        // A width that someone else gave the window since the last fit is only ever widened;
        // one that a fit gave it returns to what the captions need now.
        if (state_.fitWidth != window_->width()) {
            width = std::max(width, window_->width());
        }
        if (width != window_->width()) {
            if (window_->isWindow() && window_->minimumSize() == window_->maximumSize()) {
                window_->setFixedWidth(width);
            } else {
                window_->resize(width, window_->height());
            }
        }
        state_.fitWidth = window_->width();
    }

    QWidget* window_;
    FitState& state_;
    QSize size_;
    int marginX_ = 0;
    int marginY_ = 0;
    int requiredWidth_ = 0;
    std::vector<Placed> items_;
};

}  // namespace

void RememberTemplatePlace(QWidget* control) {
    if (FitState* state = FitStateOfControl(control)) {
        state->controls.Get(control).place = control->geometry();
    }
}

std::optional<QRect> TemplatePlace(const QWidget* control) {
    const FitState* state = FitStateOfControl(control);
    const ControlFitState* fit = state != nullptr ? state->controls.Find(control) : nullptr;
    return fit != nullptr ? fit->place : std::nullopt;
}

void SetFitToText(QWidget* label, bool on) {
    if (FitState* state = FitStateOfControl(label)) {
        state->controls.Get(label).fitToText = on;
    }
    RefitAfterCaptionChange(label);
}

bool IsFitToText(const QWidget* label) {
    const FitState* state = FitStateOfControl(label);
    const ControlFitState* fit = state != nullptr ? state->controls.Find(label) : nullptr;
    return fit != nullptr && fit->fitToText;
}

void StartFitting(QWidget* window) {
    FitState* state = FitStateOf(window);
    if (state == nullptr) {
        return;
    }
    if (!state->templateSize) {
        state->templateSize = window->size();
    }
    state->fitting = true;
    FitControls(window);
}

void FitControls(QWidget* window) {
    FitState* state = FitStateOf(window);
    if (state == nullptr || !state->fitting) {
        return;
    }
    WindowFit(window, *state).Run();
}

void RefitAfterCaptionChange(QWidget* control) {
    QWidget* window = control != nullptr ? control->parentWidget() : nullptr;
    const FitState* state = FitStateOf(window);
    if (state == nullptr || state->deferrals > 0 || !IsCaptionControl(control) ||
        !TemplatePlace(control)) {
        return;
    }
    FitControls(window);
}

FitDeferral::FitDeferral(QWidget* window) : window_(window) {
    if (FitState* state = FitStateOf(window_)) {
        ++state->deferrals;
    }
}

FitDeferral::~FitDeferral() {
    FitState* state = FitStateOf(window_);
    if (state != nullptr && --state->deferrals == 0) {
        FitControls(window_);
    }
}

}  // namespace tolvar
