#include <dlfcn.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "fixtures/Files.h"

namespace {

using GetLangStringFunction = const char* (*)(int);

// Loads the built library the way the program does: by its full path, then the export by name.
class VocabinTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string path = tolvar::test::BinDir() + "/Vocabin.so";
        handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr) << ::dlerror();
        getLangString_ = reinterpret_cast<GetLangStringFunction>(::dlsym(handle_, "GetLangString"));
        ASSERT_NE(getLangString_, nullptr);
    }
    void TearDown() override {
        if (handle_ != nullptr) {
            ::dlclose(handle_);
        }
    }

    void* handle_ = nullptr;
    GetLangStringFunction getLangString_ = nullptr;
};

TEST_F(VocabinTest, GivesEveryTextOfTheTableByItsId) {
    const std::vector<std::pair<int, std::string>> expected = {
        {1, "Server configuration"},
        {2, "Server's name"},
        {3, "Description"},
        {4, "Local IP"},
        {5, "Port"},
        {6, "Seed server"},
        {7, "Port"},
        {8, "Public server"},
        {9, "Stay connected"},
        {10, "Detect"},
        {11, "Select"},
        {12, "Max clients"},
        {13, "Welcome message"},
        {14, "Exit"},
        {15, "Stop"},
        {16, "Start"},
        {17, "Dial up"},
        {18, "Advanced server configuration"},
        {19, "Threads"},
        {20, "Tablesize"},
        {21, "Primnumber"},
        {22, "Min client version"},
        {23, "Max client version"},
        {24, "Write logfile"},
        {25, "Clear logfile at server-startup"},
        {26, "Store/search files by keyword (faster). "},
        {27, "Chatrooms"},
        {28, "Connected clients"},
        {29, "Message"},
        {30, "Refresh"},
        {31, "Known servers"},
        {32, "working only"},
        {33, "Server's stats"},
        {34, "Number of files"},
        {35, "Server's uptime"},
        {36, "not running"},
        {37, "Phonebookentry to dial"},
        {38, "Automatic dial-up"},
        {39, "Available seed server"},
        {40, "About"},
        {41, "for eTolvar Server V 16.4x"},
        {42, "For the lastest version of Tolvar Control go to"},
        {43, "More information about eTolvar2000 ist available at"},
        {44, "If you have any questions, feel free to mail me"},
        {45, "Send the following message to all clients:"},
        {46, "Send message"},
        {47, "Stopping Server..."},
        {48, "Server"},
        {49, "Advanced Server"},
        {50, "Clients"},
        {51, "Known servers"},
        {52, "Server stats"},
        {53, "About"},
        {56, "OK"},
        {57, "Cancel"},
        {58, "Read important information"},
    };
    for (const auto& [id, text] : expected) {
        EXPECT_EQ(getLangString_(id), text) << "id " << id;
    }
}

TEST_F(VocabinTest, IdsWithoutATextGiveTheEmptyText) {
    for (int id : {0, 54, 55, 59, -1, 1000000}) {
        const char* text = getLangString_(id);
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, "") << "id " << id;
    }
}

TEST_F(VocabinTest, KeepsTheTrailingBlankOfTheKeywordText) {
    EXPECT_EQ(std::string(getLangString_(26)), "Store/search files by keyword (faster). ");
}

TEST_F(VocabinTest, ASecondCallOverwritesTheFirstResult) {
    const char* first = getLangString_(16);
    EXPECT_STREQ(first, "Start");
    const char* second = getLangString_(15);
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first, "Stop");
}

TEST_F(VocabinTest, ExportsNothingButTheOneFunction) {
    EXPECT_EQ(::dlsym(handle_, "_ZN7vocabin12kStringTableE"), nullptr);
}

}  // namespace
