#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace tolvar {

// The program's texts are UTF-8 bytes; Qt's are QString. These two are the only crossings.
inline QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string ToStdString(const QString& text) {
    return text.toStdString();
}

}  // namespace tolvar
