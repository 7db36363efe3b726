#include "platform/ConsoleLines.h"

#include <algorithm>
#include <cstring>

namespace tolvar {
namespace {

constexpr std::size_t kBlockBytes = 64 * 1024;

}  // namespace

ConsoleLines::Block& ConsoleLines::NewBlock(std::size_t least, bool atFront) {
    const std::size_t size = std::max(least, kBlockBytes);
    Block block{std::make_unique<char[]>(size), size, atFront ? size : 0, atFront ? size : 0, 0};
    if (atFront) {
        blocks_.push_front(std::move(block));
        --firstBlock_;
        return blocks_.front();
    }
    blocks_.push_back(std::move(block));
    return blocks_.back();
}

void ConsoleLines::PushBack(std::uint8_t tag, std::string_view prefix, std::string_view text) {
    const std::size_t size = prefix.size() + text.size();
    Block* block = blocks_.empty() ? nullptr : &blocks_.back();
    if (block == nullptr || block->size - block->end < size) {
        block = &NewBlock(size, false);
    }
    char* at = block->bytes.get() + block->end;
    std::memcpy(at, prefix.data(), prefix.size());
    std::memcpy(at + prefix.size(), text.data(), text.size());
    block->end += size;
    ++block->lines;
    lines_.push_back({at, static_cast<std::uint32_t>(size), tag,
                      firstBlock_ + static_cast<std::int64_t>(blocks_.size()) - 1});
}

void ConsoleLines::PushFront(std::uint8_t tag, std::string_view prefix, std::string_view text) {
    const std::size_t size = prefix.size() + text.size();
    Block* block = blocks_.empty() ? nullptr : &blocks_.front();
    if (block == nullptr || block->begin < size) {
        block = &NewBlock(size, true);
    }
    block->begin -= size;
    char* at = block->bytes.get() + block->begin;
    std::memcpy(at, prefix.data(), prefix.size());
    std::memcpy(at + prefix.size(), text.data(), text.size());
    ++block->lines;
    lines_.push_front({at, static_cast<std::uint32_t>(size), tag, firstBlock_});
}

void ConsoleLines::PopFront() {
    Block& block = blocks_[static_cast<std::size_t>(lines_.front().block - firstBlock_)];
    lines_.pop_front();
    // The front line always lies in the first block that still holds lines.
    if (--block.lines == 0) {
        while (!blocks_.empty() && blocks_.front().lines == 0) {
            blocks_.pop_front();
            ++firstBlock_;
        }
    }
}

void ConsoleLines::Clear() {
    lines_.clear();
    blocks_.clear();
}

}  // namespace tolvar
