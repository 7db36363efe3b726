// Opens the main window with its real pages on the screen the environment gives it (the
// offscreen platform's screens and QT_SCALE_FACTOR, both fixed per process) and reports what a
// user of that screen finds, one fact a line:
//   available X,Y WxH / frame X,Y WxH / minimum WxH / size WxH / scrollbars H V
//   unreached PAGE ID   (a control that neither the focus nor scrolling brings into view)
//   unreached PAGE corner C   (a corner of the page beyond the scroll bars' reach)
//   reached N           (controls checked)
// With a file name as argument it also saves a picture of the window there.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "fixtures/TempDir.h"
#include "fixtures/WidgetTestSupport.h"
#include "platform/NavigationBar.h"
#include "platform/PageScroller.h"
#include "platform/RecordingPresenter.h"
#include "platform/TemplateControls.h"
#include "shell/MainDialog.h"
#include "shell/PageBase.h"

namespace tolvar {
namespace {

std::string Text(const QRect& rect) {
    return std::to_string(rect.x()) + "," + std::to_string(rect.y()) + " " +
           std::to_string(rect.width()) + "x" + std::to_string(rect.height());
}

std::string Text(const QSize& size) {
    return std::to_string(size.width()) + "x" + std::to_string(size.height());
}

// The window's own scroll bars, not those inside its controls.
std::vector<QScrollBar*> WindowScrollBars(const QWidget& window) {
    std::vector<QScrollBar*> bars;
    for (QScrollBar* bar : window.findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly)) {
        if (bar->isVisible()) {
            bars.push_back(bar);
        }
    }
    return bars;
}

// What of the window the operator sees of the pages, in the window's coordinates: the part on
// the screen right of the navigation bar, above and left of the window's scroll bars.
QRect PageView(const MainDialog& window, const QRect& available) {
    QRect view = QRect(window.mapFromGlobal(available.topLeft()), available.size())
                     .intersected(window.rect());
    view.setLeft(std::max(view.left(), window.Bar()->geometry().right() + 1));
    for (const QScrollBar* bar : WindowScrollBars(window)) {
        if (bar->orientation() == Qt::Horizontal) {
            view.setBottom(std::min(view.bottom(), bar->geometry().top() - 1));
        } else {
            view.setRight(std::min(view.right(), bar->geometry().left() - 1));
        }
    }
    return view;
}

// The control shows in the view, or as much of it as the view can hold from its top-left
// corner.
bool InView(const MainDialog& window, const QWidget* control, const QRect& available) {
    const QRect view = PageView(window, available);
    const QRect place(control->mapTo(&window, QPoint(0, 0)),
                      control->size().boundedTo(view.size()));
    return !place.isEmpty() && view.contains(place);
}

// Puts the window's bars at the start or the end of their ranges.
void SetScrollBars(const MainDialog& window, bool toEnd) {
    for (QScrollBar* bar : WindowScrollBars(window)) {
        bar->setValue(toEnd ? bar->maximum() : bar->minimum());
    }
    QApplication::processEvents();
}

// Whether a corner of the page can be scrolled into view: the bars' ranges cover the page.
bool CornerShows(const MainDialog& window, const PageBase* page, bool bottomRight,
                 const QRect& available) {
    SetScrollBars(window, bottomRight);
    const QPoint corner = page->mapTo(&window, bottomRight ? page->rect().bottomRight() : QPoint());
    return PageView(window, available).contains(corner);
}

int Probe(const char* picture) {
    test::TempDir dir;
    test::CurrentDir inDir(dir.Path());
    test::ScopedLocalizer localizer(true);
    RecordingPresenter boxes;
    ServerExePath serverExe{test::SimDir::SimPath()};
    MainDialog window(serverExe);
    window.Create();
    // Active, so that the focus comes to the controls as on a desktop.
    if (!test::ShowActive(window)) {
        std::puts("not active");
        return 1;
    }
    test::RunQueuedEvents();
    const QRect available = window.screen()->availableGeometry();
    std::printf("available %s\nframe %s\nminimum %s\nsize %s\n", Text(available).c_str(),
                Text(window.frameGeometry()).c_str(), Text(window.minimumSize()).c_str(),
                Text(window.size()).c_str());
    bool horizontal = false;
    bool vertical = false;
    for (const QScrollBar* bar : WindowScrollBars(window)) {
        (bar->orientation() == Qt::Horizontal ? horizontal : vertical) = true;
    }
    std::printf("scrollbars %d %d\n", horizontal ? 1 : 0, vertical ? 1 : 0);
    if (picture != nullptr) {
        window.grab().save(QString::fromLocal8Bit(picture));
    }

    int reached = 0;
    for (int i = 0; i < MainDialog::kPageCount; ++i) {
        window.ShowPage(i);
        QApplication::processEvents();
        PageBase* page = window.CurrentPage();
        for (const bool bottomRight : {false, true}) {
            if (!CornerShows(window, page, bottomRight, available)) {
                std::printf("unreached %d corner %s\n", i,
                            bottomRight ? "bottom right" : "top left");
            }
        }
        for (QWidget* control : TemplateControls(page)) {
            if (!control->isVisibleTo(page)) {
                continue;
            }
            ++reached;
            // A control that takes the keyboard is scrolled to as the focus comes to it, any
            // other as the window's scroller brings it into view.
            bool seen = false;
            if (control->isEnabled() && (control->focusPolicy() & Qt::TabFocus) != 0) {
                control->setFocus(Qt::TabFocusReason);
                QApplication::processEvents();
                seen = control->hasFocus() && InView(window, control, available);
            } else if (window.Scroller() != nullptr) {
                window.Scroller()->EnsureVisible(control);
                QApplication::processEvents();
                seen = InView(window, control, available);
            } else {
                seen = InView(window, control, available);
            }
            if (!seen) {
                --reached;
                std::printf(
                    "unreached %d %d%s at %s\n", i, ControlId(control).value_or(0),
                    control->hasFocus() ? "" : " (no focus)",
                    Text(QRect(control->mapTo(&window, QPoint(0, 0)), control->size())).c_str());
            }
        }
    }
    std::printf("reached %d\n", reached);
    // A turn of the wheel over a part of a page that does not scroll itself moves the page
    // down, where there is a way down. Qt hands such a turn on to the window only when it
    // comes from the window system, so here it goes to the window directly.
    window.ShowPage(0);
    QApplication::processEvents();
    const QPoint before = window.CurrentPage()->pos();
    const QPoint at = window.CurrentPage()->Item(1012)->mapTo(&window, QPoint(2, 2));
    QWheelEvent wheel(at, window.mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&window, &wheel);
    std::printf("wheel %d\n", before.y() - window.CurrentPage()->pos().y());
    window.RequestClose();
    return 0;
}

}  // namespace
}  // namespace tolvar

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    return tolvar::Probe(argc > 1 ? argv[1] : nullptr);
}
