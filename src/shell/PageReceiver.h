#pragma once

#include <functional>
#include <string>
#include <utility>

#include "console/ReceiverHandle.h"

namespace tolvar {

// The part of a monitoring page that the command channel delivers answers to. The page owns it
// through a shared_ptr and hands out weak handles, so an answer that comes after the page is gone
// reaches nobody. Deliveries run on the user-interface thread, where the page lives.
class PageReceiver : public OutputReceiver {
  public:
    explicit PageReceiver(std::function<void(const std::string&)> onOutput)
        : onOutput_(std::move(onOutput)) {}

    void OnServerOutput(const std::string& text) override { onOutput_(text); }

  private:
    std::function<void(const std::string&)> onOutput_;
};

}  // namespace tolvar
