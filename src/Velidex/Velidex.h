#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The library is built with hidden visibility; only the class below is its interface.
#define VELIDEX_EXPORT __attribute__((visibility("default")))

// The server list: where it is downloaded from, the parser of a downloaded list file, and the
// entries it found, handed out one after the other.
class VELIDEX_EXPORT CVelidex {
  public:
    // Shows the whole text of a list file that was just read.
    using MessagePresenter = std::function<void(const std::string& text)>;

    CVelidex();
    ~CVelidex();

    // The download address of the server list; the text lives as long as the library.
    const char* GetURL() const;

    // Reads and scans the list file, replacing the entries and rewinding to the first one.
    // False when the file cannot be opened or read; the entries and the read position then stay
    // as they were and nothing is shown.
    bool OpenVelidexFile(const char* path);

    // Reads and scans the list file as OpenVelidexFile does, but shows nothing: `shown` gets
    // the text the box would show, for a reader on a worker thread whose box belongs to the
    // window thread. False, `shown` unchanged, when the file cannot be opened or read.
    bool ReadVelidexFile(const char* path, std::string& shown);
    // The same, but `shown` gets the text as soon as the file is read, before the scan, so
    // that the box can be up while the entries are found; not called when the file cannot be
    // opened or read.
    using TextHandler = std::function<void(std::string&& shown)>;
    bool ReadVelidexFile(const char* path, const TextHandler& shown);

    // Shows the text of a list file as OpenVelidexFile does.
    static void ShowListText(const std::string& shown);

    // The four fields (address, port, name, description) of the next entry; false once every
    // entry has been handed out, leaving the four strings unchanged.
    bool GetNextEntry(std::string& a, std::string& b, std::string& c, std::string& d);

    // Replaces the box that shows the file text (tests record the text instead); an empty
    // presenter brings back the library's own box.
    static void SetMessagePresenter(MessagePresenter presenter);

  private:
    // Stores what the text of a list file holds; the entries and the read position replaced.
    void TakeList(std::string&& text);

    // One line per accepted record, four non-empty fields joined by "|", the lines one after
    // the other in one block, so a list of a million servers is a few allocations and not one
    // for each entry. The block is the text of the file itself, the lines written over it.
    std::string entryLines_;
    // Where each line ends in entryLines_; the next one starts there.
    std::vector<std::size_t> entryEnds_;
    // Index of the entry the next GetNextEntry returns.
    std::int32_t readPosition_ = 0;
};
