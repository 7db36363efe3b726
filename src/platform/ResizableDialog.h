#pragma once

#include <QSize>
#include <cstdint>
#include <vector>

#include "platform/DialogBase.h"

namespace tolvar {

// How a control follows the bottom-right corner of its dialog when the dialog is resized.
namespace anchor {
inline constexpr std::uint16_t kMoveHorizontally = 1;
inline constexpr std::uint16_t kMoveVertically = 2;
inline constexpr std::uint16_t kStretchHorizontally = 4;  // wins over moving horizontally
inline constexpr std::uint16_t kStretchVertically = 8;    // wins over moving vertically
}  // namespace anchor

// A dialog with a sizing frame and a size grip whose controls keep their distances to the edges
// their anchors name. It cannot be made smaller than it opened; it has no largest size.
class ResizableDialog : public DialogBase {
    Q_OBJECT

  public:
    explicit ResizableDialog(const DialogTemplate& dialog, QWidget* parent = nullptr);

    // Registers the control's anchor; flags 0 register nothing. Anchors apply in registration
    // order.
    void AddAnchor(int id, std::uint16_t flags);

    // The size the dialog opened with; empty before it was first shown.
    QSize MinimumTrackingSize() const { return minimum_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void ApplyAnchors(int dx, int dy);

    // Low 16 bits the control id, high 16 bits the flags.
    std::vector<std::uint32_t> anchors_;
    QSize minimum_;
    // The size at the last resize; empty until the first one, which only records it.
    QSize last_;
};

}  // namespace tolvar
