#pragma once

#include <QPlainTextEdit>
#include <string>
#include <vector>

namespace tolvar {

// A read-only view of a program's console output. Lines come in batches (a frame's worth at a
// time), each marked as standard output, standard error or a note of ours; error lines and
// notes carry a prefix that survives copying, besides their colour. It keeps at most
// `maxLines` lines and follows the end unless the operator has scrolled up. A batch may also
// start the view afresh or put older lines above the first, so a backlog can come newest first.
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
    // Empties the view.
    void Clear() { clear(); }
    // One batch: `restart` empties the view first, `before` goes above its first line and
    // `after` below its last, each oldest first. A view that followed the end goes on following
    // it; one scrolled up keeps the line at its top where it is.
    void ShowEntries(bool restart, const std::vector<Entry>& before,
                     const std::vector<Entry>& after);
    // How many lines fit in the view at a time, the last one perhaps in part.
    int LinesInView() const;
    // Selects the next (or previous) occurrence of `text` after (before) the selection, going
    // round at the end; false when the text occurs nowhere.
    bool Find(const std::string& text, bool backward);
    // Every line as shown, prefixes included, each with its line feed.
    std::string AllText() const;
    // How many lines the view holds; one of them as shown, the oldest at 0; the last one.
    int LineCount() const;
    std::string LineText(int index) const;
    std::string LastLine() const;
    // The selected text, its lines joined by line feeds.
    std::string SelectedText() const;
    bool FollowsEnd() const;
};

}  // namespace tolvar
