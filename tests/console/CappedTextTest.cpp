#include "console/CappedText.h"

#include "console/OutputLog.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvar {
namespace {

TEST(CappedTextTest, HeldTextStaysWholeAndIsCappedToItsNewestBytesOnceReleased) {
    CappedText text(10, 6, 30);
    text.Append("abcdefghij");
    EXPECT_EQ(text.Text(), "abcdefghij");  // at the limit nothing is dropped
    text.Append("k");
    EXPECT_EQ(text.Text(), "fghijk");  // nobody waits: the oldest bytes go

    text.Clear();
    text.Hold();
    text.Hold();
    text.Append("0123456789");
    text.Append("abcdefghij");
    EXPECT_EQ(text.Text(), "0123456789abcdefghij") << "a waiting reader gets it all";
    text.Release();
    EXPECT_EQ(text.Text().size(), 20u) << "another reader still waits";
    text.Release();
    EXPECT_EQ(text.Text(), "efghij");

    text.Clear();
    text.Hold();
    text.Append(std::string(25, 'a'));
    text.Append(std::string(10, 'b'));
    text.Append("c");
    EXPECT_EQ(text.Text(), std::string(25, 'a') + "bbbbb") << "beyond the hard limit the end goes";
    text.Release();
    text.Release();  // an extra release changes nothing
    text.Append("d");
    EXPECT_EQ(text.Text(), "abbbbbd");
}

TEST(CappedTextTest, OnALogTheTextIsWhereItsPiecesLieThereByTheSameRule) {
    // The same steps on a text of its own and on one that only notes where its pieces lie in a
    // log of one line, with other text in between, a clearing of the log and floods of error
    // text that wrap the log's ring: both read the same after every step.
    OutputLog log(1);
    CappedText own(10, 6, 30);
    CappedText onLog(log, 10, 6, 30);
    const auto append = [&](const std::string& piece) {
        own.Append(piece);
        onLog.Append(piece, log.Append(OutputLog::Stream::kOut, piece));
        log.Append(OutputLog::Stream::kErr, std::string(3000, 'e') + "\n");
    };
    const auto same = [&](const char* step) {
        EXPECT_EQ(onLog.Text(), own.Text()) << step;
        EXPECT_EQ(onLog.Empty(), own.Empty()) << step;
    };
    append("abc\r\n");
    append("defg");
    same("pieces apart in the log");
    append("hijk");
    same("trimmed to the newest bytes");
    log.Clear();
    log.AddNote("cleared");
    same("after a clearing of the log");
    for (CappedText* text : {&own, &onLog}) {
        text->Clear();
        text->Hold();
    }
    append("0123456789");
    append("abcdefghij");
    same("held");
    own.Release();
    onLog.Release();
    same("released: the newest bytes of the answer");
    append("lm");
    same("the answer's bytes and the log's");
    append("nopqr");
    same("trimmed across both");
    for (CappedText* text : {&own, &onLog}) {
        text->Clear();
    }
    same("cleared");
    EXPECT_TRUE(onLog.Empty());
}

}  // namespace
}  // namespace tolvar
