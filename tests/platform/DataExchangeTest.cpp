// Data exchange in a declared order: the integer and range refusals stop at the refused
// control with the message and the focus there, and leave every later member as it was.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <string>
#include <vector>

#include "fixtures/WidgetTestSupport.h"
#include "platform/DataExchange.h"
#include "platform/DialogBase.h"
#include "platform/RecordingPresenter.h"
#include "shell/resources/AdvancedPageIds.h"
#include "shell/resources/ClientsPageIds.h"
#include "shell/resources/DialogTemplates.h"
#include "shell/resources/ServerPageIds.h"

namespace tolvar {
namespace {

using namespace advanced_page;

// The Advanced page's members in its exchange order, with the ranges of its number fields.
class AdvancedExchange : public DialogBase {
  public:
    explicit AdvancedExchange(QWidget* parent) : DialogBase(AdvancedPageTemplate(), parent) {}

    bool DoDataExchange(bool save) override {
        DataExchange dx(*this, save);
        dx.UIntRange(kIdMaxClientVersion, maxVersion, 60, 9999);
        dx.UIntRange(kIdMinClientVersion, minVersion, 60, 99);
        dx.Text(kIdStatus, status);
        dx.Check(kIdWriteLogFile, writeLog);
        dx.Check(kIdClearLogFile, clearLog);
        dx.Check(kIdKeywordSearch, keyword);
        dx.UIntRange(kIdHardLimit, hardLimit, 200, 5000);
        dx.UIntRange(kIdSoftLimit, softLimit, 200, 5000);
        dx.UIntRange(kIdLowIdPercent, lowIdPercent, 10, 100);
        dx.Check(kIdZlibEnable, zlib);
        dx.Check(kIdLowIdEnable, lowId);
        dx.Text(kIdTableSize, tableSize);
        dx.Text(kIdThreads, threads);
        dx.UIntRange(kIdZlibLevel, zlibLevel, 0, 9);
        dx.UIntRange(kIdMinEmuleVersion, minEmuleVersion, 24, 99);
        dx.Text(kIdProcessorName, processor);
        dx.Check(kIdZlibClientsOnly, zlibOnly);
        dx.Radio(kIdL1Size16, l1Choice);
        return dx.Ok();
    }

    // Every member as text, in exchange order.
    std::vector<std::string> Members() const {
        auto flag = [](bool on) { return std::string(on ? "1" : "0"); };
        return {std::to_string(maxVersion),
                std::to_string(minVersion),
                status,
                flag(writeLog),
                flag(clearLog),
                flag(keyword),
                std::to_string(hardLimit),
                std::to_string(softLimit),
                std::to_string(lowIdPercent),
                flag(zlib),
                std::to_string(lowId),
                tableSize,
                threads,
                std::to_string(zlibLevel),
                std::to_string(minEmuleVersion),
                processor,
                flag(zlibOnly),
                std::to_string(l1Choice)};
    }

    int maxVersion = 9999;
    int minVersion = 60;
    std::string status;
    bool writeLog = false;
    bool clearLog = false;
    bool keyword = false;
    int hardLimit = 1001;
    int softLimit = 1000;
    int lowIdPercent = 30;
    bool zlib = true;
    int lowId = 0;
    std::string tableSize;
    std::string threads;
    int zlibLevel = 9;
    int minEmuleVersion = 24;
    std::string processor;
    bool zlibOnly = false;
    int l1Choice = -1;
};

// Control contents that the take-over accepts, and the members they give, in exchange order.
void TypeValidContents(AdvancedExchange& page) {
    page.SetItemText(kIdMaxClientVersion, "5000");
    page.SetItemText(kIdMinClientVersion, "70");
    page.SetItemText(kIdStatus, "updated");
    page.SetChecked(kIdWriteLogFile, true);
    page.SetChecked(kIdClearLogFile, true);
    page.SetChecked(kIdKeywordSearch, true);
    page.SetItemText(kIdHardLimit, "3000");
    page.SetItemText(kIdSoftLimit, "2500");
    page.SetItemText(kIdLowIdPercent, "50");
    page.SetChecked(kIdZlibEnable, false);
    page.SetChecked(kIdLowIdEnable, true);
    page.SetItemText(kIdTableSize, "auto2");
    page.SetItemText(kIdThreads, "auto3");
    page.SetItemText(kIdZlibLevel, "5");
    page.SetItemText(kIdMinEmuleVersion, "30");
    page.SetItemText(kIdProcessorName, "Pentium III");
    page.SetChecked(kIdZlibClientsOnly, true);
    page.CheckRadio(kIdL1Size16, 2);
}

const std::vector<std::string> kTakenOver = {
    "5000", "70", "updated", "1",     "1", "1",  "3000",        "2500", "50",
    "0",    "1",  "auto2",   "auto3", "5", "30", "Pentium III", "1",    "2"};

// Exchange position of each number field.
int PositionOf(int id) {
    const int order[] = {
        kIdMaxClientVersion, kIdMinClientVersion, kIdStatus,    kIdWriteLogFile, kIdClearLogFile,
        kIdKeywordSearch,    kIdHardLimit,        kIdSoftLimit, kIdLowIdPercent, kIdZlibEnable,
        kIdLowIdEnable,      kIdTableSize,        kIdThreads,   kIdZlibLevel,    kIdMinEmuleVersion,
        kIdProcessorName,    kIdZlibClientsOnly,  kIdL1Size16};
    for (int i = 0; i < static_cast<int>(std::size(order)); ++i) {
        if (order[i] == id) {
            return i;
        }
    }
    return -1;
}

struct Refusal {
    const char* what;
    int id;
    const char* text;
    const char* message;
};

void PrintTo(const Refusal& refusal, std::ostream* out) {
    *out << refusal.what;
}

class AdvancedRefusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(AdvancedRefusals, StopAtTheRefusedControl) {
    const Refusal& refusal = GetParam();
    QWidget window;
    window.resize(600, 560);
    AdvancedExchange page(&window);
    page.Create();
    ASSERT_TRUE(test::ShowActive(window));
    const std::vector<std::string> before = page.Members();

    TypeValidContents(page);
    page.SetItemText(refusal.id, refusal.text);
    page.FocusItem(kIdStatus);
    RecordingPresenter boxes;
    EXPECT_FALSE(page.UpdateData(true));

    ASSERT_EQ(boxes.Texts(), std::vector<std::string>{refusal.message});
    EXPECT_EQ(boxes.Boxes().front().kind, BoxKind::kApplication);
    EXPECT_EQ(boxes.Boxes().front().icon, BoxIcon::kExclamation);
    EXPECT_EQ(QApplication::focusWidget(), page.Item(refusal.id));
    EXPECT_EQ(page.ItemAs<QLineEdit>(refusal.id)->selectedText().toStdString(), refusal.text);

    const int refused = PositionOf(refusal.id);
    const std::vector<std::string> after = page.Members();
    for (int i = 0; i < static_cast<int>(after.size()); ++i) {
        EXPECT_EQ(after[i], i < refused ? kTakenOver[i] : before[i]) << "member " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Advanced, AdvancedRefusals,
    ::testing::Values(
        Refusal{"NoInteger", kIdMaxClientVersion, "abc", "Please enter an integer."},
        Refusal{"NegativeIsTooBig", kIdMinClientVersion, "-1",
                "Please enter an integer between 60 and 99."},
        Refusal{"BelowRange", kIdHardLimit, "100", "Please enter an integer between 200 and 5000."},
        Refusal{"LowIdPercent", kIdLowIdPercent, "5",
                "Please enter an integer between 10 and 100."},
        Refusal{"Empty", kIdZlibLevel, "", "Please enter an integer."},
        Refusal{"OneBelow", kIdMinEmuleVersion, "23", "Please enter an integer between 24 and 99."},
        Refusal{"BeyondThirtyTwoBits", kIdMinEmuleVersion, "99999999999",
                "Please enter an integer."}),
    [](const ::testing::TestParamInfo<Refusal>& param) { return std::string(param.param.what); });

TEST(DataExchange, AcceptedContentsReachEveryMemberAndLoadingWritesThemBack) {
    QWidget window;
    AdvancedExchange page(&window);
    page.Create();
    // The default initialisation moved the members into the controls.
    EXPECT_EQ(page.ItemText(kIdMaxClientVersion), "9999");
    EXPECT_EQ(page.ItemText(kIdMinEmuleVersion), "24");
    EXPECT_TRUE(page.IsChecked(kIdZlibEnable));
    EXPECT_EQ(page.CheckedRadio(kIdL1Size16), -1);

    TypeValidContents(page);
    page.SetItemText(kIdSoftLimit, " 2500 ");  // blanks around a number are fine
    RecordingPresenter boxes;
    EXPECT_TRUE(page.UpdateData(true));
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_EQ(page.Members(), kTakenOver);

    page.lowId = 7;  // any non-zero value ticks the box
    page.l1Choice = 3;
    page.softLimit = 1234;
    EXPECT_TRUE(page.UpdateData(false));
    EXPECT_TRUE(page.IsChecked(kIdLowIdEnable));
    EXPECT_TRUE(page.IsChecked(kIdL1Size128));
    EXPECT_EQ(page.ItemText(kIdSoftLimit), "1234");
    EXPECT_TRUE(page.UpdateData(true));
    EXPECT_EQ(page.lowId, 1);
}

// The Server page's number fields take any signed integer, and refuse anything else.
class ServerExchange : public DialogBase {
  public:
    explicit ServerExchange(QWidget* parent) : DialogBase(ServerPageTemplate(), parent) {}

    bool DoDataExchange(bool save) override {
        using namespace server_page;
        DataExchange dx(*this, save);
        dx.Text(kIdDescription, description);
        dx.Int(kIdPort, port);
        dx.Int(kIdMaxClients, maxClients);
        dx.Text(kIdWelcome, welcome);
        dx.Text(kIdName, name);
        dx.Check(kIdPublic, isPublic);
        dx.Text(kIdSeedAddress, seedAddress);
        dx.Int(kIdSeedPort, seedPort);
        dx.Check(kIdStayConnected, stay);
        return dx.Ok();
    }

    std::string description;
    int port = 4661;
    int maxClients = 200;
    std::string welcome;
    std::string name;
    bool isPublic = true;
    std::string seedAddress;
    int seedPort = 0;
    bool stay = false;
};

TEST(DataExchange, AnEmptyNumberBoxStopsTheServerPage) {
    using namespace server_page;
    QWidget window;
    ServerExchange page(&window);
    page.Create();
    page.SetItemText(kIdDescription, "a server");
    page.SetItemText(kIdPort, "-4662");
    page.SetItemText(kIdMaxClients, "");
    page.SetItemText(kIdWelcome, "Hello\r\n");
    page.SetItemText(kIdName, "Mine");
    page.SetChecked(kIdPublic, false);
    RecordingPresenter boxes;
    EXPECT_FALSE(page.UpdateData(true));
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Please enter an integer."});
    EXPECT_EQ(page.description, "a server");
    EXPECT_EQ(page.port, -4662);
    EXPECT_EQ(page.maxClients, 200);
    EXPECT_EQ(page.welcome, "");
    EXPECT_EQ(page.name, "");
    EXPECT_TRUE(page.isPublic);
}

// The clients page's count is an unsigned member.
class ClientsExchange : public DialogBase {
  public:
    explicit ClientsExchange(QWidget* parent) : DialogBase(ClientsPageTemplate(), parent) {}

    bool DoDataExchange(bool save) override {
        using namespace clients_page;
        DataExchange dx(*this, save);
        dx.Check(kIdLimit, limit);
        dx.UIntRange(kIdCount, count, 10, 10000);
        dx.Check(kIdRange, range);
        dx.Text(kIdRangeText, rangeText);
        return dx.Ok();
    }

    bool limit = false;
    unsigned count = 100;
    bool range = false;
    std::string rangeText = "80.145.0.0/16";
};

TEST(DataExchange, UnsignedMembersRefuseNegativeTextsAsTooBig) {
    using namespace clients_page;
    QWidget window;
    ClientsExchange page(&window);
    page.Create();
    EXPECT_EQ(page.ItemText(kIdCount), "100");
    page.SetChecked(kIdRange, true);

    RecordingPresenter boxes;
    page.SetItemText(kIdCount, "-5");
    EXPECT_FALSE(page.UpdateData(true));
    EXPECT_EQ(page.count, 100u);
    EXPECT_FALSE(page.range);
    page.SetItemText(kIdCount, "10000");
    EXPECT_TRUE(page.UpdateData(true));
    EXPECT_EQ(page.count, 10000u);
    EXPECT_TRUE(page.range);
    EXPECT_EQ(boxes.Texts(),
              std::vector<std::string>{"Please enter an integer between 10 and 10000."});
}

}  // namespace
}  // namespace tolvar
