#pragma once

#include <QObject>
#include <QProcess>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tolvar {

// How a run of an outside tool ended.
struct ToolOutcome {
    bool started = false;
    std::string startError;
    bool timedOut = false;
    bool crashed = false;
    int exitCode = 0;
    std::string output;       // standard output, at most kMostToolOutput bytes
    std::string errorOutput;  // standard error, likewise
};

// Runs an outside tool from an argument vector, with no shell between, on the event loop: the
// window keeps painting, and a tool that takes longer than its time is killed. A run still
// going when the object goes is killed and reaped without an answer.
class ToolProcess : public QObject {
    Q_OBJECT

  public:
    static constexpr std::size_t kMostToolOutput = 65536;
    using Done = std::function<void(const ToolOutcome&)>;

    explicit ToolProcess(QObject* parent = nullptr);
    ~ToolProcess() override;

    // Starts argv[0] with the rest as its arguments; `done` runs once when it has ended. A run
    // still going is dropped first.
    void Run(const std::vector<std::string>& argv, int timeoutMs, Done done);
    bool Running() const { return process_ != nullptr; }

  private:
    void Drop();
    void Finish();
    void Collect();

    std::unique_ptr<QProcess> process_;
    QTimer limit_;
    ToolOutcome outcome_;
    Done done_;
};

}  // namespace tolvar
