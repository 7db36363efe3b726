#pragma once

#include <QFont>

namespace tolvar {

// The font of every page title: bold, 20 pixels high, Arial where it is installed, else the
// desktop's sans-serif face, so the titles keep their weight and size on any desktop.
QFont TitleFont();

}  // namespace tolvar
