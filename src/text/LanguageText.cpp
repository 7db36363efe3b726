#include "text/LanguageText.h"

namespace tolvar {
namespace {

LanguageTextSource source = nullptr;

}  // namespace

void SetLanguageTextSource(LanguageTextSource newSource) {
    source = newSource;
}

std::string LanguageText(int id, std::string_view english) {
    std::string text = source != nullptr ? source(id) : std::string();
    return text.empty() ? std::string(english) : text;
}

std::string LanguageText(int id, std::string_view english, std::string_view value) {
    std::string text = LanguageText(id, english);
    const std::size_t at = text.find("%1");
    if (at != std::string::npos) {
        text.replace(at, 2, value);
    }
    return text;
}

}  // namespace tolvar
