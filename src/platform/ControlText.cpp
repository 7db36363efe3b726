#include "platform/ControlText.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVariant>

#include "platform/CaptionText.h"
#include "platform/ControlFit.h"
#include "platform/OneLineValidator.h"
#include "system/QtText.h"

namespace tolvar {
namespace {

constexpr char kNameFromCaption[] = "tolvarNameFromCaption";
constexpr char kNamesBuddy[] = "tolvarNamesBuddy";
constexpr char kTemplateName[] = "tolvarTemplateName";

QString ToCrLf(QString text) {
    return text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

QString FromCrLf(QString text) {
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

void SetComboText(QComboBox* combo, const QString& text) {
    if (combo->isEditable()) {
        combo->setEditText(OneLineValidator::FirstLine(text));
        return;
    }
    // A drop-down list can only show one of its items.
    const int index = combo->findText(text, Qt::MatchExactly);
    if (index >= 0) {
        combo->setCurrentIndex(index);
    }
}

void UpdateNames(QWidget* control, const std::string& text) {
    if (control->property(kNameFromCaption).toBool()) {
        NameControl(control, CaptionWithoutSuffix(text));
    }
    auto* label = qobject_cast<QLabel*>(control);
    if (label != nullptr && label->buddy() != nullptr && label->property(kNamesBuddy).toBool()) {
        NameControl(label->buddy(), CaptionWithoutSuffix(text));
    }
}

}  // namespace

std::string ControlText(const QWidget* control) {
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        return ToStdString(label->text());
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        return ToStdString(button->text());
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(control)) {
        return ToStdString(group->title());
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(control)) {
        return ToStdString(edit->text());
    }
    if (const auto* multiLine = qobject_cast<const QPlainTextEdit*>(control)) {
        return ToStdString(ToCrLf(multiLine->toPlainText()));
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(control)) {
        return ToStdString(combo->currentText());
    }
    return std::string();
}

void SetControlText(QWidget* control, const std::string& text) {
    const QString qtext = ToQString(text);
    // A caption that keeps its text keeps its place too: a page that states the same note after
    // every answer refits and repaints nothing.
    bool sameCaption = false;
    if (auto* label = qobject_cast<QLabel*>(control)) {
        sameCaption = label->text() == qtext;
        label->setText(qtext);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        sameCaption = button->text() == qtext;
        button->setText(qtext);
    } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
        sameCaption = group->title() == qtext;
        group->setTitle(qtext);
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        // Cut here as well as by the field's validator, which lets through a text set from the
        // program that its other rules refuse, line break and all.
        edit->setText(OneLineValidator::FirstLine(qtext));
    } else if (auto* multiLine = qobject_cast<QPlainTextEdit*>(control)) {
        multiLine->setPlainText(FromCrLf(qtext));
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        SetComboText(combo, qtext);
    } else {
        return;
    }
    UpdateNames(control, text);
    if (!sameCaption) {
        RefitAfterCaptionChange(control);
    }
}

void NameControl(QWidget* control, const std::string& name) {
    const QString qname = ToQString(name);
    control->setAccessibleName(qname);
    if (auto* combo = qobject_cast<QComboBox*>(control); combo != nullptr && combo->lineEdit()) {
        combo->lineEdit()->setAccessibleName(qname);
    }
}

void NameFromCaption(QWidget* control) {
    control->setProperty(kNameFromCaption, true);
}

void NameFromTemplate(QWidget* control, const std::string& name) {
    control->setProperty(kTemplateName, ToQString(name));
    NameControl(control, CaptionWithoutSuffix(name));
}

std::string TemplateName(const QWidget* control) {
    return ToStdString(control->property(kTemplateName).toString());
}

void NameBuddyFromLabel(QWidget* label) {
    label->setProperty(kNamesBuddy, true);
}

}  // namespace tolvar
