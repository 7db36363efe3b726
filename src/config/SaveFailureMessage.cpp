#include "config/SaveFailureMessage.h"

#include <cerrno>

namespace tolvar {
namespace {

std::string Reason(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
            return "permission denied";
        case EROFS:
            return "the file system is read-only";
        case ENOSPC:
        case EDQUOT:
            return "the disk is full";
        case EFBIG:
            return "the file is larger than allowed";
        case ENOENT:
        case ENOTDIR:
            return "its folder does not exist";
        case ELOOP:
            return "its symbolic links lead round in a loop";
        case EISDIR:
            return "a folder has that name";
        case ENAMETOOLONG:
            return "its name is too long";
        case EIO:
            return "the disk reported an error";
        default:
            return "system error " + std::to_string(error);
    }
}

}  // namespace

std::string SaveFailureMessage(const std::string& fileName, int error) {
    return "Unable to save the settings to " + fileName + ": " + Reason(error) + ".";
}

}  // namespace tolvar
