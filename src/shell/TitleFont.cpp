#include "shell/TitleFont.h"

#include <QFontDatabase>
#include <QStringList>

namespace tolvar {
namespace {

constexpr int kTitlePixelSize = 20;

bool ArialInstalled() {
    // Only a real Arial counts: fontconfig answers any family with a substitute.
    return QFontDatabase::families().contains(QStringLiteral("Arial"), Qt::CaseInsensitive);
}

}  // namespace

QFont TitleFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setStyleHint(QFont::SansSerif);
    if (ArialInstalled()) {
        font.setFamilies({QStringLiteral("Arial")});
    }
    font.setPixelSize(kTitlePixelSize);
    font.setBold(true);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

}  // namespace tolvar
