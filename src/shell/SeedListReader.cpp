#include "shell/SeedListReader.h"

#include <utility>

#include "monitor/ColumnTables.h"
#include "shell/LoadedVelidex.h"

namespace tolvar {
namespace {

// Rows go over in batches of this many, so the window is told some hundred times for a list
// of a million servers and takes each batch in a moment.
constexpr std::size_t kRowsPerBatch = 4096;
// Room for a batch's texts: an entry of a list is some fifty bytes.
constexpr std::size_t kBatchBytes = kRowsPerBatch * 64;
static_assert(kSeedServerColumns.size() == SeedListReader::kColumns);

}  // namespace

SeedListReader::SeedListReader(std::string path, QObject* parent)
    : QObject(parent), path_(std::move(path)) {}

SeedListReader::~SeedListReader() {
    stop_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
}

void SeedListReader::Start() {
    std::string error;
    library_ = LoadVelidex(error);
    if (library_ == nullptr) {
        Batch failed;
        failed.failure = std::move(error);
        failed.done = true;
        Hand(std::move(failed));
        return;
    }
    thread_ = std::thread(&SeedListReader::Read, this);
}

void SeedListReader::Read() {
    LoadedVelidex velidex(*library_);
    // The text goes to the window before the scan, so that the operator reads it while the
    // entries are found.
    const bool read = velidex.ReadVelidexFile(path_.c_str(), [this](std::string&& shown) {
        Batch first;
        first.text = std::move(shown);
        first.textComes = true;
        Hand(std::move(first));
    });
    if (!read) {
        Batch failed;
        failed.done = true;
        Hand(std::move(failed));
        return;
    }
    SeedServerRow entry;
    CellBlock rows(kColumns);
    rows.Reserve(kRowsPerBatch, kBatchBytes);
    while (!stop_ &&
           velidex.GetNextEntry(entry.address, entry.port, entry.name, entry.description)) {
        for (const ListColumn<SeedServerRow>& column : kSeedServerColumns) {
            rows.AddCell(entry.*column.cell);
        }
        if (rows.RowCount() == kRowsPerBatch) {
            Batch batch;
            batch.rows = std::move(rows);
            rows = CellBlock(kColumns);
            rows.Reserve(kRowsPerBatch, kBatchBytes);
            Hand(std::move(batch));
        }
    }
    Batch last;
    last.rows = std::move(rows);
    last.done = true;
    Hand(std::move(last));
}

void SeedListReader::Hand(Batch&& batch) {
    bool tell = false;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (!batch.failure.empty()) {
            waiting_.failure = std::move(batch.failure);
        }
        if (batch.textComes) {
            waiting_.textComes = true;
            waiting_.text = std::move(batch.text);
        }
        waiting_.rows.Append(std::move(batch.rows));
        waiting_.done = waiting_.done || batch.done;
        tell = !told_;
        told_ = true;
    }
    if (tell) {
        emit Arrived();
    }
}

void SeedListReader::ShowText(const std::string& text) const {
    library_->showListText(text);
}

SeedListReader::Batch SeedListReader::Take() {
    std::lock_guard<std::mutex> guard(lock_);
    Batch taken = std::move(waiting_);
    waiting_ = Batch();
    told_ = false;
    return taken;
}

}  // namespace tolvar
