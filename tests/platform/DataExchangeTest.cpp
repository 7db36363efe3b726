// Data exchange in a declared order: the integer and range refusals stop at the refused
// control with the message, and leave every later member as it was. The Advanced page's
// exchange is checked on the page itself, with its own tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/DataExchange.h"
#include "platform/DialogBase.h"
#include "platform/RecordingPresenter.h"
#include "shell/resources/ClientsPageIds.h"
#include "shell/resources/DialogTemplates.h"
#include "shell/resources/ServerPageIds.h"

namespace tolvar {
namespace {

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
