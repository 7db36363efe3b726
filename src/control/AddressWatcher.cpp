#include "control/AddressWatcher.h"

#include <algorithm>

#include "config/SettingValue.h"
#include "control/OperatorUi.h"
#include "netenv/AddressCheckInterval.h"
#include "netenv/AddressDetection.h"
#include "netenv/DetectionSettings.h"
#include "system/DialupRunner.h"
#include "system/SystemDetectionBackEnds.h"

namespace tolvar {

namespace {

// Like a window timer, a look may come late, never early, and never at once.
constexpr int kShortestPeriodMs = 10;

}  // namespace

AddressWatcher::AddressWatcher(SettingsStore& settings, OperatorUi& ui, Steps steps)
    : settings_(settings),
      ui_(ui),
      steps_(std::move(steps)),
      watch_(WatchSteps()),
      detection_(std::make_unique<SystemDetectionBackEnds>()),
      dialer_(std::make_unique<DialupRunner>()) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { Look(); });
}

AddressWatcher::~AddressWatcher() = default;

AddressWatchSteps AddressWatcher::WatchSteps() {
    AddressWatchSteps steps;
    steps.detect = [this](std::function<void(const std::string&)> done) { DetectAddress(done); };
    steps.storedEntry = [this] { return ReadText(settings_.Read(), setting::kDialEntry); };
    steps.dial = [this](const std::string& entry, std::function<void()> dialled) {
        Dial(entry, std::move(dialled));
    };
    steps.shownAddress = [this] { return steps_.shownAddress(); };
    steps.stopServer = [this] { steps_.stopServer(); };
    steps.takeAddress = [this](const std::string& address) { steps_.takeAddress(address); };
    steps.startServer = [this] { steps_.startServer(); };
    steps.rearm = [this] { Arm(); };
    return steps;
}

void AddressWatcher::UseDetectionBackEnds(std::unique_ptr<DetectionBackEnds> backEnds) {
    detection_ = std::move(backEnds);
}

void AddressWatcher::DetectAddress(std::function<void(const std::string&)> done) {
    ui_.ShowWaiting(true);
    DetectPublicAddress(*detection_, LoadDetectionSettings(settings_),
                        [this, done = std::move(done)](const DetectionOutcome& outcome) {
                            ui_.ShowWaiting(false);
                            if (!outcome.message.empty()) {
                                ui_.ProgramMessage(outcome.message);
                            }
                            done(outcome.address);
                        });
}

bool AddressWatcher::Detect() {
    // One detection at a time: a second click while one runs is not another request.
    if (busy_) {
        return false;
    }
    busy_ = true;
    DetectAddress([this](const std::string& detected) {
        busy_ = false;
        if (detected == kNoAddress) {
            ui_.ProgramMessage(kNoPublicIpMessage);
            return;
        }
        // Shown only; the file gets it with the next save.
        steps_.showAddress(detected);
    });
    return true;
}

void AddressWatcher::Dial(const std::string& entry, std::function<void()> dialled) {
    ui_.ShowWaiting(true);
    dialer_->Dial(entry, [this, dialled = std::move(dialled)](const std::string& failure) {
        ui_.ShowWaiting(false);
        if (!failure.empty()) {
            ui_.ProgramMessage(failure);
        }
        dialled();
    });
}

void AddressWatcher::Arm() {
    timer_.start(std::max(static_cast<int>(AddressCheckInterval()), kShortestPeriodMs));
}

void AddressWatcher::Look() {
    timer_.stop();
    if (busy_) {
        // A Detect still runs: this look comes one period later instead of being lost.
        Arm();
        return;
    }
    busy_ = true;
    watch_.Run([this] { busy_ = false; });
}

void AddressWatcher::Stop() {
    timer_.stop();
    // A look still on its way ends here: it would otherwise start the server again.
    if (watch_.Running()) {
        watch_.Cancel();
        busy_ = false;
    }
}

}  // namespace tolvar
