#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tolvar::test {

// The HTTP stand-in as a child on 127.0.0.1, on a port the system picks. It is told to end with
// its standard input, and the destructor closes that, stops and reaps it, so neither a passing
// nor a crashing test leaves it running.
class HttpSimChild {
  public:
    // `program` is the built http-sim; `args` are added after the port options.
    explicit HttpSimChild(const std::string& program, const std::vector<std::string>& args = {});
    ~HttpSimChild();
    HttpSimChild(const HttpSimChild&) = delete;
    HttpSimChild& operator=(const HttpSimChild&) = delete;

    bool Started() const { return port_ > 0; }
    int Port() const { return port_; }
    pid_t Pid() const { return pid_; }
    // "http://127.0.0.1:PORT" followed by `pathAndQuery`.
    std::string Url(const std::string& pathAndQuery) const;

    // One GET of `target` on a fresh connection, read to the end of the connection or until
    // `mostBytes` of head and body have come (for a body without end): the head without its
    // blank line, and the body.
    struct Reply {
        std::string head;
        std::string body;
    };
    Reply Fetch(const std::string& target, std::size_t mostBytes = SIZE_MAX) const;

    // Closes its standard input and waits until it has ended by itself; true when it did.
    bool StopByEndOfInput(int timeoutMs);

  private:
    void Reap();

    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    int port_ = 0;
};

}  // namespace tolvar::test
