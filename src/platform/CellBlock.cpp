#include "platform/CellBlock.h"

namespace tolvar {

void CellBlock::Append(CellBlock&& other) {
    if (other.columns_ != columns_) {
        return;
    }
    const std::size_t complete = other.RowCount() * columns_;
    if (ends_.empty() && complete == other.ends_.size()) {
        bytes_ = std::move(other.bytes_);
        ends_ = std::move(other.ends_);
        other.Clear();
        return;
    }
    const std::size_t shift = bytes_.size();
    const std::size_t used = complete == 0 ? 0 : other.ends_[complete - 1];
    bytes_.append(other.bytes_, 0, used);
    ends_.reserve(ends_.size() + complete);
    for (std::size_t i = 0; i < complete; ++i) {
        ends_.push_back(other.ends_[i] + shift);
    }
    other.Clear();
}

}  // namespace tolvar
