#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <memory>
#include <string>

#include "network/HttpGet.h"
#include "seed/DownloadOutcome.h"
#include "seed/ServerLineWatch.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QSaveFile;

namespace tolvar {

// A modal download of one file over HTTP with its progress, rate and time left, and Cancel.
// Everything runs on the event loop, so the window paints and Cancel works at any moment, also
// while connecting. Only a complete answer with status 200 that holds a server replaces the
// file, in one step; a failure, a limit, a timeout or Cancel leaves the file as it was and says
// why. The body goes to the file as it comes, through a read buffer of a fixed size, so memory
// stays the same however much the server sends and however busy the window is.
class HttpDownloadDialog : public QDialog {
    Q_OBJECT

  public:
    static constexpr int kMostRedirects = 5;
    static constexpr int kDefaultInactivityMs = 30000;
    static constexpr qint64 kDefaultMostBytes = 64 * 1024 * 1024;
    // A list of a few thousand servers (some hundred KB) comes in well under a minute even
    // over a 64 kbit/s dial-up line; a server that still sends after five minutes only trickles.
    static constexpr int kDefaultTotalMs = 5 * 60 * 1000;
    static constexpr qint64 kReadBufferBytes = 64 * 1024;
    static constexpr char kUpdateQuestion[] = "%1 exists already.\nDownload an update?";

    explicit HttpDownloadDialog(QWidget* parent = nullptr);
    ~HttpDownloadDialog() override;

    void SetUrl(const std::string& url) { url_ = url; }
    void SetFileToDownloadInto(const std::string& path) { path_ = path; }
    // How long the server may send nothing before the download gives up.
    void SetInactivityTimeout(int milliseconds) { inactivityMs_ = milliseconds; }
    // The most the answer may hold: a larger announced length is refused at once, a body
    // that grows beyond it is stopped there.
    void SetMostBytes(qint64 bytes) { mostBytes_ = bytes; }
    // How long the whole download may take, however steadily the bytes come.
    void SetTotalTimeout(int milliseconds) { totalMs_ = milliseconds; }

    // Asks first when the file exists (no yes: ends at once, file untouched), then downloads.
    // kIdOk after a complete transfer that replaced the file, kIdCancel otherwise.
    int DoModal();

    // What has arrived of how much (-1: unknown), for a look at the progress.
    qint64 Received() const { return received_; }
    qint64 Total() const { return totalBytes_; }
    bool Transferring() const { return get_ && get_->Held(); }
    QProgressBar* ProgressBar() const { return bar_; }
    QPushButton* CancelButton() const { return cancel_; }

    // Cancel, Escape and the close box: a running transfer is cancelled, and its end closes the
    // dialog.
    void reject() override;

  private:
    void StartRequest();
    // The status and announced length of the answer at hand: only a 200 answer's body is kept.
    void TakeHeaders();
    void OnMetaData();
    void OnReadyRead();
    void OnProgress(qint64 received, qint64 total);
    void OnFinished();
    void OnInactive();
    void OnTotalTimeout();
    void Stop(bool& why);
    void ShowFigures();
    DownloadEnd EndOfTransfer() const;

    std::string url_;
    std::string path_;
    int inactivityMs_ = kDefaultInactivityMs;
    qint64 mostBytes_ = kDefaultMostBytes;
    int totalMs_ = kDefaultTotalMs;

    std::unique_ptr<HttpGet> get_;  // made at the first download
    std::unique_ptr<QSaveFile> file_;
    QTimer inactivity_;
    QTimer total_;
    ServerLineWatch serverLines_;
    QElapsedTimer elapsed_;
    qint64 received_ = 0;
    qint64 totalBytes_ = -1;
    bool previousFile_ = false;
    bool cancelled_ = false;
    bool timedOut_ = false;
    bool totalTimedOut_ = false;
    bool tooLarge_ = false;
    bool wanted_ = false;  // the answer is a 200 whose body goes into the file
    std::string writeError_;

    QLabel* address_;
    QLabel* amount_;
    QLabel* rate_;
    QLabel* timeLeft_;
    QProgressBar* bar_;
    QPushButton* cancel_;
};

}  // namespace tolvar
