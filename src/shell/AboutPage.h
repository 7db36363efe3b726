#pragma once

#include "shell/PageBase.h"

namespace tolvar {

class LinkLabel;

// The About page (dialog 147): the program's version and five links to learn more.
class AboutPage : public PageBase {
  public:
    explicit AboutPage(const PageContext& context, QWidget* parent = nullptr);

    void OnPageShown() override {}
    void OnPageHidden() override {}

    // The link of control `id`, or null.
    LinkLabel* Link(int id) const;

  protected:
    void OnInitDialog() override;
    QWidget* CreateCustomControl(const ControlTemplate& control, QWidget* parent) override;
};

}  // namespace tolvar
