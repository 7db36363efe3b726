#include "system/ToolProcess.h"

#include <pthread.h>
#include <signal.h>

#include <QStringList>

#include "system/QtText.h"

namespace tolvar {
namespace {

void Append(std::string& text, const QByteArray& bytes) {
    const std::size_t room =
        ToolProcess::kMostToolOutput - std::min(text.size(), ToolProcess::kMostToolOutput);
    text.append(bytes.constData(), std::min(room, static_cast<std::size_t>(bytes.size())));
}

}  // namespace

ToolProcess::ToolProcess(QObject* parent) : QObject(parent) {
    limit_.setSingleShot(true);
    connect(&limit_, &QTimer::timeout, this, [this] {
        if (process_) {
            outcome_.timedOut = true;
            process_->kill();
        }
    });
}

ToolProcess::~ToolProcess() {
    Drop();
}

void ToolProcess::Run(const std::vector<std::string>& argv, int timeoutMs, Done done) {
    Drop();
    outcome_ = ToolOutcome();
    done_ = std::move(done);
    if (argv.empty()) {
        outcome_.startError = "no program";
        Finish();
        return;
    }
    QStringList arguments;
    for (std::size_t i = 1; i < argv.size(); ++i) {
        arguments << ToQString(argv[i]);
    }
    process_ = std::make_unique<QProcess>();
    process_->setProgram(ToQString(argv[0]));
    process_->setArguments(arguments);
    // The tool's questions, if it asks any, find no one to answer them.
    process_->setStandardInputFile(QProcess::nullDevice());
    // A program that holds its terminating signals (the service) must not hand them held to
    // a tool, which could then not be stopped by them.
    process_->setChildProcessModifier([] {
        sigset_t none;
        sigemptyset(&none);
        pthread_sigmask(SIG_SETMASK, &none, nullptr);
    });
    QProcess* process = process_.get();
    connect(process, &QProcess::readyReadStandardOutput, this, &ToolProcess::Collect);
    connect(process, &QProcess::readyReadStandardError, this, &ToolProcess::Collect);
    connect(process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart && process_) {
            outcome_.startError = ToStdString(process_->errorString());
            Finish();
        }
    });
    connect(process, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
        Collect();
        outcome_.started = true;
        outcome_.exitCode = exitCode;
        outcome_.crashed = status == QProcess::CrashExit;
        Finish();
    });
    limit_.start(timeoutMs);
    process->start();
}

void ToolProcess::Collect() {
    if (process_) {
        Append(outcome_.output, process_->readAllStandardOutput());
        Append(outcome_.errorOutput, process_->readAllStandardError());
    }
}

void ToolProcess::Finish() {
    limit_.stop();
    if (process_) {
        process_->disconnect(this);
        // Ended already (or never started); deleted once its own signal has returned.
        process_.release()->deleteLater();
    }
    Done done = std::move(done_);
    done_ = nullptr;
    if (done) {
        done(outcome_);
    }
}

void ToolProcess::Drop() {
    limit_.stop();
    done_ = nullptr;
    if (process_) {
        process_->disconnect(this);
        if (process_->state() != QProcess::NotRunning) {
            process_->kill();
            process_->waitForFinished(5000);
        }
        process_.reset();
    }
}

}  // namespace tolvar
