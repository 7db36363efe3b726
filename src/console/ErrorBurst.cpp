#include "console/ErrorBurst.h"

namespace tolvar {
namespace {

// UTF-8 continuation bytes look like 10xxxxxx; a cut before one would split a character.
bool IsContinuationByte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

}  // namespace

void ErrorBurst::Add(const std::string& piece) {
    received_ += piece.size();
    // One byte beyond what is shown tells a cut burst from one that just fits.
    if (text_.size() <= shown_) {
        text_.append(piece, 0, shown_ + 1 - text_.size());
    }
}

std::string ErrorBurst::TakeBoxText() {
    std::string box;
    box.swap(text_);
    const std::size_t received = received_;
    received_ = 0;
    if (received <= shown_) {
        return box;
    }
    std::size_t cut = shown_;
    while (cut > 0 && IsContinuationByte(box[cut])) {
        --cut;
    }
    box.resize(cut);
    box += "\n\n(" + std::to_string(received) + " bytes of error output; the first " +
           std::to_string(cut) + " are shown.)";
    return box;
}

}  // namespace tolvar
