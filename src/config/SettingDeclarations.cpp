#include "config/SettingDeclarations.h"

#include <algorithm>
#include <array>

namespace tolvar {
namespace setting {
namespace {

constexpr Setting Deployment(const char* name, const char* key, const char* builtIn) {
    return Setting{.name = name,
                   .section = kControl,
                   .key = key,
                   .defaultText = builtIn,
                   .emptyMeansDefault = true};
}

}  // namespace

const Setting kServerListSite =
    Deployment("control.serverListSite", "serverListSite", TOLVAR_SERVER_LIST_SITE);
const Setting kDetectionHost =
    Deployment("control.detectionHost", "detectionHost", TOLVAR_DETECTION_HOST);
const Setting kDetectionUrl =
    Deployment("control.detectionUrl", "detectionUrl", TOLVAR_DETECTION_URL);
const Setting kDetectionSite =
    Deployment("control.detectionSite", "detectionSite", TOLVAR_DETECTION_SITE);
const Setting kAboutInformationCaption = Deployment(
    "control.aboutInformationCaption", "aboutInformationCaption", TOLVAR_ABOUT_INFORMATION_CAPTION);
const Setting kAboutInformationUrl =
    Deployment("control.aboutInformationUrl", "aboutInformationUrl", TOLVAR_ABOUT_INFORMATION_URL);
const Setting kAboutHomeCaption =
    Deployment("control.aboutHomeCaption", "aboutHomeCaption", TOLVAR_ABOUT_HOME_CAPTION);
const Setting kAboutHomeUrl =
    Deployment("control.aboutHomeUrl", "aboutHomeUrl", TOLVAR_ABOUT_HOME_URL);
const Setting kAboutNetworkCaption =
    Deployment("control.aboutNetworkCaption", "aboutNetworkCaption", TOLVAR_ABOUT_NETWORK_CAPTION);
const Setting kAboutNetworkUrl =
    Deployment("control.aboutNetworkUrl", "aboutNetworkUrl", TOLVAR_ABOUT_NETWORK_URL);
const Setting kAboutMailCaption =
    Deployment("control.aboutMailCaption", "aboutMailCaption", TOLVAR_ABOUT_MAIL_CAPTION);
const Setting kAboutMailUrl =
    Deployment("control.aboutMailUrl", "aboutMailUrl", TOLVAR_ABOUT_MAIL_URL);
const Setting kAboutMakerCaption =
    Deployment("control.aboutMakerCaption", "aboutMakerCaption", TOLVAR_ABOUT_MAKER_CAPTION);
const Setting kAboutMakerUrl =
    Deployment("control.aboutMakerUrl", "aboutMakerUrl", TOLVAR_ABOUT_MAKER_URL);

}  // namespace setting

namespace {

using namespace setting;

const std::array<const Setting*, 62> kAll = {
    &kVerbose,
    &kName,
    &kDescription,
    &kPublic,
    &kThisIp,
    &kPort,
    &kSeedIp,
    &kSeedPort,
    &kMaxClients,
    &kFilter0,
    &kFilter1,
    &kFilter2,
    &kFilter3,
    &kFilter4,
    &kWelcome,
    &kMinVersion,
    &kMaxVersion,
    &kMinEVersion,
    &kHardLimit,
    &kSoftLimit,
    &kKeywordSearch,
    &kLogFile,
    &kZlibEnable,
    &kZlibLevel,
    &kZlibClientsOnly,
    &kCacheLine,
    &kL1CacheSize,
    &kLowIdEnable,
    &kLowIdPercent,
    &kStayConnected,
    &kServerExe,
    &kClearLog,
    &kDialEntry,
    &kLanguage,
    &kAutoRestart,
    &kTrayWhileRunning,
    &kCloseToTray,
    &kConsoleLines,
    &kStatsCsv,
    &kAnswerWaitMs,
    &kServerListMostMB,
    &kServerListUrl,
    &kStatsSeconds,
    &kServiceListen,
    &kServiceTlsCert,
    &kServiceTlsKey,
    &kServiceAllowPlainRemote,
    &kServiceMetricsOpen,
    &kServerListSite,
    &kDetectionHost,
    &kDetectionUrl,
    &kDetectionSite,
    &kAboutInformationCaption,
    &kAboutInformationUrl,
    &kAboutHomeCaption,
    &kAboutHomeUrl,
    &kAboutNetworkCaption,
    &kAboutNetworkUrl,
    &kAboutMailCaption,
    &kAboutMailUrl,
    &kAboutMakerCaption,
    &kAboutMakerUrl,
};

}  // namespace

std::span<const Setting* const> AllSettings() {
    return kAll;
}

const Setting* FindSetting(std::string_view name) {
    const auto found = std::find_if(kAll.begin(), kAll.end(),
                                    [&](const Setting* setting) { return setting->name == name; });
    return found == kAll.end() ? nullptr : *found;
}

}  // namespace tolvar
