// Under the German language library no text of ours shows in English: every page as the
// navigation reaches it, the window's title and tray with a server that ran and ended by itself,
// every dialog, the boxes that come on the way, and every tool tip, accessible name, list
// heading and menu item among them.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "MonitoringFixture.h"
#include "ShellFixture.h"
#include "config/SaveFailureMessage.h"
#include "config/SettingDeclarations.h"
#include "config/SettingsStore.h"
#include "console/ServerSession.h"
#include "fixtures/Files.h"
#include "fixtures/TempDir.h"
#include "platform/HttpDownloadDialog.h"
#include "platform/LinkLabel.h"
#include "platform/MessageBoxes.h"
#include "platform/NavigationBar.h"
#include "platform/RecordingPresenter.h"
#include "platform/SystemTray.h"
#include "seed/TransferFigures.h"
#include "shell/ClientsPage.h"
#include "shell/ConsolePage.h"
#include "shell/DialupDialog.h"
#include "shell/LanguageChoice.h"
#include "shell/MainDialog.h"
#include "shell/PageBase.h"
#include "shell/SeedServerDialog.h"
#include "shell/SendMessageDialog.h"
#include "shell/Startup.h"
#include "shell/StatsPage.h"
#include "shell/StoppingDialog.h"
#include "shell/TextLocalizer.h"
#include "shell/resources/AdvancedPageIds.h"
#include "shell/resources/AnswerNotes.h"
#include "shell/resources/ClientsPageIds.h"
#include "shell/resources/ConsolePageIds.h"
#include "shell/resources/DialogTemplates.h"
#include "shell/resources/ServerPageIds.h"
#include "shell/resources/StatsPageIds.h"
#include "system/QtText.h"

namespace tolvar {
namespace {

// Texts that show in English in every language, each with its reason.
const std::set<std::string>& AllowedEnglish() {
    static const std::set<std::string> kAllowed = {
        // The program's name and the network's, and the names of eserver's client kinds.
        "Tolvar-Control",
        "Tolvar Control V 0.8",
        "zLib",
        "eMule",
        "mlTolvar",
        // The prefix of a hexadecimal number.
        "0x",
        // The welcome line written for an empty welcome message: eserver sends it to clients,
        // whatever the operator's language.
        kWelcomeSignature,
        // The tray tip's name part: the notification area's fixed tip.
        "Tolvar Control",
        // Message texts of the system's own: boxes and status lines never come from the
        // language library.
        "eServer is not running",
        "Please select a server first!",
        "TolvarControl is running already",
        "updated maxClients",
        "updated LowID parameters",
        "updated Limit parameters",
        "updated zlib parameters",
    };
    return kAllowed;
}

// Literal texts of ours that are made by code, not by a template or the library.
const std::vector<std::string>& CodeTexts() {
    static const std::vector<std::string> kTexts = {
        "running since",
        "stopped",
        "ended (",
        "exit code",
        "signal SIG",
        "clients",
        "Restore",
        "Quit",
        "Settings",
        "Ctrl+PgDown",
        "refresh the",
        "Download",
        "Received:",
        "Transfer rate:",
        "Time left:",
        "Downloading",
        "ended by itself",
        "Restarting in",
        "Choose the folder",
        // Boxes and notes.
        "Unable to save the setting to",
        "Unable to save the console output to",
        "Unable to save the settings to",
        "cannot be opened",
        "cannot be written",
        "exists already",
        "Download an update?",
        "byte",
        "bytes",
        "of",
        "an unknown total",
        "permission denied",
        "the file system is read-only",
        "the disk is full",
        "the file is larger than allowed",
        "its folder does not exist",
        "its symbolic links lead round in a loop",
        "a folder has that name",
        "its name is too long",
        "the disk reported an error",
        "system error",
        "time left unknown",
        " left",
        "so the settings were not saved",
        answer_notes::kListServerEnded,
        answer_notes::kListUnfinished,
        answer_notes::kStatsServerEnded,
        answer_notes::kStatsUnfinished,
    };
    return kTexts;
}

using GetLangStringFunction = const char* (*)(int);

std::string LibraryText(void* library, int id) {
    auto entry = reinterpret_cast<GetLangStringFunction>(::dlsym(library, "GetLangString"));
    return entry != nullptr ? std::string(entry(id)) : std::string();
}

std::string WithoutSuffix(std::string_view caption) {
    return std::string(caption.substr(0, caption.find('#')));
}

bool HasLetters(const std::string& text) {
    for (const char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            return true;
        }
    }
    return false;
}

// The English texts that must not show under German: each library text that German changes,
// each template caption and name without a library id, and the texts made by code.
struct LanguageTexts {
    std::vector<std::string> english;
    std::set<std::string> german;
};

LanguageTexts ReadLanguageTexts() {
    std::set<std::string> english;
    void* englishLibrary = ::dlopen((test::BinDir() + "/Vocabin.so").c_str(), RTLD_NOW);
    void* germanLibrary = ::dlopen((test::BinDir() + "/Vocabin-de.so").c_str(), RTLD_NOW);
    if (englishLibrary == nullptr || germanLibrary == nullptr) {
        ADD_FAILURE() << "the language libraries did not load";
        return {};
    }
    std::set<std::string> german;
    for (int id = 1; id < 1000; ++id) {
        const std::string englishText = LibraryText(englishLibrary, id);
        const std::string germanText = LibraryText(germanLibrary, id);
        german.insert(germanText);
        if (englishText != germanText) {
            english.insert(englishText);
        }
    }
    for (const DialogTemplate* dialog : AllDialogTemplates()) {
        english.insert(WithoutSuffix(dialog->caption));
        for (const ControlTemplate& control : dialog->controls) {
            for (std::string_view text : {control.caption, control.name}) {
                if (text.find('#') == std::string_view::npos) {
                    english.insert(std::string(text));
                }
            }
        }
    }
    english.insert(CodeTexts().begin(), CodeTexts().end());
    ::dlclose(englishLibrary);
    ::dlclose(germanLibrary);
    LanguageTexts result;
    for (const std::string& text : english) {
        // A word German writes alike ("Port", "Status") is no English left behind.
        if (HasLetters(text) && AllowedEnglish().count(text) == 0 && german.count(text) == 0) {
            result.english.push_back(text);
        }
    }
    result.german = std::move(german);
    return result;
}

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c & 0x80) != 0;
}

// The English text that `shown` is or holds as whole words; empty when there is none. A German
// library text may hold a word that English writes alike ("Name des Servers").
std::string EnglishIn(const std::string& shown, const LanguageTexts& texts) {
    std::string text = shown;
    std::erase(text, '&');
    if (AllowedEnglish().count(text) != 0 || texts.german.count(shown) != 0) {
        return {};
    }
    for (const std::string& word : texts.english) {
        for (std::size_t at = text.find(word); at != std::string::npos;
             at = text.find(word, at + 1)) {
            const std::size_t end = at + word.size();
            const bool startsWord = at == 0 || !IsLetter(text[at - 1]) || !IsLetter(word.front());
            const bool endsWord =
                end == text.size() || !IsLetter(text[end]) || !IsLetter(word.back());
            if (startsWord && endsWord) {
                return word;
            }
        }
    }
    return {};
}

struct Shown {
    std::string where;
    std::string text;
};

void Add(std::vector<Shown>& shown, const std::string& where, const QString& text) {
    if (!text.isEmpty()) {
        shown.push_back({where, ToStdString(text)});
    }
}

void AddActions(std::vector<Shown>& shown, const std::string& where,
                const QList<QAction*>& actions) {
    for (const QAction* action : actions) {
        Add(shown, where + " action", action->text());
        Add(shown, where + " action tip",
            action->toolTip() != action->text().remove(u'&') ? action->toolTip() : QString());
    }
}

// Every text that `window` and the controls it shows put before the operator.
void Collect(QWidget* window, const std::string& where, std::vector<Shown>& shown) {
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    Add(shown, where + " title", window->windowTitle());
    for (QWidget* widget : widgets) {
        if (widget != window && !widget->isVisibleTo(window)) {
            continue;
        }
        const std::string name = where + " " + ToStdString(widget->objectName());
        // A link's caption and target are deployment settings, not texts of the program.
        if (qobject_cast<LinkLabel*>(widget) != nullptr) {
            continue;
        }
        Add(shown, name + " tip", widget->toolTip());
        Add(shown, name + " name", widget->accessibleName());
        Add(shown, name + " description", widget->accessibleDescription());
        AddActions(shown, name, widget->actions());
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            Add(shown, name, label->text());
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            Add(shown, name, button->text());
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            Add(shown, name, group->title());
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            Add(shown, name, edit->text());
            Add(shown, name + " placeholder", edit->placeholderText());
        } else if (auto* multiLine = qobject_cast<QPlainTextEdit*>(widget)) {
            Add(shown, name + " placeholder", multiLine->placeholderText());
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            for (int i = 0; i < combo->count(); ++i) {
                Add(shown, name + " item", combo->itemText(i));
            }
        }
        if (auto* view = qobject_cast<QAbstractItemView*>(widget); view && view->model()) {
            for (int column = 0; column < view->model()->columnCount(); ++column) {
                Add(shown, name + " heading",
                    view->model()->headerData(column, Qt::Horizontal).toString());
            }
        }
        if (auto* list = qobject_cast<QListWidget*>(widget)) {
            for (int i = 0; i < list->count(); ++i) {
                Add(shown, name + " item", list->item(i)->text());
            }
        }
    }
}

void ExpectNoEnglish(const std::vector<Shown>& shown) {
    static const LanguageTexts texts = ReadLanguageTexts();
    ASSERT_FALSE(texts.english.empty());
    for (const Shown& entry : shown) {
        const std::string found = EnglishIn(entry.text, texts);
        EXPECT_TRUE(found.empty())
            << entry.where << ": \"" << entry.text << "\" holds \"" << found << "\"";
    }
}

void Click(PageBase* page, int id) {
    if (auto* button = qobject_cast<QAbstractButton*>(page->Item(id))) {
        button->click();
    }
}

class GermanThroughoutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(german_.LoadLanguageLibraryFor(kGerman, {test::BinDir()}));
        ASSERT_EQ(german_.Language(), kGerman);
        previous_ = InstallLocalizer(&german_);
    }
    void TearDown() override { InstallLocalizer(previous_); }

    TextLocalizer german_;
    TextLocalizer* previous_ = nullptr;
    RecordingPresenter boxes_;
};

TEST_F(GermanThroughoutTest, EveryPageTheTitleTheTrayAndTheBoxesOfTheWindowAreGerman) {
    test::SimDir sim;
    // A run that ends by itself soon, so the title and the Server page tell how it ended.
    sim.SimOptions("exit_after_ms=300\nexit_code=3\n[Control]\nautoRestart=0\n");
    std::vector<Shown> shown;
    {
        ServerExePath serverExe{test::SimDir::SimPath()};
        MainDialog window(serverExe);
        window.Create();
        window.show();
        Collect(&window, "stopped window", shown);
        window.SetTrayAvailable([] { return true; });
        window.showMinimized();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.Tray() != nullptr; }, 5000));
        Add(shown, "tray tip", ToQString(window.Tray()->Tip()));
        AddActions(shown, "tray menu", window.Tray()->Menu()->actions());
        window.Tray()->RestoreAction()->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.Tray() == nullptr; }, 5000));

        window.Session().LaunchServer();
        const QString stoppedTitle = window.windowTitle();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.windowTitle() != stoppedTitle; }, 15000));
        Add(shown, "running title", window.windowTitle());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return window.Session().State().phase == ServerState::Phase::kEnded; }, 15000));
        // The pages as the navigation shows them, each with the boxes its buttons bring while
        // no server runs.
        const std::vector<std::pair<int, std::vector<int>>> clicks = {
            {1,
             {advanced_page::kIdUpdateLowId, advanced_page::kIdUpdateLimits,
              advanced_page::kIdUpdateZlib}},
            {2, {clients_page::kIdRefresh}},
            {MainDialog::kConsolePage, {console_page::kIdSend}},
        };
        for (int i = 0; i < MainDialog::kPageCount; ++i) {
            window.ShowPage(i);
            PageBase* page = window.CurrentPage();
            ASSERT_NE(page, nullptr);
            for (const auto& [index, ids] : clicks) {
                for (const int id : index == i ? ids : std::vector<int>{}) {
                    Click(page, id);
                }
            }
            Collect(&window, "page " + std::to_string(i), shown);
        }
        // The Console page's boxes: its output into a folder that is not there, and an option
        // whose save fails, as the settings do when they live behind a link into such a folder.
        window.ShowPage(MainDialog::kConsolePage);
        auto* console = static_cast<ConsolePage*>(window.CurrentPage());
        console->SetSavePathQuestion([&] { return sim.Dir().File("gone/console.txt"); });
        Click(console, console_page::kIdSaveAs);
        std::filesystem::remove("tolvar.ini");
        ASSERT_EQ(::symlink("gone/tolvar.ini", "tolvar.ini"), 0);
        Click(console, console_page::kIdAutoRestart);
        window.ShowPage(0);
        window.CurrentPage()->SetItemText(server_page::kIdName, "Geändert");
        window.ShowPage(1);
        window.RequestClose();
    }
    for (const MessageBoxRequest& box : boxes_.Boxes()) {
        Add(shown, "box caption", ToQString(box.caption));
        Add(shown, "box", ToQString(box.text));
    }
    EXPECT_FALSE(boxes_.Boxes().empty());
    ExpectNoEnglish(shown);
}

TEST_F(GermanThroughoutTest, EveryDialogIsGerman) {
    test::TempDir dir;
    test::CurrentDir inDir(dir.Path());
    std::vector<Shown> shown;
    SettingsStore settings;
    {
        SeedServerDialog seed;
        seed.Create();
        Collect(&seed, "seed server dialog", shown);
    }
    {
        SendMessageDialog message(nullptr);
        message.Create();
        Collect(&message, "send message dialog", shown);
    }
    {
        DialupDialog dialup(settings);
        dialup.Create();
        Collect(&dialup, "dial-up dialog", shown);
    }
    {
        StoppingDialog stopping;
        stopping.Create();
        Collect(&stopping, "stopping dialog", shown);
    }
    {
        HttpDownloadDialog download;
        Collect(&download, "download dialog", shown);
    }
    // The download's boxes: a file there already, whose update is declined, and a file that
    // cannot be written; and its figures in every unit.
    boxes_.SetAnswer(kIdNo);
    test::WriteFile(dir.File("Velidex.txt"), "earlier list\n");
    for (const std::string& target : {dir.File("Velidex.txt"), dir.File("gone/Velidex.txt")}) {
        HttpDownloadDialog download;
        download.SetUrl("http://127.0.0.1:9/Velidex.txt");
        download.SetFileToDownloadInto(target);
        EXPECT_EQ(download.DoModal(), kIdCancel);
    }
    EXPECT_EQ(boxes_.Boxes().size(), 2u);
    for (const auto& [received, total] :
         {std::pair<std::int64_t, std::int64_t>{1, -1}, {700, 5000}, {3 << 20, 5 << 20}}) {
        const TransferFigures figures = DescribeTransfer(received, total, 1000);
        Add(shown, "download amount", ToQString(figures.amount));
        Add(shown, "download rate", ToQString(figures.rate));
        Add(shown, "download time left", ToQString(figures.timeLeft));
    }
    Add(shown, "download time left", ToQString(DescribeTransfer(0, -1, 0).timeLeft));
    Add(shown, "settings unreadable", ToQString(UnreadableSettingsMessage("tolvar.ini")));
    Add(shown, "folder question", ToQString(FolderQuestion()));
    Add(shown, "folder refusal", ToQString(FolderRefusedMessage(dir.File("gone"), ENOENT)));
    // A settings save that failed, for each cause it tells apart.
    for (const int error : {EACCES, EPERM, EROFS, ENOSPC, EDQUOT, EFBIG, ENOENT, ENOTDIR, ELOOP,
                            EISDIR, ENAMETOOLONG, EIO, EBUSY}) {
        Add(shown, "settings not saved", ToQString(SaveFailureMessage("tolvar.ini", error)));
    }
    for (const MessageBoxRequest& box : boxes_.Boxes()) {
        Add(shown, "box", ToQString(box.text));
    }
    ExpectNoEnglish(shown);
}

// The notes of the pages whose answer may be incomplete: the server ended while it answered, or
// it was still answering when the wait ran out.
class GermanNotesTest : public test::MonitoringFixture {
  protected:
    void SetUp() override {
        ASSERT_TRUE(german_.LoadLanguageLibraryFor(kGerman, {test::BinDir()}));
        previous_ = InstallLocalizer(&german_);
        session_.SetAnswerWaitLimit(std::chrono::milliseconds(1500));
    }
    void TearDown() override { InstallLocalizer(previous_); }

    // Refreshes after starting the stand-in with `options` and adds the note it shows.
    void AddNote(PageBase& page, int refresh, int note, const std::string& options,
                 std::vector<Shown>& shown) {
        Launch(options);
        Click(&page, refresh);
        ASSERT_TRUE(QTest::qWaitFor([&] { return page.IsItemEnabled(refresh); }, 15000));
        ASSERT_TRUE(page.IsItemShown(note)) << options;
        Add(shown, "note after " + options, ToQString(page.ItemText(note)));
    }

    TextLocalizer german_;
    TextLocalizer* previous_ = nullptr;
};

TEST_F(GermanNotesTest, TheNotesOfAnAnswerThatMayBeIncompleteAreGerman) {
    std::vector<Shown> shown;
    auto clients = MakePage<ClientsPage>();
    AddNote(*clients, clients_page::kIdRefresh, clients_page::kIdAnswerCut,
            "clients=200\ncrash=vc\n", shown);
    AddNote(*clients, clients_page::kIdRefresh, clients_page::kIdAnswerCut,
            "clients=200\npiece=200\npiece_pause_ms=100\n", shown);
    auto stats = MakePage<StatsPage>();
    AddNote(*stats, stats_page::kIdRefresh, stats_page::kIdAnswerCut, "crash=g\n", shown);
    AddNote(*stats, stats_page::kIdRefresh, stats_page::kIdAnswerCut,
            "piece=7\npiece_pause_ms=100\n", shown);
    ASSERT_EQ(shown.size(), 4u);
    ExpectNoEnglish(shown);
}

}  // namespace
}  // namespace tolvar
