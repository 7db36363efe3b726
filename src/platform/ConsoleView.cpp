#include "platform/ConsoleView.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <algorithm>
#include <array>
#include <limits>

#include "system/QtText.h"

namespace tolvar {
namespace {

// Room around the text, as a text document leaves it.
constexpr int kMargin = 4;
// Wide enough that a line never wraps.
constexpr qreal kUnwrapped = 1e6;
constexpr int kDragScrollMs = 50;

bool InWord(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

}  // namespace

ConsoleView::ConsoleView(QWidget* parent) : QAbstractScrollArea(parent) {
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    option_.setWrapMode(QTextOption::NoWrap);
    verticalScrollBar()->setSingleStep(1);
    UpdateScrollBars();
}

void ConsoleView::SetMaxLines(int maxLines) {
    maxLines_ = static_cast<std::size_t>(std::max(maxLines, 1));
    ShowEntries(false, {}, {});
}

void ConsoleView::Clear() {
    first_ += static_cast<std::int64_t>(lines_.Size());
    lines_.Clear();
    widest_ = 0;
    anchor_ = cursor_ = Place{first_, 0};
    UpdateScrollBars();
    if (!batching_) {
        Present(true);
    }
}

void ConsoleView::ShowEntries(bool restart, const std::vector<Entry>& before,
                              const std::vector<Entry>& after) {
    QScrollBar* bar = verticalScrollBar();
    const bool follow = restart || FollowsEnd();
    const std::int64_t top = first_ + bar->value();
    const Place anchor = anchor_;
    const Place cursor = cursor_;
    batching_ = true;
    if (restart) {
        Clear();
    }
    const auto prefix = [this](const Entry& entry) {
        const std::string_view shown = entry.kind == Kind::kErr    ? kErrorPrefix
                                       : entry.kind == Kind::kNote ? kNotePrefix
                                                                   : "";
        widest_ = std::max(widest_, shown.size() + entry.text.size());
        return shown;
    };
    for (auto entry = before.rbegin(); entry != before.rend(); ++entry) {
        lines_.PushFront(static_cast<std::uint8_t>(entry->kind), prefix(*entry), entry->text);
        --first_;
    }
    for (const Entry& entry : after) {
        lines_.PushBack(static_cast<std::uint8_t>(entry.kind), prefix(entry), entry.text);
    }
    while (lines_.Size() > maxLines_) {
        lines_.PopFront();
        ++first_;
    }
    anchor_ = Clamped(anchor_);
    cursor_ = Clamped(cursor_);
    UpdateScrollBars();
    bar->setValue(
        follow ? bar->maximum()
               : static_cast<int>(std::clamp<std::int64_t>(top - first_, 0, bar->maximum())));
    batching_ = false;
    Present(restart || !(anchor == anchor_) || !(cursor == cursor_));
}

void ConsoleView::Present(bool everything) {
    // Lines never change once shown, so only rows that now show other lines are painted: a
    // view whose top line stays (lines came above, or below out of sight) paints nothing, and
    // one that follows a stream of lines moves its pixels and paints the new rows.
    const int rows = LinesInView();
    const std::int64_t top = first_ + TopRow();
    const std::int64_t end = std::min(LastPlaceLine() + 1, top + rows);
    const std::int64_t shift = shownTop_ - top;
    if (everything || shift <= -rows || shift >= rows) {
        viewport()->update();
    } else {
        if (shift != 0) {
            viewport()->scroll(0, static_cast<int>(shift) * LineHeight());
            // The margin above the first row stays empty; moved pixels do not.
            viewport()->update(0, 0, viewport()->width(), kMargin);
        }
        if (end != shownEnd_) {
            // Rows that held no line and hold one now, or the other way round.
            const auto from = static_cast<int>(std::min(shownEnd_, end) - top);
            viewport()->update(0, kMargin + std::max(from, 0) * LineHeight(), viewport()->width(),
                               viewport()->height());
        }
    }
    shownTop_ = top;
    shownEnd_ = end;
}

int ConsoleView::LinesInView() const {
    return viewport()->height() / LineHeight() + 1;
}

bool ConsoleView::FollowsEnd() const {
    const QScrollBar* bar = verticalScrollBar();
    return bar->value() >= bar->maximum();
}

int ConsoleView::LineCount() const {
    return static_cast<int>(lines_.Size());
}

std::string ConsoleView::LineText(int index) const {
    const std::optional<Line> line = LineAt(first_ + index);
    return line ? std::string(line->text) : std::string();
}

std::string ConsoleView::LastLine() const {
    return LineText(LineCount() - 1);
}

std::string ConsoleView::AllText() const {
    std::string text;
    for (std::size_t i = 0; i < lines_.Size(); ++i) {
        text += lines_.Text(i);
        text += '\n';
    }
    return text;
}

std::string ConsoleView::SelectedText() const {
    if (!HasSelection() || lines_.Empty()) {
        return {};
    }
    const Place start = Clamped(Start());
    const Place end = Clamped(End());
    QString text;
    for (std::int64_t line = start.line; line <= end.line; ++line) {
        const QString whole = TextOf(line);
        const int from = line == start.line ? start.column : 0;
        const int to = line == end.line ? end.column : static_cast<int>(whole.size());
        text += whole.mid(from, to - from);
        if (line != end.line) {
            text += u'\n';
        }
    }
    return ToStdString(text);
}

bool ConsoleView::Find(const std::string& text, bool backward) {
    if (text.empty() || lines_.Empty()) {
        return false;
    }
    const QString wanted = ToQString(text);
    const Place from = Clamped(backward ? Start() : End());
    const auto count = static_cast<std::int64_t>(lines_.Size());
    // Every line once from the one of the selection on, and that line once more from its other
    // end, which covers the part of it on the other side of the selection.
    for (std::int64_t step = 0; step <= count; ++step) {
        const std::int64_t offset = backward ? -step : step;
        const std::int64_t line = first_ + ((from.line - first_ + offset) % count + count) % count;
        const QString whole = TextOf(line);
        qsizetype at = -1;
        if (!backward) {
            at = whole.indexOf(wanted, step == 0 ? from.column : 0, Qt::CaseInsensitive);
        } else if (step != 0 || from.column > 0) {
            at = whole.lastIndexOf(wanted, step == 0 ? from.column - 1 : -1, Qt::CaseInsensitive);
        }
        if (at >= 0) {
            Select({line, static_cast<int>(at)}, {line, static_cast<int>(at + wanted.size())});
            return true;
        }
    }
    return false;
}

std::optional<ConsoleView::Line> ConsoleView::LineAt(std::int64_t line) const {
    if (line < first_ || line - first_ >= static_cast<std::int64_t>(lines_.Size())) {
        return std::nullopt;
    }
    const auto index = static_cast<std::size_t>(line - first_);
    return Line{static_cast<Kind>(lines_.Tag(index)), lines_.Text(index)};
}

QString ConsoleView::TextOf(std::int64_t line) const {
    const std::optional<Line> shown = LineAt(line);
    return shown ? ToQString(shown->text) : QString();
}

int ConsoleView::Length(std::int64_t line) const {
    return static_cast<int>(TextOf(line).size());
}

ConsoleView::Place ConsoleView::Clamped(Place place) const {
    if (lines_.Empty() || place.line < first_) {
        return {first_, 0};
    }
    if (place.line > LastPlaceLine()) {
        return {LastPlaceLine(), Length(LastPlaceLine())};
    }
    return {place.line, std::clamp(place.column, 0, Length(place.line))};
}

void ConsoleView::Select(Place anchor, Place cursor) {
    anchor_ = anchor;
    cursor_ = cursor;
    EnsureVisible(cursor_);
    viewport()->update();
}

void ConsoleView::MoveCursor(Place to, bool keepAnchor) {
    Select(keepAnchor ? anchor_ : Clamped(to), Clamped(to));
}

void ConsoleView::SelectAll() {
    if (!lines_.Empty()) {
        anchor_ = {first_, 0};
        cursor_ = {LastPlaceLine(), Length(LastPlaceLine())};
        viewport()->update();
    }
}

ConsoleView::Place ConsoleView::PlaceAt(const QPoint& point) const {
    if (lines_.Empty()) {
        return {first_, 0};
    }
    const int row = point.y() < kMargin ? -1 : (point.y() - kMargin) / LineHeight();
    const std::int64_t line = first_ + TopRow() + row;
    if (line < first_) {
        return {first_, 0};
    }
    if (line > LastPlaceLine()) {
        return {LastPlaceLine(), Length(LastPlaceLine())};
    }
    QTextLayout layout(TextOf(line), font(), viewport());
    LayOut(layout, LineAt(line)->kind);
    return {line, layout.lineCount() > 0 ? layout.lineAt(0).xToCursor(point.x() - Left()) : 0};
}

void ConsoleView::EnsureVisible(Place place) {
    QScrollBar* bar = verticalScrollBar();
    const auto row = static_cast<int>(place.line - first_);
    if (row < bar->value()) {
        bar->setValue(row);
    } else if (row >= bar->value() + RowsInView()) {
        bar->setValue(row - RowsInView() + 1);
    }
    const std::optional<Line> line = LineAt(place.line);
    if (!line) {
        return;
    }
    QTextLayout layout(ToQString(line->text), font(), viewport());
    LayOut(layout, line->kind);
    const int x =
        layout.lineCount() > 0 ? static_cast<int>(layout.lineAt(0).cursorToX(place.column)) : 0;
    QScrollBar* across = horizontalScrollBar();
    const int width = viewport()->width() - 2 * kMargin;
    if (x < across->value()) {
        across->setValue(x);
    } else if (x > across->value() + width) {
        across->setValue(x - width);
    }
}

void ConsoleView::CopyTo(int mode) const {
    QClipboard* clipboard = QApplication::clipboard();
    const auto where = static_cast<QClipboard::Mode>(mode);
    if (HasSelection() && (where != QClipboard::Selection || clipboard->supportsSelection())) {
        clipboard->setText(ToQString(SelectedText()), where);
    }
}

ConsoleView::Place ConsoleView::WordStart(Place place) const {
    const QString text = TextOf(place.line);
    int at = place.column;
    while (at > 0 && InWord(text[at - 1])) {
        --at;
    }
    return {place.line, at};
}

ConsoleView::Place ConsoleView::WordEnd(Place place) const {
    const QString text = TextOf(place.line);
    int at = place.column;
    while (at < text.size() && InWord(text[at])) {
        ++at;
    }
    // Outside a word a double click takes the one character under the pointer.
    return {place.line, at == place.column && at < text.size() ? at + 1 : at};
}

bool ConsoleView::KeyMovesCursor(QKeyEvent* event) {
    enum class Step {
        kLeft,
        kRight,
        kWordLeft,
        kWordRight,
        kUp,
        kDown,
        kPageUp,
        kPageDown,
        kHome,
        kEnd,
        kTop,
        kBottom
    };
    struct Binding {
        QKeySequence::StandardKey move;
        QKeySequence::StandardKey select;
        Step step;
    };
    static constexpr std::array<Binding, 14> kBindings = {{
        {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, Step::kLeft},
        {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, Step::kRight},
        {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord, Step::kWordLeft},
        {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, Step::kWordRight},
        {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, Step::kUp},
        {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, Step::kDown},
        {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, Step::kPageUp},
        {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, Step::kPageDown},
        {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, Step::kHome},
        {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, Step::kEnd},
        {QKeySequence::MoveToStartOfBlock, QKeySequence::SelectStartOfBlock, Step::kHome},
        {QKeySequence::MoveToEndOfBlock, QKeySequence::SelectEndOfBlock, Step::kEnd},
        {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument, Step::kTop},
        {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, Step::kBottom},
    }};
    const Binding* found = nullptr;
    bool select = false;
    for (const Binding& binding : kBindings) {
        if (event->matches(binding.move) || event->matches(binding.select)) {
            found = &binding;
            select = event->matches(binding.select);
            break;
        }
    }
    if (found == nullptr || lines_.Empty()) {
        return found != nullptr;
    }
    Place to = Clamped(cursor_);
    const int length = Length(to.line);
    switch (found->step) {
        case Step::kLeft:
            to = to.column > 0 || to.line == first_ ? Place{to.line, std::max(to.column - 1, 0)}
                                                    : Place{to.line - 1, Length(to.line - 1)};
            break;
        case Step::kRight:
            to = to.column < length || to.line == LastPlaceLine() ? Place{to.line, to.column + 1}
                                                                  : Place{to.line + 1, 0};
            break;
        case Step::kWordLeft:
            to = to.column > 0 ? WordStart({to.line, to.column - 1})
                               : Place{to.line - 1, to.line > first_ ? Length(to.line - 1) : 0};
            break;
        case Step::kWordRight:
            to = to.column < length ? WordEnd({to.line, to.column + 1}) : Place{to.line + 1, 0};
            break;
        case Step::kUp:
            to.line -= 1;
            break;
        case Step::kDown:
            to.line += 1;
            break;
        case Step::kPageUp:
            to.line -= RowsInView();
            break;
        case Step::kPageDown:
            to.line += RowsInView();
            break;
        case Step::kHome:
            to.column = 0;
            break;
        case Step::kEnd:
            to.column = length;
            break;
        case Step::kTop:
            to = {first_, 0};
            break;
        case Step::kBottom:
            to = {LastPlaceLine(), Length(LastPlaceLine())};
            break;
    }
    // Up and down keep the column where the line is long enough; beyond the first or the last
    // line they go to its start or its end.
    if (to.line < first_) {
        to = {first_, 0};
    } else if (to.line > LastPlaceLine()) {
        to = {LastPlaceLine(), Length(LastPlaceLine())};
    }
    MoveCursor(to, select);
    return true;
}

int ConsoleView::LineHeight() const {
    return std::max(fontMetrics().lineSpacing(), 1);
}

int ConsoleView::RowsInView() const {
    return std::max((viewport()->height() - kMargin) / LineHeight(), 1);
}

int ConsoleView::TopRow() const {
    return verticalScrollBar()->value();
}

int ConsoleView::Left() const {
    return kMargin - horizontalScrollBar()->value();
}

void ConsoleView::UpdateScrollBars() {
    const int rows = RowsInView();
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, std::max(LineCount() - rows, 0));
    bar->setPageStep(rows);
    // The widest line is reckoned from its length: the font has one width for every character.
    const qint64 charWidth = std::max(fontMetrics().horizontalAdvance(QLatin1Char('x')), 1);
    const qint64 width = std::min<qint64>(static_cast<qint64>(widest_) * charWidth + 2 * kMargin,
                                          std::numeric_limits<int>::max() / 2);
    QScrollBar* across = horizontalScrollBar();
    across->setRange(0, static_cast<int>(std::max<qint64>(width - viewport()->width(), 0)));
    across->setPageStep(viewport()->width());
    across->setSingleStep(static_cast<int>(charWidth) * 2);
}

void ConsoleView::LayOut(QTextLayout& layout, Kind kind) const {
    QFont shown = font();
    shown.setItalic(kind == Kind::kNote);
    layout.setFont(shown);
    layout.setTextOption(option_);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        line.setLineWidth(kUnwrapped);
    }
    layout.endLayout();
}

void ConsoleView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QRect area = event->rect();
    const int height = LineHeight();
    const QPalette& colours = palette();
    // Output lines keep the view's own colour, so they follow its palette (also while the page
    // is disabled behind another one); the others take the active group's colours.
    const bool dark = colours.color(QPalette::Active, QPalette::Base).lightness() < 128;
    const QColor error = dark ? QColor(255, 120, 110) : QColor(190, 20, 20);
    const QColor note = colours.color(QPalette::Active, QPalette::PlaceholderText);
    QTextCharFormat selected;
    selected.setBackground(colours.brush(QPalette::Highlight));
    selected.setForeground(colours.brush(QPalette::HighlightedText));
    const Place start = Start();
    const Place end = End();
    for (int row = std::max((area.top() - kMargin) / height, 0);; ++row) {
        const int y = kMargin + row * height;
        const std::int64_t number = first_ + TopRow() + row;
        const std::optional<Line> line = LineAt(number);
        if (y > area.bottom() || !line) {
            break;
        }
        QTextLayout layout(ToQString(line->text), font(), viewport());
        LayOut(layout, line->kind);
        QList<QTextLayout::FormatRange> ranges;
        if (HasSelection() && number >= start.line && number <= end.line) {
            const int from = number == start.line ? start.column : 0;
            const int to = number == end.line ? end.column : static_cast<int>(layout.text().size());
            ranges.push_back({from, to - from, selected});
            if (number < end.line && layout.lineCount() > 0) {
                // The line break is selected too.
                const qreal x = Left() + layout.lineAt(0).naturalTextWidth();
                painter.fillRect(
                    QRectF(x, y, fontMetrics().horizontalAdvance(QLatin1Char(' ')), height),
                    colours.brush(QPalette::Highlight));
            }
        }
        painter.setPen(line->kind == Kind::kErr    ? error
                       : line->kind == Kind::kNote ? note
                                                   : colours.color(QPalette::Text));
        layout.draw(&painter, QPointF(Left(), y), ranges);
        if (hasFocus() && number == cursor_.line) {
            painter.setPen(colours.color(QPalette::Text));
            layout.drawCursor(&painter, QPointF(Left(), y), cursor_.column);
        }
    }
}

void ConsoleView::resizeEvent(QResizeEvent* event) {
    const bool follow = FollowsEnd();
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
    if (follow) {
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    }
    Present(true);
}

void ConsoleView::scrollContentsBy(int dx, int) {
    if (!batching_) {
        Present(dx != 0);
    }
}

void ConsoleView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        UpdateScrollBars();
    }
    viewport()->update();
}

void ConsoleView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        CopyTo(QClipboard::Clipboard);
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        SelectAll();
        return;
    }
    if (!KeyMovesCursor(event)) {
        // Left to the page, which has shortcuts of its own.
        QAbstractScrollArea::keyPressEvent(event);
    }
}

void ConsoleView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const Place place = PlaceAt(event->position().toPoint());
    cursor_ = place;
    if ((event->modifiers() & Qt::ShiftModifier) == 0) {
        anchor_ = place;
    }
    dragging_ = true;
    dragAt_ = event->position().toPoint();
    viewport()->update();
}

void ConsoleView::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_ || (event->buttons() & Qt::LeftButton) == 0) {
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    dragAt_ = event->position().toPoint();
    cursor_ = PlaceAt(dragAt_);
    if (dragAt_.y() < 0 || dragAt_.y() >= viewport()->height()) {
        if (!dragScroll_.isActive()) {
            dragScroll_.start(kDragScrollMs, this);
        }
    } else {
        dragScroll_.stop();
    }
    viewport()->update();
}

void ConsoleView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !dragging_) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    dragging_ = false;
    dragScroll_.stop();
    CopyTo(QClipboard::Selection);
}

void ConsoleView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    const Place place = PlaceAt(event->position().toPoint());
    anchor_ = WordStart(place);
    cursor_ = WordEnd(place);
    dragging_ = false;
    CopyTo(QClipboard::Selection);
    viewport()->update();
}

void ConsoleView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* copy =
        menu.addAction(QStringLiteral("&Copy"), this, [this] { CopyTo(QClipboard::Clipboard); });
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(HasSelection());
    QAction* all = menu.addAction(QStringLiteral("Select All"), this, [this] { SelectAll(); });
    all->setShortcut(QKeySequence::SelectAll);
    all->setEnabled(!lines_.Empty());
    menu.exec(event->globalPos());
}

void ConsoleView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void ConsoleView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void ConsoleView::timerEvent(QTimerEvent* event) {
    if (event->timerId() != dragScroll_.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->value() + (dragAt_.y() < 0 ? -1 : 1));
    cursor_ = PlaceAt(dragAt_);
    viewport()->update();
}

}  // namespace tolvar
