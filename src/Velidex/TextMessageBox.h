#pragma once

#include <string>

namespace velidex {

// The library's own message box for the text of a list file: modal, without owner, with the
// application's caption and one OK button, the text scrollable so that a long file keeps the
// box within the screen. Without a widget application (or off its thread) it shows nothing.
void ShowTextMessageBox(const std::string& text);

}  // namespace velidex
