#pragma once

#include <string>
#include <vector>

namespace tolvar {

class ServerExePath;

// The name pattern of the server executables the Server page offers.
inline constexpr char kServerExecutablePattern[] = "eserver*";

// True when `serverExe` names at least one existing file: a name in the current directory, a
// path, or a pattern with "*" and "?" (the launch later uses the text as it stands).
bool ServerExeExists(const std::string& serverExe);

// The regular files of the current directory that match the pattern and that we may execute.
std::vector<std::string> ServerExecutables();

// Which of the listed names (in the order the list shows them) to select: the one equal to the
// program-wide name, compared case-sensitively, else the first; -1 for an empty list.
int ExecutableToSelect(const std::vector<std::string>& listed, const std::string& programWide);

// Which eserver program runs: the programs of the current folder to choose from, and the
// program-wide choice that every start of eserver reads. A window lists the programs and passes
// the operator's pick on; a program without a window keeps the configured one.
class ExecutableChoice {
  public:
    // `serverExe` holds the program-wide path and outlives the choice; null for a page that
    // stands alone, which then has no choice to make.
    explicit ExecutableChoice(ServerExePath* serverExe) : serverExe_(serverExe) {}

    // The programs to choose from, sorted by name.
    std::vector<std::string> Offered() const { return ServerExecutables(); }
    // Which of `listed` stands for the current choice (see ExecutableToSelect). Marking it is no
    // choice of the operator's: the program-wide path stays as configured.
    int ToMark(const std::vector<std::string>& listed) const {
        return ExecutableToSelect(listed, Chosen());
    }
    // The operator picked `name`: the next save writes it, the next start runs it.
    void Choose(const std::string& name);
    std::string Chosen() const;
    // True when the chosen program is there to be started.
    bool ChosenExists() const { return ServerExeExists(Chosen()); }

  private:
    ServerExePath* serverExe_;
};

}  // namespace tolvar
