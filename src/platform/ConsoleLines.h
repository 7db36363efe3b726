#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>

namespace tolvar {

// The lines of a console view, each with a small tag, added at either end and dropped from the
// front. Their text lies in blocks of many lines, so adding a line costs a copy of its bytes,
// and emptying a full view frees a few hundred blocks instead of a string per line.
class ConsoleLines {
  public:
    void PushBack(std::uint8_t tag, std::string_view prefix, std::string_view text);
    void PushFront(std::uint8_t tag, std::string_view prefix, std::string_view text);
    void PopFront();
    void Clear();

    std::size_t Size() const { return lines_.size(); }
    bool Empty() const { return lines_.empty(); }
    std::string_view Text(std::size_t index) const {
        return {lines_[index].text, lines_[index].size};
    }
    std::uint8_t Tag(std::size_t index) const { return lines_[index].tag; }

  private:
    struct Line {
        const char* text;
        std::uint32_t size;
        std::uint8_t tag;
        std::int64_t block;  // counted like the blocks, see firstBlock_
    };
    // Blocks filled upward hold the lines added at the back, blocks filled downward those added
    // at the front; either way a block's lines follow each other in the view.
    struct Block {
        std::unique_ptr<char[]> bytes;
        std::size_t size;
        std::size_t begin;
        std::size_t end;
        std::size_t lines;
    };

    Block& NewBlock(std::size_t least, bool atFront);

    std::deque<Line> lines_;
    std::deque<Block> blocks_;
    std::int64_t firstBlock_ = 0;  // the number of blocks_.front()
};

}  // namespace tolvar
