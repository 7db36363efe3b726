#include "platform/FallbackCommand.h"

namespace tolvar {
namespace {

std::string CutAtPlaceholder(const std::string& command) {
    std::size_t at = command.find("\"%1\"");
    if (at == std::string::npos) {
        at = command.find("%1");
    }
    return at == std::string::npos ? command : command.substr(0, at);
}

std::vector<std::string> SplitWords(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inWord) {
                words.push_back(word);
                word.clear();
                inWord = false;
            }
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) {
        words.push_back(word);
    }
    return words;
}

}  // namespace

std::vector<std::string> FallbackArguments(const std::string& command, const std::string& target) {
    std::vector<std::string> arguments = SplitWords(CutAtPlaceholder(command));
    arguments.push_back(target);
    return arguments;
}

}  // namespace tolvar
