#include "platform/HttpDownloadDialog.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/MessageBoxes.h"
#include "seed/TransferFigures.h"
#include "system/QtText.h"
#include "text/LanguageText.h"
#include "text/LanguageTextIds.h"

namespace tolvar {
namespace {

constexpr int kHttpOk = 200;
// The bar counts in steps of a thousandth, so any length fits its int range.
constexpr int kBarSteps = 1000;

// The length the last answer announced; -1 when it announced none. After a redirect Qt can
// keep the redirect answer's length beside the last answer's, joined as "0, 1648" (seen under
// load): the last value is the last answer's own.
qint64 AnnouncedLength(const HttpGet& get) {
    const QByteArray raw = QByteArray::fromStdString(get.Header("Content-Length").value_or(""));
    if (raw.isEmpty()) {
        return -1;
    }
    bool number = false;
    const qint64 length = raw.mid(raw.lastIndexOf(',') + 1).trimmed().toLongLong(&number);
    return number && length >= 0 ? length : -1;
}

}  // namespace

HttpDownloadDialog::HttpDownloadDialog(QWidget* parent)
    : QDialog(parent),
      address_(new QLabel(this)),
      amount_(new QLabel(this)),
      rate_(new QLabel(this)),
      timeLeft_(new QLabel(this)),
      bar_(new QProgressBar(this)),
      cancel_(new QPushButton(ToQString(LanguageText(language_text::kCancel, "Cancel")), this)) {
    setWindowTitle(ToQString(LanguageText(language_text::kDownload, "Download")));
    setModal(true);
    address_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    address_->setWordWrap(true);
    bar_->setRange(0, kBarSteps);
    bar_->setValue(0);

    auto* figures = new QGridLayout;
    figures->addWidget(
        new QLabel(ToQString(LanguageText(language_text::kReceived, "Received:")), this), 0, 0);
    figures->addWidget(amount_, 0, 1);
    figures->addWidget(
        new QLabel(ToQString(LanguageText(language_text::kTransferRate, "Transfer rate:")), this),
        1, 0);
    figures->addWidget(rate_, 1, 1);
    figures->addWidget(
        new QLabel(ToQString(LanguageText(language_text::kTimeLeft, "Time left:")), this), 2, 0);
    figures->addWidget(timeLeft_, 2, 1);
    figures->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(address_);
    layout->addWidget(bar_);
    layout->addLayout(figures);
    layout->addLayout(buttons);
    setMinimumWidth(420);

    connect(cancel_, &QPushButton::clicked, this, &HttpDownloadDialog::reject);
    inactivity_.setSingleShot(true);
    connect(&inactivity_, &QTimer::timeout, this, &HttpDownloadDialog::OnInactive);
    total_.setSingleShot(true);
    // A coarse timer may fire a twentieth early; the whole time is a limit, never cut short.
    total_.setTimerType(Qt::PreciseTimer);
    connect(&total_, &QTimer::timeout, this, &HttpDownloadDialog::OnTotalTimeout);
}

HttpDownloadDialog::~HttpDownloadDialog() {
    if (get_) {
        get_->Drop();
    }
}

int HttpDownloadDialog::DoModal() {
    if (!get_) {
        std::string failure;
        get_ = MakeHttpGet(failure);
        if (!get_) {
            ApplicationBox(failure, BoxIcon::kError);
            return kIdCancel;
        }
    }
    const QString path = ToQString(path_);
    const std::string name = ToStdString(QFileInfo(path).fileName());
    previousFile_ = QFileInfo::exists(path);
    if (previousFile_ &&
        ApplicationBox(LanguageText(language_text::kUpdateQuestion, kUpdateQuestion, name),
                       BoxIcon::kQuestion, BoxButtons::kYesNo) != kIdYes) {
        return kIdCancel;
    }
    // The received bytes go to a temporary file beside the target, which takes its place only
    // when the whole answer is there.
    file_ = std::make_unique<QSaveFile>(path);
    if (!file_->open(QIODevice::WriteOnly)) {
        ApplicationBox(
            LanguageText(language_text::kCannotBeWritten, "%1 cannot be written:", name) + " " +
                ToStdString(file_->errorString()),
            BoxIcon::kError);
        file_.reset();
        return kIdCancel;
    }
    address_->setText(ToQString(LanguageText(language_text::kDownloading, "Downloading %1", url_)));
    received_ = 0;
    totalBytes_ = -1;
    cancelled_ = timedOut_ = totalTimedOut_ = tooLarge_ = wanted_ = false;
    serverLines_ = ServerLineWatch();
    writeError_.clear();
    ShowFigures();
    StartRequest();
    return exec();
}

void HttpDownloadDialog::StartRequest() {
    HttpGetOrder order;
    order.url = url_;
    order.mostRedirects = kMostRedirects;
    order.readBufferBytes = kReadBufferBytes;
    HttpGetEvents events;
    events.metaData = [this] { OnMetaData(); };
    events.readyRead = [this] { OnReadyRead(); };
    events.progress = [this](long long received, long long total) { OnProgress(received, total); };
    events.finished = [this] { OnFinished(); };
    elapsed_.start();
    get_->Start(order, std::move(events));
    inactivity_.start(inactivityMs_);
    total_.start(totalMs_);
}

void HttpDownloadDialog::TakeHeaders() {
    wanted_ = get_->Status() == kHttpOk;
    totalBytes_ = wanted_ ? AnnouncedLength(*get_) : -1;
}

void HttpDownloadDialog::OnMetaData() {
    inactivity_.start(inactivityMs_);
    TakeHeaders();
    if (totalBytes_ > mostBytes_) {
        // Refused before a byte of the body is read or a byte of the file written.
        Stop(tooLarge_);
    }
}

void HttpDownloadDialog::OnReadyRead() {
    inactivity_.start(inactivityMs_);
    const QByteArray bytes = QByteArray::fromStdString(get_->ReadAll());
    if (!wanted_) {
        return;
    }
    if (received_ + bytes.size() > mostBytes_) {
        // Stopped before the file grows beyond the limit.
        Stop(tooLarge_);
        return;
    }
    received_ += bytes.size();
    serverLines_.Feed(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (writeError_.empty() && file_->write(bytes) != bytes.size()) {
        writeError_ = ToStdString(file_->errorString());
        get_->Abort();
    }
}

void HttpDownloadDialog::Stop(bool& why) {
    why = true;
    // The abort ends the transfer at once, through OnFinished.
    get_->Abort();
}

void HttpDownloadDialog::OnProgress(qint64, qint64) {
    inactivity_.start(inactivityMs_);
    ShowFigures();
}

void HttpDownloadDialog::ShowFigures() {
    const TransferFigures figures =
        DescribeTransfer(received_, totalBytes_, elapsed_.isValid() ? elapsed_.elapsed() : 0);
    amount_->setText(ToQString(figures.amount));
    rate_->setText(ToQString(figures.rate));
    timeLeft_->setText(ToQString(figures.timeLeft));
    if (totalBytes_ > 0) {
        bar_->setRange(0, kBarSteps);
        bar_->setValue(
            static_cast<int>(std::min(received_, totalBytes_) * kBarSteps / totalBytes_));
    } else if (received_ > 0) {
        // A length nobody announced: the bar only shows that something moves.
        bar_->setRange(0, 0);
    }
}

void HttpDownloadDialog::OnInactive() {
    if (Transferring()) {
        Stop(timedOut_);
    }
}

void HttpDownloadDialog::OnTotalTimeout() {
    if (Transferring()) {
        Stop(totalTimedOut_);
    }
}

void HttpDownloadDialog::reject() {
    // Closing while the transfer runs is a Cancel; its end closes the dialog.
    if (Transferring()) {
        cancelled_ = true;
        get_->Abort();
        return;
    }
    QDialog::reject();
}

DownloadEnd HttpDownloadDialog::EndOfTransfer() const {
    DownloadEnd end;
    end.cancelled = cancelled_;
    end.timedOut = timedOut_;
    // Rounded up, so a short timeout is not told as none.
    end.timeoutSeconds = (inactivityMs_ + 999) / 1000;
    end.totalTimedOut = totalTimedOut_;
    end.totalSeconds = (totalMs_ + 999) / 1000;
    end.tooLarge = tooLarge_;
    end.mostBytes = mostBytes_;
    end.tooManyRedirects = get_->Error() == HttpGetError::kTooManyRedirects;
    if (get_->Error() != HttpGetError::kNone && get_->Error() != HttpGetError::kCancelled) {
        end.networkError = get_->ErrorText();
    }
    end.httpStatus = get_->Status();
    end.reasonPhrase = get_->ReasonPhrase();
    end.received = received_;
    end.announced = totalBytes_;
    end.writeError = writeError_;
    end.previousList = previousFile_;
    end.holdsServer = serverLines_.Found();
    return end;
}

void HttpDownloadDialog::OnFinished() {
    inactivity_.stop();
    total_.stop();
    if (get_->Available() > 0) {
        OnReadyRead();
    }
    // After redirects the notice of the last answer's headers can come while the length of a
    // redirect answer still shows; once the transfer is over, the last answer's are in place.
    if (get_->Error() == HttpGetError::kNone) {
        TakeHeaders();
    }
    const QString path = ToQString(path_);
    DownloadVerdict verdict =
        JudgeDownload(url_, ToStdString(QFileInfo(path).fileName()), EndOfTransfer());
    get_->Drop();
    if (verdict.replace && !file_->commit()) {
        DownloadEnd failed;
        failed.httpStatus = kHttpOk;
        failed.writeError = ToStdString(file_->errorString());
        failed.previousList = previousFile_;
        verdict = JudgeDownload(url_, ToStdString(QFileInfo(path).fileName()), failed);
        verdict.replace = false;
    } else if (!verdict.replace) {
        file_->cancelWriting();
        file_->commit();  // with the writing cancelled, this only removes the temporary file
    }
    file_.reset();
    ShowFigures();
    if (verdict.replace) {
        bar_->setRange(0, kBarSteps);
        bar_->setValue(kBarSteps);
    }
    if (!verdict.message.empty()) {
        ApplicationBox(verdict.message, cancelled_ ? BoxIcon::kInformation : BoxIcon::kError);
    }
    done(verdict.replace ? kIdOk : kIdCancel);
}

}  // namespace tolvar
