#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "monitor/ColumnAlign.h"
#include "monitor/ColumnOrder.h"

namespace tolvar {

// One column of a list of `Row`s: everything a window, or anyone else who shows the list, needs
// to know of it. A list's table of these is the one place that says which columns it has, in
// which order, how they look, what each shows and how it sorts.
template <class Row>
struct ListColumn {
    const char* name;     // the column's name where the list goes out as data; never shown
    const char* heading;  // the heading's text
    int headingId;        // the language text of the heading, or kNoHeadingText
    ColumnAlign align;
    int width;               // in pixels, as the list opens
    ColumnOrder order;       // how a click on the heading sorts the rows
    std::string Row::*cell;  // the text of the row that the column shows
};

// A heading that is the same in every language.
inline constexpr int kNoHeadingText = 0;

// The index of the column that shows the row's text `cell`, or -1.
template <class Row, std::size_t N>
constexpr int ColumnOf(const std::array<ListColumn<Row>, N>& columns, std::string Row::*cell) {
    for (std::size_t i = 0; i < N; ++i) {
        if (columns[i].cell == cell) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The cells of a row in the order of its list's columns.
template <class Row, std::size_t N>
std::vector<std::string> CellsOf(const Row& row, const std::array<ListColumn<Row>, N>& columns) {
    std::vector<std::string> cells;
    cells.reserve(N);
    for (const ListColumn<Row>& column : columns) {
        cells.push_back(row.*column.cell);
    }
    return cells;
}

// The same, moving the texts out of the row instead of copying them.
template <class Row, std::size_t N>
std::vector<std::string> TakeCells(Row& row, const std::array<ListColumn<Row>, N>& columns) {
    std::vector<std::string> cells;
    cells.reserve(N);
    for (const ListColumn<Row>& column : columns) {
        cells.push_back(std::move(row.*column.cell));
    }
    return cells;
}

}  // namespace tolvar
