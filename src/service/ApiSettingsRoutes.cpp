#include "service/ApiSettingsRoutes.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "api/EntityTag.h"
#include "config/AdvancedCacheChoice.h"
#include "config/AdvancedUpdates.h"
#include "config/SettingValue.h"
#include "control/ClientLimitUpdate.h"
#include "control/ServerMessages.h"
#include "cpu/ProcessorInfo.h"
#include "service/ServerService.h"

namespace tolvar {
namespace {

using nlohmann::json;

api::ApiResponse JsonResponse(int status, const json& body) {
    api::ApiResponse response;
    response.status = status;
    // The file's texts may hold bytes that are no UTF-8: replaced, not refused.
    response.body = body.dump(-1, ' ', false, json::error_handler_t::replace);
    response.headers.emplace_back("Cache-Control", "no-store");
    return response;
}

json Texts(const std::vector<std::string>& texts) {
    json array = json::array();
    for (const std::string& text : texts)
        array.push_back(text);
    return array;
}

// A save that did not reach the file: its page's message, 503 while the file cannot be read
// (nothing the client can change), 500 for a write that failed.
api::ApiResponse SaveFailed(const SettingsSaveOutcome& outcome) {
    const int status = outcome.fileUnreadable ? 503 : 500;
    const std::string message = !outcome.pageMessage.empty()
                                    ? outcome.pageMessage
                                    : std::string("The settings could not be saved.");
    return api::ErrorResponse(status, outcome.fileUnreadable ? "unreadable" : "not_saved", message);
}

// The Update a group names, as its page's button sends it.
bool UpdateOf(const std::string& group, const api::EditableSettings& settings,
              AdvancedUpdate& update) {
    if (group == "maxClients") {
        update = {{Assignment(setting::kMaxClients, settings.basic.maxClients)},
                  ClientLimitUpdate::kUpdatedMessage};
    } else if (group == "lowId") {
        update = LowIdUpdate(settings.advanced);
    } else if (group == "limits") {
        update = LimitsUpdate(settings.advanced);
    } else if (group == "zlib") {
        update = ZlibUpdate(settings.advanced);
    } else {
        return false;
    }
    return true;
}

// The answers of one Update's commands, gathered until the last turn is over.
struct UpdateTurns {
    api::Reply reply;
    AdvancedUpdate update;
    std::vector<std::string> answers;
    std::size_t left = 0;
    bool unanswered = false;
};

}  // namespace

ApiSettingsRoutes::ApiSettingsRoutes(ServerService& service)
    : service_(service), processorName_(ProcessorInfo().Name()) {}

ApiSettingsRoutes::Loaded ApiSettingsRoutes::Load(BasicSettingsSaveState& basic,
                                                  AdvancedSettingsSaveState& advanced) {
    SettingsStore& store = service_.Settings();
    Loaded loaded;
    ProposeCacheFromProcessor(processorName_, loaded.settings.advanced);
    const bool basicRead = LoadBasicSettings(store, basic, loaded.settings.basic);
    loaded.settings.executable = ReadText(store.Read(), setting::kServerExe);
    const AdvancedSettingsLoadResult advancedRead =
        LoadAdvancedSettings(store, advanced, loaded.settings.advanced);
    loaded.readable = basicRead && advancedRead.loaded;
    loaded.messages = advancedRead.messages;
    if (!loaded.readable)
        loaded.messages.push_back(UnreadableSettingsMessage(FileNameOf(store.Path())));
    // After both reads: the tag is of the bytes the later one saw.
    loaded.tag = api::EntityTagOf(store.Bytes());
    return loaded;
}

api::ApiResponse ApiSettingsRoutes::Document(const Loaded& loaded,
                                             std::vector<std::string> messages) const {
    auto response = JsonResponse(
        200, json{{"settings", api::SettingsJson(loaded.settings)}, {"messages", Texts(messages)}});
    response.headers.emplace_back("ETag", loaded.tag);
    return response;
}

bool ApiSettingsRoutes::Take(const api::ApiRequest& request, const api::Reply& reply) {
    if (request.method == "GET" && request.path == "/api/settings") {
        Get(reply);
    } else if (request.method == "PUT" && request.path == "/api/settings") {
        Put(request, reply);
    } else if (request.method == "POST" && request.path == "/api/settings/apply") {
        Apply(request, reply);
    } else {
        return false;
    }
    return true;
}

void ApiSettingsRoutes::Get(api::Reply reply) {
    BasicSettingsSaveState basic;
    AdvancedSettingsSaveState advanced;
    const Loaded loaded = Load(basic, advanced);
    reply(Document(loaded, loaded.messages));
}

void ApiSettingsRoutes::Put(const api::ApiRequest& request, api::Reply reply) {
    const std::string* ifMatch = request.Header("if-match");
    if (ifMatch == nullptr) {
        reply(api::ErrorResponse(428, "if_match_required",
                                 "Send If-Match with the ETag of the settings you changed."));
        return;
    }
    const json body = json::parse(request.body, nullptr, false);
    if (!body.is_object()) {
        reply(api::ErrorResponse(400, "bad_request", "Send an object of settings by name."));
        return;
    }
    // Editors of this request alone: every message of its save is told to it.
    BasicSettingsSaveState basicState;
    AdvancedSettingsSaveState advancedState;
    Loaded loaded = Load(basicState, advancedState);
    if (!loaded.readable) {
        reply(api::ErrorResponse(503, "unreadable", loaded.messages.back()));
        return;
    }
    if (!api::IfMatchHolds(*ifMatch, loaded.tag)) {
        auto response = api::ErrorResponse(
            409, "stale", "The settings changed since they were read; read them again.");
        response.headers.emplace_back("ETag", loaded.tag);
        reply(std::move(response));
        return;
    }
    const api::SettingsChange change = api::ApplySettingsJson(body, loaded.settings);
    if (!change.refused.empty()) {
        json fields = json::array();
        for (const api::FieldRefusal& refusal : change.refused)
            fields.push_back({{"field", refusal.field}, {"message", refusal.message}});
        api::ApiResponse response = api::ErrorResponse(422, "refused", change.refused[0].message);
        json shaped = json::parse(response.body, nullptr, false);
        shaped["fields"] = std::move(fields);
        response.body = shaped.dump(-1, ' ', false, json::error_handler_t::replace);
        reply(std::move(response));
        return;
    }
    std::vector<std::string> messages = change.messages;
    SettingsStore& store = service_.Settings();
    if (change.basicChanged) {
        const BasicSettingsSaveResult saved =
            SaveBasicSettings(store, loaded.settings.basic, loaded.settings.executable, basicState);
        if (!saved.saved) {
            reply(SaveFailed(saved));
            return;
        }
        if (!saved.pageMessage.empty())
            messages.push_back(saved.pageMessage);
        service_.TakeSavedSettings(loaded.settings.basic, loaded.settings.executable);
    }
    if (change.advancedChanged) {
        const AdvancedSettingsSaveResult saved =
            SaveAdvancedSettings(store, loaded.settings.advanced, advancedState);
        if (!saved.saved) {
            reply(SaveFailed(saved));
            return;
        }
    }
    BasicSettingsSaveState basicAfter;
    AdvancedSettingsSaveState advancedAfter;
    const Loaded after = Load(basicAfter, advancedAfter);
    messages.insert(messages.end(), after.messages.begin(), after.messages.end());
    reply(Document(after, std::move(messages)));
}

void ApiSettingsRoutes::Apply(const api::ApiRequest& request, api::Reply reply) {
    const json body = json::parse(request.body, nullptr, false);
    BasicSettingsSaveState basicState;
    AdvancedSettingsSaveState advancedState;
    const Loaded loaded = Load(basicState, advancedState);
    auto turns = std::make_shared<UpdateTurns>();
    if (!body.is_object() || !body.contains("group") || !body["group"].is_string() ||
        !UpdateOf(body["group"].get<std::string>(), loaded.settings, turns->update)) {
        reply(api::ErrorResponse(
            400, "bad_request",
            "Send {\"group\": \"maxClients\", \"lowId\", \"limits\" or \"zlib\"}."));
        return;
    }
    if (!service_.Session().IsRunning()) {
        reply(api::ErrorResponse(409, "not_running", kNotRunningMessage));
        return;
    }
    if (!loaded.readable) {
        reply(api::ErrorResponse(503, "unreadable", loaded.messages.back()));
        return;
    }
    ConsoleTurns& consoleTurns = service_.Turns();
    if (consoleTurns.Waiting() + turns->update.commands.size() > ConsoleTurns::kMostWaiting) {
        reply(api::ErrorResponse(503, "busy", "Too many console commands wait; try again."));
        return;
    }
    turns->reply = std::move(reply);
    turns->left = turns->update.commands.size();
    for (std::string command : turns->update.commands) {
        // A turn is one line: the line feed the low-ID flag brings, and the empty line it made,
        // would be a command without an answer that holds the turns until they give up.
        while (!command.empty() && command.back() == '\n')
            command.pop_back();
        consoleTurns.Ask(command, [turns](const std::optional<ServerAnswer>& answer) {
            turns->answers.push_back(answer ? answer->text : std::string());
            turns->unanswered = turns->unanswered || !answer;
            if (--turns->left > 0)
                return;
            if (turns->unanswered) {
                turns->reply(api::ErrorResponse(
                    503, "no_answer", "eserver stopped or said nothing before its turn ended."));
                return;
            }
            json commands = json::array();
            for (std::string sent : turns->update.commands) {
                while (!sent.empty() && sent.back() == '\n')
                    sent.pop_back();
                commands.push_back(sent);
            }
            turns->reply(JsonResponse(200, json{{"confirmation", turns->update.confirmation},
                                                {"commands", std::move(commands)},
                                                {"answers", Texts(turns->answers)}}));
        });
    }
}

}  // namespace tolvar
