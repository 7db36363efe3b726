#pragma once

#include <functional>
#include <string>

#include "config/IniFile.h"
#include "shell/MainDialog.h"
#include "shell/PageBase.h"

namespace tolvar::test {

// A page of the main window on its own template, doing nothing: for the tests of one real page
// in the real window.
class QuietPage : public PageBase {
  public:
    QuietPage(const DialogTemplate& dialog, const PageContext& context, QWidget* parent)
        : PageBase(dialog, context, parent) {}
    void OnPageShown() override {}
    void OnPageHidden() override {}
};

// The window's pages: the one at `index` made by `make`, the others quiet.
inline MainDialog::PageFactory WithQuietPages(
    int index, std::function<PageBase*(const PageContext&, QWidget*)> make) {
    return [index, make = std::move(make)](int at, const PageContext& context,
                                           QWidget* parent) -> PageBase* {
        if (at == index) {
            return make(context, parent);
        }
        return new QuietPage(MainDialog::PageTemplate(at), context, parent);
    };
}

// A value of "tolvar.ini" in the current folder, "<no file>" or "<missing>".
inline std::string IniValue(const std::string& section, const std::string& key) {
    IniFile ini("tolvar.ini");
    return ini.Load() ? ini.GetString(section, key, "<missing>") : "<no file>";
}

}  // namespace tolvar::test
