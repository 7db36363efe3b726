#include "remote/ConnectionsEditor.h"

namespace tolvar {

ConnectionsEditor::ConnectionsEditor(ConnectionList& list, KnownServices& known)
    : list_(list), known_(known) {}

void ConnectionsEditor::Select(int row) {
    selected_ = row >= 0 && row < static_cast<int>(list_.Items().size()) ? row : -1;
    RefuseCertificate();
}

std::string ConnectionsEditor::Save(const Connection& connection) {
    std::string error;
    if (!list_.Put(connection, selected_, error)) {
        return error.empty() ? std::string("the connection could not be kept") : error;
    }
    if (selected_ < 0) {
        selected_ = static_cast<int>(list_.Items().size()) - 1;
    }
    return {};
}

std::string ConnectionsEditor::RemoveSelected() {
    std::string error;
    if (selected_ < 0) {
        return "no connection is selected";
    }
    if (!list_.Remove(selected_, error)) {
        return error;
    }
    selected_ = -1;
    return {};
}

std::string ConnectionsEditor::HostPortOf(const std::string& url) {
    const bool secure = url.rfind("https://", 0) == 0;
    const std::size_t start = url.find("://");
    std::string rest = start == std::string::npos ? url : url.substr(start + 3);
    rest = rest.substr(0, rest.find('/'));
    const std::size_t colon = rest.rfind(':');
    const bool hasPort = colon != std::string::npos && rest.find(']', colon) == std::string::npos;
    std::string host = hasPort ? rest.substr(0, colon) : rest;
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);  // as Qt names an IPv6 host
    }
    return host + ":" + (hasPort ? rest.substr(colon + 1) : std::string(secure ? "443" : "80"));
}

void ConnectionsEditor::StartTrial() {
    trial_ = Trial::kTrying;
    trialText_.clear();
    fingerprint_.clear();
    trialHostPort_ = selected_ >= 0
                         ? HostPortOf(list_.Items()[static_cast<std::size_t>(selected_)].url)
                         : std::string();
}

void ConnectionsEditor::TrialAnswered(const ApiAnswer& answer) {
    if (trial_ != Trial::kTrying) {
        return;
    }
    fingerprint_ = answer.peerFingerprint;
    trialText_ = answer.error;
    if (answer.peer == PeerJudgement::Verdict::kFirstUse) {
        trial_ = Trial::kFirstUse;
    } else if (answer.status == 0) {
        trial_ = Trial::kRefused;
    } else {
        // Any answer of the service (a login asked for, too) shows the way is open.
        trial_ = Trial::kReady;
        trialText_.clear();
    }
}

std::string ConnectionsEditor::AcceptCertificate() {
    if (trial_ != Trial::kFirstUse) {
        return "no certificate waits for an answer";
    }
    std::string error;
    if (!known_.Pin(trialHostPort_, fingerprint_, error)) {
        return error;
    }
    trial_ = Trial::kReady;
    trialText_.clear();
    return {};
}

void ConnectionsEditor::RefuseCertificate() {
    trial_ = Trial::kNone;
    trialText_.clear();
    fingerprint_.clear();
}

}  // namespace tolvar
