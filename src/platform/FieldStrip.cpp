#include "platform/FieldStrip.h"

#include <QAbstractScrollArea>
#include <QLabel>
#include <algorithm>

#include "platform/ControlFit.h"

namespace tolvar {
namespace {

// Between the notice and its button, so their frames do not touch.
constexpr int kGap = 2;

}  // namespace

void PlaceOverFieldBottom(QWidget* field, QWidget* notice, QWidget* button) {
    auto* area = qobject_cast<QAbstractScrollArea*>(field);
    if (area == nullptr || notice == nullptr || button == nullptr) {
        return;
    }
    // The viewport is the field without its frame and scroll bars.
    const QWidget* viewport = area->viewport();
    const QRect inner(viewport->mapTo(field->parentWidget(), QPoint(0, 0)), viewport->size());
    const int buttonWidth =
        std::min(std::max(button->width(), button->sizeHint().width()), inner.width() / 2);
    const int noticeWidth = std::max(0, inner.width() - buttonWidth - kGap);
    int noticeHeight = notice->sizeHint().height();
    if (auto* label = qobject_cast<QLabel*>(notice); label != nullptr) {
        // A text longer than the strip wraps rather than losing its end, and a short one sits
        // in the middle of the button's height.
        label->setWordWrap(true);
        label->setAlignment((label->alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
        noticeHeight = std::max(noticeHeight, label->heightForWidth(noticeWidth));
    }
    const int height =
        std::min(std::max(noticeHeight, button->sizeHint().height()), inner.height());
    const int top = inner.bottom() + 1 - height;
    notice->setGeometry(inner.left(), top, noticeWidth, height);
    button->setGeometry(inner.right() + 1 - buttonWidth, top, buttonWidth, height);
    RememberTemplatePlace(notice);
    RememberTemplatePlace(button);
}

}  // namespace tolvar
