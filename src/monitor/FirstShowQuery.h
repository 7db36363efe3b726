#pragma once

namespace tolvar {

// Whether a monitoring page asks eserver by itself when it is shown. A page that has never been
// filled and never asked would otherwise stay empty until Refresh or its timer, so the first
// show that finds the server running asks once, as Refresh would; after that the page waits
// for the operator again, whatever later shows find.
class FirstShowQuery {
  public:
    // A show of the page; true when the page should send its command now.
    bool OnShown(bool serverRunning);
    // The page sent its command (Refresh, a timer, or this rule).
    void OnAsked() { asked_ = true; }
    // An answer reached the page.
    void OnFilled() { filled_ = true; }

  private:
    bool asked_ = false;
    bool filled_ = false;
};

}  // namespace tolvar
