#pragma once

#include <cstddef>

namespace tolvar {

// How a setting's value stands in "tolvar.ini" and how it is read back.
enum class SettingForm {
    kText,     // one line, as it stands
    kInteger,  // decimal, written as "%d" writes it, read as atoi reads it
    kFlag,     // one of two texts (onText, offText); only the exact onText reads as on
    kZeroOne,  // written 1 or 0; any integer but 0 reads as on
    kVersion,  // "0x" and at least two decimal digits ("0x%02d"); reading skips the first two
               // characters, whatever they are, and reads the rest as atoi does
    kDigits,   // decimal digits alone; any other text reads as the default
    kLines,    // a text of many lines, one key a line: key[0], key[1], ... up to the first
               // missing number; with no line at all, key[0] holds the default
    kFixed,    // always written as its default, never read
};

// The numbers a page's field takes: the range check of the data exchange refuses any other with
// "Please enter an integer between MIN and MAX.".
struct SettingRange {
    bool bounded = false;
    int min = 0;
    int max = 0;
    // Compared as unsigned 32-bit numbers, so a negative value counts as too big.
    bool asUnsigned = false;
};

// One repair a stored value gets when it is read, in the order a setting lists them; the first
// that applies ends the check.
enum class RepairWhen {
    kNever,         // an empty place in the list
    kBelow,         // below the range's min
    kAbove,         // above the range's max
    kAboveSetting,  // above the value of the setting `other` (the reset is that value)
    kNotListed,     // none of the setting's choices
};

struct SettingRepair {
    RepairWhen when = RepairWhen::kNever;
    const char* message = nullptr;  // told when it applies; null: the repair is silent
    int reset = 0;
    bool toDefault = false;  // the value gets the setting's default instead of `reset`
};

// The console assignment ("key=value") that hands a changed value to a running eserver, sent by
// one of the Update buttons, in `order` among the assignments of its button.
enum class LiveGroup {
    kNone,
    kMaxClients,  // the Server page's Update
    kLowId,       // the Advanced page's three Updates
    kLimits,
    kZlib,
};

struct LiveUpdate {
    LiveGroup group = LiveGroup::kNone;
    int order = 0;
    // Flags are sent as "true" or "false", also those the file holds as 1 or 0.
    bool asTrueFalse = false;
    // Typed after the assignment; the command channel adds one line feed of its own.
    const char* end = "";
};

// Who changes a setting in the file: a page's save, a dialog, or nobody but the operator's own
// editor (the program only reads it).
enum class SettingOwner {
    kNobody,
    kServerPage,
    kAdvancedPage,
    kConsolePage,
    kDialupDialog,
};

// One setting of "tolvar.ini", declared once: everything the program's readers, writers, pages
// and (through the table in SettingDeclarations.h) other programs need to know of it.
struct Setting {
    // Stable, for programs that list the settings: "server.maxClients".
    const char* name = nullptr;
    const char* section = nullptr;
    const char* key = nullptr;
    SettingForm form = SettingForm::kText;
    // As the file would hold it; null where the default is no fixed text (say, the processor's
    // proposal or the build's address, see `builtIn`).
    const char* defaultText = nullptr;
    // A flag's two texts.
    const char* onText = nullptr;
    const char* offText = nullptr;
    SettingRange range = {};
    SettingRepair repairs[3] = {};
    const Setting* other = nullptr;  // for RepairWhen::kAboveSetting
    int choices[4] = {};             // the values the setting takes, in the order of its buttons
    std::size_t choiceCount = 0;
    // An empty stored text counts as not set: the build's own value stands (a deployment's
    // address, for instance).
    bool emptyMeansDefault = false;
    // The caption of the page field that shows the setting, as its template writes it without
    // the "#" and the string id; null when no field shows it. `captionId` is that string id, 0
    // when the caption has none.
    const char* caption = nullptr;
    int captionId = 0;
    LiveUpdate live = {};
    SettingOwner owner = SettingOwner::kNobody;

    // The store refuses a value holding CR, LF or NUL, which would add lines of its own to the
    // file; only texts can hold them.
    constexpr bool RefusesLineBreaks() const {
        return form == SettingForm::kText || form == SettingForm::kLines;
    }
    // The default as a number, read in the setting's form (0 without a default).
    constexpr int DefaultInt() const {
        const char* text = defaultText;
        if (text == nullptr) {
            return 0;
        }
        if (form == SettingForm::kVersion) {
            for (int skip = 0; skip < 2 && *text != '\0'; ++skip) {
                ++text;
            }
        }
        while (*text == ' ' || *text == '\t') {
            ++text;
        }
        const bool negative = *text == '-';
        if (*text == '-' || *text == '+') {
            ++text;
        }
        int value = 0;
        for (; *text >= '0' && *text <= '9'; ++text) {
            value = value * 10 + (*text - '0');
        }
        return negative ? -value : value;
    }
    constexpr bool DefaultOn() const {
        if (form == SettingForm::kZeroOne) {
            return DefaultInt() != 0;
        }
        const char* a = defaultText;
        const char* b = onText;
        if (a == nullptr || b == nullptr) {
            return false;
        }
        for (; *a != '\0' && *a == *b; ++a, ++b) {
        }
        return *a == *b;
    }
};

}  // namespace tolvar
