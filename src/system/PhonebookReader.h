#pragma once

#include <QObject>
#include <functional>
#include <string>

#include "netenv/DialPlan.h"
#include "netenv/Phonebook.h"
#include "netenv/PppPeers.h"
#include "system/ToolProcess.h"

namespace tolvar {

// Reads the dial-up phonebook on the event loop: NetworkManager's dial-up connections through
// nmcli, or, where nmcli is missing or NetworkManager does not answer, pppd's peers. With
// neither tool on PATH there is no phonebook.
class PhonebookReader : public QObject {
    Q_OBJECT

  public:
    static constexpr int kTimeoutMs = 10000;
    using Done = std::function<void(const Phonebook& phonebook, const DialTools& tools)>;

    explicit PhonebookReader(QObject* parent = nullptr);

    // nmcli and pppd as found on PATH now.
    static DialTools FindDialTools();

    void SetPeersDirectory(std::string directory) { peersDirectory_ = std::move(directory); }
    // `done` runs once, at once or when nmcli has answered.
    void Read(Done done);
    bool Reading() const { return nmcli_.Running(); }

  private:
    Phonebook PppPhonebook(const DialTools& tools) const;

    ToolProcess nmcli_;
    std::string peersDirectory_ = kPppPeersDirectory;
};

}  // namespace tolvar
