#include "SimSession.h"

#include <sys/wait.h>

#include "fixtures/Files.h"

namespace tolvar::test {

std::string SimProgram() {
    return BinDir() + "/eserver-sim";
}

int ExitCodeOf(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int SignalOf(int status) {
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

void SimSession::WriteIni(const std::string& text) {
    WriteFile(dir.File("tolvar.ini"), text);
}

bool SimSession::Start(const std::vector<std::string>& env) {
    return child.Start(SimProgram(), dir.Path(), env);
}

std::string SimSession::Query(const std::string& command, int timeoutMs) {
    const std::string marker = "end-of-query-" + std::to_string(++queries_);
    const std::string refusal = "unknown command: " + marker + "\n";
    child.Write(command + "\n" + marker + "\n");
    std::size_t found = std::string::npos;
    child.ReadUntil(
        [&](const std::string& out) {
            found = out.find(refusal, consumed_);
            return found != std::string::npos;
        },
        timeoutMs);
    if (found == std::string::npos) {
        return "(no answer to " + command + ")";
    }
    std::string answer = child.Out().substr(consumed_, found - consumed_);
    consumed_ = found + refusal.size();
    return answer;
}

bool SimSession::Quit(int timeoutMs) {
    child.Write("quit\n");
    return child.WaitForExit(timeoutMs);
}

}  // namespace tolvar::test
