#include "config/BasicSettings.h"

#include <algorithm>

#include "config/SettingValue.h"
#include "text/SplitTokens.h"

namespace tolvar {
namespace {

using namespace setting;

// The settings of the Server page's fields that the store can refuse, as the operator reads
// them, top to bottom; the welcome message fills one key per line. Keys without a field of
// their own hold fixed texts or numbers, which the store never refuses.
constexpr const Setting* kFieldsTopToBottom[] = {&kName,   &kDescription, &kThisIp,
                                                 &kSeedIp, &kServerExe,   &kWelcome};

bool FillsField(const std::string& key, const Setting& field) {
    const std::string name = field.key;
    return field.form == SettingForm::kLines ? key.compare(0, name.size() + 1, name + "[") == 0
                                             : key == name;
}

// The fields behind the refused keys in the page's order, each once; a key of no field (none
// today) is named as it stands.
std::vector<std::string> RefusedFields(const std::vector<std::string>& refusedKeys) {
    std::vector<std::string> fields;
    for (const Setting* field : kFieldsTopToBottom) {
        if (std::any_of(refusedKeys.begin(), refusedKeys.end(),
                        [&](const std::string& key) { return FillsField(key, *field); })) {
            fields.emplace_back(field->caption);
        }
    }
    for (const std::string& key : refusedKeys) {
        if (std::none_of(std::begin(kFieldsTopToBottom), std::end(kFieldsTopToBottom),
                         [&](const Setting* field) { return FillsField(key, *field); })) {
            fields.push_back(key);
        }
    }
    return fields;
}

std::string RefusedValuesMessage(const std::string& fileName,
                                 const std::vector<std::string>& fields) {
    std::string listed;
    for (const std::string& field : fields) {
        listed += (listed.empty() ? "" : ", ") + field;
    }
    return "These values hold a line break or a NUL character and were not saved to " + fileName +
           ": " + listed + ".";
}

// Collects the keys the store refused, so the caller learns which values did not reach the file.
class Writer {
  public:
    explicit Writer(IniFile& ini) : ini_(ini) {}

    void Text(const Setting& setting, const std::string& value) {
        Note(WriteText(ini_, setting, value), setting.key);
    }
    void Integer(const Setting& setting, int value) {
        Note(WriteInteger(ini_, setting, value), setting.key);
    }
    void Flag(const Setting& setting, bool on) { Note(WriteFlag(ini_, setting, on), setting.key); }
    void Fixed(const Setting& setting) { Note(WriteFixed(ini_, setting), setting.key); }
    void Refused(const std::string& key) { refused_.push_back(key); }
    std::vector<std::string> TakeRefused() { return std::move(refused_); }

  private:
    void Note(bool stored, const char* key) {
        if (!stored) {
            refused_.emplace_back(key);
        }
    }

    IniFile& ini_;
    std::vector<std::string> refused_;
};

}  // namespace

void ReadBasicSettings(const IniFile& ini, ServerSettings& settings) {
    settings.name = ReadText(ini, kName);
    settings.description = ReadText(ini, kDescription);
    // eserver itself takes only this exact text as true, so "True" must show as not public.
    settings.publicServer = ReadFlag(ini, kPublic);
    settings.port = ReadInteger(ini, kPort);
    settings.seedAddress = ReadText(ini, kSeedIp);
    settings.seedPort = ReadInteger(ini, kSeedPort);
    settings.maxClients = ReadInteger(ini, kMaxClients);
    settings.announcedAddress = ReadText(ini, kThisIp);
    // eserver stops at the first missing number too, so lines behind a gap are not shown.
    settings.welcomeMessage = ReadLines(ini, kWelcome);
    // Any value but 0 ticks the box: a hand-edited "stay=2" reads as meant on, and the next
    // save writes it back as 1.
    settings.stayConnected = ReadFlag(ini, kStayConnected);
}

bool LoadBasicSettings(SettingsStore& store, SettingsEditor& editor, ServerSettings& settings) {
    // A first run has no file yet: the settings are the keys' defaults, which eserver would use
    // as well, and the first save writes them.
    const IniFile& ini = store.ReadFor(editor);
    if (store.Unreadable()) {
        return false;
    }
    ReadBasicSettings(ini, settings);
    return true;
}

std::vector<std::string> WriteBasicSettings(IniFile& ini, const ServerSettings& settings,
                                            const std::string& serverExe) {
    Writer out(ini);
    out.Fixed(kVerbose);
    out.Text(kName, settings.name);
    out.Text(kDescription, settings.description);
    out.Flag(kPublic, settings.publicServer);
    out.Text(kThisIp, settings.announcedAddress);
    out.Integer(kPort, settings.port);
    if (!settings.seedAddress.empty()) {
        out.Text(kSeedIp, settings.seedAddress);
        out.Integer(kSeedPort, settings.seedPort);
    } else {
        RemoveSetting(ini, kSeedIp);
        RemoveSetting(ini, kSeedPort);
    }
    out.Integer(kMaxClients, settings.maxClients);
    for (const Setting* filter : {&kFilter0, &kFilter1, &kFilter2, &kFilter3, &kFilter4}) {
        out.Fixed(*filter);
    }

    // The old lines go first so that a shorter message leaves none of them behind. Lines behind
    // a gap stay as they are: no reader reaches them until the gap is filled.
    int old = 0;
    while (ini.RemoveKey(kWelcome.section, LineKey(kWelcome, old))) {
        ++old;
    }
    std::string message = settings.welcomeMessage;
    message.erase(std::remove(message.begin(), message.end(), '\r'), message.end());
    std::vector<std::string> lines;
    SplitTokens(message, "\n", lines);

    // Without a line the default stands as the first one.
    if (!ini.SetString(kWelcome.section, LineKey(kWelcome, 0), kWelcome.defaultText)) {
        out.Refused(LineKey(kWelcome, 0));
    }
    // A line the store refuses is left out and the later ones move up: a gap in the numbers
    // would hide every line behind it from eserver and from the next load.
    int next = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (ini.SetString(kWelcome.section, LineKey(kWelcome, next), lines[i])) {
            ++next;
        } else {
            out.Refused(LineKey(kWelcome, static_cast<int>(i)));
        }
    }

    out.Flag(kStayConnected, settings.stayConnected);
    out.Text(kServerExe, serverExe);
    return out.TakeRefused();
}

BasicSettingsSaveResult SaveBasicSettings(SettingsStore& store, const ServerSettings& settings,
                                          const std::string& serverExe,
                                          BasicSettingsSaveState& state) {
    BasicSettingsSaveResult result;
    static_cast<SettingsSaveOutcome&>(result) = store.Save(state, [&](IniFile& ini) {
        result.refusedKeys = WriteBasicSettings(ini, settings, serverExe);
    });
    result.refusedFields = RefusedFields(result.refusedKeys);
    // A failed or skipped write has said what matters more; nothing was saved to be refused.
    if (!result.saved) {
        return result;
    }
    if (result.refusedFields != state.refusedFieldsReported) {
        state.refusedFieldsReported = result.refusedFields;
        if (!result.refusedFields.empty()) {
            result.pageMessage =
                RefusedValuesMessage(FileNameOf(store.Path()), result.refusedFields);
        }
    }
    return result;
}

}  // namespace tolvar
