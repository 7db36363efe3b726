#pragma once

#include <QPointer>
#include <QSize>
#include <QWidget>
#include <cstdint>
#include <vector>

namespace tolvar {

// How a control follows the bottom-right corner of the window that holds it when that window is
// resized.
namespace anchor {
inline constexpr std::uint16_t kMoveHorizontally = 1;
inline constexpr std::uint16_t kMoveVertically = 2;
inline constexpr std::uint16_t kStretchHorizontally = 4;  // wins over moving horizontally
inline constexpr std::uint16_t kStretchVertically = 8;    // wins over moving vertically
}  // namespace anchor

// Controls with anchors: when their holder's size changes, each keeps the distances to the edges
// its anchor names. The holder reports its sizes; the first report only records the size.
class AnchorSet {
  public:
    // Flags 0 or a null control register nothing. Anchors apply in registration order.
    void Add(QWidget* control, std::uint16_t flags);
    // The holder's size is now `size`: the anchored controls follow the change since the last
    // report.
    void Follow(QSize size);
    bool IsEmpty() const { return anchors_.empty(); }

  private:
    struct Entry {
        QPointer<QWidget> control;
        std::uint16_t flags;
    };
    std::vector<Entry> anchors_;
    QSize last_;
};

}  // namespace tolvar
