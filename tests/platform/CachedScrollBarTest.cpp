// The scroll bar that shows a kept picture looks as a plain one does in the same state, and
// follows every change of that state.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QScrollBar>

#include "platform/CachedScrollBar.h"

namespace tolvar {
namespace {

struct BarState {
    const char* what;
    Qt::Orientation orientation;
    int maximum;
    int value;
    bool enabled;
};

void Put(QScrollBar& bar, const BarState& state) {
    bar.setOrientation(state.orientation);
    bar.resize(state.orientation == Qt::Vertical ? QSize(16, 300) : QSize(300, 16));
    bar.setRange(0, state.maximum);
    bar.setPageStep(20);
    bar.setValue(state.value);
    bar.setEnabled(state.enabled);
}

TEST(CachedScrollBar, LooksAsAPlainScrollBarInEachStateItPassesThrough) {
    const std::vector<BarState> states{
        {"vertical at the top", Qt::Vertical, 5000, 0, true},
        {"vertical further down", Qt::Vertical, 5000, 2400, true},
        {"a shorter range", Qt::Vertical, 60, 10, true},
        {"back to the first state", Qt::Vertical, 5000, 0, true},
        {"nothing to scroll", Qt::Vertical, 0, 0, true},
        {"disabled", Qt::Vertical, 5000, 100, false},
        {"horizontal", Qt::Horizontal, 900, 450, true},
    };
    CachedScrollBar cached(Qt::Vertical);
    QScrollBar plain(Qt::Vertical);
    for (const bool dark : {false, true}) {
        QPalette palette = QApplication::palette();
        if (dark) {
            palette.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
            palette.setColor(QPalette::Button, QColor(0x40, 0x40, 0x40));
            palette.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
        }
        cached.setPalette(palette);
        plain.setPalette(palette);
        for (const BarState& state : states) {
            SCOPED_TRACE(std::string(state.what) + (dark ? ", dark" : ", light"));
            Put(cached, state);
            Put(plain, state);
            EXPECT_EQ(cached.grab().toImage(), plain.grab().toImage());
        }
    }
}

}  // namespace
}  // namespace tolvar
