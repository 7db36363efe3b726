#pragma once

#include <QPlainTextEdit>
#include <string>
#include <vector>

namespace tolvar {

// A read-only view of a program's console output. Lines come in batches (a frame's worth at a
// time), each marked as standard output, standard error or a note of ours; error lines and
// notes carry a prefix that survives copying, besides their colour. It keeps at most
// `maxLines` lines and follows the end unless the operator has scrolled up.
class ConsoleView : public QPlainTextEdit {
    Q_OBJECT

  public:
    enum class Kind { kOut, kErr, kNote };
    struct Entry {
        Kind kind;
        std::string text;
    };
    static constexpr char kErrorPrefix[] = "! ";
    static constexpr char kNotePrefix[] = "-- ";

    explicit ConsoleView(QWidget* parent = nullptr);

    void SetMaxLines(int maxLines);
    void AppendEntries(const std::vector<Entry>& entries);
    // Selects the next (or previous) occurrence of `text` after (before) the selection, going
    // round at the end; false when the text occurs nowhere.
    bool Find(const std::string& text, bool backward);
    // Every line as shown, prefixes included, each with its line feed.
    std::string AllText() const;
    bool FollowsEnd() const;
};

}  // namespace tolvar
