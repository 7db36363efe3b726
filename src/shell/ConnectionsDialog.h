#pragma once

#include <QDialog>
#include <memory>
#include <optional>
#include <string>

#include "remote/ConnectionList.h"
#include "remote/ConnectionSecrets.h"
#include "remote/ConnectionsEditor.h"
#include "remote/KnownServices.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tolvar {

class ApiLink;

struct ChosenConnection {
    Connection connection;
    std::string secret;  // the password or the token
};

// The list of connections to services: add, edit and remove them with their address, how they
// log in and the password or token (kept in the desktop's secret store, or a file of the user
// alone where none runs, as the dialog says); Connect tries the service and shows its
// certificate when first met, to accept (pinned) or refuse.
class ConnectionsDialog : public QDialog {
    Q_OBJECT

  public:
    // `configDirectory` empty: the user's. `keychain` null: the desktop's own, if it can be had.
    explicit ConnectionsDialog(QWidget* parent = nullptr, const std::string& configDirectory = {},
                               std::unique_ptr<SecretStore> keychain = nullptr);
    ~ConnectionsDialog() override;

    // The connection chosen by a Connect that went through.
    const std::optional<ChosenConnection>& Chosen() const { return chosen_; }

  private:
    void ShowList();
    void OnSelected(int row);
    void OnAdd();
    void OnSave();
    void OnRemove();
    void OnConnect();
    void OnAccept();
    void OnRefuse();
    void ShowTrial();
    void ShowWhereSecretsAre();
    void DropTrialLink();
    Connection FormConnection() const;

    ConnectionList list_;
    KnownServices known_;
    ConnectionsEditor editor_;
    ConnectionSecrets secrets_;
    std::unique_ptr<ApiLink> trialLink_;
    std::optional<ChosenConnection> chosen_;
    int secretRead_ = 0;  // counts reads, so only the newest fills the field

    QListWidget* connections_;
    QLineEdit* name_;
    QLineEdit* address_;
    QComboBox* login_;
    QLineEdit* secret_;
    QLabel* secretsNote_;
    QLabel* status_;
    QLabel* certificate_;
    QPushButton* add_;
    QPushButton* save_;
    QPushButton* remove_;
    QPushButton* connect_;
    QPushButton* accept_;
    QPushButton* refuse_;
};

// Opens the Connections dialog over `parent` and waits for it in its own event loop (the
// window goes on painting); the connection chosen, or none when it was closed.
std::optional<ChosenConnection> ChooseConnection(QWidget* parent,
                                                 const std::string& configDirectory = {});

}  // namespace tolvar
