#include "platform/DataExchange.h"

#include <optional>

#include "config/IntegerText.h"
#include "config/SettingInput.h"
#include "platform/DialogBase.h"
#include "platform/MessageBoxes.h"

namespace tolvar {

DataExchange::DataExchange(DialogBase& dialog, bool save) : dialog_(dialog), save_(save) {}

void DataExchange::Refuse(int id, const std::string& message) {
    failed_ = true;
    ApplicationBox(message);
    dialog_.FocusItem(id);
}

void DataExchange::Text(int id, std::string& value) {
    if (Skips()) {
        return;
    }
    if (save_) {
        value = dialog_.ItemText(id);
    } else {
        dialog_.SetItemText(id, value);
    }
}

void DataExchange::Check(int id, bool& value) {
    if (Skips()) {
        return;
    }
    if (save_) {
        value = dialog_.IsChecked(id);
    } else {
        dialog_.SetChecked(id, value);
    }
}

void DataExchange::Check(int id, int& value) {
    if (Skips()) {
        return;
    }
    if (save_) {
        value = dialog_.IsChecked(id) ? 1 : 0;
    } else {
        dialog_.SetChecked(id, value != 0);
    }
}

template <class Member, class Parse, class InRange>
void DataExchange::Number(int id, Member& value, Parse parse, InRange inRange,
                          const std::string& rangeMessage) {
    if (Skips()) {
        return;
    }
    if (!save_) {
        dialog_.SetItemText(id, std::to_string(value));
        return;
    }
    const std::optional<Member> read = parse(dialog_.ItemText(id));
    if (!read) {
        Refuse(id, kIntegerMessage);
    } else if (!inRange(*read)) {
        Refuse(id, rangeMessage);
    } else {
        value = *read;
    }
}

void DataExchange::Int(int id, int& value) {
    Number(id, value, ParseInt32Text, [](int) { return true; }, {});
}

void DataExchange::IntRange(int id, int& value, int min, int max) {
    Number(
        id, value, ParseInt32Text, [&](int read) { return read >= min && read <= max; },
        IntegerRangeMessage(min, max));
}

void DataExchange::UIntRange(int id, int& value, unsigned min, unsigned max) {
    // A negative text wraps to a large unsigned number and so gets the range message.
    Number(
        id, value, ParseInt32Text,
        [&](int read) {
            const auto asUnsigned = static_cast<unsigned>(read);
            return asUnsigned >= min && asUnsigned <= max;
        },
        IntegerRangeMessage(min, max));
}

void DataExchange::UIntRange(int id, unsigned& value, unsigned min, unsigned max) {
    Number(
        id, value, ParseUInt32Text, [&](unsigned read) { return read >= min && read <= max; },
        IntegerRangeMessage(min, max));
}

void DataExchange::Radio(int firstId, int& index) {
    if (Skips()) {
        return;
    }
    if (save_) {
        index = dialog_.CheckedRadio(firstId);
    } else {
        dialog_.CheckRadio(firstId, index);
    }
}

}  // namespace tolvar
