#include "shell/WindowPlacement.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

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
    WindowPlacement placement;
    placement.normal = QRect(ini.GetInt(kSection, kX, "0"), ini.GetInt(kSection, kY, "0"),
                             ini.GetInt(kSection, kWidth, "0"), ini.GetInt(kSection, kHeight, "0"));
    placement.maximized = ini.GetInt(kSection, kMaximized, "0") != 0;
    if (placement.normal.width() <= 0 || placement.normal.height() <= 0) {
        return std::nullopt;
    }
    return placement;
}

bool WindowPlacement::Save(const std::string& configDirectory) const {
    const std::string file = File(configDirectory);
    const std::string folder = FolderOf(file);
    if (file.empty() || !MakeDirectory(FolderOf(folder)) || !MakeOwnFolder(folder)) {
        return false;
    }
    IniFile ini(file);
    return ini.SetInt(kSection, kX, normal.x()) && ini.SetInt(kSection, kY, normal.y()) &&
           ini.SetInt(kSection, kWidth, normal.width()) &&
           ini.SetInt(kSection, kHeight, normal.height()) &&
           ini.SetInt(kSection, kMaximized, maximized ? 1 : 0) && ini.SaveAsOwnFile();
}

bool WindowPlacement::ShowsOn(const std::vector<QRect>& screens) const {
    const QRect title(normal.x(), normal.y(), normal.width(), kTitleStrip);
    for (const QRect& screen : screens) {
        const QRect visible = screen.intersected(title);
        if (visible.width() >= std::min(kGrabWidth, normal.width()) && visible.height() > 0) {
            return true;
        }
    }
    return false;
}

}  // namespace tolvar
