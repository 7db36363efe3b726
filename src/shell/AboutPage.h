#pragma once

#include "shell/PageBase.h"

namespace tolvar {

// The About page (dialog 147): the program's version and where to learn more.
class AboutPage : public PageBase {
  public:
    explicit AboutPage(const PageContext& context, QWidget* parent = nullptr);

    void OnPageShown() override {}
    void OnPageHidden() override {}

  protected:
    void OnInitDialog() override;
};

}  // namespace tolvar
