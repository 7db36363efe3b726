#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tolvar {

// Rows of text cells kept as one block: the cells of every row one after the other in one
// string, and where each cell ends. A list of a hundred thousand rows is then a few allocations,
// where a row of strings costs one or more each, to make, to move and to free.
class CellBlock {
  public:
    // Every row has `columns` cells, at least one.
    explicit CellBlock(std::size_t columns = 1) : columns_(columns > 0 ? columns : 1) {}

    std::size_t Columns() const { return columns_; }
    std::size_t RowCount() const { return ends_.size() / columns_; }
    bool Empty() const { return ends_.empty(); }
    std::size_t Bytes() const { return bytes_.size(); }

    // Adds the next cell: the rows fill from the left, a row is complete once it has them all.
    void AddCell(std::string_view text) {
        bytes_.append(text);
        ends_.push_back(bytes_.size());
    }
    void Reserve(std::size_t rows, std::size_t bytes) {
        ends_.reserve(rows * columns_);
        bytes_.reserve(bytes);
    }

    // A cell of a complete row, empty beyond the rows or the columns.
    std::string_view Cell(std::size_t row, std::size_t column) const {
        if (column >= columns_ || row >= RowCount()) {
            return {};
        }
        const std::size_t at = row * columns_ + column;
        const std::size_t begin = at == 0 ? 0 : ends_[at - 1];
        return std::string_view(bytes_).substr(begin, ends_[at] - begin);
    }

    // The complete rows of `other` after this block's, which must have as many columns.
    void Append(CellBlock&& other);

    void Clear() {
        bytes_.clear();
        ends_.clear();
    }

  private:
    std::size_t columns_;
    std::string bytes_;
    std::vector<std::size_t> ends_;
};

}  // namespace tolvar
