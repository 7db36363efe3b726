#pragma once

#include <string>
#include <vector>

#include "config/IniFile.h"
#include "config/Setting.h"

namespace tolvar {

// Reading and writing one declared setting in a store, in the setting's form. Readers take
// missing keys as the setting's default; none of them repairs (see Repair).

// The stored text, or the default (an empty text without one). With emptyMeansDefault an empty
// stored text gives the default too.
std::string ReadText(const IniFile& ini, const Setting& setting);
// The number in the setting's form (integer, 0/1, "0x" version, digits); a missing key reads
// its default text.
int ReadInteger(const IniFile& ini, const Setting& setting);
// The same for a setting whose default is no fixed text: a missing key gives `fallback`.
int ReadInteger(const IniFile& ini, const Setting& setting, int fallback);
// On or off: a flag's exact onText, or a 0/1 setting's number other than 0.
bool ReadFlag(const IniFile& ini, const Setting& setting);
// The lines of key[0], key[1], ... up to the first missing number, each followed by CR LF.
std::string ReadLines(const IniFile& ini, const Setting& setting);
// The key of line `n` of a setting of many lines: "welcome[3]".
std::string LineKey(const Setting& setting, int n);

// Each returns whether the store took the value; a text holding CR, LF or NUL is refused.
bool WriteText(IniFile& ini, const Setting& setting, const std::string& value);
bool WriteInteger(IniFile& ini, const Setting& setting, int value);
bool WriteFlag(IniFile& ini, const Setting& setting, bool on);
// A fixed setting's text.
bool WriteFixed(IniFile& ini, const Setting& setting);
void RemoveSetting(IniFile& ini, const Setting& setting);

// Applies the setting's repairs to `value` in their order; the first that applies ends the
// check, and its message, if it has one, is added to `messages`. Repairs against another
// setting's value are left to the caller, which knows that value.
void Repair(const Setting& setting, int& value, std::vector<std::string>& messages);
// True when `value` is outside the setting's range, compared as the setting compares.
bool Below(const Setting& setting, int value);
bool Above(const Setting& setting, int value);
// The position of `value` among the setting's choices; -1 for none.
int ChoiceIndex(const Setting& setting, int value);

// The version form: "0x" and at least two decimal digits, and back as eserver reads it: the
// first two characters are skipped whatever they are and the rest is read as a decimal number,
// so "0x1F" is 1 and "1234" is 34.
std::string VersionText(int version);
int ReadVersionText(const std::string& text);

// The console assignment that hands the value to a running eserver: "key=value" and the
// setting's ending.
std::string Assignment(const Setting& setting, int value);
std::string Assignment(const Setting& setting, bool on);

}  // namespace tolvar
