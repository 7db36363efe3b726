// Arbitrary output of a child, in pieces of either stream with notes, flushes, clears and
// changes of the bound between them, as the first bytes of each step say: the log must hold
// exactly the lines that a plain list of strings built by the same rules holds.
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "console/OutputLog.h"

namespace {

using tolvar::OutputLog;
using Stream = OutputLog::Stream;

// The rules of the log in their plainest form (the bound in bytes is never reached here).
class PlainLog {
  public:
    void Append(Stream stream, std::string_view piece) {
        if (open_ && openStream_ != stream) {
            End();
        }
        for (char c : piece) {
            if (c == '\n') {
                std::string text = std::move(text_);
                if (!text.empty() && text.back() == '\r') {
                    text.pop_back();
                }
                Push(stream, std::move(text));
                continue;
            }
            text_ += c;
            open_ = true;
            openStream_ = stream;
            if (text_.size() == OutputLog::kLongestLine) {
                End();
            }
        }
    }
    void Note(const std::string& text) {
        End();
        Push(Stream::kNote, text.substr(0, OutputLog::kLongestLine));
    }
    void End() {
        if (open_) {
            Push(openStream_, std::move(text_));
        }
    }
    void Clear() {
        lines_.clear();
        text_.clear();
        open_ = false;
    }
    void SetMaxLines(std::size_t most) {
        most_ = most;
        Trim();
    }
    const std::deque<OutputLog::Line>& Lines() const { return lines_; }
    std::uint64_t Last() const { return last_; }

  private:
    void Push(Stream stream, std::string text) {
        lines_.push_back({++last_, stream, std::move(text)});
        text_.clear();
        open_ = false;
        Trim();
    }
    void Trim() {
        while (lines_.size() > most_) {
            lines_.pop_front();
        }
    }

    std::deque<OutputLog::Line> lines_;
    std::uint64_t last_ = 0;
    std::size_t most_ = 64;
    std::string text_;
    bool open_ = false;
    Stream openStream_ = Stream::kOut;
};

void Check(const OutputLog& log, const PlainLog& plain, std::uint64_t after) {
    const std::vector<OutputLog::Line> lines = log.LinesAfter(after);
    std::vector<OutputLog::Line> expected;
    for (const OutputLog::Line& line : plain.Lines()) {
        if (line.number > after) {
            expected.push_back(line);
        }
    }
    if (log.LastNumber() != plain.Last() || log.LineCount() != plain.Lines().size() ||
        lines.size() != expected.size()) {
        std::abort();
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].number != expected[i].number || lines[i].stream != expected[i].stream ||
            lines[i].text != expected[i].text) {
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    OutputLog log(64);
    PlainLog plain;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    while (input.size() >= 2) {
        const unsigned op = static_cast<unsigned char>(input[0]);
        const std::size_t length =
            std::min<std::size_t>(static_cast<unsigned char>(input[1]), input.size() - 2);
        const std::string_view piece = input.substr(2, length);
        input.remove_prefix(2 + length);
        switch (op % 8) {
            case 0:
            case 1:
                log.Append(Stream::kOut, piece);
                plain.Append(Stream::kOut, piece);
                break;
            case 2:
                log.Append(Stream::kErr, piece);
                plain.Append(Stream::kErr, piece);
                break;
            case 3: {
                // A long run without a line break, to reach the cut.
                const std::string run(static_cast<std::size_t>(op) * 97 + length * 61, 'r');
                log.Append(Stream::kOut, run);
                plain.Append(Stream::kOut, run);
                break;
            }
            case 4:
                log.AddNote(std::string(piece));
                plain.Note(std::string(piece));
                break;
            case 5:
                log.Flush();
                plain.End();
                break;
            case 6:
                log.SetMaxLines(1 + length % 80);
                plain.SetMaxLines(1 + length % 80);
                break;
            default:
                if (length % 16 == 0) {
                    log.Clear();
                    plain.Clear();
                }
                break;
        }
        Check(log, plain, plain.Last() > length ? plain.Last() - length : 0);
    }
    Check(log, plain, 0);
    return 0;
}
