#include "shell/WindowPlacement.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "config/IniFile.h"
#include "config/OwnFile.h"
#include "shell/ServerFolder.h"

namespace tolvar {
namespace {

constexpr char kSection[] = "Window";
constexpr char kX[] = "x";
constexpr char kY[] = "y";
constexpr char kWidth[] = "width";
constexpr char kHeight[] = "height";
constexpr char kMaximized[] = "maximized";
// A title strip this tall and this much of its width must be on a screen to grab it.
constexpr int kTitleStrip = 24;
constexpr int kGrabWidth = 64;
// Beyond any screen there is, and small enough that a place plus a size cannot overflow: the
// largest widget Qt makes.
constexpr int kLargest = 16777215;

// A whole number as the file holds it, an optional minus and decimal digits and nothing else;
// none for anything else, such as "10px", or for a number beyond `limit` either way.
std::optional<int> WholeNumber(const std::string& text, int limit) {
    std::size_t at = text.size() > 1 && text[0] == '-' ? 1 : 0;
    if (at == text.size() || text.size() - at > 10) {
        return std::nullopt;
    }
    long long value = 0;
    for (; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9') {
            return std::nullopt;
        }
        value = value * 10 + (text[at] - '0');
    }
    if (text[0] == '-') {
        value = -value;
    }
    if (value < -static_cast<long long>(limit) || value > limit) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

// How much of the title strip a screen shows, as the mouse would find it; 0 when too little.
long long TitleShown(const QRect& normal, const QRect& screen) {
    const QRect title(normal.x(), normal.y(), normal.width(), kTitleStrip);
    const QRect visible = screen.intersected(title);
    if (visible.width() < std::min(kGrabWidth, normal.width()) || visible.height() <= 0) {
        return 0;
    }
    return static_cast<long long>(visible.width()) * visible.height();
}

std::string FolderOf(const std::string& file) {
    const std::size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash);
}

bool MakeDirectory(const std::string& path) {
    return !path.empty() && (::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST);
}

}  // namespace

std::string WindowPlacement::File(const std::string& configDirectory) {
    // Beside the last run's file, so both follow the same rules for the directory.
    const std::string folder = FolderOf(LastRunFile(configDirectory));
    return folder.empty() ? std::string() : folder + "/window.ini";
}

std::optional<WindowPlacement> WindowPlacement::Load(const std::string& configDirectory) {
    const std::string file = File(configDirectory);
    if (file.empty()) {
        return std::nullopt;
    }
    IniFile ini(file);
    if (!ini.Load()) {
        return std::nullopt;
    }
    const auto read = [&ini](const char* key, int limit) {
        return WholeNumber(ini.GetString(kSection, key, "0"), limit);
    };
    const bool placed = ini.Find(kSection, kX) != nullptr || ini.Find(kSection, kY) != nullptr;
    const std::optional<int> x = read(kX, kLargest);
    const std::optional<int> y = read(kY, kLargest);
    const std::optional<int> width = read(kWidth, INT_MAX);
    const std::optional<int> height = read(kHeight, INT_MAX);
    const std::optional<int> maximized = read(kMaximized, 1);
    if (!x || !y || !width || !height || !maximized || *width <= 0 || *height <= 0 ||
        *maximized < 0) {
        return std::nullopt;
    }
    WindowPlacement placement;
    placement.normal = QRect(*x, *y, std::min(*width, kLargest), std::min(*height, kLargest));
    placement.maximized = *maximized != 0;
    placement.placed = placed;
    return placement;
}

bool WindowPlacement::Save(const std::string& configDirectory) const {
    const std::string file = File(configDirectory);
    const std::string folder = FolderOf(file);
    if (file.empty() || !MakeDirectory(FolderOf(folder)) || !MakeOwnFolder(folder)) {
        return false;
    }
    IniFile ini(file);
    if (!placed) {
        IniFile earlier(file);
        if (earlier.Load()) {
            for (const char* key : {kX, kY}) {
                if (const std::string* value = earlier.Find(kSection, key)) {
                    ini.SetString(kSection, key, *value);
                }
            }
        }
    } else if (!ini.SetInt(kSection, kX, normal.x()) || !ini.SetInt(kSection, kY, normal.y())) {
        return false;
    }
    if (!ini.SetInt(kSection, kWidth, normal.width()) ||
        !ini.SetInt(kSection, kHeight, normal.height()) ||
        !ini.SetInt(kSection, kMaximized, maximized ? 1 : 0)) {
        return false;
    }
    // A window closed where it was opened writes nothing.
    return OwnFileHolds(file, ini.Text()) || ini.SaveAsOwnFile();
}

QSize WindowPlacement::SizeOnScreens(const std::vector<QRect>& screens) const {
    const QRect* largest = nullptr;
    for (const QRect& screen : screens) {
        if (largest == nullptr ||
            static_cast<long long>(screen.width()) * screen.height() >
                static_cast<long long>(largest->width()) * largest->height()) {
            largest = &screen;
        }
    }
    return largest == nullptr ? normal.size() : normal.size().boundedTo(largest->size());
}

bool WindowPlacement::ShowsOn(const std::vector<QRect>& screens) const {
    return OnScreens(screens).has_value();
}

std::optional<QRect> WindowPlacement::OnScreens(const std::vector<QRect>& screens) const {
    const QRect* best = nullptr;
    long long shown = 0;
    for (const QRect& screen : screens) {
        if (const long long area = TitleShown(normal, screen); area > shown) {
            shown = area;
            best = &screen;
        }
    }
    if (best == nullptr) {
        return std::nullopt;
    }
    QRect place = normal;
    if (place.width() > best->width()) {
        place.setLeft(best->left());
        place.setWidth(best->width());
    }
    if (place.height() > best->height()) {
        place.setTop(best->top());
        place.setHeight(best->height());
    }
    return place;
}

}  // namespace tolvar
