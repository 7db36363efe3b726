#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "fixtures/TempDir.h"
#include "install/StartedProgram.h"

namespace tolvar::test {

// The real tolvard serving a server folder with the stand-in server, its API on 127.0.0.1 (a
// free port, or one given), with a home of its own and no local socket. It is stopped as its
// unit would stop it when the object goes.
class ServedTolvard {
  public:
    static constexpr std::chrono::seconds kLimit{60};

    // `folder` must outlive the object.
    explicit ServedTolvard(std::string folder);
    ~ServedTolvard();

    // Puts the stand-in into `folder` as the server executable and writes "tolvar.ini" with
    // `ini` plus what makes it the server: its statistics are not asked for by a timer, so the
    // stand-in records only what a test sends.
    static void MakeServerFolder(const std::string& folder, const std::string& ini = "");

    // Makes "NAME.pem" and "NAME.key" in `dir` with openssl, a certificate for 127.0.0.1 with a
    // key of its own, and returns its key's fingerprint as openssl reckons it ("sha256:<hex>";
    // empty when openssl failed).
    static std::string MakeCertificate(const std::string& dir, const std::string& name);
    // Writes "tolvar.ini" of `folder` as MakeServerFolder does, with TLS by that certificate.
    static void ServeWithTls(const std::string& folder, const std::string& dir,
                             const std::string& name);

    // A new bearer token of tolvard's command line; before Start, which reads the tokens.
    std::string NewToken(const std::string& name) const;
    // The first password tolvard made at its first start.
    std::string Password() const;
    // Starts tolvard and waits for its API; false (with its output in Output) when it did not
    // come. Port 0 takes a free one; the same port again after Kill brings it back.
    bool Start(std::uint16_t port = 0);
    // Ends tolvard at once (SIGKILL) and waits until it has gone.
    void Kill();
    std::uint16_t Port() const { return port_; }
    // "http://127.0.0.1:PORT", or https when "tolvar.ini" gives it a certificate.
    std::string Base() const { return scheme_ + "://127.0.0.1:" + std::to_string(port_); }
    std::string Output() const;
    // Reads what tolvard wrote for a moment, so its pipe never fills while a test waits.
    void Drain();

  private:
    std::string folder_;
    TempDir home_;
    std::unique_ptr<StartedProgram> program_;
    std::uint16_t port_ = 0;
    std::string scheme_ = "http";
};

// Waits for `done`, running the Qt events and reading tolvard's output meanwhile.
template <class Condition>
bool AwaitWith(ServedTolvard& tolvard, Condition done,
               std::chrono::milliseconds limit = ServedTolvard::kLimit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        tolvard.Drain();
    }
    return true;
}

}  // namespace tolvar::test
