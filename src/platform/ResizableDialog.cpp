#include "platform/ResizableDialog.h"

#include <QResizeEvent>
#include <QShowEvent>

namespace tolvar {

ResizableDialog::ResizableDialog(const DialogTemplate& dialog, QWidget* parent)
    : DialogBase(dialog, parent) {}

void ResizableDialog::AddAnchor(int id, std::uint16_t flags) {
    anchors_.Add(Item(id), flags);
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
    anchors_.Follow(event->size());
}

}  // namespace tolvar
