#include "shell/ConnectionsDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "network/ApiLink.h"

namespace tolvar {
namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

std::unique_ptr<SecretStore> DesktopStore(std::unique_ptr<SecretStore> given) {
    if (given) {
        return given;
    }
    std::string error;
    return MakeKeychainStore(error);
}

// A label for `control`, its mnemonic moving the focus there; the control takes its words for
// assistive technology.
QLabel* LabelFor(const QString& text, QWidget* control, const QString& name) {
    auto* label = new QLabel(text);
    label->setBuddy(control);
    control->setAccessibleName(name);
    return label;
}

}  // namespace

ConnectionsDialog::ConnectionsDialog(QWidget* parent, const std::string& configDirectory,
                                     std::unique_ptr<SecretStore> keychain)
    : QDialog(parent),
      list_(ConnectionList::DefaultPath(configDirectory)),
      known_(KnownServices::DefaultPath(configDirectory)),
      editor_(list_, known_),
      secrets_(
          DesktopStore(std::move(keychain)), ConnectionSecrets::DefaultFilePath(configDirectory),
          [this](std::function<void()> work) { QTimer::singleShot(0, this, std::move(work)); }) {
    setWindowTitle(QStringLiteral("Connections"));
    setObjectName(QStringLiteral("connectionsDialog"));
    connections_ = new QListWidget;
    name_ = new QLineEdit;
    name_->setMaxLength(static_cast<int>(ConnectionList::kMostNameBytes));
    address_ = new QLineEdit;
    address_->setMaxLength(static_cast<int>(ConnectionList::kMostUrlBytes));
    address_->setPlaceholderText(QStringLiteral("https://host:4680"));
    login_ = new QComboBox;
    login_->addItems({QStringLiteral("Password"), QStringLiteral("Token")});
    secret_ = new QLineEdit;
    secret_->setEchoMode(QLineEdit::Password);
    secret_->setMaxLength(4096);
    secretsNote_ = new QLabel;
    secretsNote_->setWordWrap(true);
    status_ = new QLabel;
    status_->setWordWrap(true);
    status_->setAccessibleName(QStringLiteral("Message"));
    certificate_ = new QLabel;
    certificate_->setWordWrap(true);
    certificate_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    certificate_->setFocusPolicy(Qt::TabFocus);
    certificate_->setAccessibleName(QStringLiteral("Certificate"));
    const auto button = [this](const QString& text, const char* name) {
        auto* made = new QPushButton(text);
        made->setObjectName(QString::fromLatin1(name));
        made->setAutoDefault(false);
        return made;
    };
    add_ = button(QStringLiteral("A&dd"), "add");
    save_ = button(QStringLiteral("&Save"), "save");
    remove_ = button(QStringLiteral("&Remove"), "remove");
    connect_ = button(QStringLiteral("&Connect"), "connect");
    accept_ = button(QStringLiteral("Acc&ept certificate"), "acceptCertificate");
    refuse_ = button(QStringLiteral("Re&fuse certificate"), "refuseCertificate");
    connections_->setObjectName(QStringLiteral("connections"));
    name_->setObjectName(QStringLiteral("name"));
    address_->setObjectName(QStringLiteral("address"));
    login_->setObjectName(QStringLiteral("login"));
    secret_->setObjectName(QStringLiteral("secret"));
    certificate_->setObjectName(QStringLiteral("certificate"));
    secretsNote_->setObjectName(QStringLiteral("secretsNote"));
    status_->setObjectName(QStringLiteral("status"));

    auto* form = new QFormLayout;
    form->addRow(LabelFor(QStringLiteral("&Name:"), name_, QStringLiteral("Name")), name_);
    form->addRow(LabelFor(QStringLiteral("&Address:"), address_, QStringLiteral("Address")),
                 address_);
    form->addRow(LabelFor(QStringLiteral("&Log in with:"), login_, QStringLiteral("Log in with")),
                 login_);
    form->addRow(LabelFor(QStringLiteral("Pass&word or token:"), secret_,
                          QStringLiteral("Password or token")),
                 secret_);
    auto* edits = new QHBoxLayout;
    for (QPushButton* each : {add_, save_, remove_, connect_}) {
        edits->addWidget(each);
    }
    auto* trust = new QHBoxLayout;
    trust->addWidget(accept_);
    trust->addWidget(refuse_);
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        LabelFor(QStringLiteral("Connec&tions:"), connections_, QStringLiteral("Connections")));
    layout->addWidget(connections_);
    layout->addLayout(form);
    layout->addWidget(secretsNote_);
    layout->addLayout(edits);
    layout->addWidget(certificate_);
    layout->addLayout(trust);
    layout->addWidget(status_);
    layout->addWidget(close);

    connect(connections_, &QListWidget::currentRowChanged, this, &ConnectionsDialog::OnSelected);
    connect(add_, &QPushButton::clicked, this, &ConnectionsDialog::OnAdd);
    connect(save_, &QPushButton::clicked, this, &ConnectionsDialog::OnSave);
    connect(remove_, &QPushButton::clicked, this, &ConnectionsDialog::OnRemove);
    connect(connect_, &QPushButton::clicked, this, &ConnectionsDialog::OnConnect);
    connect(accept_, &QPushButton::clicked, this, &ConnectionsDialog::OnAccept);
    connect(refuse_, &QPushButton::clicked, this, &ConnectionsDialog::OnRefuse);
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);

    std::string problems;
    if (!list_.Load() || !known_.Load() || !known_.Problem().empty()) {
        problems = !list_.Problem().empty() ? list_.Problem() : known_.Problem();
    }
    status_->setText(Text(problems));
    ShowList();
    ShowWhereSecretsAre();
    ShowTrial();
    name_->setFocus();
}

ConnectionsDialog::~ConnectionsDialog() = default;

void ConnectionsDialog::ShowList() {
    const QSignalBlocker quiet(connections_);
    connections_->clear();
    for (const Connection& connection : list_.Items()) {
        connections_->addItem(Text(connection.name));
    }
    connections_->setCurrentRow(editor_.Selected());
    remove_->setEnabled(editor_.Selected() >= 0);
    connect_->setEnabled(editor_.Selected() >= 0);
}

void ConnectionsDialog::OnSelected(int row) {
    editor_.Select(row);
    DropTrialLink();
    secret_->clear();
    if (editor_.Selected() >= 0) {
        const Connection& connection = list_.Items()[static_cast<std::size_t>(row)];
        name_->setText(Text(connection.name));
        address_->setText(Text(connection.url));
        login_->setCurrentIndex(connection.login == Connection::Login::kToken ? 1 : 0);
        secret_->setPlaceholderText(QStringLiteral("(reading)"));
        secrets_.Read(connection.name, [this, read = ++secretRead_](SecretAnswer answer) {
            if (read != secretRead_) {
                return;
            }
            secret_->setPlaceholderText({});
            if (answer.result == SecretAnswer::Result::kDone && secret_->text().isEmpty()) {
                secret_->setText(Text(answer.secret));
            } else if (answer.result == SecretAnswer::Result::kFailed) {
                status_->setText(Text(answer.error));
            }
            ShowWhereSecretsAre();
        });
    }
    remove_->setEnabled(editor_.Selected() >= 0);
    connect_->setEnabled(editor_.Selected() >= 0);
    ShowTrial();
}

Connection ConnectionsDialog::FormConnection() const {
    return {name_->text().trimmed().toStdString(), address_->text().trimmed().toStdString(),
            login_->currentIndex() == 1 ? Connection::Login::kToken : Connection::Login::kPassword};
}

void ConnectionsDialog::OnAdd() {
    ++secretRead_;
    editor_.Select(-1);
    DropTrialLink();
    for (QLineEdit* field : {name_, address_, secret_}) {
        field->clear();
    }
    login_->setCurrentIndex(0);
    ShowList();
    ShowTrial();
    name_->setFocus();
}

void ConnectionsDialog::OnSave() {
    const std::string before =
        editor_.Selected() >= 0 ? list_.Items()[static_cast<std::size_t>(editor_.Selected())].name
                                : std::string();
    const Connection connection = FormConnection();
    const std::string error = editor_.Save(connection);
    status_->setText(Text(error));
    if (!error.empty()) {
        return;
    }
    const auto told = [this](SecretAnswer answer) {
        if (answer.result == SecretAnswer::Result::kFailed) {
            status_->setText(Text(answer.error));
        }
        ShowWhereSecretsAre();
    };
    if (!before.empty() && before != connection.name) {
        secrets_.Remove(before, told);
    }
    secrets_.Write(connection.name, secret_->text().toStdString(), told);
    ShowList();
}

void ConnectionsDialog::OnRemove() {
    if (editor_.Selected() < 0) {
        return;
    }
    const std::string name = list_.Items()[static_cast<std::size_t>(editor_.Selected())].name;
    const std::string error = editor_.RemoveSelected();
    status_->setText(Text(error));
    if (error.empty()) {
        secrets_.Remove(name, [](SecretAnswer) {});
        OnAdd();
    }
}

void ConnectionsDialog::OnConnect() {
    if (editor_.Selected() < 0) {
        return;
    }
    std::string error;
    trialLink_ = MakeApiLink(error);
    if (!trialLink_) {
        status_->setText(Text(error));
        return;
    }
    const Connection& connection = list_.Items()[static_cast<std::size_t>(editor_.Selected())];
    editor_.StartTrial();
    trialLink_->SetBase(connection.url);
    trialLink_->SetPeerCheck([this](const std::string& hostPort, const std::string& fingerprint) {
        return JudgePeer(known_, hostPort, fingerprint);
    });
    trialLink_->Send({"GET", "/api/state", "", {}, std::chrono::seconds(30)},
                     [this](ApiAnswer answer) {
                         editor_.TrialAnswered(answer);
                         ShowTrial();
                     });
    ShowTrial();
}

void ConnectionsDialog::OnAccept() {
    const std::string error = editor_.AcceptCertificate();
    status_->setText(Text(error));
    ShowTrial();
}

void ConnectionsDialog::OnRefuse() {
    editor_.RefuseCertificate();
    DropTrialLink();
    ShowTrial();
}

void ConnectionsDialog::ShowTrial() {
    const ConnectionsEditor::Trial trial = editor_.TrialState();
    const bool asking = trial == ConnectionsEditor::Trial::kFirstUse;
    accept_->setEnabled(asking);
    refuse_->setEnabled(asking);
    switch (trial) {
        case ConnectionsEditor::Trial::kNone:
            certificate_->clear();
            break;
        case ConnectionsEditor::Trial::kTrying:
            certificate_->setText(QStringLiteral("Connecting…"));
            break;
        case ConnectionsEditor::Trial::kFirstUse:
            certificate_->setText(
                QStringLiteral("This service's certificate is met for the first time. Accept it "
                               "only if its fingerprint is the one its operator gave you:\n") +
                Text(editor_.Fingerprint()));
            accept_->setFocus();
            break;
        case ConnectionsEditor::Trial::kRefused:
            certificate_->setText(Text(editor_.TrialText()));
            break;
        case ConnectionsEditor::Trial::kReady: {
            const Connection connection =
                list_.Items()[static_cast<std::size_t>(editor_.Selected())];
            chosen_ = ChosenConnection{connection, secret_->text().toStdString()};
            DropTrialLink();
            accept();
            break;
        }
    }
}

void ConnectionsDialog::DropTrialLink() {
    // Perhaps inside the link's own answer: it goes on the next turn.
    if (trialLink_) {
        QTimer::singleShot(0, this, [gone = std::shared_ptr<ApiLink>(std::move(trialLink_))] {});
    }
}

void ConnectionsDialog::ShowWhereSecretsAre() {
    switch (secrets_.Where()) {
        case ConnectionSecrets::Place::kNotYetKnown:
            secretsNote_->setText(QStringLiteral(
                "Passwords and tokens go to the desktop's secret store where one runs."));
            break;
        case ConnectionSecrets::Place::kSecretStore:
            secretsNote_->setText(
                QStringLiteral("Passwords and tokens are kept in the desktop's secret store."));
            break;
        case ConnectionSecrets::Place::kFile:
            secretsNote_->setText(
                QStringLiteral("No secret store runs on this desktop: passwords and tokens are "
                               "kept in %1, readable by you alone.")
                    .arg(Text(secrets_.FilePath())));
            break;
    }
}

std::optional<ChosenConnection> ChooseConnection(QWidget* parent,
                                                 const std::string& configDirectory) {
    ConnectionsDialog dialog(parent, configDirectory);
    dialog.exec();
    return dialog.Chosen();
}

}  // namespace tolvar
