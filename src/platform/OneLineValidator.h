#pragma once

#include <QString>
#include <QValidator>

namespace tolvar {

// The validator of every one-line edit field, also the edit part of a combo box. A text that
// arrives with a line break (set, inserted, pasted or dropped) keeps only what comes before the
// first CR or LF, as a one-line edit control does: a field's text often ends up as one console
// command or one INI value, where a line break would start another. Digits-only fields then
// refuse any other character. The field must keep this validator; another one would drop the cut.
class OneLineValidator : public QValidator {
    Q_OBJECT

  public:
    OneLineValidator(bool digitsOnly, QObject* parent);

    State validate(QString& input, int& pos) const override;

    // The text before its first line break; the whole text when it has none.
    static QString FirstLine(const QString& text);

  private:
    bool digitsOnly_;
};

}  // namespace tolvar
