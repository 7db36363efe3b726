#include "shell/SettingField.h"

namespace tolvar {

void SettingField(DataExchange& dx, int id, const Setting& setting, int& value) {
    const SettingRange& range = setting.range;
    if (!range.bounded) {
        dx.Int(id, value);
    } else if (range.asUnsigned) {
        dx.UIntRange(id, value, static_cast<unsigned>(range.min), static_cast<unsigned>(range.max));
    } else {
        dx.IntRange(id, value, range.min, range.max);
    }
}

void SettingField(DataExchange& dx, int id, const Setting&, std::string& value) {
    dx.Text(id, value);
}

void SettingField(DataExchange& dx, int id, const Setting&, bool& value) {
    dx.Check(id, value);
}

}  // namespace tolvar
