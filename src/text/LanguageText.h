#pragma once

#include <string>
#include <string_view>

// Texts of the language library for code below the pages, which cannot ask the window layer's
// localizer itself: the program puts its lookup here once, and every text keeps its English
// form for a program without a library.
namespace tolvar {

using LanguageTextSource = std::string (*)(int id);

// Where LanguageText asks; null for none.
void SetLanguageTextSource(LanguageTextSource source);

// Language text `id`, or `english` when there is none.
std::string LanguageText(int id, std::string_view english);

// Language text `id` (or `english`) with its "%1" replaced by `value`.
std::string LanguageText(int id, std::string_view english, std::string_view value);

}  // namespace tolvar
