#include "ServedTolvard.h"

#include <signal.h>

#include <QTest>
#include <cstdio>
#include <filesystem>

#include "fixtures/Files.h"

namespace tolvar::test {
namespace {

constexpr char kListens[] = "the API listens on ";
constexpr char kAddress[] = "://127.0.0.1:";

}  // namespace

ServedTolvard::ServedTolvard(std::string folder) : folder_(std::move(folder)) {}

ServedTolvard::~ServedTolvard() {
    if (program_ && !program_->Ended()) {
        program_->Signal(SIGTERM);
        program_->WaitForExit(kLimit);
    }
}

void ServedTolvard::MakeServerFolder(const std::string& folder, const std::string& ini) {
    std::filesystem::create_symlink(BinDir() + "/eserver-sim", folder + "/eserver-sim");
    WriteFile(folder + "/tolvar.ini",
              ini + "\n[Control]\nserverExe=eserver-sim\nstay=0\n[Service]\nstatsSeconds=86400\n");
}

namespace {

std::string Run(const std::string& command) {
    std::string output;
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
        char piece[256];
        while (std::fgets(piece, sizeof piece, pipe) != nullptr) {
            output += piece;
        }
        ::pclose(pipe);
    }
    return output;
}

}  // namespace

std::string ServedTolvard::MakeCertificate(const std::string& dir, const std::string& name) {
    const std::string certificate = dir + "/" + name + ".pem";
    const std::string key = dir + "/" + name + ".key";
    Run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 1 "
        "-subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout " +
        key + " -out " + certificate + " 2>/dev/null");
    const std::string digest = Run("openssl x509 -in " + certificate +
                                   " -pubkey -noout | openssl pkey -pubin -outform DER | "
                                   "openssl dgst -sha256 -hex");
    const std::size_t equals = digest.rfind("= ");
    return equals == std::string::npos || digest.size() < equals + 66
               ? std::string()
               : "sha256:" + digest.substr(equals + 2, 64);
}

void ServedTolvard::ServeWithTls(const std::string& folder, const std::string& dir,
                                 const std::string& name) {
    WriteFile(folder + "/tolvar.ini",
              "[Control]\nserverExe=eserver-sim\nstay=0\n[Service]\nstatsSeconds=86400\n"
              "tlsCert=" +
                  dir + "/" + name + ".pem\ntlsKey=" + dir + "/" + name + ".key\n");
}

std::string ServedTolvard::NewToken(const std::string& name) const {
    const std::string command = "HOME=" + home_.Path() + " " + BinDir() + "/tolvard --new-token " +
                                name + " " + folder_ + " </dev/null 2>/dev/null";
    std::string output;
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
        char piece[256];
        while (std::fgets(piece, sizeof piece, pipe) != nullptr) {
            output += piece;
        }
        ::pclose(pipe);
    }
    if (!output.empty() && output.back() == '\n') {
        output.pop_back();
    }
    return output;
}

std::string ServedTolvard::Password() const {
    const std::string text = ReadFile(folder_ + "/tolvard-password");
    return text.substr(0, text.find('\n'));
}

bool ServedTolvard::Start(std::uint16_t port) {
    StartedProgram::Options options;
    options.environment = {
        "DISPLAY=",           "WAYLAND_DISPLAY=",
        "NOTIFY_SOCKET=",     "WATCHDOG_USEC=",
        "JOURNAL_STREAM=",    "XDG_RUNTIME_DIR=",
        "RUNTIME_DIRECTORY=", "HOME=" + home_.Path(),
        "LANG=C.UTF-8",       "TOLVARD_LISTEN=127.0.0.1:" + std::to_string(port)};
    options.directory = home_.Path();
    program_ = std::make_unique<StartedProgram>(
        std::vector<std::string>{BinDir() + "/tolvard", folder_}, options);
    if (!program_->WaitForOutput(kListens, kLimit)) {
        return false;
    }
    const std::string& output = program_->Output();
    const std::size_t listens = output.find(kListens) + sizeof kListens - 1;
    const std::size_t address = output.find(kAddress, listens);
    if (address == std::string::npos) {
        return false;
    }
    scheme_ = output.substr(listens, address - listens);
    port_ = static_cast<std::uint16_t>(std::stoi(output.substr(address + sizeof kAddress - 1)));
    return true;
}

void ServedTolvard::Kill() {
    if (program_ && !program_->Ended()) {
        program_->Signal(SIGKILL);
        program_->WaitForExit(kLimit);
    }
}

std::string ServedTolvard::Output() const {
    return program_ ? program_->Output() : std::string();
}

void ServedTolvard::Drain() {
    QTest::qWait(3);
    if (program_ && !program_->Ended()) {
        // Reads for a moment: nothing it writes holds this text.
        program_->WaitForOutput(std::string(1, '\x01'), std::chrono::milliseconds(3));
    }
}

}  // namespace tolvar::test
