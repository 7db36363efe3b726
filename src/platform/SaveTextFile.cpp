#include "platform/SaveTextFile.h"

#include <QSaveFile>

#include "system/QtText.h"

namespace tolvar {

bool SaveTextFile(const std::string& path, const std::string& text) {
    QSaveFile file(ToQString(path));
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    const qint64 size = static_cast<qint64>(text.size());
    return file.write(text.data(), size) == size && file.commit();
}

}  // namespace tolvar
