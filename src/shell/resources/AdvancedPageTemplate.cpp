#include "shell/resources/AdvancedPageIds.h"
#include "shell/resources/DialogTemplates.h"

namespace tolvar {
namespace {

using namespace advanced_page;
using K = ControlKind;
using namespace style;

constexpr std::uint32_t kNumber = kDigitsOnly | kRight;

constexpr ControlTemplate kControls[] = {
    {kIdTitle, K::kText, "Advanced server configuration#18", 10, 0, 310, 15, kCentre},
    {kIdStatic, K::kText, "Min Client Version#22", 20, 22, 77, 8, kLabel},
    {kIdMinClientVersion, K::kEdit, "", 99, 20, 49, 12, kNumber},
    {kIdStatic, K::kText, "Max Client Version#23", 20, 36, 78, 8, kLabel},
    {kIdMaxClientVersion, K::kEdit, "", 100, 36, 49, 12, kNumber},
    {kIdStatic, K::kText, "min eMule version#303", 20, 51, 83, 8, kLabel},
    {kIdStatic, K::kText, "0x", 105, 51, 9, 8, kLabel},
    {kIdMinEmuleVersion, K::kEdit, "", 115, 51, 34, 12, kNumber},
    {kIdLowIdEnable, K::kCheckBox, "LowID enable#304", 20, 70, 60, 10},
    {kIdStatic, K::kText, "%", 155, 71, 10, 8, kLabel},
    {kIdLowIdPercent, K::kEdit, "", 100, 70, 50, 12, kRight, "LowID percent#331"},
    {kIdUpdateLowId, K::kPushButton, "Update#300", 175, 70, 50, 14},
    {kIdStatic, K::kText, "SoftLimit#305", 20, 91, 78, 8, kLabel},
    {kIdSoftLimit, K::kEdit, "", 100, 91, 50, 12, kNumber},
    {kIdStatic, K::kText, "HardLimit#306", 20, 106, 78, 8, kLabel},
    {kIdHardLimit, K::kEdit, "", 100, 106, 50, 12, kNumber},
    {kIdUpdateLimits, K::kPushButton, "Update#300", 175, 105, 50, 14},
    {kIdZlibEnable, K::kCheckBox, "enable ZLIB#307", 20, 125, 55, 10},
    {kIdZlibLevel, K::kEdit, "", 100, 125, 50, 12, kNumber, "zlib level#332"},
    {kIdUpdateZlib, K::kPushButton, "Update#300", 175, 125, 50, 14},
    {kIdZlibClientsOnly, K::kCheckBox, "ZLIB clients only#308", 20, 134, 68, 10},
    {kIdStatus, K::kEdit, "", 20, 150, 285, 12, kReadOnly, "Status#333"},
    {kIdProcessorName, K::kEdit, "", 95, 175, 210, 15, kReadOnly | kMultiLine, "Processor#334"},
    {kIdStatic, K::kGroupBox, "Cache alingnment#309", 20, 170, 70, 25},
    {kIdCacheLine32, K::kRadioButton, "32", 25, 180, 24, 10, kGroupStart},
    {kIdCacheLine64, K::kRadioButton, "64", 60, 180, 24, 10},
    {kIdStatic, K::kGroupBox, "L1 cache size#310", 20, 200, 130, 25},
    {kIdL1Size16, K::kRadioButton, "16", 25, 210, 24, 10, kGroupStart},
    {kIdL1Size32, K::kRadioButton, "32", 55, 210, 24, 10},
    {kIdL1Size64, K::kRadioButton, "64", 85, 210, 24, 10},
    {kIdL1Size128, K::kRadioButton, "128", 110, 210, 28, 10},
    {kIdWriteLogFile, K::kCheckBox, "Write logfile#24", 20, 250, 162, 10},
    {kIdClearLogFile, K::kCheckBox, "Clear logfile on startup#25", 32, 264, 150, 10},
    {kIdKeywordSearch, K::kCheckBox, "Store/search files by keyword (faster).#26", 20, 279, 162,
     10},
    // Kept hidden with their labels: they have no function.
    {kIdStatic, K::kText, "Threads#19", 195, 15, 68, 8, kLabel | kHidden},
    {kIdThreads, K::kEdit, "", 265, 15, 49, 12, kReadOnly | kDigitsOnly | kCentre | kHidden},
    {kIdStatic, K::kText, "Tablesize#20", 195, 25, 68, 8, kLabel | kHidden},
    {kIdTableSize, K::kEdit, "", 265, 25, 49, 12, kReadOnly | kDigitsOnly | kCentre | kHidden},
    {kIdPrimeNumber, K::kPushButton, "Primnumber#21", 260, 40, 57, 12, kHidden},
    {kIdStatic, K::kText, "Chat rooms#27", 235, 286, 45, 8, kLabel | kHidden},
    {kIdChatRooms, K::kListBox, "", 260, 55, 60, 15, kSorted | kHidden},
    {kIdChatRoomAdd, K::kPushButton, "+", 240, 280, 12, 12, kHidden, "Add chat room#335"},
    {kIdChatRoomRemove, K::kPushButton, "-", 250, 280, 12, 12, kHidden, "Remove chat room#336"},
};

constexpr DialogTemplate kDialog = {kDialogId, "", 320, 298, dialog_style::kChild, kControls};

}  // namespace

const DialogTemplate& AdvancedPageTemplate() {
    return kDialog;
}

}  // namespace tolvar
