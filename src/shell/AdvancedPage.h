#pragma once

#include "shell/PageBase.h"

namespace tolvar {

// The Advanced page (dialog 136): the advanced server settings and their live updates.
class AdvancedPage : public PageBase {
  public:
    explicit AdvancedPage(const PageContext& context, QWidget* parent = nullptr);

    void OnPageShown() override {}
    void OnPageHidden() override {}
};

}  // namespace tolvar
