#include "platform/AnchorSet.h"

namespace tolvar {
namespace {

QRect Anchored(QRect rect, std::uint16_t flags, int dx, int dy) {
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

void AnchorSet::Add(QWidget* control, std::uint16_t flags) {
    if (control == nullptr || flags == 0) {
        return;
    }
    anchors_.push_back({control, flags});
}

void AnchorSet::Follow(QSize size) {
    if (last_.isEmpty()) {
        last_ = size;
        return;
    }
    const int dx = size.width() - last_.width();
    const int dy = size.height() - last_.height();
    last_ = size;
    if (dx == 0 && dy == 0) {
        return;
    }
    for (const Entry& entry : anchors_) {
        if (entry.control != nullptr) {
            entry.control->setGeometry(Anchored(entry.control->geometry(), entry.flags, dx, dy));
        }
    }
}

}  // namespace tolvar
