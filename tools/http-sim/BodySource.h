#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace httpsim {

// The bytes of an answer's body, made as they are sent: a text built beforehand, or a server
// list up to a length or without end, so that a body of gigabytes or one that never ends costs
// the stand-in no memory. The list repeats one block of records, so it goes out as fast as the
// connection takes it and any client is slower than the stand-in.
class BodySource {
  public:
    static constexpr std::uint64_t kEndless = UINT64_MAX;

    explicit BodySource(std::string text);
    // The generated list, cut at `bytes` (kEndless: never ending).
    static BodySource List(std::uint64_t bytes);

    // Appends up to `most` bytes to `out`; false once the body has ended.
    bool Next(std::size_t most, std::string& out);

  private:
    BodySource() = default;

    // The text built beforehand (or the list's head), sent up to pendingAt_.
    std::string pending_;
    std::size_t pendingAt_ = 0;
    std::uint64_t left_ = 0;
    // Where the next byte comes from in the repeated block of records.
    std::size_t blockAt_ = 0;
    bool generated_ = false;
};

}  // namespace httpsim
