#pragma once

#include <QObject>
#include <functional>
#include <string>

#include "system/PhonebookReader.h"
#include "system/ToolProcess.h"

namespace tolvar {

// Dials a phonebook entry on the event loop: reads the phonebook to learn which tool serves
// it, then runs `nmcli connection up id NAME` or `pppd call NAME` without a shell, within a
// time limit. The answer is the failure's message, empty after success.
class DialupRunner : public QObject {
    Q_OBJECT

  public:
    static constexpr int kDefaultTimeoutMs = 120000;
    using Done = std::function<void(const std::string& failure)>;

    explicit DialupRunner(QObject* parent = nullptr);

    void SetTimeout(int milliseconds) { timeoutMs_ = milliseconds; }
    void SetPeersDirectory(std::string directory) { phonebook_.SetPeersDirectory(directory); }
    // `done` runs once; a dial still running is dropped first.
    void Dial(const std::string& entry, Done done);
    bool Running() const { return phonebook_.Reading() || tool_.Running(); }

  private:
    PhonebookReader phonebook_;
    ToolProcess tool_;
    int timeoutMs_ = kDefaultTimeoutMs;
    unsigned dial_ = 0;
};

}  // namespace tolvar
