#pragma once

#include "shell/PageBase.h"

namespace tolvar {

// The server statistics page (dialog 146).
class StatsPage : public PageBase {
  public:
    explicit StatsPage(const PageContext& context, QWidget* parent = nullptr);

    void OnPageShown() override {}
    void OnPageHidden() override {}
};

}  // namespace tolvar
