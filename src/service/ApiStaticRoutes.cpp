#include "service/ApiStaticRoutes.h"

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "config/IniFile.h"
#include "config/SettingDeclarations.h"
#include "config/SettingValue.h"
#include "process/ProgramDirectory.h"
#include "service/ServiceLog.h"
#include "service/ServiceTexts.h"
#include "shell/LanguageChoice.h"

namespace tolvar {

using nlohmann::json;

std::string ApiStaticRoutes::WebFolder() {
    const std::string directory = ProgramDirectory();
    if (directory.empty())
        return {};
    // "bin/../share/..." as "share/...": the log names the folder as an operator would.
    return std::filesystem::path(directory + "/" TOLVAR_WEB_DIRECTORY).lexically_normal().string();
}

void ApiStaticRoutes::Load(const IniFile& ini, const ServiceLog& log) {
    const std::string language = ChooseLanguage(ReadText(ini, setting::kLanguage),
                                                [](const char* name) { return std::getenv(name); });
    const ServiceTexts texts = ReadServiceTexts(language, ServiceLibraryDirectories());
    json table = json::object();
    for (const auto& [id, text] : texts.texts)
        table[std::to_string(id)] = text;
    // The About page's links, as the window's About page reads them: each beside the text id
    // of the line that names it.
    struct Link {
        int text;
        const Setting& caption;
        const Setting& url;
    };
    const Link links[] = {{58, setting::kAboutInformationCaption, setting::kAboutInformationUrl},
                          {42, setting::kAboutHomeCaption, setting::kAboutHomeUrl},
                          {43, setting::kAboutNetworkCaption, setting::kAboutNetworkUrl},
                          {44, setting::kAboutMailCaption, setting::kAboutMailUrl},
                          {322, setting::kAboutMakerCaption, setting::kAboutMakerUrl}};
    json linked = json::array();
    for (const Link& link : links) {
        linked.push_back({{"text", link.text},
                          {"caption", ReadText(ini, link.caption)},
                          {"url", ReadText(ini, link.url)}});
    }
    texts_ = json{{"lang", texts.language}, {"texts", std::move(table)}, {"links", linked}}.dump(
        -1, ' ', false, json::error_handler_t::replace);
    if (texts.texts.empty())
        log.Warning("no language library was found: the web panel's texts are missing");

    const std::string folder = WebFolder();
    std::string error;
    if (files_.Load(folder, error)) {
        log.Info("the web panel is served from " + folder + " (" + std::to_string(files_.Count()) +
                 " files)");
    } else {
        log.Warning("no web panel: " + error);
    }
}

bool ApiStaticRoutes::Take(const api::ApiRequest& request, const api::Reply& reply) const {
    if (request.method != "GET")
        return false;
    if (request.path == "/api/texts") {
        api::ApiResponse response;
        response.body = texts_;
        response.headers.emplace_back("Cache-Control", "no-cache");
        reply(std::move(response));
        return true;
    }
    if (request.path == "/api" || request.path.rfind("/api/", 0) == 0 || request.path == "/metrics")
        return false;
    const std::string* ifNoneMatch = request.Header("if-none-match");
    const std::string* host = request.Header("host");
    reply(files_.Answer(request.path, ifNoneMatch ? *ifNoneMatch : std::string(),
                        host ? *host : std::string()));
    return true;
}

}  // namespace tolvar
