#pragma once

#include <string>

#include "Velidex/Velidex.h"

namespace velidex {

// Shows the text through the presenter set with CVelidex::SetMessagePresenter, or through the
// library's own message box when none is set.
void PresentMessage(const std::string& text);

void SetMessagePresenter(CVelidex::MessagePresenter presenter);

}  // namespace velidex
