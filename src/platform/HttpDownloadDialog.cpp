#include "platform/HttpDownloadDialog.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/MessageBoxes.h"
#include "seed/TransferFigures.h"
#include "system/EnvironmentProxyFactory.h"
#include "system/QtText.h"

namespace tolvar {
namespace {

constexpr int kHttpOk = 200;
// The bar counts in steps of a thousandth, so any length fits its int range.
constexpr int kBarSteps = 1000;

// The length the last answer announced; -1 when it announced none. After a redirect Qt can
// keep the redirect answer's length beside the last answer's, joined as "0, 1648" (seen under
// load): the last value is the last answer's own.
qint64 AnnouncedLength(const QNetworkReply& reply) {
    const QByteArray raw = reply.rawHeader("Content-Length");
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
      cancel_(new QPushButton(QStringLiteral("Cancel"), this)) {
    setWindowTitle(QStringLiteral("Download"));
    setModal(true);
    manager_.setProxyFactory(new EnvironmentProxyFactory);
    address_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    address_->setWordWrap(true);
    bar_->setRange(0, kBarSteps);
    bar_->setValue(0);

    auto* figures = new QGridLayout;
    figures->addWidget(new QLabel(QStringLiteral("Received:"), this), 0, 0);
    figures->addWidget(amount_, 0, 1);
    figures->addWidget(new QLabel(QStringLiteral("Transfer rate:"), this), 1, 0);
    figures->addWidget(rate_, 1, 1);
    figures->addWidget(new QLabel(QStringLiteral("Time left:"), this), 2, 0);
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
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
    }
}

int HttpDownloadDialog::DoModal() {
    const QString path = ToQString(path_);
    const std::string name = ToStdString(QFileInfo(path).fileName());
    previousFile_ = QFileInfo::exists(path);
    if (previousFile_ &&
        ApplicationBox(name + kUpdateQuestion, BoxIcon::kQuestion, BoxButtons::kYesNo) != kIdYes) {
        return kIdCancel;
    }
    // The received bytes go to a temporary file beside the target, which takes its place only
    // when the whole answer is there.
    file_ = std::make_unique<QSaveFile>(path);
    if (!file_->open(QIODevice::WriteOnly)) {
        ApplicationBox(name + " cannot be written: " + ToStdString(file_->errorString()),
                       BoxIcon::kError);
        file_.reset();
        return kIdCancel;
    }
    address_->setText(QStringLiteral("Downloading %1").arg(ToQString(url_)));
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
    QNetworkRequest request{QUrl(ToQString(url_))};
    request.setRawHeader("Cache-Control", "no-cache");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    // Uncompressed, so the announced length and the bytes received count the same thing.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMostRedirects);
    elapsed_.start();
    reply_ = manager_.get(request);
    // Set before the request leaves, on this turn of the loop: the transfer then stops reading
    // from the connection while this much waits unread.
    reply_->setReadBufferSize(kReadBufferBytes);
    connect(reply_, &QNetworkReply::metaDataChanged, this, &HttpDownloadDialog::OnMetaData);
    connect(reply_, &QNetworkReply::readyRead, this, &HttpDownloadDialog::OnReadyRead);
    connect(reply_, &QNetworkReply::downloadProgress, this, &HttpDownloadDialog::OnProgress);
    connect(reply_, &QNetworkReply::finished, this, &HttpDownloadDialog::OnFinished);
    inactivity_.start(inactivityMs_);
    total_.start(totalMs_);
}

void HttpDownloadDialog::TakeHeaders() {
    const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    wanted_ = status == kHttpOk;
    totalBytes_ = wanted_ ? AnnouncedLength(*reply_) : -1;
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
    const QByteArray bytes = reply_->readAll();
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
        reply_->abort();
    }
}

void HttpDownloadDialog::Stop(bool& why) {
    why = true;
    // The abort ends the transfer at once, through OnFinished.
    reply_->abort();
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
    if (reply_) {
        Stop(timedOut_);
    }
}

void HttpDownloadDialog::OnTotalTimeout() {
    if (reply_) {
        Stop(totalTimedOut_);
    }
}

void HttpDownloadDialog::reject() {
    // Closing while the transfer runs is a Cancel; its end closes the dialog.
    if (reply_) {
        cancelled_ = true;
        reply_->abort();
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
    end.tooManyRedirects = reply_->error() == QNetworkReply::TooManyRedirectsError;
    if (reply_->error() != QNetworkReply::NoError &&
        reply_->error() != QNetworkReply::OperationCanceledError) {
        end.networkError = ToStdString(reply_->errorString());
    }
    end.httpStatus = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    end.reasonPhrase =
        ToStdString(reply_->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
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
    if (reply_->bytesAvailable() > 0) {
        OnReadyRead();
    }
    // After redirects the notice of the last answer's headers can come while the length of a
    // redirect answer still shows; once the transfer is over, the last answer's are in place.
    if (reply_->error() == QNetworkReply::NoError) {
        TakeHeaders();
    }
    const QString path = ToQString(path_);
    DownloadVerdict verdict =
        JudgeDownload(url_, ToStdString(QFileInfo(path).fileName()), EndOfTransfer());
    reply_->deleteLater();
    reply_ = nullptr;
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
