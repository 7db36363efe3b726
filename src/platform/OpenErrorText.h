#pragma once

#include <string>

namespace tolvar {

// Result codes of opening a link, numbered as the desktop's own open operation numbers them:
// anything above kOpenFailedLimit is a success.
inline constexpr int kOpenFailedLimit = 32;
inline constexpr int kOpenSucceeded = 42;
inline constexpr int kOpenFileNotFound = 2;
inline constexpr int kOpenAccessDenied = 5;
inline constexpr int kOpenAssociationInvalid = 27;
inline constexpr int kOpenNoAssociation = 31;

inline bool OpenSucceeded(int code) {
    return code > kOpenFailedLimit;
}

// The text for a failed open's result code; a code the table does not know is named by its
// number.
std::string OpenErrorText(int code);
// The whole message of a failed open: the heading and the code's text.
std::string OpenErrorMessage(int code);

}  // namespace tolvar
