#pragma once

#include <string>

#include "config/Setting.h"
#include "platform/DataExchange.h"

namespace tolvar {

// A page's field bound to a declared setting in the page's data exchange: a number field takes
// the range of the setting's declaration (compared as it says, signed or unsigned), or any
// integer when it has none.
void SettingField(DataExchange& dx, int id, const Setting& setting, int& value);
void SettingField(DataExchange& dx, int id, const Setting& setting, std::string& value);
void SettingField(DataExchange& dx, int id, const Setting& setting, bool& value);

}  // namespace tolvar
