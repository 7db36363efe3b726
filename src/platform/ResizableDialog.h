#pragma once

#include <QSize>
#include <cstdint>

#include "platform/AnchorSet.h"
#include "platform/DialogBase.h"

namespace tolvar {

// A dialog with a sizing frame and a size grip whose controls keep their distances to the edges
// their anchors name. It cannot be made smaller than it opened; it has no largest size.
class ResizableDialog : public DialogBase {
    Q_OBJECT

  public:
    explicit ResizableDialog(const DialogTemplate& dialog, QWidget* parent = nullptr);

    // Registers the anchor of the control, which must exist; flags 0 register nothing. Anchors
    // apply in registration order.
    void AddAnchor(int id, std::uint16_t flags);

    // The size the dialog opened with; empty before it was first shown.
    QSize MinimumTrackingSize() const { return minimum_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    AnchorSet anchors_;
    QSize minimum_;
};

}  // namespace tolvar
