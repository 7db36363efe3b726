#pragma once

#include <string>

#include "fixtures/TempDir.h"

namespace tolvar::test {

// Fake nmcli and pppd in a directory of their own that becomes the whole PATH for the
// object's lifetime, so that no real tool of the machine is found or run. Each fake records
// its argument vector, one argument a line and "--" after each run, and answers as told.
class FakeDialTools {
  public:
    FakeDialTools();
    ~FakeDialTools();
    FakeDialTools(const FakeDialTools&) = delete;
    FakeDialTools& operator=(const FakeDialTools&) = delete;

    // nmcli that prints `phonebook` for the listing (exit `listExit`) and, when asked to bring
    // a connection up, writes `dialError` to standard error and exits with `dialExit`.
    void Nmcli(const std::string& phonebook, int listExit = 0, const std::string& dialError = "",
               int dialExit = 0);
    // nmcli whose dial never ends by itself.
    void HangingNmcli(const std::string& phonebook);
    // pppd that exits with `exitCode`.
    void Pppd(int exitCode = 0);

    // The arguments the fake `tool` ("nmcli" or "pppd") was run with.
    std::string Arguments(const std::string& tool) const;
    std::string PeersDirectory() const { return dir_.File("peers"); }

  private:
    void WriteTool(const std::string& tool, const std::string& body);

    TempDir dir_;
    std::string previousPath_;
    bool hadPath_;
};

}  // namespace tolvar::test
