#include "config/BasicSettings.h"

#include <algorithm>
#include <cerrno>

#include "config/SaveFailureMessage.h"
#include "views/SplitTokens.h"

namespace tolvar {
namespace {

constexpr char kServer[] = "server";
constexpr char kControl[] = "Control";

// The same for every server this program runs; whatever the file held before is overwritten.
constexpr const char* kFilters[] = {"(.part.met)", "(.part.stats)", "(#FORMAT met)",
                                    "(#FORMAT part)", "(#FORMAT dll)|(#FORMAT sys)"};

// The captions of the Server page's fields as the operator reads them, top to bottom, by the
// keys they fill; the welcome message fills one key per line. Keys without a field of their own
// hold fixed texts or numbers, which the store never refuses.
struct FieldCaption {
    const char* key;
    bool numbered;  // the key is followed by "[N]"
    const char* caption;
};
constexpr FieldCaption kFieldCaptions[] = {
    {"name", false, "Server's name"},   {"desc", false, "Description"},
    {"thisIP", false, "Local IP"},      {"seedIP", false, "Seed server"},
    {"serverExe", false, "Executable"}, {"welcome", true, "Welcome message"},
};

bool FillsField(const std::string& key, const FieldCaption& field) {
    const std::string name = field.key;
    return field.numbered ? key.compare(0, name.size() + 1, name + "[") == 0 : key == name;
}

// The fields behind the refused keys in the page's order, each once; a key of no field (none
// today) is named as it stands.
std::vector<std::string> RefusedFields(const std::vector<std::string>& refusedKeys) {
    std::vector<std::string> fields;
    for (const FieldCaption& field : kFieldCaptions) {
        if (std::any_of(refusedKeys.begin(), refusedKeys.end(),
                        [&](const std::string& key) { return FillsField(key, field); })) {
            fields.emplace_back(field.caption);
        }
    }
    for (const std::string& key : refusedKeys) {
        if (std::none_of(std::begin(kFieldCaptions), std::end(kFieldCaptions),
                         [&](const FieldCaption& field) { return FillsField(key, field); })) {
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

std::string WelcomeKey(int n) {
    return "welcome[" + std::to_string(n) + "]";
}

bool HasServerKey(const IniFile& ini, const std::string& key) {
    return ini.FindKey(ini.FindSection(kServer), key) >= 0;
}

// Collects the keys the store refused, so the caller learns which values did not reach the file.
class Writer {
  public:
    explicit Writer(IniFile& ini) : ini_(ini) {}

    void String(const char* section, const std::string& key, const std::string& value) {
        if (!ini_.SetString(section, key, value)) {
            refused_.push_back(key);
        }
    }
    void Int(const char* section, const std::string& key, int value) {
        if (!ini_.SetInt(section, key, value)) {
            refused_.push_back(key);
        }
    }
    void Refused(const std::string& key) { refused_.push_back(key); }
    std::vector<std::string> TakeRefused() { return std::move(refused_); }

  private:
    IniFile& ini_;
    std::vector<std::string> refused_;
};

}  // namespace

void ReadBasicSettings(IniFile& ini, ServerSettings& settings) {
    settings.name = ini.GetString(kServer, "name", "Your server");
    settings.description = ini.GetString(kServer, "desc", "a server");
    // eserver itself takes only this exact text as true, so "True" must show as not public.
    settings.publicServer = ini.GetString(kServer, "public", "true") == "true";
    settings.port = ini.GetInt(kServer, "port", "4661");
    settings.seedAddress = ini.GetString(kServer, "seedIP", "");
    settings.seedPort = ini.GetInt(kServer, "seedPort", "4661");
    settings.maxClients = ini.GetInt(kServer, "maxClients", "200");
    settings.announcedAddress = ini.GetString(kServer, "thisIP", "");

    // eserver stops at the first missing number too, so lines behind a gap are not shown.
    std::string welcome;
    for (int n = 0; HasServerKey(ini, WelcomeKey(n)); ++n) {
        welcome += ini.GetString(kServer, WelcomeKey(n), "");
        welcome += "\r\n";
    }
    settings.welcomeMessage = welcome;

    // Any value but 0 ticks the box: a hand-edited "stay=2" reads as meant on, and the next
    // save writes it back as 1.
    settings.stayConnected = ini.GetInt(kControl, "stay", "0") != 0;
}

bool LoadBasicSettings(const std::string& path, ServerSettings& settings) {
    IniFile ini(path);
    // A first run has no file yet: the settings are the keys' defaults, which eserver would use
    // as well, and the first save writes them.
    if (!ini.Load() && ini.Unreadable()) {
        return false;
    }
    ReadBasicSettings(ini, settings);
    return true;
}

std::vector<std::string> WriteBasicSettings(IniFile& ini, const ServerSettings& settings,
                                            const std::string& serverExe) {
    Writer out(ini);
    out.String(kServer, "verbose", "false");
    out.String(kServer, "name", settings.name);
    out.String(kServer, "desc", settings.description);
    out.String(kServer, "public", settings.publicServer ? "true" : "false");
    out.String(kServer, "thisIP", settings.announcedAddress);
    out.Int(kServer, "port", settings.port);
    if (!settings.seedAddress.empty()) {
        out.String(kServer, "seedIP", settings.seedAddress);
        out.Int(kServer, "seedPort", settings.seedPort);
    } else {
        ini.RemoveKey(kServer, "seedIP");
        ini.RemoveKey(kServer, "seedPort");
    }
    out.Int(kServer, "maxClients", settings.maxClients);
    for (int i = 0; i < 5; ++i) {
        out.String(kServer, "filter[" + std::to_string(i) + "]", kFilters[i]);
    }

    // The old lines go first so that a shorter message leaves none of them behind. Lines behind
    // a gap stay as they are: no reader reaches them until the gap is filled.
    int old = 0;
    while (ini.RemoveKey(kServer, WelcomeKey(old))) {
        ++old;
    }
    std::string message = settings.welcomeMessage;
    message.erase(std::remove(message.begin(), message.end(), '\r'), message.end());
    std::vector<std::string> lines;
    SplitTokens(message, "\n", lines);

    out.String(kServer, WelcomeKey(0), kWelcomeSignature);
    // A line the store refuses is left out and the later ones move up: a gap in the numbers
    // would hide every line behind it from eserver and from the next load.
    int next = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (ini.SetString(kServer, WelcomeKey(next), lines[i])) {
            ++next;
        } else {
            out.Refused(WelcomeKey(static_cast<int>(i)));
        }
    }

    out.Int(kControl, "stay", settings.stayConnected ? 1 : 0);
    out.String(kControl, "serverExe", serverExe);
    return out.TakeRefused();
}

BasicSettingsSaveResult SaveBasicSettings(const std::string& path, const ServerSettings& settings,
                                          const std::string& serverExe,
                                          BasicSettingsSaveState& state) {
    BasicSettingsSaveResult result;
    static_cast<SettingsSaveOutcome&>(result) = SaveSettingsFile(path, state, [&](IniFile& ini) {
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
            result.pageMessage = RefusedValuesMessage(FileNameOf(path), result.refusedFields);
        }
    }
    return result;
}

}  // namespace tolvar
