#include "platform/ConsoleView.h"

#include <QFontDatabase>
#include <QPoint>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <array>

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

int ConsoleView::LinesInView() const {
    return viewport()->height() / std::max(fontMetrics().lineSpacing(), 1) + 1;
}

void ConsoleView::ShowEntries(bool restart, const std::vector<Entry>& before,
                              const std::vector<Entry>& after) {
    if (!restart && before.empty() && after.empty()) {
        return;
    }
    const bool follow = restart || FollowsEnd();
    // A cursor moves with the text around it, so it finds the top line again after the edit.
    const QTextCursor top = cursorForPosition(QPoint(0, 0));
    if (restart) {
        clear();
    }
    const std::array<QTextCharFormat, 3> formats = {FormatFor(Kind::kOut, palette()),
                                                    FormatFor(Kind::kErr, palette()),
                                                    FormatFor(Kind::kNote, palette())};
    const auto insert = [&](QTextCursor& cursor, const Entry& entry) {
        std::string text = entry.text;
        if (entry.kind == Kind::kErr) {
            text.insert(0, kErrorPrefix);
        } else if (entry.kind == Kind::kNote) {
            text.insert(0, kNotePrefix);
        }
        cursor.insertText(ToQString(text), formats[static_cast<std::size_t>(entry.kind)]);
    };
    // One edit block for the whole batch: the document lays out once, not once per line.
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    bool empty = document()->isEmpty();
    if (!before.empty()) {
        cursor.movePosition(QTextCursor::Start);
        for (std::size_t i = 0; i < before.size(); ++i) {
            if (empty && i > 0) {
                cursor.insertBlock();
            }
            insert(cursor, before[i]);
            if (!empty) {
                cursor.insertBlock();  // ends the line above the former first one
            }
        }
        empty = false;
    }
    cursor.movePosition(QTextCursor::End);
    for (const Entry& entry : after) {
        if (!empty) {
            cursor.insertBlock();
        }
        empty = false;
        insert(cursor, entry);
    }
    cursor.endEditBlock();
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(follow ? bar->maximum() : top.blockNumber());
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

int ConsoleView::LineCount() const {
    return document()->isEmpty() ? 0 : document()->blockCount();
}

std::string ConsoleView::LineText(int index) const {
    return ToStdString(document()->findBlockByNumber(index).text());
}

std::string ConsoleView::LastLine() const {
    return LineText(LineCount() - 1);
}

std::string ConsoleView::SelectedText() const {
    return ToStdString(textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n'));
}

}  // namespace tolvar
