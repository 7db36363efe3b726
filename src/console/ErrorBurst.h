#pragma once

#include <cstddef>
#include <string>

namespace tolvar {

// The error text that waits for the next box. eserver may write a burst of error output, and a
// box for every piece of it would keep the operator clicking OK through hundreds of boxes; so
// whatever comes while a box shows or waits to be shown joins the next one. Only the beginning
// of a large burst is kept, enough to read, with the number of bytes that came.
class ErrorBurst {
  public:
    static constexpr std::size_t kDefaultShown = 2000;

    ErrorBurst() = default;
    explicit ErrorBurst(std::size_t shown) : shown_(shown) {}

    void Add(const std::string& piece);
    bool Empty() const { return received_ == 0; }
    // The text of the next box, and the burst starts anew. A burst that fits is shown byte for
    // byte; a longer one is cut to its beginning (at a character boundary) and says how many
    // bytes came.
    std::string TakeBoxText();

  private:
    std::size_t shown_ = kDefaultShown;
    std::string text_;
    std::size_t received_ = 0;
};

}  // namespace tolvar
