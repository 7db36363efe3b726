#pragma once

#include <QObject>

class QSocketNotifier;

namespace tolvar {

// SIGTERM, SIGINT and SIGHUP for a program without a window, from its first moment on. Hold()
// blocks them in the calling thread, first thing in main while no other thread exists, so every
// thread started later has them blocked too: no thread is ended or interrupted by one, and one
// that comes while the program starts waits, pending, however early it came. The object reads
// them from a signalfd on the event loop's thread and tells each as Received. No handler runs,
// so it matters neither which thread the kernel would have picked nor when a sanitizer's
// runtime would have delivered it. The signals stay blocked after the object, so one during the
// program's end changes nothing. One at a time.
class HeldTerminationSignals : public QObject {
    Q_OBJECT

  public:
    static void Hold();
    // Gives them back their usual effect in the calling thread, for a run that does not serve
    // (a command at a terminal, which Ctrl+C ends); one that is pending takes effect now.
    static void Release();

    explicit HeldTerminationSignals(QObject* parent = nullptr);
    ~HeldTerminationSignals() override;
    HeldTerminationSignals(const HeldTerminationSignals&) = delete;
    HeldTerminationSignals& operator=(const HeldTerminationSignals&) = delete;

    // False when the signalfd could not be made: the signals are never told then.
    bool Installed() const { return fd_ >= 0; }

  Q_SIGNALS:
    void Received(int signal);

  private:
    void Drain();

    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace tolvar
