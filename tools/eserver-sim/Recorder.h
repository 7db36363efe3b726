#pragma once

#include <string>

namespace esim {

// Appends every line the server received to a file, so a test can assert exactly what a program
// typed. Each line goes out in one write at once: a test may read the file while the server runs.
class Recorder {
  public:
    Recorder() = default;
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // False when the file cannot be opened; recording is then off.
    bool Open(const std::string& path);

    void Record(const std::string& line) const;

  private:
    int fd_ = -1;
};

}  // namespace esim
