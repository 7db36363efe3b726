#include "BodySource.h"

#include <algorithm>

#include "ListGenerator.h"

namespace httpsim {
namespace {

constexpr std::size_t kBlockBytes = 1024 * 1024;

// Whole records, about a megabyte of them, made once.
const std::string& RecordBlock() {
    static const std::string block = [] {
        std::string text;
        for (int i = 0; text.size() < kBlockBytes; ++i) {
            text += ListGenerator::Record(i);
        }
        return text;
    }();
    return block;
}

}  // namespace

BodySource::BodySource(std::string text) : pending_(std::move(text)), left_(pending_.size()) {}

BodySource BodySource::List(std::uint64_t bytes) {
    BodySource source;
    source.pending_ = "<html><body><script>\r\n";
    source.left_ = bytes;
    source.generated_ = true;
    return source;
}

bool BodySource::Next(std::size_t most, std::string& out) {
    if (left_ == 0) {
        return false;
    }
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(most, left_));
    std::size_t take = std::min(wanted, pending_.size() - pendingAt_);
    out.append(pending_, pendingAt_, take);
    pendingAt_ += take;
    const std::string& block = RecordBlock();
    while (generated_ && take < wanted) {
        const std::size_t piece = std::min(wanted - take, block.size() - blockAt_);
        out.append(block, blockAt_, piece);
        blockAt_ = (blockAt_ + piece) % block.size();
        take += piece;
    }
    if (left_ != kEndless) {
        left_ -= take;
    }
    return take > 0;
}

}  // namespace httpsim
