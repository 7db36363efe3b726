#include "FakeDialTools.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "fixtures/Files.h"

namespace tolvar::test {
namespace {

// The text as one single-quoted shell word.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

}  // namespace

FakeDialTools::FakeDialTools() : hadPath_(std::getenv("PATH") != nullptr) {
    if (hadPath_) {
        previousPath_ = std::getenv("PATH");
    }
    std::filesystem::create_directory(dir_.File("bin"));
    std::filesystem::create_directory(PeersDirectory());
    ::setenv("PATH", dir_.File("bin").c_str(), 1);
}

FakeDialTools::~FakeDialTools() {
    if (hadPath_) {
        ::setenv("PATH", previousPath_.c_str(), 1);
    } else {
        ::unsetenv("PATH");
    }
}

void FakeDialTools::WriteTool(const std::string& tool, const std::string& body) {
    const std::string path = dir_.File("bin/" + tool);
    const std::string record = Quoted(dir_.File(tool + ".args"));
    WriteFile(path, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> " + record +
                        "; done\necho -- >> " + record + "\n" + body);
    ::chmod(path.c_str(), 0755);
}

void FakeDialTools::Nmcli(const std::string& phonebook, int listExit, const std::string& dialError,
                          int dialExit) {
    WriteTool("nmcli", "if [ \"$1\" = -t ]; then printf '%s' " + Quoted(phonebook) + "; exit " +
                           std::to_string(listExit) + "; fi\nprintf '%s\\n' " + Quoted(dialError) +
                           " >&2\nexit " + std::to_string(dialExit) + "\n");
}

void FakeDialTools::HangingNmcli(const std::string& phonebook) {
    WriteTool("nmcli", "if [ \"$1\" = -t ]; then printf '%s' " + Quoted(phonebook) +
                           "; exit 0; fi\nexec /bin/sleep 60\n");
}

void FakeDialTools::Pppd(int exitCode) {
    WriteTool("pppd", "exit " + std::to_string(exitCode) + "\n");
}

std::string FakeDialTools::Arguments(const std::string& tool) const {
    const std::string path = dir_.File(tool + ".args");
    return FileExists(path) ? ReadFile(path) : std::string();
}

}  // namespace tolvar::test
