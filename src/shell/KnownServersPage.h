#pragma once

#include "shell/PageBase.h"

namespace tolvar {

// The known-servers page (dialog 151).
class KnownServersPage : public PageBase {
  public:
    explicit KnownServersPage(const PageContext& context, QWidget* parent = nullptr);

    void OnPageShown() override {}
    void OnPageHidden() override {}
};

}  // namespace tolvar
