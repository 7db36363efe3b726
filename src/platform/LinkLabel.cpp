#include "platform/LinkLabel.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>

#include "platform/ControlFit.h"
#include "platform/MessageBoxes.h"
#include "platform/OpenErrorText.h"
#include "platform/TitleColours.h"
#include "system/QtText.h"

namespace tolvar {
namespace {

// The colours web pages use for links, and lighter ones of the same hues where the window is
// dark, so that a link stays readable on a dark desktop theme.
const QColor kLinkColour(0, 0, 238);
const QColor kVisitedColour(85, 26, 139);
const QColor kDarkLinkColour(138, 180, 248);
const QColor kDarkVisitedColour(197, 138, 249);

bool IsDark(const QColor& background) {
    return background.lightness() < 128;
}

}  // namespace

LinkLabel::LinkLabel(QWidget* parent) : QLabel(parent) {
    setCursor(Qt::PointingHandCursor);
    TakeColours();
}

void LinkLabel::Attach() {
    if (target_.empty()) {
        target_ = ToStdString(text());
    }
    if (text().isEmpty()) {
        setText(ToQString(target_));
    }
    QFont underlined = font();
    underlined.setUnderline(underline_);
    setFont(underlined);
    setToolTip(ToQString(target_));
    SetFitToText(this, true);
    Recolour();
}

void LinkLabel::SetTarget(const std::string& target) {
    target_ = target;
    setToolTip(ToQString(target_));
    RefitAfterCaptionChange(this);
}

void LinkLabel::MarkVisited(bool visited) {
    visited_ = visited;
    Recolour();
}

void LinkLabel::OpenTarget(const std::string& target, TargetOpener::Done done) {
    opener_.Open(target, std::move(done));
}

void LinkLabel::ShowOpenError(int code) {
    ApplicationBox(OpenErrorMessage(code), BoxIcon::kExclamation);
}

QColor LinkLabel::TextColour() const {
    if (hovering_) {
        return hoverColour_;
    }
    return visited_ ? visitedColour_ : linkColour_;
}

void LinkLabel::TakeColours() {
    // The hover colour is the desktop's highlight, read as the label is made, like the others.
    const QPalette colours = parentWidget() != nullptr ? parentWidget()->palette() : palette();
    const QColor window = colours.color(QPalette::Window);
    const bool dark = IsDark(window);
    // The web's colours, or their lighter kin on a dark window, each made to keep the contrast
    // that ordinary text needs with the window of the palette in use.
    const auto readable = [&window](const QColor& colour) {
        const Rgb shown = ReadableOn(Rgb{colour.red(), colour.green(), colour.blue()},
                                     Rgb{window.red(), window.green(), window.blue()});
        return QColor(shown.red, shown.green, shown.blue);
    };
    linkColour_ = readable(dark ? kDarkLinkColour : kLinkColour);
    visitedColour_ = readable(dark ? kDarkVisitedColour : kVisitedColour);
    hoverColour_ = colours.color(QPalette::Highlight);
    Recolour();
}

void LinkLabel::Recolour() {
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, TextColour());
    setPalette(colours);
}

void LinkLabel::enterEvent(QEnterEvent* event) {
    QLabel::enterEvent(event);
    if (!hovering_) {
        hovering_ = true;
        Recolour();
    }
}

void LinkLabel::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    if (hovering_) {
        hovering_ = false;
        Recolour();
    }
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        OnClicked();
    }
}

void LinkLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::ParentChange) {
        TakeColours();
    }
}

void LinkLabel::OnClicked() {
    OpenTarget(target_, [this](int code) {
        MarkVisited(OpenSucceeded(code));
        if (!OpenSucceeded(code)) {
            QApplication::beep();
            ShowOpenError(code);
        }
        emit Opened(code);
    });
}

}  // namespace tolvar
