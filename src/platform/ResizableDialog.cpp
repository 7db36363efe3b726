#include "platform/ResizableDialog.h"

#include <QResizeEvent>
#include <QShowEvent>

namespace tolvar {
namespace {

constexpr std::uint32_t kIdMask = 0xffffu;

QRect Anchored(QRect rect, std::uint32_t flags, int dx, int dy) {
    if ((flags & anchor::kStretchHorizontally) != 0) {
        rect.setRight(rect.right() + dx);
    } else if ((flags & anchor::kMoveHorizontally) != 0) {
        rect.translate(dx, 0);
    }
    if ((flags & anchor::kStretchVertically) != 0) {
        rect.setBottom(rect.bottom() + dy);
    } else if ((flags & anchor::kMoveVertically) != 0) {
        rect.translate(0, dy);
    }
    return rect;
}

}  // namespace

ResizableDialog::ResizableDialog(const DialogTemplate& dialog, QWidget* parent)
    : DialogBase(dialog, parent) {}

void ResizableDialog::AddAnchor(int id, std::uint16_t flags) {
    if (flags == 0) {
        return;
    }
    anchors_.push_back((static_cast<std::uint32_t>(flags) << 16) |
                       (static_cast<std::uint32_t>(id) & kIdMask));
}

void ResizableDialog::showEvent(QShowEvent* event) {
    DialogBase::showEvent(event);
    // The opening size is the one after the captions were fitted, which can grow the window.
    if (minimum_.isEmpty()) {
        minimum_ = size();
        setMinimumSize(minimum_);
    }
}

void ResizableDialog::resizeEvent(QResizeEvent* event) {
    DialogBase::resizeEvent(event);
    // A minimized window keeps its layout for the restore.
    if (isMinimized()) {
        return;
    }
    const QSize now = event->size();
    if (!last_.isEmpty()) {
        ApplyAnchors(now.width() - last_.width(), now.height() - last_.height());
    }
    last_ = now;
}

void ResizableDialog::ApplyAnchors(int dx, int dy) {
    if (dx == 0 && dy == 0) {
        return;
    }
    for (const std::uint32_t entry : anchors_) {
        const std::uint32_t flags = entry >> 16;
        QWidget* control = Item(static_cast<int>(entry & kIdMask));
        if (control == nullptr || flags == 0) {
            continue;
        }
        control->setGeometry(Anchored(control->geometry(), flags, dx, dy));
    }
}

}  // namespace tolvar
