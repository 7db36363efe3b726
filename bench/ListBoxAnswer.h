#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <string>

namespace tolvar::bench {

// Answers the list library's box of the file text the way an operator does, with a click on
// its OK button, as soon as the box has been painted: the time to build, lay out and paint the
// box counts, the time an operator spends reading it does not. Counts the boxes it answered
// and the time each was up, from its showing to the click.
class ListBoxAnswer : public QObject {
  public:
    ListBoxAnswer() { QApplication::instance()->installEventFilter(this); }
    ~ListBoxAnswer() override { QApplication::instance()->removeEventFilter(this); }
    ListBoxAnswer(const ListBoxAnswer&) = delete;
    ListBoxAnswer& operator=(const ListBoxAnswer&) = delete;

    int Answered() const { return answered_; }
    // The seconds the boxes were up, all together.
    double UpSeconds() const { return static_cast<double>(upNs_) / 1e9; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show && event->type() != QEvent::Paint) {
            return false;
        }
        auto* widget = qobject_cast<QWidget*>(watched);
        QWidget* box = widget != nullptr ? widget->window() : nullptr;
        if (box == nullptr || box->accessibleName() != QStringLiteral("Server list file")) {
            return false;
        }
        if (event->type() == QEvent::Show && widget == box) {
            up_.start();
            answering_ = false;
        } else if (event->type() == QEvent::Paint && !answering_) {
            // After the whole paint pass of the box, of which this is the first event.
            answering_ = true;
            QTimer::singleShot(0, box, [this, target = QPointer<QWidget>(box)] {
                if (target == nullptr) {
                    return;
                }
                for (auto* button : target->findChildren<QAbstractButton*>()) {
                    if (button->accessibleName() == QStringLiteral("OK")) {
                        upNs_ += up_.nsecsElapsed();
                        ++answered_;
                        button->click();
                        return;
                    }
                }
            });
        }
        return false;
    }

  private:
    QElapsedTimer up_;
    bool answering_ = false;
    int answered_ = 0;
    qint64 upNs_ = 0;
};

// The plain way to get a file's bytes: its size, then read() until it is all in.
inline bool PlainRead(const std::string& path, std::string& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat status {};
    bool ok = ::fstat(fd, &status) == 0;
    bytes.resize(ok ? static_cast<std::size_t>(status.st_size) : 0);
    std::size_t have = 0;
    while (ok && have < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + have, bytes.size() - have);
        ok = got > 0;
        have += ok ? static_cast<std::size_t>(got) : 0;
    }
    ::close(fd);
    return ok;
}

}  // namespace tolvar::bench
