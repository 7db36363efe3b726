#pragma once

#include <signal.h>

#include <QObject>
#include <array>

class QSocketNotifier;

namespace tolvar {

// SIGTERM, SIGINT and SIGHUP (a logout, a kill, Ctrl+C or a closed terminal) brought to the
// window thread as Received, instead of ending the process at once, so that the program can
// close as its window does. The handler only writes the signal's number into a pipe, which the
// window thread reads. While the object exists these signals no longer end the process by
// themselves; afterwards they do again. One at a time.
class TerminationSignals : public QObject {
    Q_OBJECT

  public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // False when the pipe or the handlers could not be set up: the signals end the process.
    bool Installed() const { return installed_; }

  Q_SIGNALS:
    void Received(int signal);

  private:
    void Drain();

    int readFd_ = -1;
    int writeFd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    bool installed_ = false;
    std::array<struct sigaction, 3> previous_{};
};

}  // namespace tolvar
