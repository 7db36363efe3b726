#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// The child of the console benchmarks: a script that hands a file of log-like lines of 64 bytes
// to cat, which writes them as fast as a pipe takes them. The stand-in's own flood formats every
// line and is slower than the sides measured, so with it they would only measure the writer.
// The file sits in the page cache after the warm-up. Both are removed at the end.
class WriterScript {
  public:
    static constexpr long long kLine = 64;

    explicit WriterScript(long long bytes) {
        std::string pattern =
            std::filesystem::temp_directory_path().string() + "/tolvar-bench-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        dir_ = pattern;
        text_ = (dir_ / "output.txt").string();
        {
            std::ofstream out(text_, std::ios::binary);
            char line[2 * kLine];
            for (long long at = 0; at < bytes; at += kLine) {
                std::snprintf(line, sizeof line, "log: line %010lld %*s\n", at / kLine,
                              static_cast<int>(kLine) - 22, "of output, padded with blanks");
                out.write(line, kLine);
            }
        }
        path_ = (dir_ / "writer").string();
        std::ofstream(path_) << "#!/bin/sh\nexec cat '" << text_ << "'\n";
        chmod(path_.c_str(), 0755);
    }
    ~WriterScript() { std::filesystem::remove_all(dir_); }
    WriterScript(const WriterScript&) = delete;
    WriterScript& operator=(const WriterScript&) = delete;

    const std::string& Path() const { return path_; }
    // The file the child writes, for a baseline that reads the same bytes.
    const std::string& TextPath() const { return text_; }

  private:
    std::filesystem::path dir_;
    std::string text_;
    std::string path_;
};
