#pragma once

#include <string>
#include <vector>

#include "config/SettingDeclarations.h"
#include "netenv/Phonebook.h"

namespace tolvar {

// The first item of the dial-up list, and the stored entry that means "never dial": the
// entry's default.
inline constexpr const char* kNoAutomaticRedial = setting::kDialEntry.defaultText;
inline constexpr char kDialErrorPrefix[] = "Dial up error: ";
inline constexpr char kBadParameterMessage[] =
    "Dial up error: One or more of the parameters are incorrect";
inline constexpr char kUndefinedDialMessage[] = "Dial up error: Undefined error or user abort";
inline constexpr char kNoDialToolMessage[] = "Dial up error: neither nmcli nor pppd was found";
// Longer names never fitted the dial call's buffer; they are refused instead of cut.
inline constexpr std::size_t kMostEntryLength = 255;

// True for an entry the watch dials: not empty, and not "No automatic redial".
bool IsDialEntry(const std::string& entry);

// The dial tools found on PATH, empty where one is missing.
struct DialTools {
    std::string nmcli;
    std::string pppd;
};

// How an entry is dialled: an argument vector to run without a shell, or, when it cannot be,
// the message that says why.
struct DialPlan {
    std::vector<std::string> argv;
    std::string refusal;
};

// NetworkManager brings the connection up by its name; pppd calls a peer, and only one that it
// lists, so that no entry can reach pppd as an option or a path.
DialPlan PlanDial(const std::string& entry, const Phonebook& phonebook, const DialTools& tools);

// How a dial ended.
struct DialResult {
    bool started = false;
    std::string startError;  // why it did not start
    bool timedOut = false;
    bool crashed = false;
    int exitCode = 0;
    std::string errorText;  // the tool's own account: its standard error, else its output
    int timeoutSeconds = 0;
};

// The message of a failed dial, with the tool's own words where it gave some; empty after
// success.
std::string DialFailureMessage(const DialResult& result);

}  // namespace tolvar
