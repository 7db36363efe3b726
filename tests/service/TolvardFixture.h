#pragma once

// A server folder with the stand-in server, a home and a runtime folder of their own, and the
// real tolvard started on them with its API: what the tests of the local socket and of the
// documented API share.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "api/RawHttpClient.h"
#include "fixtures/Files.h"
#include "fixtures/TempDir.h"
#include "install/StartedProgram.h"

namespace tolvar::test {

struct TolvardAnswer {
    int status = 0;
    std::string head;
    nlohmann::json body;  // discarded when the body is no JSON
};

class TolvardFixture : public ::testing::Test {
  protected:
    static constexpr std::chrono::seconds kLimit{60};
    static constexpr char kListens[] = "the API listens on http://127.0.0.1:";
    static constexpr char kLocalSocket[] = "the API's local socket for this user's tools is ";

    // Makes `folder` a server folder tolvard can serve.
    static void MakeServerFolder(const TempDir& folder) {
        std::filesystem::create_symlink(BinDir() + "/eserver-sim", folder.File("eserver-sim"));
        WriteFile(
            folder.File("tolvar.ini"),
            "[server]\r\nname=Api server\r\n[Control]\r\nserverExe=eserver-sim\r\nstay=0\r\n");
    }

    void SetUp() override {
        MakeServerFolder(server_);
        // What the login manager makes for a user: $XDG_RUNTIME_DIR, of the user alone.
        std::filesystem::create_directory(Runtime());
        std::filesystem::permissions(Runtime(), std::filesystem::perms::owner_all);
    }

    std::string Runtime() const { return home_.File("run"); }

    // tolvard on `folder` with its API on a free port; XDG_RUNTIME_DIR is the home's "run".
    std::unique_ptr<StartedProgram> Start(const std::string& folder,
                                          const std::vector<std::string>& more = {}) const {
        StartedProgram::Options options;
        options.environment = {"DISPLAY=",
                               "WAYLAND_DISPLAY=",
                               "NOTIFY_SOCKET=",
                               "WATCHDOG_USEC=",
                               "JOURNAL_STREAM=",
                               "RUNTIME_DIRECTORY=",
                               "XDG_RUNTIME_DIR=" + Runtime(),
                               "HOME=" + home_.Path(),
                               "LANG=C.UTF-8",
                               "TOLVARD_LISTEN=127.0.0.1:0"};
        options.environment.insert(options.environment.end(), more.begin(), more.end());
        options.directory = home_.Path();
        return std::make_unique<StartedProgram>(
            std::vector<std::string>{BinDir() + "/tolvard", folder}, options);
    }

    // Starts tolvard on the server folder and waits for its API; notes its port and socket.
    std::unique_ptr<StartedProgram> StartWithApi(const std::vector<std::string>& more = {}) {
        auto program = Start(server_.Path(), more);
        EXPECT_TRUE(program->WaitForOutput(kLocalSocket, kLimit)) << program->Output();
        port_ = PortOf(program->Output());
        socket_ = SocketOf(program->Output());
        return program;
    }

    static std::uint16_t PortOf(const std::string& output) {
        const auto at = output.find(kListens);
        return at == std::string::npos
                   ? 0
                   : static_cast<std::uint16_t>(std::stoi(output.substr(at + sizeof kListens - 1)));
    }

    static std::string SocketOf(const std::string& output) {
        const auto at = output.find(kLocalSocket);
        if (at == std::string::npos)
            return "";
        const auto from = at + sizeof kLocalSocket - 1;
        return output.substr(from, output.find('\n', from) - from);
    }

    // One request on its own connection, to the port or, when `socketPath` is given, the
    // local socket.
    TolvardAnswer Ask(const std::string& method, const std::string& path,
                      const std::string& body = "", const std::vector<std::string>& headers = {},
                      const std::string& socketPath = "") const {
        auto client = socketPath.empty() ? std::make_unique<RawHttpClient>(port_)
                                         : std::make_unique<RawHttpClient>(socketPath);
        std::string request = method + " " + path +
                              " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) +
                              "\r\nConnection: close\r\n";
        for (const auto& header : headers)
            request += header + "\r\n";
        if (!body.empty())
            request += "Content-Type: application/json\r\n";
        request += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
        client->Send(request);
        const std::string response = client->ReadResponse(kLimit);
        TolvardAnswer answer;
        answer.status = StatusOf(response);
        answer.head = response.substr(0, response.find("\r\n\r\n"));
        answer.body = nlohmann::json::parse(BodyOf(response), nullptr, false);
        return answer;
    }

    // A new bearer token for the server folder, made by tolvard's command line.
    std::string NewToken(const std::string& name) const {
        const std::string command = "HOME=" + home_.Path() + " " + BinDir() +
                                    "/tolvard --new-token " + name + " " + server_.Path() +
                                    " </dev/null 2>/dev/null";
        std::string output;
        if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
            char piece[256];
            while (std::fgets(piece, sizeof piece, pipe) != nullptr)
                output += piece;
            ::pclose(pipe);
        }
        if (!output.empty() && output.back() == '\n')
            output.pop_back();
        return output;
    }

    TempDir server_;
    TempDir home_;
    std::uint16_t port_ = 0;
    std::string socket_;
};

}  // namespace tolvar::test
