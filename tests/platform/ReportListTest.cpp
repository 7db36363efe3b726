// The report list over its own row model: columns, rows at an index, cells, selection and
// the in-place reorder.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QPaintEvent>
#include <QPalette>
#include <QRegion>
#include <QStyledItemDelegate>

#include "fixtures/WidgetTestSupport.h"
#include "platform/ReportList.h"

namespace tolvar {
namespace {

std::vector<std::string> Column(const ReportList& list, int column) {
    std::vector<std::string> texts;
    for (int row = 0; row < list.RowCount(); ++row) {
        texts.push_back(list.Cell(row, column));
    }
    return texts;
}

class ReportListRows : public ::testing::Test {
  protected:
    void SetUp() override {
        list_.InsertColumn(0, "Num", ColumnAlign::kCentre, 40);
        list_.InsertColumn(1, "Name", ColumnAlign::kLeft, 140);
        list_.InsertColumn(2, "Users", ColumnAlign::kRight, 90);
    }
    void AddRow(const std::string& num, const std::string& name, const std::string& users) {
        const int row = list_.InsertRow(list_.RowCount(), num);
        list_.SetCell(row, 1, name);
        list_.SetCell(row, 2, users);
    }

    ReportList list_;
};

TEST_F(ReportListRows, ColumnsHaveHeadingAlignmentAndWidth) {
    EXPECT_EQ(list_.ColumnCount(), 3);
    const QAbstractItemModel* model = list_.model();
    EXPECT_EQ(model->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("Name"));
    EXPECT_EQ(list_.header()->sectionSize(0), 40);
    EXPECT_EQ(list_.header()->sectionSize(2), 90);
    AddRow("7", "Example", "152");
    const auto alignment = [&](int column) {
        return model->data(model->index(0, column), Qt::TextAlignmentRole).value<Qt::Alignment>() &
               Qt::AlignHorizontal_Mask;
    };
    EXPECT_EQ(alignment(0), Qt::AlignHCenter);
    EXPECT_EQ(alignment(1), Qt::AlignLeft);
    EXPECT_EQ(alignment(2), Qt::AlignRight);
    EXPECT_EQ(model->data(model->index(0, 1), Qt::DisplayRole).toString(),
              QStringLiteral("Example"));
}

TEST_F(ReportListRows, RowsGoWhereTheyAreInsertedAndCellsOutsideAreRefused) {
    EXPECT_EQ(list_.InsertRow(0, "b"), 0);
    EXPECT_EQ(list_.InsertRow(0, "a"), 0);
    EXPECT_EQ(list_.InsertRow(99, "d"), 2);  // beyond the end: appended
    EXPECT_EQ(list_.InsertRow(2, "c"), 2);
    EXPECT_EQ(list_.InsertRow(-1, "x"), -1);
    EXPECT_EQ(Column(list_, 0), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(list_.Cell(1, 2), "");

    EXPECT_TRUE(list_.SetCell(3, 2, "Grüße"));
    EXPECT_EQ(list_.Cell(3, 2), "Grüße");
    EXPECT_FALSE(list_.SetCell(4, 0, "none"));
    EXPECT_FALSE(list_.SetCell(0, 3, "none"));
    EXPECT_EQ(list_.Cell(4, 0), "");

    list_.SelectRow(1);
    list_.DeleteAllRows();
    EXPECT_EQ(list_.RowCount(), 0);
    EXPECT_EQ(list_.SelectedCount(), 0);
    EXPECT_EQ(list_.header()->sectionSize(1), 140);  // the columns stay as they were
    list_.DeleteAllRows();
    EXPECT_EQ(list_.RowCount(), 0);
}

TEST_F(ReportListRows, AFillWidensColumnsForTheirTextsUnlessTheOperatorResizedThem) {
    const QFontMetrics metrics = list_.fontMetrics();
    const auto fits = [&](int column, const std::string& text) {
        return metrics.horizontalAdvance(QString::fromStdString(text)) <
               list_.header()->sectionSize(column);
    };
    const std::string address = "198.51.100.254:4661 (a long address)";
    AddRow(address, "short", "1");
    ASSERT_FALSE(fits(0, address));
    QCoreApplication::processEvents();
    // The first column shows the whole address, the others keep their template widths.
    EXPECT_TRUE(fits(0, address));
    EXPECT_EQ(list_.header()->sectionSize(1), 140);
    EXPECT_EQ(list_.header()->sectionSize(2), 90);

    // A heading wider than its column widens it too, even with no rows.
    list_.DeleteAllRows();
    const std::string heading = "A heading far wider than ninety pixels";
    list_.InsertColumn(3, heading, ColumnAlign::kLeft, 30);
    QCoreApplication::processEvents();
    EXPECT_GE(list_.header()->sectionSize(3), list_.header()->sectionSizeHint(3));
    EXPECT_GT(list_.header()->sectionSize(3), 30);

    // Once the operator has set a column's width, later fills leave it alone.
    list_.header()->resizeSection(1, 50);
    EXPECT_TRUE(list_.ResizedByOperator(1));
    EXPECT_FALSE(list_.ResizedByOperator(2));
    const std::string name = "a name far too long for fifty pixels";
    AddRow("1", name, "a users count far too long for ninety pixels");
    QCoreApplication::processEvents();
    EXPECT_EQ(list_.header()->sectionSize(1), 50);
    EXPECT_TRUE(fits(2, list_.Cell(0, 2)));
}

// Rows that come in batches, each one insertion: every batch's cells widen their columns, also
// a wide cell that comes after the first batch was fitted, and texts beyond plain ASCII.
TEST_F(ReportListRows, BatchesAreOneInsertionEachAndTheirCellsWidenTheColumns) {
    int insertions = 0;
    QObject::connect(&list_.Model(), &QAbstractItemModel::rowsInserted,
                     [&insertions] { ++insertions; });
    const QFontMetrics metrics = list_.fontMetrics();
    const auto fits = [&](int column, const std::string& text) {
        return metrics.horizontalAdvance(QString::fromStdString(text)) <
               list_.header()->sectionSize(column);
    };
    std::vector<ReportListModel::Row> batch;
    for (int i = 0; i < 1000; ++i) {
        batch.push_back({std::to_string(i), "n" + std::to_string(i), "0", "an extra cell"});
    }
    list_.AppendRows(batch);
    EXPECT_EQ(insertions, 1);
    EXPECT_EQ(list_.RowCount(), 1000);
    EXPECT_EQ(list_.Model().RowAt(999), (ReportListModel::Row{"999", "n999", "0"}));
    QCoreApplication::processEvents();
    EXPECT_EQ(list_.header()->sectionSize(1), 140);

    const std::string wide = "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW";
    const std::string accented = "Überlandleitung Süd, Knoten Großenhain";
    batch = {{"1000", wide, "0"}, {"1001", "n", accented}};
    list_.AppendRows(batch);
    EXPECT_EQ(insertions, 2);
    QCoreApplication::processEvents();
    EXPECT_TRUE(fits(1, wide));
    EXPECT_TRUE(fits(2, accented));
    EXPECT_EQ(list_.Cell(1001, 2), accented);
}

// Rows that come as blocks of cells are the same rows as those that come as strings: the same
// cells, widths and picture, and the same after everything that changes rows, in either order.
TEST(ReportListBlocks, HoldAndShowWhatTheSameRowsAsStringsHold) {
    const std::vector<ReportListModel::Row> rows{
        {"10.0.0.1", "4661", "Quiet Harbour 1", "fibre; 1 Gbit"},
        {"10.0.0.2", "", "WWWWWWWWWWWWWWWWWWWWWWWW", "Überlandleitung Süd"},
        {"192.0.2.33", "10000", "n", ""},
    };
    const auto makeList = [](ReportList& list) {
        list.InsertColumn(0, "IP", ColumnAlign::kLeft, 60);
        list.InsertColumn(1, "Port", ColumnAlign::kRight, 40);
        list.InsertColumn(2, "Name", ColumnAlign::kLeft, 60);
        list.InsertColumn(3, "Description", ColumnAlign::kLeft, 60);
        // Whichever window is active would show its current row; that is not what is compared.
        list.setFocusPolicy(Qt::NoFocus);
        list.resize(500, 200);
        list.show();
    };
    const auto block = [](const std::vector<ReportListModel::Row>& cells, std::size_t columns) {
        CellBlock made(columns);
        for (const ReportListModel::Row& row : cells) {
            for (std::size_t column = 0; column < columns; ++column) {
                made.AddCell(column < row.size() ? row[column] : std::string());
            }
        }
        return made;
    };
    const auto same = [](ReportList& blocks, ReportList& strings, const char* step) {
        SCOPED_TRACE(step);
        QCoreApplication::processEvents();
        ASSERT_EQ(blocks.RowCount(), strings.RowCount());
        for (int column = 0; column < 4; ++column) {
            EXPECT_EQ(Column(blocks, column), Column(strings, column));
            EXPECT_EQ(blocks.header()->sectionSize(column), strings.header()->sectionSize(column));
        }
        blocks.setCurrentIndex(QModelIndex());
        strings.setCurrentIndex(QModelIndex());
        EXPECT_EQ(blocks.viewport()->grab().toImage(), strings.viewport()->grab().toImage());
    };

    ReportList blocks;
    ReportList strings;
    makeList(blocks);
    makeList(strings);
    int insertions = 0;
    QObject::connect(&blocks.Model(), &QAbstractItemModel::rowsInserted,
                     [&insertions] { ++insertions; });
    // Three blocks, one row each; the last cell of a row may be empty.
    for (const ReportListModel::Row& row : rows) {
        CellBlock one = block({row}, 4);
        blocks.AppendCells(one);
        EXPECT_TRUE(one.Empty());
    }
    EXPECT_EQ(insertions, 3);
    std::vector<ReportListModel::Row> copy = rows;
    strings.AppendRows(copy);
    QCoreApplication::processEvents();
    EXPECT_EQ(blocks.Cell(1, 2), rows[1][2]);
    EXPECT_EQ(blocks.Cell(2, 3), "");
    EXPECT_EQ(blocks.Cell(3, 0), "");
    EXPECT_EQ(blocks.Model().data(blocks.Model().index(1, 3), Qt::DisplayRole).toString(),
              QStringLiteral("Überlandleitung Süd"));
    same(blocks, strings, "filled");

    // A sort reads rows as a whole; the blocks become rows of strings on the way.
    blocks.ReorderRows({2, 0, 1});
    strings.ReorderRows({2, 0, 1});
    same(blocks, strings, "reordered");

    // A block after rows of strings, and one of other columns than the list's.
    CellBlock more = block({rows[0]}, 4);
    blocks.AppendCells(more);
    copy = {rows[0]};
    strings.AppendRows(copy);
    CellBlock narrow = block({{"a", "b"}, {"c", "d"}}, 2);
    blocks.AppendCells(narrow);
    copy = {{"a", "b"}, {"c", "d"}};
    strings.AppendRows(copy);
    same(blocks, strings, "appended");

    // A change of a cell, a row inserted, rows after blocks.
    blocks.DeleteAllRows();
    strings.DeleteAllRows();
    same(blocks, strings, "emptied");
    CellBlock again = block(rows, 4);
    blocks.AppendCells(again);
    copy = rows;
    strings.AppendRows(copy);
    for (ReportList* list : {&blocks, &strings}) {
        list->SetCell(0, 3, "changed");
        list->InsertRow(1, "inserted");
        std::vector<ReportListModel::Row> last{{"1.2.3.4", "1", "last", "row"}};
        list->AppendRows(last);
    }
    same(blocks, strings, "changed");
    EXPECT_EQ(blocks.Model().Rows(), strings.Model().Rows());
}

// The widest cell sets the width, whichever it is and wherever it stands among thousands of
// others, also those longer in bytes but narrower on the screen; the width shows it whole with
// a little room and no more.
struct WidestCase {
    const char* what;
    std::string widest;
    std::vector<std::string> others;
};

TEST(ReportListWidening, TheWidestCellSetsTheWidth) {
    const std::vector<WidestCase> cases{
        {"wide letters before many narrow ones", "WWWWWWWWWW", {"iiiiiiiiiiiiiiiiiiii", "l1.,"}},
        {"a long text", std::string(300, 'm'), {std::string(299, 'm'), "short"}},
        {"ideographs", "\u6f22\u5b57\u306e\u540d\u524d\u6f22\u5b57", {"abcd", "\u6f22\u5b57"}},
        {"emoji beyond the basic plane", "\U0001F642\U0001F642\U0001F642\U0001F642", {"::"}},
        {"accents combined", "Cafe\u0301 Me\u0301lange\u0301", {"Cafe", "ascii only"}},
        {"accented letters", "\u00dcberlandleitung S\u00fcd", {"Uberland", "plain"}},
        {"bytes that are no UTF-8", "\xff\xfe\xfd\xfc\xfb\xfa\xf9", {"\xff", "x"}},
    };
    for (const WidestCase& c : cases) {
        const auto fitted = [&](bool withOthers) {
            ReportList list;
            list.InsertColumn(0, "H", ColumnAlign::kLeft, 10);
            std::vector<ReportListModel::Row> rows;
            for (std::size_t i = 0; withOthers && i < 3000; ++i) {
                rows.push_back({c.others[i % c.others.size()]});
                if (i == 1700) {
                    rows.push_back({c.widest});
                }
            }
            if (!withOthers) {
                rows.push_back({c.widest});
            }
            list.AppendRows(rows);
            QCoreApplication::processEvents();
            const QFontMetrics metrics = list.fontMetrics();
            const int shown = metrics.horizontalAdvance(QString::fromStdString(c.widest));
            const int width = list.header()->sectionSize(0);
            EXPECT_GT(width, shown) << c.what;
            EXPECT_LE(width, shown + 3 * metrics.averageCharWidth() + 8) << c.what;
            return width;
        };
        EXPECT_EQ(fitted(true), fitted(false)) << c.what;
    }
}

// The list paints its cells itself where the style's own painting would give the same picture;
// the style's painting, with the list's rule that only the first cell shows the selection
// without full-row selection, is the reference for every kind of cell: fitting and elided,
// each alignment, empty, accented and wide characters, selected and current, in a light and a
// dark palette and disabled.
class StyleDelegate : public QStyledItemDelegate {
  public:
    explicit StyleDelegate(ReportList& list) : QStyledItemDelegate(&list), list_(list) {}

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!list_.FullRowSelect() && index.column() > 0) {
            option->state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        }
    }

  private:
    const ReportList& list_;
};

struct PaintCase {
    const char* what;
    bool fullRow;
    bool dark;
    bool enabled;
    double pointSize;  // 0: the default font
};

TEST(ReportListPainting, CellsLookAsTheStylePaintsThem) {
    const std::vector<PaintCase> cases{
        {"light, selection in the first column", false, false, true, 0},
        {"light, full-row selection", true, false, true, 0},
        {"dark, full-row selection", true, true, true, 0},
        {"dark, selection in the first column", false, true, true, 0},
        {"disabled", true, false, false, 0},
        {"a font of a fractional size", true, false, true, 10.7},
        {"a large font", false, true, true, 17.3},
    };
    for (const PaintCase& c : cases) {
        ReportList list;
        if (c.pointSize > 0) {
            QFont font = list.font();
            font.setPointSizeF(c.pointSize);
            list.setFont(font);
        }
        list.InsertColumn(0, "Num", ColumnAlign::kCentre, 50);
        list.InsertColumn(1, "Name", ColumnAlign::kLeft, 90);
        list.InsertColumn(2, "Users", ColumnAlign::kRight, 70);
        list.InsertColumn(3, "Note", ColumnAlign::kLeft, 60);
        std::vector<ReportListModel::Row> rows{
            {"1", "Example", "152", "short"},
            {"22", "A name far too long for its column", "1234567890123456", ""},
            {"333", "\u00dcberlandleitung S\u00fcd", "7", "\u6f22\u5b57\u306e\u540d\u524d"},
            {"", "Caf\u00e9 \U0001F642", "", "two\nlines"},
            {"5", "kerning AVAWAY Te", "0", "VA.To"},
            {"6", "selected too", "88", "x"},
        };
        list.AppendRows(rows);
        QCoreApplication::processEvents();
        // Narrowed by hand after the widening, so that some cells are elided.
        list.header()->resizeSection(1, 90);
        list.header()->resizeSection(2, 60);
        list.SetFullRowSelect(c.fullRow);
        list.SelectRow(1);
        list.SelectRow(5);
        list.SelectRow(2);
        if (c.dark) {
            QPalette dark;
            dark.setColor(QPalette::Base, QColor(30, 30, 34));
            dark.setColor(QPalette::AlternateBase, QColor(40, 40, 44));
            dark.setColor(QPalette::Text, QColor(230, 230, 230));
            dark.setColor(QPalette::Window, QColor(45, 45, 48));
            dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
            dark.setColor(QPalette::Highlight, QColor(60, 110, 200));
            dark.setColor(QPalette::HighlightedText, QColor(255, 255, 250));
            list.setPalette(dark);
        }
        list.setEnabled(c.enabled);
        list.resize(360, 200);
        list.show();
        QCoreApplication::processEvents();
        const QImage own = list.viewport()->grab().toImage();
        list.setItemDelegate(new StyleDelegate(list));
        const QImage reference = list.viewport()->grab().toImage();
        ASSERT_EQ(own.size(), reference.size()) << c.what;
        int differing = 0;
        for (int y = 0; y < own.height(); ++y) {
            for (int x = 0; x < own.width(); ++x) {
                differing += own.pixel(x, y) != reference.pixel(x, y) ? 1 : 0;
            }
        }
        EXPECT_EQ(differing, 0) << c.what;
    }
}

TEST_F(ReportListRows, SelectionIsOfWholeRows) {
    for (const char* num : {"1", "2", "3", "4"}) {
        AddRow(num, "n", "0");
    }
    list_.SetSingleSelection(true);
    list_.SelectRow(1);
    list_.SelectRow(2);
    EXPECT_EQ(list_.SelectedCount(), 1);
    EXPECT_EQ(list_.NextSelectedRow(), 2);
    EXPECT_EQ(list_.NextSelectedRow(2), -1);

    list_.SetSingleSelection(false);
    list_.SelectRow(0);
    list_.SelectRow(3);
    EXPECT_EQ(list_.SelectedCount(), 3);
    EXPECT_EQ(list_.NextSelectedRow(-1), 0);
    EXPECT_EQ(list_.NextSelectedRow(0), 2);
    list_.SelectRow(2, false);
    EXPECT_EQ(list_.NextSelectedRow(0), 3);
    list_.ClearSelection();
    EXPECT_EQ(list_.NextSelectedRow(), -1);

    EXPECT_FALSE(list_.FullRowSelect());
    list_.SetFullRowSelect(true);
    EXPECT_TRUE(list_.FullRowSelect());
    EXPECT_TRUE(list_.allColumnsShowFocus());
}

TEST_F(ReportListRows, ReorderIsStableAndTheSelectionStaysWithItsRow) {
    AddRow("3", "gamma", "10");
    AddRow("1", "alpha", "20");
    AddRow("2", "beta", "10");
    AddRow("4", "delta", "5");
    list_.SetSingleSelection(true);
    list_.SelectRow(2);  // beta
    const auto byUsers = [](const ReportListModel::Row& a, const ReportListModel::Row& b) {
        return std::stoi(a[2]) - std::stoi(b[2]);
    };
    list_.SortRows(byUsers);
    EXPECT_EQ(Column(list_, 1), (std::vector<std::string>{"delta", "gamma", "beta", "alpha"}));
    ASSERT_EQ(list_.SelectedCount(), 1);
    EXPECT_EQ(list_.Cell(list_.NextSelectedRow(), 1), "beta");

    // Sorting by the same rule again keeps the order; everything equal changes nothing.
    list_.SortRows(byUsers);
    EXPECT_EQ(Column(list_, 1), (std::vector<std::string>{"delta", "gamma", "beta", "alpha"}));
    list_.SortRows([](const ReportListModel::Row&, const ReportListModel::Row&) { return 0; });
    EXPECT_EQ(Column(list_, 0), (std::vector<std::string>{"4", "3", "2", "1"}));
}

TEST_F(ReportListRows, AnOrderWorkedOutElsewhereMustNameEveryRowOnce) {
    AddRow("a", "", "");
    AddRow("b", "", "");
    AddRow("c", "", "");
    list_.SelectRow(0);
    for (const std::vector<std::size_t>& refused :
         {std::vector<std::size_t>{0, 1}, {0, 1, 1}, {0, 1, 3}}) {
        EXPECT_FALSE(list_.ReorderRows(refused));
    }
    EXPECT_EQ(Column(list_, 0), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(list_.ReorderRows({2, 0, 1}));
    EXPECT_EQ(Column(list_, 0), (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_EQ(list_.NextSelectedRow(), 1);
    EXPECT_EQ(list_.Model().Rows().size(), 3u);
}

// Gathers what of a widget its paint events painted.
struct PaintedRegion : QObject {
    explicit PaintedRegion(QWidget& widget) { widget.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            region += static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }
    QRegion region;
};

// A reorder on the screen: the list shows the rows in their new order exactly as a list filled
// in that order does, the view's own idea of the rows (positions, the row below the current
// one) follows, the window repaints it by itself, and rows added or removed after it are shown too.
TEST(ReportListReorder, TheShownRowsFollowTheNewOrder) {
    const auto makeList = [](ReportList& list, const std::vector<int>& numbers) {
        list.InsertColumn(0, "Num", ColumnAlign::kRight, 60);
        list.InsertColumn(1, "Name", ColumnAlign::kLeft, 120);
        std::vector<ReportListModel::Row> rows;
        for (const int number : numbers) {
            rows.push_back({std::to_string(number), "name " + std::to_string(number * 7 % 13)});
        }
        list.AppendRows(rows);
        list.resize(300, 200);
        list.show();
        QCoreApplication::processEvents();
    };
    std::vector<int> numbers;
    for (int i = 0; i < 40; ++i) {
        numbers.push_back((i * 17) % 40);
    }
    ReportList list;
    makeList(list, numbers);
    list.SetFullRowSelect(true);
    list.SelectRow(3);
    std::vector<std::size_t> order(numbers.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[static_cast<std::size_t>(numbers[i])] = i;
    }
    PaintedRegion painted(*list.viewport());
    ASSERT_TRUE(list.ReorderRows(order));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return (QRegion(list.viewport()->rect()) - painted.region).isEmpty(); }));

    const int selected = list.NextSelectedRow();
    EXPECT_EQ(list.Cell(selected, 0), std::to_string(numbers[3]));
    const QModelIndex current = list.currentIndex();
    EXPECT_EQ(current.row(), selected);
    EXPECT_EQ(list.indexBelow(current).row(), selected + 1);
    for (const int row : {0, 5, 9}) {
        const QModelIndex shown =
            list.indexAt(list.visualRect(list.model()->index(row, 1)).center());
        EXPECT_EQ(shown.row(), row);
        EXPECT_EQ(list.Cell(row, 0), std::to_string(row));
    }

    std::vector<int> sorted(numbers.size());
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        sorted[i] = static_cast<int>(i);
    }
    ReportList filledSorted;
    makeList(filledSorted, sorted);
    list.ClearSelection();
    list.setCurrentIndex(QModelIndex());
    QCoreApplication::processEvents();
    EXPECT_EQ(list.viewport()->grab().toImage(), filledSorted.viewport()->grab().toImage());

    // Rows added after the reorder are laid out and shown, and so is a list emptied after it.
    std::vector<ReportListModel::Row> more{{"100", "last"}};
    list.AppendRows(more);
    QCoreApplication::processEvents();
    list.scrollToBottom();
    QCoreApplication::processEvents();
    const QModelIndex last = list.model()->index(40, 0);
    EXPECT_TRUE(list.viewport()->rect().contains(list.visualRect(last).center()));
    EXPECT_EQ(list.indexAt(list.visualRect(last).center()).row(), 40);
    ASSERT_TRUE(list.ReorderRows({40, 0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                  13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26,
                                  27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39}));
    list.DeleteAllRows();
    QCoreApplication::processEvents();
    EXPECT_FALSE(list.indexAt(QPoint(5, 5)).isValid());
}

TEST_F(ReportListRows, TheOperatorSelectsARowByClickingIt) {
    for (const char* num : {"1", "2", "3"}) {
        AddRow(num, "n", "0");
    }
    list_.resize(300, 200);
    ASSERT_TRUE(test::ShowActive(list_));
    QTest::mouseClick(list_.viewport(), Qt::LeftButton, {},
                      list_.visualRect(list_.model()->index(2, 1)).center());
    EXPECT_EQ(list_.NextSelectedRow(), 2);
    EXPECT_EQ(list_.SelectedCount(), 1);
}

}  // namespace
}  // namespace tolvar
