#include "config/SettingInput.h"

#include "config/IntegerText.h"

namespace tolvar {

std::string IntegerRangeMessage(long long min, long long max) {
    return "Please enter an integer between " + std::to_string(min) + " and " +
           std::to_string(max) + ".";
}

NumberInput ReadSettingNumber(const Setting& setting, std::string_view text) {
    const std::optional<std::int32_t> read = ParseInt32Text(text);
    if (!read)
        return {std::nullopt, kIntegerMessage};
    const SettingRange& range = setting.range;
    if (!range.bounded)
        return {*read, {}};
    bool inRange = false;
    if (range.asUnsigned) {
        const auto asUnsigned = static_cast<unsigned>(*read);
        inRange = asUnsigned >= static_cast<unsigned>(range.min) &&
                  asUnsigned <= static_cast<unsigned>(range.max);
    } else {
        inRange = *read >= range.min && *read <= range.max;
    }
    if (!inRange) {
        const long long min = range.asUnsigned ? static_cast<unsigned>(range.min) : range.min;
        const long long max = range.asUnsigned ? static_cast<unsigned>(range.max) : range.max;
        return {std::nullopt, IntegerRangeMessage(min, max)};
    }
    return {*read, {}};
}

}  // namespace tolvar
