#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "config/AdvancedSettings.h"
#include "config/ServerSettings.h"

namespace tolvar::api {

// The settings the Server and Advanced pages edit, as the API shows and takes them: one JSON
// object keyed by each setting's stable name ("server.maxClients"), numbers as numbers, flags as
// booleans, texts as strings, the welcome message as one string with a line feed between lines.
struct EditableSettings {
    ServerSettings basic;
    std::string executable;
    AdvancedSettings advanced;
};

nlohmann::json SettingsJson(const EditableSettings& settings);

// The executable's name emptied: the service starts the one named and writes the name back at
// every start, so an empty one would not stay what was asked for; the Server page has no empty
// choice either.
inline constexpr char kEmptyExecutableMessage[] = "Name the eserver executable to start.";

struct FieldRefusal {
    std::string field;
    std::string message;
};

struct SettingsChange {
    // Each field the change could not take, with the message its page field would give (or a
    // plain one where a page has no such field: a name it does not know, a text for a flag).
    // When there is any, `settings` is left as it was.
    std::vector<FieldRefusal> refused;
    // The repairs the change needed, told as the page tells them (a soft limit brought down to
    // the hard limit).
    std::vector<std::string> messages;
    bool basicChanged = false;
    bool advancedChanged = false;
};

// Applies the fields `changes` names to `settings`, each checked as its page field checks it;
// a number is taken as a JSON number or as the text a field would hold.
SettingsChange ApplySettingsJson(const nlohmann::json& changes, EditableSettings& settings);

}  // namespace tolvar::api
