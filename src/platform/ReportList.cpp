#include "platform/ReportList.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <unordered_map>

#include "platform/CachedScrollBar.h"
#include "system/QtText.h"

namespace tolvar {
namespace {

// Without full-row selection a selected row is highlighted in its first column only.
//
// A cell of one line of text that fits its column, which is nearly every cell once the
// columns are widened, is painted here with one layout of its text: the style's own item
// painting lays the text out three or four times (its size, its elision, its drawing), which
// is most of the time a page of thousands of rows takes to paint. It draws what the style
// draws: the item's background and selection colour, the text in the palette's colours with
// the style's margins and the column's alignment. A cell that needs eliding, has the focus, or
// holds anything else is left to the style.
class SelectionDelegate : public QStyledItemDelegate {
  public:
    SelectionDelegate(const ReportList* list, QObject* parent)
        : QStyledItemDelegate(parent), list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (!PaintFittingText(painter, option, index)) {
            QStyledItemDelegate::paint(painter, option, index);
        }
    }

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        ShowSelection(option->state, index);
    }

  private:
    void ShowSelection(QStyle::State& state, const QModelIndex& index) const {
        if (!list_->FullRowSelect() && index.column() > 0) {
            state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        }
    }

    bool PaintFittingText(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const {
        constexpr QStyleOptionViewItem::ViewItemFeatures kOther =
            QStyleOptionViewItem::WrapText | QStyleOptionViewItem::HasCheckIndicator |
            QStyleOptionViewItem::HasDecoration;
        QStyle::State state = option.state;
        ShowSelection(state, index);
        if (index.model() != &list_->Model() || (state & QStyle::State_HasFocus) ||
            (state & QStyle::State_Editing) || (option.features & kOther) ||
            option.direction != Qt::LeftToRight) {
            return false;
        }
        const QString text = ToQString(list_->Model().Cell(index.row(), index.column()));
        // Line breaks and other control characters are the style's to show.
        for (const QChar c : text) {
            if (c.unicode() < 0x20) {
                return false;
            }
        }
        const QWidget* widget = option.widget;
        const QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QRect textRect = option.rect.adjusted(margin, 0, -margin, 0);
        QTextOption textOption;
        textOption.setWrapMode(QTextOption::ManualWrap);
        textOption.setTextDirection(option.direction);
        const Qt::Alignment alignment = list_->Model().Alignment(index.column());
        textOption.setAlignment(QStyle::visualAlignment(option.direction, alignment));
        QTextLayout layout(text, option.font);
        layout.setTextOption(textOption);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (line.isValid()) {
            line.setLineWidth(textRect.width());
            line.setPosition(QPointF(0, 0));
        }
        layout.endLayout();
        if (line.isValid() && line.naturalTextWidth() > textRect.width()) {
            return false;
        }

        QStyleOptionViewItem cell = option;
        cell.state = state;
        cell.index = index;
        painter->save();
        painter->setClipRect(option.rect,
                             painter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &cell, painter, widget);
        if (!text.isEmpty() && line.isValid()) {
            QPalette::ColorGroup group =
                (state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
            if (group == QPalette::Normal && !(state & QStyle::State_Active)) {
                group = QPalette::Inactive;
            }
            painter->setPen(option.palette.color(group, (state & QStyle::State_Selected)
                                                            ? QPalette::HighlightedText
                                                            : QPalette::Text));
            // Placed in the height as the style places its text.
            const QRect placed =
                QStyle::alignedRect(Qt::LayoutDirectionAuto, alignment,
                                    layout.boundingRect().size().toSize(), textRect);
            layout.draw(painter, QPointF(textRect.x(), placed.top()));
        }
        painter->restore();
        return true;
    }

    const ReportList* list_;
};

// The width of a cell's text as the sum of the advances of its characters, in 64ths of a
// pixel (the unit the font engine works in, so the sums are exact). Printable ASCII, what most
// lists hold, costs a table look-up a byte; any other character is asked of the font once per
// fit and then comes from a table too, so a fit costs the same per byte whatever the rows are,
// where shaping every text takes a microsecond or more a cell. The sum leaves out kerning and
// ligatures, which only narrow a text, so a column is never too narrow for it.
class CellWidths {
  public:
    explicit CellWidths(const QFont& font) : metrics_(font) {
        for (int c = kFirst; c <= kLast; ++c) {
            ascii_[static_cast<std::size_t>(c - kFirst)] =
                Units(metrics_.horizontalAdvance(QChar(static_cast<char16_t>(c))));
        }
        widestAscii_ = *std::max_element(ascii_.begin(), ascii_.end());
        for (int c = kFirst; c <= kLast; ++c) {
            byByte_[static_cast<std::size_t>(c)] = ascii_[static_cast<std::size_t>(c - kFirst)];
        }
    }

    // The wider of `widest` and the text. Printable ASCII, found eight bytes a step, is added
    // up from a table of every byte, four sums at a time; and not at all when even the widest
    // of its characters in every place would not make it wider, which passes over most cells
    // of a long column of texts of similar lengths.
    std::int64_t Wider(std::string_view text, std::int64_t widest) {
        if (!PrintableAscii(text)) {
            return std::max(widest, OfAnyText(text));
        }
        if (static_cast<std::int64_t>(text.size()) * widestAscii_ <= widest) {
            return widest;
        }
        const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
        const std::size_t size = text.size();
        std::int64_t sums[4] = {};
        std::size_t at = 0;
        for (; at + 4 <= size; at += 4) {
            sums[0] += byByte_[bytes[at]];
            sums[1] += byByte_[bytes[at + 1]];
            sums[2] += byByte_[bytes[at + 2]];
            sums[3] += byByte_[bytes[at + 3]];
        }
        for (; at < size; ++at) {
            sums[0] += byByte_[bytes[at]];
        }
        return std::max(widest, sums[0] + sums[1] + sums[2] + sums[3]);
    }

    static qreal Pixels(std::int64_t units) { return static_cast<qreal>(units) / kUnits; }

  private:
    static constexpr int kFirst = 0x20;
    static constexpr int kLast = 0x7e;
    static constexpr qreal kUnits = 64;

    static bool PrintableAscii(std::string_view text) {
        // A byte below the first or beyond the last printable one, eight bytes at a time: the
        // subtraction borrows into the top bit of a byte below 0x20, the addition carries into
        // the top bit of one above 0x7e, which a byte of 0x80 or more has already.
        constexpr std::uint64_t kOnes = 0x0101010101010101U;
        constexpr std::uint64_t kTops = kOnes * 0x80;
        const char* bytes = text.data();
        std::size_t left = text.size();
        std::uint64_t outside = 0;
        for (; left >= sizeof(std::uint64_t); left -= sizeof(std::uint64_t)) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes, sizeof word);
            bytes += sizeof word;
            outside |= ((word - kOnes * kFirst) & ~word) | (word + kOnes * (0x7f - kLast)) | word;
        }
        outside &= kTops;
        for (; left > 0; --left, ++bytes) {
            const auto code = static_cast<unsigned char>(*bytes);
            outside |= code < kFirst || code > kLast ? 1U : 0U;
        }
        return outside == 0;
    }

    static std::int64_t Units(qreal pixels) {
        return static_cast<std::int64_t>(std::ceil(pixels * kUnits));
    }

    // The text as it is painted, invalid bytes replaced, character by character.
    std::int64_t OfAnyText(std::string_view text) {
        const QString painted = ToQString(text);
        std::int64_t width = 0;
        for (qsizetype i = 0; i < painted.size(); ++i) {
            char32_t code = painted[i].unicode();
            if (QChar::isHighSurrogate(code) && i + 1 < painted.size() &&
                painted[i + 1].isLowSurrogate()) {
                code = QChar::surrogateToUcs4(painted[i], painted[i + 1]);
                ++i;
            }
            width += Advance(code);
        }
        return width;
    }

    std::int64_t Advance(char32_t code) {
        if (code >= kFirst && code <= kLast) {
            return ascii_[code - kFirst];
        }
        const auto known = others_.find(code);
        if (known != others_.end()) {
            return known->second;
        }
        // Marks sit on the character before them, and format characters take no room.
        const QChar::Category category = QChar::category(code);
        const std::int64_t advance =
            category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing ||
                    category == QChar::Other_Format
                ? 0
                : Units(metrics_.horizontalAdvance(QString::fromUcs4(&code, 1)));
        others_.emplace(code, advance);
        return advance;
    }

    QFontMetricsF metrics_;
    std::array<std::int64_t, kLast - kFirst + 1> ascii_{};
    std::int64_t widestAscii_ = 0;
    std::array<std::int64_t, 256> byByte_{};
    std::unordered_map<char32_t, std::int64_t> others_;
};

}  // namespace

ReportList::ReportList(QWidget* parent) : QTreeView(parent), model_(this) {
    setModel(&model_);
    setItemDelegate(new SelectionDelegate(this, this));
    // Every fill moves the scroll bars; a refill of as many rows shows the same picture.
    setVerticalScrollBar(new CachedScrollBar(Qt::Vertical, this));
    setHorizontalScrollBar(new CachedScrollBar(Qt::Horizontal, this));
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSortingEnabled(false);
    QHeaderView* heading = header();
    heading->setSectionsClickable(true);
    heading->setSectionsMovable(false);
    heading->setStretchLastSection(false);
    heading->setHighlightSections(false);
    connect(heading, &QHeaderView::sectionClicked, this, &ReportList::ColumnClicked);
    connect(heading, &QHeaderView::sectionResized, this,
            [this](int column, int, int) { OnSectionResized(column); });
    // Any change of the rows is part of a fill; the widths follow once it is over, for the rows
    // that changed.
    connect(&model_, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) {
                // Rows put before others move those, whose marks would no longer fit them.
                const bool appended = last == RowCount() - 1;
                MarkForFit(appended ? first : -1, last);
            });
    connect(&model_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                MarkForFit(topLeft.row(), bottomRight.row());
            });
    // Rows that move or go take the marks out of step with them.
    const auto moved = [this] {
        if (unfitFirst_ <= unfitLast_) {
            MarkForFit(-1, -1);
        }
    };
    connect(&model_, &QAbstractItemModel::rowsRemoved, this, moved);
    connect(&model_, &QAbstractItemModel::layoutChanged, this, moved);
    // A reorder leaves the view's table of its items as it was: the rows of a flat list keep
    // their places and the same number, only their texts change. The view would still walk
    // every row again before its next paint (tens of milliseconds at a hundred thousand rows),
    // so the layout it asks for is done at once and without the walk; any layout that was
    // due before the reorder is done in full first.
    connect(&model_, &QAbstractItemModel::layoutAboutToBeChanged, this,
            [this] { executeDelayedItemsLayout(); });
    connect(&model_, &QAbstractItemModel::layoutChanged, this,
            [this](const QList<QPersistentModelIndex>&, QAbstractItemModel::LayoutChangeHint hint) {
                if (hint != QAbstractItemModel::VerticalSortHint) {
                    return;
                }
                layingOutReorder_ = true;
                executeDelayedItemsLayout();
                layingOutReorder_ = false;
            });
}

void ReportList::doItemsLayout() {
    if (layingOutReorder_) {
        // What the view does after laying out its items: its scroll bars and a repaint.
        QAbstractItemView::doItemsLayout();
        return;
    }
    QTreeView::doItemsLayout();
}

void ReportList::MarkForFit(int first, int last) {
    if (first < 0) {
        unfitFirst_ = 0;
        unfitLast_ = std::numeric_limits<int>::max();
    } else if (unfitFirst_ > unfitLast_) {
        unfitFirst_ = first;
        unfitLast_ = last;
    } else {
        unfitFirst_ = std::min(unfitFirst_, first);
        unfitLast_ = std::max(unfitLast_, last);
    }
    ScheduleFit();
}

int ReportList::InsertColumn(int index, const std::string& heading, ColumnAlign align, int width) {
    // The room goes to whichever column is last once this one is in.
    Unstretch();
    const int inserted = model_.InsertColumn(index, heading, align);
    if (inserted >= 0) {
        widths_.insert(widths_.begin() + inserted, ColumnWidth{width, false});
        ResizeColumn(inserted, width);
        MarkForFit(-1, -1);
    }
    return inserted;
}

void ReportList::FitColumnsToContents() {
    fitPending_ = false;
    const int first = unfitFirst_;
    const int last = std::min(unfitLast_, RowCount() - 1);
    unfitFirst_ = 0;
    unfitLast_ = -1;
    const std::vector<int> needed = WidthsNeeded(first, last);
    for (int column = 0; column < static_cast<int>(widths_.size()); ++column) {
        const ColumnWidth& width = widths_[static_cast<std::size_t>(column)];
        if (width.byOperator) {
            continue;
        }
        // Only ever wider within a run, so a list that refreshes every few seconds does not
        // make its columns jump back and forth; and so the rows measured before need no
        // measuring again.
        const int fitted = FittedWidth(column);
        const int wanted =
            std::max({width.templateWidth, needed[static_cast<std::size_t>(column)], fitted});
        if (wanted != fitted) {
            ResizeColumn(column, wanted);
        }
    }
}

int ReportList::TemplateWidth(int column) const {
    if (column < 0 || column >= static_cast<int>(widths_.size())) {
        return 0;
    }
    return widths_[static_cast<std::size_t>(column)].templateWidth;
}

bool ReportList::ResizedByOperator(int column) const {
    return column >= 0 && column < static_cast<int>(widths_.size()) &&
           widths_[static_cast<std::size_t>(column)].byOperator;
}

void ReportList::ScheduleFit() {
    if (fitPending_) {
        return;
    }
    fitPending_ = true;
    QTimer::singleShot(0, this, [this] {
        if (fitPending_) {
            FitColumnsToContents();
        }
    });
}

void ReportList::OnSectionResized(int column) {
    if (!resizingOwnColumn_ && column >= 0 && column < static_cast<int>(widths_.size())) {
        widths_[static_cast<std::size_t>(column)].byOperator = true;
        // The width the operator gave the last column is its own; another column's change
        // changes the room left for the last one.
        if (column == LastColumn()) {
            stretch_ = 0;
        }
        StretchLastColumn();
    }
}

std::vector<int> ReportList::WidthsNeeded(int first, int last) const {
    // The room a cell's text gets inside its column: the item's margins on both sides, as the
    // delegate draws them, and a little air so neighbouring texts do not touch.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const int air = fontMetrics().averageCharWidth();
    const std::size_t columns = widths_.size();
    std::vector<std::int64_t> widest(columns, 0);
    CellWidths widths(font());
    // Row by row, every column at once: the cells of a row lie together, so the rows are read
    // from memory once.
    model_.ForEachCell(first, last, [&](std::size_t column, std::string_view cell) {
        if (column < columns && !widths_[column].byOperator && !cell.empty()) {
            widest[column] = widths.Wider(cell, widest[column]);
        }
    });
    std::vector<int> needed(columns, 0);
    for (std::size_t column = 0; column < columns; ++column) {
        const int cells =
            widest[column] > 0
                ? static_cast<int>(std::ceil(CellWidths::Pixels(widest[column]))) + 2 * margin + air
                : 0;
        needed[column] = std::max(cells, header()->sectionSizeHint(static_cast<int>(column)));
    }
    return needed;
}

void ReportList::ResizeColumn(int column, int width) {
    if (column == LastColumn()) {
        stretch_ = 0;
    }
    resizingOwnColumn_ = true;
    header()->resizeSection(column, width);
    resizingOwnColumn_ = false;
    StretchLastColumn();
}

int ReportList::FittedWidth(int column) const {
    return header()->sectionSize(column) - (column == LastColumn() ? stretch_ : 0);
}

bool ReportList::viewportEvent(QEvent* event) {
    const bool handled = QTreeView::viewportEvent(event);
    // A list that is not on show has no room to share: its widths stay what its rows need
    // until it is, whatever size it was given.
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
        StretchLastColumn();
    }
    return handled;
}

void ReportList::StretchLastColumn() {
    const int last = LastColumn();
    // Inside a resize of our own the widths are on their way; whoever resizes stretches after.
    if (last < 0 || resizingOwnColumn_) {
        return;
    }
    const int current = header()->sectionSize(last);
    const int fitted = current - stretch_;
    const int room = lastColumnTakesRoom_ && viewport()->isVisible()
                         ? viewport()->width() - (header()->length() - current)
                         : 0;
    const int width = std::max(fitted, room);
    if (width == current) {
        return;
    }
    stretch_ = width - fitted;
    resizingOwnColumn_ = true;
    header()->resizeSection(last, width);
    resizingOwnColumn_ = false;
}

void ReportList::Unstretch() {
    const int last = LastColumn();
    if (last < 0 || stretch_ == 0) {
        return;
    }
    const int fitted = header()->sectionSize(last) - stretch_;
    stretch_ = 0;
    resizingOwnColumn_ = true;
    header()->resizeSection(last, fitted);
    resizingOwnColumn_ = false;
}

int ReportList::ColumnCount() const {
    return model_.columnCount();
}

int ReportList::InsertRow(int index, const std::string& firstCell) {
    return model_.InsertRow(index, firstCell);
}

void ReportList::AppendRows(std::vector<ReportListModel::Row>& rows) {
    model_.AppendRows(rows);
}

void ReportList::AppendCells(CellBlock& cells) {
    model_.AppendCells(cells);
}

bool ReportList::SetCell(int row, int column, const std::string& text) {
    return model_.SetCell(row, column, text);
}

std::string ReportList::Cell(int row, int column) const {
    return std::string(model_.Cell(row, column));
}

int ReportList::RowCount() const {
    return model_.rowCount();
}

void ReportList::DeleteAllRows() {
    model_.DeleteAllRows();
}

void ReportList::SetSingleSelection(bool single) {
    setSelectionMode(single ? QAbstractItemView::SingleSelection
                            : QAbstractItemView::ExtendedSelection);
}

void ReportList::SetFullRowSelect(bool on) {
    fullRowSelect_ = on;
    setAllColumnsShowFocus(on);
    viewport()->update();
}

void ReportList::SetLastColumnTakesRoom(bool on) {
    lastColumnTakesRoom_ = on;
    StretchLastColumn();
}

void ReportList::SelectRow(int row, bool selected) {
    if (row < 0 || row >= RowCount()) {
        return;
    }
    const QModelIndex index = model_.index(row, 0);
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::Rows;
    if (!selected) {
        flags |= QItemSelectionModel::Deselect;
    } else if (selectionMode() == QAbstractItemView::SingleSelection) {
        flags |= QItemSelectionModel::ClearAndSelect;
    } else {
        flags |= QItemSelectionModel::Select;
    }
    selectionModel()->select(index, flags);
    if (selected) {
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    }
}

void ReportList::ClearSelection() {
    selectionModel()->clearSelection();
}

int ReportList::SelectedCount() const {
    return static_cast<int>(selectionModel()->selectedRows().size());
}

int ReportList::NextSelectedRow(int after) const {
    const int count = RowCount();
    for (int row = std::max(after + 1, 0); row < count; ++row) {
        if (selectionModel()->isRowSelected(row, QModelIndex())) {
            return row;
        }
    }
    return -1;
}

void ReportList::SortRows(const ReportListModel::RowComparison& compare) {
    model_.SortRows(compare);
}

bool ReportList::ReorderRows(const std::vector<std::size_t>& order) {
    return model_.ReorderRows(order);
}

}  // namespace tolvar
