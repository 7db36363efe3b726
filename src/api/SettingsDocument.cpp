#include "api/SettingsDocument.h"

#include <functional>

#include "config/AdvancedCacheChoice.h"
#include "config/SettingDeclarations.h"
#include "config/SettingInput.h"

namespace tolvar::api {
namespace {

using nlohmann::json;

// A value of the wrong JSON kind, or a text that would add lines of its own to "tolvar.ini".
constexpr char kNotAText[] = "Expected a text.";
constexpr char kNotAFlag[] = "Expected true or false.";
constexpr char kLineBreak[] = "The text may not hold a line break or a NUL character.";
constexpr char kWelcomeBreak[] = "The message may not hold a carriage return or a NUL character.";

enum class Kind { kText, kLines, kNumber, kFlag, kChoice };

struct Field {
    const Setting& setting;
    Kind kind;
    bool advanced;
    std::function<json(const EditableSettings&)> get;
    std::function<void(EditableSettings&, const json&)> set;  // the value already checked
};

template <class Member>
Field Basic(const Setting& setting, Kind kind, Member ServerSettings::*member) {
    return {setting, kind, false,
            [member](const EditableSettings& s) { return json(s.basic.*member); },
            [member](EditableSettings& s, const json& v) { s.basic.*member = v.get<Member>(); }};
}

template <class Member>
Field Advanced(const Setting& setting, Kind kind, Member AdvancedSettings::*member) {
    return {setting, kind, true,
            [member](const EditableSettings& s) { return json(s.advanced.*member); },
            [member](EditableSettings& s, const json& v) { s.advanced.*member = v.get<Member>(); }};
}

// The welcome message as the page's box holds it, every line ending in CR LF, against the
// API's form with a line feed between lines.
std::string WelcomeAsText(const std::string& box) {
    std::string text;
    for (std::size_t i = 0; i < box.size(); ++i) {
        if (box[i] == '\r' && i + 1 < box.size() && box[i + 1] == '\n') {
            if (i + 2 < box.size())
                text += '\n';
            ++i;
        } else {
            text += box[i];
        }
    }
    return text;
}

std::string WelcomeAsBox(const std::string& text) {
    if (text.empty())
        return {};
    std::string box;
    for (char c : text)
        box += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return box + "\r\n";
}

const std::vector<Field>& Fields() {
    using namespace setting;
    static const std::vector<Field> fields = [] {
        std::vector<Field> f;
        f.push_back(Basic(kName, Kind::kText, &ServerSettings::name));
        f.push_back(Basic(kDescription, Kind::kText, &ServerSettings::description));
        f.push_back(Basic(kPublic, Kind::kFlag, &ServerSettings::publicServer));
        f.push_back(Basic(kThisIp, Kind::kText, &ServerSettings::announcedAddress));
        f.push_back(Basic(kPort, Kind::kNumber, &ServerSettings::port));
        f.push_back(Basic(kSeedIp, Kind::kText, &ServerSettings::seedAddress));
        f.push_back(Basic(kSeedPort, Kind::kNumber, &ServerSettings::seedPort));
        f.push_back(Basic(kMaxClients, Kind::kNumber, &ServerSettings::maxClients));
        f.push_back(
            {kWelcome, Kind::kLines, false,
             [](const EditableSettings& s) { return json(WelcomeAsText(s.basic.welcomeMessage)); },
             [](EditableSettings& s, const json& v) {
                 s.basic.welcomeMessage = WelcomeAsBox(v.get<std::string>());
             }});
        f.push_back(Basic(kStayConnected, Kind::kFlag, &ServerSettings::stayConnected));
        f.push_back(
            {kServerExe, Kind::kText, false,
             [](const EditableSettings& s) { return json(s.executable); },
             [](EditableSettings& s, const json& v) { s.executable = v.get<std::string>(); }});
        f.push_back(Advanced(kMinVersion, Kind::kNumber, &AdvancedSettings::minVersion));
        f.push_back(Advanced(kMaxVersion, Kind::kNumber, &AdvancedSettings::maxVersion));
        f.push_back(Advanced(kMinEVersion, Kind::kNumber, &AdvancedSettings::minEVersion));
        f.push_back(Advanced(kHardLimit, Kind::kNumber, &AdvancedSettings::hardLimit));
        f.push_back(Advanced(kSoftLimit, Kind::kNumber, &AdvancedSettings::softLimit));
        f.push_back(Advanced(kKeywordSearch, Kind::kFlag, &AdvancedSettings::keywordSearch));
        f.push_back(Advanced(kLogFile, Kind::kFlag, &AdvancedSettings::writeLogFile));
        f.push_back(Advanced(kClearLog, Kind::kFlag, &AdvancedSettings::clearLogFile));
        f.push_back(Advanced(kZlibEnable, Kind::kFlag, &AdvancedSettings::zlibEnable));
        f.push_back(Advanced(kZlibLevel, Kind::kNumber, &AdvancedSettings::zlibLevel));
        f.push_back(Advanced(kZlibClientsOnly, Kind::kFlag, &AdvancedSettings::zlibClientsOnly));
        f.push_back(Advanced(kCacheLine, Kind::kChoice, &AdvancedSettings::cacheLine));
        f.push_back({kL1CacheSize, Kind::kChoice, true,
                     [](const EditableSettings& s) { return json(s.advanced.l1CacheSize); },
                     [](EditableSettings& s, const json& v) {
                         // The page's button follows a new size; the same size keeps the
                         // buttons as they stand (none, before the proposal is taken).
                         if (v.get<int>() == s.advanced.l1CacheSize)
                             return;
                         s.advanced.l1CacheSize = v.get<int>();
                         s.advanced.l1Choice = L1ChoiceOfSize(s.advanced.l1CacheSize);
                     }});
        f.push_back(Advanced(kLowIdEnable, Kind::kFlag, &AdvancedSettings::lowIdEnable));
        f.push_back(Advanced(kLowIdPercent, Kind::kNumber, &AdvancedSettings::lowIdPercent));
        return f;
    }();
    return fields;
}

const Field* FindField(const std::string& name) {
    for (const Field& field : Fields()) {
        if (name == field.setting.name)
            return &field;
    }
    return nullptr;
}

bool HoldsAny(const std::string& text, const char* characters, std::size_t count) {
    return text.find_first_of(std::string_view(characters, count)) != std::string::npos;
}

// The value in the form its field stores, or the field's message.
std::optional<json> Checked(const Field& field, const json& value, std::string& message) {
    switch (field.kind) {
        case Kind::kText:
        case Kind::kLines: {
            if (!value.is_string()) {
                message = kNotAText;
                return std::nullopt;
            }
            const auto& text = value.get_ref<const std::string&>();
            const bool lines = field.kind == Kind::kLines;
            if (lines ? HoldsAny(text, "\r\0", 2) : HoldsAny(text, "\r\n\0", 3)) {
                message = lines ? kWelcomeBreak : kLineBreak;
                return std::nullopt;
            }
            return value;
        }
        case Kind::kFlag:
            if (!value.is_boolean()) {
                message = kNotAFlag;
                return std::nullopt;
            }
            return value;
        case Kind::kNumber:
        case Kind::kChoice: {
            // What the field would hold as its text: a JSON number's decimal form, a string as
            // it stands; a fraction or an exponent is no integer there either.
            std::string text;
            if (value.is_string()) {
                text = value.get<std::string>();
            } else if (value.is_number()) {
                text = value.dump();
            } else {
                message = kIntegerMessage;
                return std::nullopt;
            }
            const NumberInput input = ReadSettingNumber(field.setting, text);
            if (!input.value) {
                message = input.message;
                return std::nullopt;
            }
            if (field.kind == Kind::kChoice) {
                const Setting& s = field.setting;
                std::string listed;
                for (std::size_t i = 0; i < s.choiceCount; ++i) {
                    if (s.choices[i] == *input.value)
                        return json(*input.value);
                    listed += (i > 0 ? (i + 1 == s.choiceCount ? " or " : ", ") : "") +
                              std::to_string(s.choices[i]);
                }
                message = "Expected " + listed + ".";
                return std::nullopt;
            }
            return json(*input.value);
        }
    }
    return std::nullopt;
}

}  // namespace

nlohmann::json SettingsJson(const EditableSettings& settings) {
    json document = json::object();
    for (const Field& field : Fields())
        document[field.setting.name] = field.get(settings);
    return document;
}

SettingsChange ApplySettingsJson(const nlohmann::json& changes, EditableSettings& settings) {
    SettingsChange change;
    if (!changes.is_object()) {
        change.refused.push_back({"", "Expected an object of settings by name."});
        return change;
    }
    EditableSettings edited = settings;
    for (const auto& [name, value] : changes.items()) {
        const Field* field = FindField(name);
        if (!field) {
            change.refused.push_back({name, "No such setting here."});
            continue;
        }
        std::string message;
        const auto checked = Checked(*field, value, message);
        if (!checked) {
            change.refused.push_back({name, message});
            continue;
        }
        field->set(edited, *checked);
    }
    if (edited.executable.empty() && !settings.executable.empty())
        change.refused.push_back({std::string(setting::kServerExe.name), kEmptyExecutableMessage});
    if (!change.refused.empty())
        return change;
    // eserver keeps no more clients than its hard limit allows, as the Advanced page says.
    if (AdaptSoftLimit(edited.advanced))
        change.messages.push_back(kAdaptedSoftLimitMessage);
    change.basicChanged =
        !(edited.basic == settings.basic) || edited.executable != settings.executable;
    change.advancedChanged = !(edited.advanced == settings.advanced);
    settings = std::move(edited);
    return change;
}

}  // namespace tolvar::api
