// The Advanced page's data exchange in its declared order: a refused field stops the take-over
// there with the message and the focus on it, and leaves every later member as it was.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <string>
#include <vector>

#include "AdvancedPageFixture.h"
#include "fixtures/WidgetTestSupport.h"
#include "platform/RecordingPresenter.h"
#include "shell/AdvancedPage.h"
#include "shell/resources/AdvancedPageIds.h"

namespace tolvar {
namespace {

using namespace advanced_page;

// Every member of the page as text, in exchange order.
std::vector<std::string> Members(const AdvancedPage& page) {
    const AdvancedSettings& s = page.Settings();
    auto flag = [](bool on) { return std::string(on ? "1" : "0"); };
    return {
        std::to_string(s.maxVersion), std::to_string(s.minVersion), page.StatusText(),
        flag(s.writeLogFile),         flag(s.clearLogFile),         flag(s.keywordSearch),
        std::to_string(s.hardLimit),  std::to_string(s.softLimit),  std::to_string(s.lowIdPercent),
        flag(s.zlibEnable),           flag(s.lowIdEnable),          page.TableSizeText(),
        page.ThreadsText(),           std::to_string(s.zlibLevel),  std::to_string(s.minEVersion),
        page.ProcessorName(),         flag(s.zlibClientsOnly),      std::to_string(s.l1Choice)};
}

// Control contents that the take-over accepts, and the members they give, in exchange order.
void TypeValidContents(AdvancedPage& page) {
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

// Exchange position of each field.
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
    AdvancedPage page({}, test::ProcessorNamed("Some Processor"), &window);
    page.Create();
    ASSERT_TRUE(test::ShowActive(window));
    const std::vector<std::string> before = Members(page);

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
    const std::vector<std::string> after = Members(page);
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

TEST(AdvancedPageExchange, AcceptedContentsReachEveryMemberAndLoadingWritesThemBack) {
    QWidget window;
    AdvancedPage page({}, test::ProcessorNamed("Some Processor"), &window);
    page.Create();
    // The initialisation moved the members and the processor's name into the controls.
    EXPECT_EQ(page.ItemText(kIdMaxClientVersion), "9999");
    EXPECT_EQ(page.ItemText(kIdMinEmuleVersion), "24");
    EXPECT_EQ(page.ItemText(kIdProcessorName), "Some Processor");
    EXPECT_TRUE(page.IsChecked(kIdZlibEnable));
    EXPECT_EQ(page.CheckedRadio(kIdL1Size16), -1);

    TypeValidContents(page);
    page.SetItemText(kIdSoftLimit, " 2500 ");  // blanks around a number are fine
    RecordingPresenter boxes;
    EXPECT_TRUE(page.UpdateData(true));
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_EQ(Members(page), kTakenOver);

    page.SetItemText(kIdSoftLimit, "1234");
    page.CheckRadio(kIdL1Size16, 3);
    EXPECT_TRUE(page.UpdateData(true));
    page.SetItemText(kIdSoftLimit, "");
    page.CheckRadio(kIdL1Size16, -1);
    EXPECT_TRUE(page.UpdateData(false));
    EXPECT_TRUE(page.IsChecked(kIdL1Size128));
    EXPECT_EQ(page.ItemText(kIdSoftLimit), "1234");
    EXPECT_EQ(page.ItemText(kIdProcessorName), "Pentium III");
}

}  // namespace
}  // namespace tolvar
