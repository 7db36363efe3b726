#include "platform/TextExtent.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <algorithm>
#include <climits>

#include "platform/GroupFrame.h"

namespace tolvar {
namespace {

// The horizontal and vertical room a label's frame and margins take from its text.
QSize LabelMargins(const QLabel* label) {
    const QMargins margins = label->contentsMargins();
    const int around = 2 * label->margin() + std::max(0, label->indent());
    return QSize(margins.left() + margins.right() + around,
                 margins.top() + margins.bottom() + 2 * label->margin());
}

int GroupBoxTitleWidth(const QGroupBox* box) {
    if (box->title().isEmpty()) {
        return 0;
    }
    // As much room after the title as the box leaves before it.
    if (const auto* frame = qobject_cast<const GroupFrame*>(box)) {
        const QRect title = frame->TitleRect();
        return title.right() + 1 + title.left();
    }
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.textAlignment = box->alignment();
    option.lineWidth = 1;
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (box->isFlat()) {
        option.features |= QStyleOptionFrame::Flat;
    }
    const QRect title =
        box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    return title.right() + 1 + std::max(0, title.left());
}

}  // namespace

bool IsCaptionControl(const QWidget* control) {
    return qobject_cast<const QLabel*>(control) != nullptr ||
           qobject_cast<const QAbstractButton*>(control) != nullptr ||
           qobject_cast<const QGroupBox*>(control) != nullptr;
}

bool IsCheckOrRadio(const QWidget* control) {
    return qobject_cast<const QCheckBox*>(control) != nullptr ||
           qobject_cast<const QRadioButton*>(control) != nullptr;
}

int CaptionWidthNeeded(const QWidget* control) {
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        if (label->text().isEmpty()) {
            return 0;
        }
        return label->fontMetrics().horizontalAdvance(label->text()) + LabelMargins(label).width();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        return button->text().isEmpty() ? 0 : button->sizeHint().width();
    }
    if (const auto* box = qobject_cast<const QGroupBox*>(control)) {
        return GroupBoxTitleWidth(box);
    }
    return 0;
}

int CheckContentHeight(const QWidget* control) {
    const QStyle::PixelMetric indicator = qobject_cast<const QRadioButton*>(control) != nullptr
                                              ? QStyle::PM_ExclusiveIndicatorHeight
                                              : QStyle::PM_IndicatorHeight;
    return std::max(control->fontMetrics().height(),
                    control->style()->pixelMetric(indicator, nullptr, control));
}

int LabelLineHeight(const QLabel* label) {
    return label->fontMetrics().height() + LabelMargins(label).height();
}

bool HoldsOneLine(const QLabel* label, int height) {
    return height - LabelMargins(label).height() < 2 * label->fontMetrics().height();
}

std::optional<int> WrappedLabelHeight(const QLabel* label, int width) {
    const QSize margins = LabelMargins(label);
    const int textWidth = width - margins.width();
    if (textWidth <= 0) {
        return std::nullopt;
    }
    const QRect wrapped = label->fontMetrics().boundingRect(
        QRect(0, 0, textWidth, INT_MAX / 2), Qt::TextWordWrap | Qt::AlignLeft, label->text());
    if (wrapped.width() > textWidth) {
        return std::nullopt;
    }
    return wrapped.height() + margins.height();
}

}  // namespace tolvar
