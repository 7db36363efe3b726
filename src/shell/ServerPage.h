#pragma once

#include "shell/PageBase.h"

namespace tolvar {

// The Server page (dialog 134): the basic settings, the executable, start and stop.
class ServerPage : public PageBase {
  public:
    explicit ServerPage(const PageContext& context, QWidget* parent = nullptr);

    void OnPageShown() override {}
    void OnPageHidden() override {}
};

}  // namespace tolvar
