#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tolvar {

// A service the window may connect to. Its secret (password or token) is never kept here: it
// goes to the desktop's secret store under `name`.
struct Connection {
    enum class Login { kPassword, kToken };
    std::string name;  // one line, unique in the list
    std::string url;   // "https://host:port" or "http://127.0.0.1:4680"
    Login login = Login::kPassword;
};

// The user's connections, kept in "<configuration folder>/tolvar-control/connections.json", a
// file of the user alone.
class ConnectionList {
  public:
    static constexpr std::size_t kMostFileBytes = 1024 * 1024;
    static constexpr std::size_t kMostNameBytes = 200;
    static constexpr std::size_t kMostUrlBytes = 2000;

    static std::string DefaultPath(const std::string& configDirectory = {});

    explicit ConnectionList(std::string path);

    // False with Problem when the file cannot be read or is damaged: then nothing is written
    // over it, so the user's list is never lost.
    bool Load();
    const std::string& Problem() const { return problem_; }
    const std::vector<Connection>& Items() const { return items_; }

    // Why `connection` cannot be kept as it stands (in place of the one at `replacing`, -1 for
    // a new one), one line; empty when it can.
    std::string Check(const Connection& connection, int replacing) const;
    // Adds (`at` -1) or replaces one and writes the file; false with `error`.
    bool Put(const Connection& connection, int at, std::string& error);
    bool Remove(int at, std::string& error);

    // The file's text and its reading, for Load, Write and the fuzz target.
    std::string Text() const;
    bool Read(const std::string& text);

  private:
    bool Write(std::string& error) const;

    std::string path_;
    std::vector<Connection> items_;
    std::string problem_;
    bool writable_ = true;
};

}  // namespace tolvar
