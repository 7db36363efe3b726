#include "system/PhonebookReader.h"

#include <QStandardPaths>

#include "netenv/NmcliConnections.h"
#include "system/QtText.h"

namespace tolvar {

PhonebookReader::PhonebookReader(QObject* parent) : QObject(parent), nmcli_(this) {}

DialTools PhonebookReader::FindDialTools() {
    return {ToStdString(QStandardPaths::findExecutable(QStringLiteral("nmcli"))),
            ToStdString(QStandardPaths::findExecutable(QStringLiteral("pppd")))};
}

Phonebook PhonebookReader::PppPhonebook(const DialTools& tools) const {
    Phonebook phonebook;
    if (!tools.pppd.empty() && ReadPeerEntries(peersDirectory_, phonebook.entries)) {
        phonebook.source = PhonebookSource::kPppPeers;
    }
    return phonebook;
}

void PhonebookReader::Read(Done done) {
    const DialTools tools = FindDialTools();
    if (tools.nmcli.empty()) {
        done(PppPhonebook(tools), tools);
        return;
    }
    const std::vector<std::string> argv = {tools.nmcli, "-t",         "-f",
                                           "NAME,TYPE", "connection", "show"};
    nmcli_.Run(argv, kTimeoutMs, [this, tools, done = std::move(done)](const ToolOutcome& run) {
        if (!run.started || run.timedOut || run.crashed || run.exitCode != 0) {
            // nmcli without a running NetworkManager: pppd may still know the peers.
            done(PppPhonebook(tools), tools);
            return;
        }
        done(Phonebook{PhonebookSource::kNetworkManager, ParseNmcliConnections(run.output)}, tools);
    });
}

}  // namespace tolvar
