#include "platform/ConsoleView.h"

#include <QFontDatabase>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "platform/QtText.h"

namespace tolvar {
namespace {

QTextCharFormat FormatFor(ConsoleView::Kind kind, const QPalette& palette) {
    // Output lines keep the view's own colour, so they follow its palette (also while the page
    // is disabled behind another one). The active group's colours are used for the others for
    // the same reason.
    QTextCharFormat format;
    if (kind == ConsoleView::Kind::kErr) {
        // Red that stays readable on light and dark backgrounds alike.
        const bool dark = palette.color(QPalette::Active, QPalette::Base).lightness() < 128;
        format.setForeground(dark ? QColor(255, 120, 110) : QColor(190, 20, 20));
    } else if (kind == ConsoleView::Kind::kNote) {
        format.setForeground(palette.color(QPalette::Active, QPalette::PlaceholderText));
        format.setFontItalic(true);
    }
    return format;
}

}  // namespace

ConsoleView::ConsoleView(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void ConsoleView::SetMaxLines(int maxLines) {
    setMaximumBlockCount(maxLines);
}

bool ConsoleView::FollowsEnd() const {
    const QScrollBar* bar = verticalScrollBar();
    return bar->value() >= bar->maximum();
}

void ConsoleView::AppendEntries(const std::vector<Entry>& entries) {
    if (entries.empty()) {
        return;
    }
    const bool follow = FollowsEnd();
    QScrollBar* bar = verticalScrollBar();
    const int kept = bar->value();
    // One edit block for the whole batch: the document lays out once, not once per line.
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    bool first = document()->isEmpty();
    for (const Entry& entry : entries) {
        if (!first) {
            cursor.insertBlock();
        }
        first = false;
        std::string text = entry.text;
        if (entry.kind == Kind::kErr) {
            text.insert(0, kErrorPrefix);
        } else if (entry.kind == Kind::kNote) {
            text.insert(0, kNotePrefix);
        }
        cursor.insertText(ToQString(text), FormatFor(entry.kind, palette()));
    }
    cursor.endEditBlock();
    if (follow) {
        bar->setValue(bar->maximum());
    } else {
        bar->setValue(kept);
    }
}

bool ConsoleView::Find(const std::string& text, bool backward) {
    if (text.empty()) {
        return false;
    }
    const QString wanted = ToQString(text);
    const QTextDocument::FindFlags flags =
        backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    if (find(wanted, flags)) {
        return true;
    }
    // Round the end: from the other side once more.
    QTextCursor restart(document());
    restart.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
    const QTextCursor previous = textCursor();
    setTextCursor(restart);
    if (find(wanted, flags)) {
        return true;
    }
    setTextCursor(previous);
    return false;
}

std::string ConsoleView::AllText() const {
    std::string text;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (document()->isEmpty()) {
            break;
        }
        text += ToStdString(block.text());
        text += '\n';
    }
    return text;
}

}  // namespace tolvar
