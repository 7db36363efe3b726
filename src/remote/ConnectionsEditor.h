#pragma once

#include <string>

#include "network/ApiLink.h"
#include "remote/ConnectionList.h"
#include "remote/KnownServices.h"

namespace tolvar {

// What the Connections dialog does, without its widgets: the row in view, keeping and removing
// connections, and a trial connection whose certificate, when first met, waits for the
// operator's Accept or Refuse.
class ConnectionsEditor {
  public:
    enum class Trial { kNone, kTrying, kFirstUse, kRefused, kReady };

    ConnectionsEditor(ConnectionList& list, KnownServices& known);

    // -1: a new connection is being written.
    int Selected() const { return selected_; }
    void Select(int row);
    // Keeps `connection` in place of the selected one (or as a new one); the error, one line.
    std::string Save(const Connection& connection);
    std::string RemoveSelected();

    // "host:port" of an address, as the certificate check names it (443 or 80 by default).
    static std::string HostPortOf(const std::string& url);

    Trial TrialState() const { return trial_; }
    // What the dialog shows of the trial: the certificate's fingerprint or why it failed.
    const std::string& TrialText() const { return trialText_; }
    const std::string& Fingerprint() const { return fingerprint_; }
    void StartTrial();
    // The answer of the trial's first request.
    void TrialAnswered(const ApiAnswer& answer);
    // The operator accepted the certificate shown: it is pinned. The error, one line.
    std::string AcceptCertificate();
    void RefuseCertificate();

  private:
    ConnectionList& list_;
    KnownServices& known_;
    int selected_ = -1;
    Trial trial_ = Trial::kNone;
    std::string trialText_;
    std::string fingerprint_;
    std::string trialHostPort_;
};

}  // namespace tolvar
