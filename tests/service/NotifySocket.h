#pragma once

#include <string>
#include <vector>

namespace tolvar::test {

// A socket of the test's own in the place of systemd's: a unix datagram socket bound to a
// path, whose datagrams ("READY=1\nSTATUS=...") are collected as they come.
class NotifySocket {
  public:
    explicit NotifySocket(std::string path);
    ~NotifySocket();
    NotifySocket(const NotifySocket&) = delete;
    NotifySocket& operator=(const NotifySocket&) = delete;

    bool Bound() const { return fd_ >= 0; }
    const std::string& Path() const { return path_; }
    // Reads every datagram that has come, without waiting.
    void Drain();
    // Every datagram so far, oldest first.
    const std::vector<std::string>& Messages() const { return messages_; }
    // How many datagrams held the line `line` ("READY=1").
    int Count(const std::string& line) const;
    // True when a datagram held a line starting with `prefix`
    // ("STATUS=eserver running") and containing `text`.
    bool Has(const std::string& prefix, const std::string& text = "") const;

  private:
    std::string path_;
    int fd_ = -1;
    std::vector<std::string> messages_;
};

}  // namespace tolvar::test
