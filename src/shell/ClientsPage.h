#pragma once

#include "shell/PageBase.h"

namespace tolvar {

// The connected-clients page (dialog 138).
class ClientsPage : public PageBase {
  public:
    explicit ClientsPage(const PageContext& context, QWidget* parent = nullptr);

    void OnPageShown() override {}
    void OnPageHidden() override {}
};

}  // namespace tolvar
