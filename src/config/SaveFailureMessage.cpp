#include "config/SaveFailureMessage.h"

#include <cerrno>

#include "text/LanguageText.h"
#include "text/LanguageTextIds.h"

namespace tolvar {
namespace {

std::string Reason(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
            return LanguageText(language_text::kPermissionDenied, "permission denied");
        case EROFS:
            return LanguageText(language_text::kReadOnlyFileSystem, "the file system is read-only");
        case ENOSPC:
        case EDQUOT:
            return LanguageText(language_text::kDiskFull, "the disk is full");
        case EFBIG:
            return LanguageText(language_text::kFileTooLarge, "the file is larger than allowed");
        case ENOENT:
        case ENOTDIR:
            return LanguageText(language_text::kNoFolder, "its folder does not exist");
        case ELOOP:
            return LanguageText(language_text::kLinkLoop,
                                "its symbolic links lead round in a loop");
        case EISDIR:
            return LanguageText(language_text::kFolderOfThatName, "a folder has that name");
        case ENAMETOOLONG:
            return LanguageText(language_text::kNameTooLong, "its name is too long");
        case EIO:
            return LanguageText(language_text::kDiskError, "the disk reported an error");
        default:
            return LanguageText(language_text::kSystemError, "system error %1",
                                std::to_string(error));
    }
}

}  // namespace

std::string SaveFailureMessage(const std::string& fileName, int error) {
    return LanguageText(language_text::kSettingsNotSaved,
                        "Unable to save the settings to %1:", fileName) +
           " " + Reason(error) + ".";
}

}  // namespace tolvar
