#pragma once

namespace tolvar {

// Shows the wait cursor over the whole program while it exists; nested ones stack.
class WaitCursor {
  public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

  private:
    bool set_;
};

}  // namespace tolvar
