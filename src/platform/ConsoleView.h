#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QTextOption>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ConsoleLines.h"

class QTextLayout;

namespace tolvar {

// A read-only view of a program's console output. Lines come in batches (a frame's worth at a
// time), each marked as standard output, standard error or a note of ours; error lines and
// notes carry a prefix that survives copying, besides their colour. It keeps at most
// `maxLines` lines and follows the end unless the operator has scrolled up. A batch may also
// start the view afresh or put older lines above the first, so a backlog can come newest first.
//
// The lines are plain strings, and only those in sight are laid out, when they are painted: a
// batch costs the same whether the view holds a hundred lines or its whole bound, and emptying
// it costs nothing of a text document. Text is selected with the mouse or the keyboard and
// copied as shown; the view scrolls by lines.
class ConsoleView : public QAbstractScrollArea {
    Q_OBJECT

  public:
    enum class Kind { kOut, kErr, kNote };
    struct Entry {
        Kind kind;
        std::string text;
    };
    static constexpr char kErrorPrefix[] = "! ";
    static constexpr char kNotePrefix[] = "-- ";

    explicit ConsoleView(QWidget* parent = nullptr);

    void SetMaxLines(int maxLines);
    // Empties the view.
    void Clear();
    // One batch: `restart` empties the view first, `before` goes above its first line and
    // `after` below its last, each oldest first. A view that followed the end goes on following
    // it; one scrolled up keeps the line at its top where it is.
    void ShowEntries(bool restart, const std::vector<Entry>& before,
                     const std::vector<Entry>& after);
    // How many lines fit in the view at a time, the last one perhaps in part.
    int LinesInView() const;
    // Selects the next (or previous) occurrence of `text` after (before) the selection, going
    // round at the end, letter case aside; false when the text occurs nowhere.
    bool Find(const std::string& text, bool backward);
    // Every line as shown, prefixes included, each with its line feed.
    std::string AllText() const;
    // How many lines the view holds; one of them as shown, the oldest at 0; the last one.
    int LineCount() const;
    std::string LineText(int index) const;
    std::string LastLine() const;
    // The selected text, its lines joined by line feeds.
    std::string SelectedText() const;
    bool FollowsEnd() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

  private:
    // A line as shown, its prefix included.
    struct Line {
        Kind kind;
        std::string_view text;
    };
    // A place in the text: a line counted over the view's life, so that places stay put when
    // lines come above or go, and a position in the line's UTF-16 text.
    struct Place {
        std::int64_t line = 0;
        int column = 0;
        bool operator==(const Place&) const = default;
        bool operator<(const Place& other) const {
            return line != other.line ? line < other.line : column < other.column;
        }
    };

    std::optional<Line> LineAt(std::int64_t line) const;
    QString TextOf(std::int64_t line) const;
    int Length(std::int64_t line) const;
    std::int64_t LastPlaceLine() const {
        return first_ + static_cast<std::int64_t>(lines_.Size()) - 1;
    }
    Place Clamped(Place place) const;
    Place Start() const { return std::min(anchor_, cursor_); }
    Place End() const { return std::max(anchor_, cursor_); }
    bool HasSelection() const { return !(anchor_ == cursor_); }
    void Select(Place anchor, Place cursor);
    void MoveCursor(Place to, bool keepAnchor);
    Place PlaceAt(const QPoint& point) const;
    void EnsureVisible(Place place);
    void CopyTo(int mode) const;
    void SelectAll();
    Place WordStart(Place place) const;
    Place WordEnd(Place place) const;
    bool KeyMovesCursor(QKeyEvent* event);

    int LineHeight() const;
    int RowsInView() const;
    int TopRow() const;
    int Left() const;
    void UpdateScrollBars();
    // Has what changed painted; `everything` when more than the rows in sight did.
    void Present(bool everything);
    void LayOut(QTextLayout& layout, Kind kind) const;

    ConsoleLines lines_;
    std::int64_t first_ = 0;  // the place line of the first line held
    std::size_t maxLines_ = 100000;
    std::size_t widest_ = 0;  // bytes of the longest line since the view was last emptied
    Place anchor_;
    Place cursor_;
    bool dragging_ = false;
    QPoint dragAt_;
    // Scrolls while a drag is held beyond the top or the bottom edge.
    QBasicTimer dragScroll_;
    QTextOption option_;
    // What the viewport showed when last presented: the lines from shownTop_ to before shownEnd_.
    std::int64_t shownTop_ = 0;
    std::int64_t shownEnd_ = 0;
    bool batching_ = false;
};

}  // namespace tolvar
