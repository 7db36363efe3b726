#pragma once

#include <QObject>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/CellBlock.h"

namespace tolvar {

struct VelidexExports;

// Reads a server-list file with the list library on a thread of its own and hands the text to
// show and the entries, as blocks of table cells in batches, to the window thread, which takes
// them when told. Reading and scanning a list of a million servers takes a second or more; the
// window meanwhile paints and answers.
class SeedListReader : public QObject {
    Q_OBJECT

  public:
    // The cells of an entry: address, port, name, description, as the table shows them.
    static constexpr std::size_t kColumns = 4;

    explicit SeedListReader(std::string path, QObject* parent = nullptr);
    // Stops handing out and waits for the thread, which then has at most the scan to finish.
    ~SeedListReader() override;
    SeedListReader(const SeedListReader&) = delete;
    SeedListReader& operator=(const SeedListReader&) = delete;

    // Loads the list library on the calling thread, then reads on a thread of its own.
    void Start();

    // What has come since the last Take, on the window thread.
    struct Batch {
        // The file was read: its text to show comes once, with the first batch after the read.
        bool textComes = false;
        std::string text;
        // The entries' cells in the order of the table's columns, one row each.
        CellBlock rows = CellBlock(kColumns);
        // The list library could not be loaded: why, once; nothing else comes.
        std::string failure;
        // Nothing follows: the file could not be read, or every entry has come.
        bool done = false;
    };
    Batch Take();
    // Shows the text that came in the library's own box; on the window thread.
    void ShowText(const std::string& text) const;

  signals:
    // Something waits to be taken; sent from the reading thread, received on the window's.
    void Arrived();

  private:
    void Read();
    // Adds to what waits under the lock, and tells the window if it was not told already.
    void Hand(Batch&& batch);

    std::string path_;
    const VelidexExports* library_ = nullptr;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex lock_;
    Batch waiting_;
    bool told_ = false;
};

}  // namespace tolvar
