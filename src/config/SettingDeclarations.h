#pragma once

#include <span>
#include <string_view>

#include "config/Setting.h"

// Every setting of "tolvar.ini" that the program reads or writes, each declared once. The
// readers, the writers, the pages' fields and the Update buttons take section, key, default,
// range, repairs, caption and console assignment from here; AllSettings() lists them for
// programs that walk them. Within each page the settings stand in the order its save appends
// them to a new file.
namespace tolvar {

// The name of eserver's settings file, in the server's folder.
inline constexpr char kSettingsFileName[] = "tolvar.ini";

// Stored as the only welcome line when the operator leaves the message empty, so clients always
// learn who runs the server; string 57345 of the program's string table.
inline constexpr char kWelcomeSignature[] = "This server is controlled by Tolvar Control V 0.8";
inline constexpr int kIdsWelcomeSignature = 57345;

namespace setting {

inline constexpr char kServer[] = "server";
inline constexpr char kControl[] = "Control";
inline constexpr char kService[] = "Service";

// --- [server], written by the Server page ------------------------------------------------------

inline constexpr Setting kVerbose{.name = "server.verbose",
                                  .section = kServer,
                                  .key = "verbose",
                                  .form = SettingForm::kFixed,
                                  .defaultText = "false",
                                  .owner = SettingOwner::kServerPage};
inline constexpr Setting kName{.name = "server.name",
                               .section = kServer,
                               .key = "name",
                               .defaultText = "Your server",
                               .caption = "Server's name",
                               .captionId = 2,
                               .owner = SettingOwner::kServerPage};
inline constexpr Setting kDescription{.name = "server.desc",
                                      .section = kServer,
                                      .key = "desc",
                                      .defaultText = "a server",
                                      .caption = "Description",
                                      .captionId = 3,
                                      .owner = SettingOwner::kServerPage};
inline constexpr Setting kPublic{.name = "server.public",
                                 .section = kServer,
                                 .key = "public",
                                 .form = SettingForm::kFlag,
                                 .defaultText = "true",
                                 .onText = "true",
                                 .offText = "false",
                                 .caption = "Public server",
                                 .captionId = 8,
                                 .owner = SettingOwner::kServerPage};
// Also written by the address watch when the public address changes.
inline constexpr Setting kThisIp{.name = "server.thisIP",
                                 .section = kServer,
                                 .key = "thisIP",
                                 .defaultText = "",
                                 .caption = "Local IP",
                                 .captionId = 4,
                                 .owner = SettingOwner::kServerPage};
inline constexpr Setting kPort{.name = "server.port",
                               .section = kServer,
                               .key = "port",
                               .form = SettingForm::kInteger,
                               .defaultText = "4661",
                               .caption = "Port",
                               .captionId = 5,
                               .owner = SettingOwner::kServerPage};
// Written only with a seed address; an empty one removes both keys.
inline constexpr Setting kSeedIp{.name = "server.seedIP",
                                 .section = kServer,
                                 .key = "seedIP",
                                 .defaultText = "",
                                 .caption = "Seed server",
                                 .captionId = 6,
                                 .owner = SettingOwner::kServerPage};
inline constexpr Setting kSeedPort{.name = "server.seedPort",
                                   .section = kServer,
                                   .key = "seedPort",
                                   .form = SettingForm::kInteger,
                                   .defaultText = "4661",
                                   .caption = "Port",
                                   .captionId = 7,
                                   .owner = SettingOwner::kServerPage};
inline constexpr Setting kMaxClients{.name = "server.maxClients",
                                     .section = kServer,
                                     .key = "maxClients",
                                     .form = SettingForm::kInteger,
                                     .defaultText = "200",
                                     .caption = "Max clients",
                                     .captionId = 12,
                                     .live = {.group = LiveGroup::kMaxClients},
                                     .owner = SettingOwner::kServerPage};
// The same for every server this program runs; whatever the file held before is overwritten.
inline constexpr Setting kFilter0{.name = "server.filter0",
                                  .section = kServer,
                                  .key = "filter[0]",
                                  .form = SettingForm::kFixed,
                                  .defaultText = "(.part.met)",
                                  .owner = SettingOwner::kServerPage};
inline constexpr Setting kFilter1{.name = "server.filter1",
                                  .section = kServer,
                                  .key = "filter[1]",
                                  .form = SettingForm::kFixed,
                                  .defaultText = "(.part.stats)",
                                  .owner = SettingOwner::kServerPage};
inline constexpr Setting kFilter2{.name = "server.filter2",
                                  .section = kServer,
                                  .key = "filter[2]",
                                  .form = SettingForm::kFixed,
                                  .defaultText = "(#FORMAT met)",
                                  .owner = SettingOwner::kServerPage};
inline constexpr Setting kFilter3{.name = "server.filter3",
                                  .section = kServer,
                                  .key = "filter[3]",
                                  .form = SettingForm::kFixed,
                                  .defaultText = "(#FORMAT part)",
                                  .owner = SettingOwner::kServerPage};
inline constexpr Setting kFilter4{.name = "server.filter4",
                                  .section = kServer,
                                  .key = "filter[4]",
                                  .form = SettingForm::kFixed,
                                  .defaultText = "(#FORMAT dll)|(#FORMAT sys)",
                                  .owner = SettingOwner::kServerPage};
// welcome[0], welcome[1], ...
inline constexpr Setting kWelcome{.name = "server.welcome",
                                  .section = kServer,
                                  .key = "welcome",
                                  .form = SettingForm::kLines,
                                  .defaultText = kWelcomeSignature,
                                  .caption = "Welcome message",
                                  .captionId = 13,
                                  .owner = SettingOwner::kServerPage};

// --- [server], written by the Advanced page ----------------------------------------------------

inline constexpr Setting kMinVersion{
    .name = "server.minVersion",
    .section = kServer,
    .key = "minVersion",
    .form = SettingForm::kInteger,
    .defaultText = "60",
    .range = {.bounded = true, .min = 60, .max = 99, .asUnsigned = true},
    .repairs = {{RepairWhen::kBelow, "MinVersion too small, reset to 60", 60},
                {RepairWhen::kAbove, "MinVersion too big, reset to 60", 60}},
    .caption = "Min Client Version",
    .captionId = 22,
    .owner = SettingOwner::kAdvancedPage};
inline constexpr Setting kMaxVersion{
    .name = "server.maxVersion",
    .section = kServer,
    .key = "maxVersion",
    .form = SettingForm::kInteger,
    .defaultText = "9999",
    .range = {.bounded = true, .min = 60, .max = 9999, .asUnsigned = true},
    .repairs = {{RepairWhen::kBelow, "MaxVersion too small, reset to 9999", 9999},
                {RepairWhen::kAbove, "MaxVersion too big, reset to 9999", 9999}},
    .caption = "Max Client Version",
    .captionId = 23,
    .owner = SettingOwner::kAdvancedPage};
inline constexpr Setting kMinEVersion{
    .name = "server.minEVersion",
    .section = kServer,
    .key = "minEVersion",
    .form = SettingForm::kVersion,
    .defaultText = "0x24",
    .range = {.bounded = true, .min = 24, .max = 99, .asUnsigned = true},
    .repairs = {{RepairWhen::kBelow, "minEVersion too small, reset to 24", 24},
                {RepairWhen::kAbove, "minEVersion too big, reset to 99", 99}},
    .caption = "min eMule version",
    .captionId = 303,
    .owner = SettingOwner::kAdvancedPage};
inline constexpr Setting kHardLimit{
    .name = "server.hardLimit",
    .section = kServer,
    .key = "hardLimit",
    .form = SettingForm::kInteger,
    .defaultText = "1001",
    .range = {.bounded = true, .min = 200, .max = 5000, .asUnsigned = true},
    .repairs = {{RepairWhen::kBelow, "hardLimit too small, reset to 200", 200},
                {RepairWhen::kAbove, "hardLimit too big, reset to 5000", 5000}},
    .caption = "HardLimit",
    .captionId = 306,
    .live = {.group = LiveGroup::kLimits, .order = 0},
    .owner = SettingOwner::kAdvancedPage};
// eserver cannot keep more clients than its hard limit allows.
inline constexpr Setting kSoftLimit{
    .name = "server.softLimit",
    .section = kServer,
    .key = "softLimit",
    .form = SettingForm::kInteger,
    .defaultText = "1000",
    .range = {.bounded = true, .min = 200, .max = 5000, .asUnsigned = true},
    .repairs = {{RepairWhen::kBelow, "softLimit too small, reset to 200", 200},
                {RepairWhen::kAbove, "softLimit too big, reset to 5000", 5000},
                {.when = RepairWhen::kAboveSetting, .message = "adapted SoftLimit to HardLimit"}},
    .other = &kHardLimit,
    .caption = "SoftLimit",
    .captionId = 305,
    .live = {.group = LiveGroup::kLimits, .order = 1},
    .owner = SettingOwner::kAdvancedPage};
inline constexpr Setting kKeywordSearch{.name = "server.type",
                                        .section = kServer,
                                        .key = "type",
                                        .form = SettingForm::kFlag,
                                        .defaultText = "key",
                                        .onText = "key",
                                        .offText = "substring",
                                        .caption = "Store/search files by keyword (faster).",
                                        .captionId = 26,
                                        .owner = SettingOwner::kAdvancedPage};
inline constexpr Setting kLogFile{.name = "server.logFile",
                                  .section = kServer,
                                  .key = "logFile",
                                  .form = SettingForm::kFlag,
                                  .defaultText = "false",
                                  .onText = "true",
                                  .offText = "false",
                                  .caption = "Write logfile",
                                  .captionId = 24,
                                  .owner = SettingOwner::kAdvancedPage};
inline constexpr Setting kZlibEnable{
    .name = "server.zlib_enable",
    .section = kServer,
    .key = "zlib_enable",
    .form = SettingForm::kFlag,
    .defaultText = "true",
    .onText = "true",
    .offText = "false",
    .caption = "enable ZLIB",
    .captionId = 307,
    .live = {.group = LiveGroup::kZlib, .order = 0, .asTrueFalse = true},
    .owner = SettingOwner::kAdvancedPage};
// No lower repair: 0 is the lowest level anyway, and a negative one counts as too big.
inline constexpr Setting kZlibLevel{
    .name = "server.zlib_complevel",
    .section = kServer,
    .key = "zlib_complevel",
    .form = SettingForm::kInteger,
    .defaultText = "9",
    .range = {.bounded = true, .min = 0, .max = 9, .asUnsigned = true},
    .repairs = {{RepairWhen::kAbove, "zlib_complevel invalid, reset 9", 9}},
    .caption = "zlib level",
    .captionId = 332,
    .live = {.group = LiveGroup::kZlib, .order = 2},
    .owner = SettingOwner::kAdvancedPage};
inline constexpr Setting kZlibClientsOnly{
    .name = "server.only_zlib_clients",
    .section = kServer,
    .key = "only_zlib_clients",
    .form = SettingForm::kFlag,
    .defaultText = "false",
    .onText = "true",
    .offText = "false",
    .caption = "ZLIB clients only",
    .captionId = 308,
    .live = {.group = LiveGroup::kZlib, .order = 1, .asTrueFalse = true},
    .owner = SettingOwner::kAdvancedPage};
// Not checked: eserver sizes its tables with whatever line it is given. Without the key the
// processor-based proposal stands.
inline constexpr Setting kCacheLine{.name = "server.dcache_line",
                                    .section = kServer,
                                    .key = "dcache_line",
                                    .form = SettingForm::kInteger,
                                    .choices = {32, 64},
                                    .choiceCount = 2,
                                    .caption = "Cache alingnment",
                                    .captionId = 309,
                                    .owner = SettingOwner::kAdvancedPage};
// Without the key the processor-based proposal stands; a size without a button reads as 32.
inline constexpr Setting kL1CacheSize{.name = "server.L1_cache_size",
                                      .section = kServer,
                                      .key = "L1_cache_size",
                                      .form = SettingForm::kInteger,
                                      .repairs = {{.when = RepairWhen::kNotListed, .reset = 32}},
                                      .choices = {16, 32, 64, 128},
                                      .choiceCount = 4,
                                      .caption = "L1 cache size",
                                      .captionId = 310,
                                      .owner = SettingOwner::kAdvancedPage};
// The file holds 1 or 0, the console takes "true" or "false" and an empty line after it.
inline constexpr Setting kLowIdEnable{
    .name = "server.LOWIDenable",
    .section = kServer,
    .key = "LOWIDenable",
    .form = SettingForm::kZeroOne,
    .defaultText = "0",
    .caption = "LowID enable",
    .captionId = 304,
    .live = {.group = LiveGroup::kLowId, .order = 0, .asTrueFalse = true, .end = "\n"},
    .owner = SettingOwner::kAdvancedPage};
// No lower repair: a share below 10 is left to the page's range check.
inline constexpr Setting kLowIdPercent{
    .name = "server.LOWIDpercent",
    .section = kServer,
    .key = "LOWIDpercent",
    .form = SettingForm::kInteger,
    .defaultText = "30",
    .range = {.bounded = true, .min = 10, .max = 100, .asUnsigned = true},
    .repairs = {{RepairWhen::kAbove, "LOWIDpercent invalid, reset 30", 30}},
    .caption = "LowID percent",
    .captionId = 331,
    .live = {.group = LiveGroup::kLowId, .order = 1},
    .owner = SettingOwner::kAdvancedPage};

// --- [Control], the program's own --------------------------------------------------------------

inline constexpr Setting kStayConnected{.name = "control.stay",
                                        .section = kControl,
                                        .key = "stay",
                                        .form = SettingForm::kZeroOne,
                                        .defaultText = "0",
                                        .caption = "Stay connected",
                                        .captionId = 9,
                                        .owner = SettingOwner::kServerPage};
// Empty: the first eserver* of the server's folder.
inline constexpr Setting kServerExe{.name = "control.serverExe",
                                    .section = kControl,
                                    .key = "serverExe",
                                    .defaultText = "",
                                    .caption = "Executable",
                                    .captionId = 301,
                                    .owner = SettingOwner::kServerPage};
// Read by the Server page's Start, which deletes eserver's log when it is on.
inline constexpr Setting kClearLog{.name = "control.clear",
                                   .section = kControl,
                                   .key = "clear",
                                   .form = SettingForm::kFlag,
                                   .defaultText = "false",
                                   .onText = "true",
                                   .offText = "false",
                                   .caption = "Clear logfile on startup",
                                   .captionId = 25,
                                   .owner = SettingOwner::kAdvancedPage};
// The phonebook entry the address watch dials; the default never dials.
inline constexpr Setting kDialEntry{.name = "control.Entry",
                                    .section = kControl,
                                    .key = "Entry",
                                    .defaultText = "No automatic redial",
                                    .caption = "Phonebook entry to dial",
                                    .captionId = 37,
                                    .owner = SettingOwner::kDialupDialog};
// "de" or "en" over the environment's language; empty: the environment's.
inline constexpr Setting kLanguage{
    .name = "control.language", .section = kControl, .key = "language", .defaultText = ""};
// "true" starts a server again that ended by itself.
inline constexpr Setting kAutoRestart{.name = "control.autoRestart",
                                      .section = kControl,
                                      .key = "autoRestart",
                                      .form = SettingForm::kFlag,
                                      .defaultText = "false",
                                      .onText = "true",
                                      .offText = "false",
                                      .caption = "Restart eserver when it ends unexpectedly",
                                      .captionId = 106,
                                      .owner = SettingOwner::kConsolePage};
// "true" keeps the program's icon in the notification area while eserver runs, also with the
// window open; where the desktop has no notification area it changes nothing.
inline constexpr Setting kTrayWhileRunning{.name = "control.trayWhileRunning",
                                           .section = kControl,
                                           .key = "trayWhileRunning",
                                           .form = SettingForm::kFlag,
                                           .defaultText = "true",
                                           .onText = "true",
                                           .offText = "false",
                                           .caption = "Show in the notification area while running",
                                           .captionId = 200,
                                           .owner = SettingOwner::kConsolePage};
// "true" makes the close box hide the window into that icon while it is there.
inline constexpr Setting kCloseToTray{
    .name = "control.closeToTray",
    .section = kControl,
    .key = "closeToTray",
    .form = SettingForm::kFlag,
    .defaultText = "true",
    .onText = "true",
    .offText = "false",
    .caption = "Closing the window hides it in the notification area",
    .captionId = 201,
    .owner = SettingOwner::kConsolePage};
// How many lines the console page and the session's log keep. No bound is no choice: an
// unbounded view would grow with every flood.
inline constexpr Setting kConsoleLines{
    .name = "control.consoleLines",
    .section = kControl,
    .key = "consoleLines",
    .form = SettingForm::kInteger,
    .defaultText = "100000",
    .range = {.bounded = true, .min = 1, .max = 2147483647},
    .repairs = {{.when = RepairWhen::kBelow, .toDefault = true}}};
// "true" appends every statistics sample to a file beside "tolvar.ini"; read at every sample.
inline constexpr Setting kStatsCsv{.name = "control.statsCsv",
                                   .section = kControl,
                                   .key = "statsCsv",
                                   .form = SettingForm::kFlag,
                                   .defaultText = "false",
                                   .onText = "true",
                                   .offText = "false"};
// How long after a command an answer that is still growing is handed over as it stands, marked
// as maybe incomplete; read once at start-up. A 100,000-client listing comes whole within the
// default on a busy machine.
inline constexpr Setting kAnswerWaitMs{
    .name = "control.answerWaitMs",
    .section = kControl,
    .key = "answerWaitMs",
    .form = SettingForm::kInteger,
    .defaultText = "10000",
    .range = {.bounded = true, .min = 1000, .max = 600000},
    .repairs = {{.when = RepairWhen::kBelow, .toDefault = true},
                {.when = RepairWhen::kAbove, .toDefault = true}}};
// The most a downloaded server list may hold, in MB of 1024 * 1024 bytes. A list of a few
// thousand servers takes some hundred KB, so even the default leaves room for a hundredfold.
inline constexpr Setting kServerListMostMB{
    .name = "control.serverListMaxMB",
    .section = kControl,
    .key = "serverListMaxMB",
    .form = SettingForm::kDigits,
    .defaultText = "64",
    .range = {.bounded = true, .min = 1, .max = 256},
    .repairs = {{.when = RepairWhen::kBelow, .toDefault = true},
                {.when = RepairWhen::kAbove, .reset = 256}}};
// The address the server list is downloaded from; the list library's own when it is not set.
inline constexpr Setting kServerListUrl{.name = "control.serverListUrl",
                                        .section = kControl,
                                        .key = "serverListUrl",
                                        .emptyMeansDefault = true};

// --- [Service], read by tolvard alone ----------------------------------------------------------

// How often the service asks eserver for its statistics ("g"), in seconds; read at the start and
// again on SIGHUP.
inline constexpr Setting kStatsSeconds{
    .name = "service.statsSeconds",
    .section = kService,
    .key = "statsSeconds",
    .form = SettingForm::kInteger,
    .defaultText = "10",
    .range = {.bounded = true, .min = 1, .max = 86400},
    .repairs = {{.when = RepairWhen::kBelow, .toDefault = true},
                {.when = RepairWhen::kAbove, .toDefault = true}}};
// Where the service's API listens: "ADDRESS:PORT" ("[::1]:4680" for IPv6), or "off".
inline constexpr Setting kServiceListen{.name = "service.listen",
                                        .section = kService,
                                        .key = "listen",
                                        .defaultText = "127.0.0.1:4680"};
// The API's TLS certificate chain and key (PEM files); without both it speaks plain HTTP,
// which a listener beyond loopback refuses unless allowPlainRemote says otherwise.
inline constexpr Setting kServiceTlsCert{
    .name = "service.tlsCert", .section = kService, .key = "tlsCert", .defaultText = ""};
inline constexpr Setting kServiceTlsKey{
    .name = "service.tlsKey", .section = kService, .key = "tlsKey", .defaultText = ""};
inline constexpr Setting kServiceAllowPlainRemote{.name = "service.allowPlainRemote",
                                                  .section = kService,
                                                  .key = "allowPlainRemote",
                                                  .form = SettingForm::kFlag,
                                                  .defaultText = "false",
                                                  .onText = "true",
                                                  .offText = "false"};
// Whether /metrics answers without a token.
inline constexpr Setting kServiceMetricsOpen{.name = "service.metricsOpen",
                                             .section = kService,
                                             .key = "metricsOpen",
                                             .form = SettingForm::kFlag,
                                             .defaultText = "false",
                                             .onText = "true",
                                             .offText = "false"};

// Deployment settings: the build's values (loopback or reserved example addresses unless the
// build names others), each replaced by its key when that is set and not empty.
extern const Setting kServerListSite;  // named in the seed dialog's empty-list message
extern const Setting kDetectionHost;   // whose route the address detection looks up
extern const Setting kDetectionUrl;    // the detection page
extern const Setting kDetectionSite;   // named when the page is unreachable; empty: its site
// The About page's links: their captions and the addresses they open.
extern const Setting kAboutInformationCaption;
extern const Setting kAboutInformationUrl;
extern const Setting kAboutHomeCaption;
extern const Setting kAboutHomeUrl;
extern const Setting kAboutNetworkCaption;
extern const Setting kAboutNetworkUrl;
extern const Setting kAboutMailCaption;
extern const Setting kAboutMailUrl;
extern const Setting kAboutMakerCaption;
extern const Setting kAboutMakerUrl;

}  // namespace setting

// Every declared setting, [server] first, each page's in the order its save appends them.
std::span<const Setting* const> AllSettings();
// The setting of that stable name; null for none.
const Setting* FindSetting(std::string_view name);

}  // namespace tolvar
