#include "remote/RemoteSession.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "console/CommandText.h"
#include "remote/ServiceMessages.h"
#include "text/LanguageText.h"
#include "text/LanguageTextIds.h"

namespace tolvar {
namespace {

using nlohmann::json;

std::string JsonText(const json& value) {
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// "http://127.0.0.1:4680" reads as "127.0.0.1:4680".
std::string WhereOf(const std::string& base) {
    const std::size_t scheme = base.find("://");
    return scheme == std::string::npos ? base : base.substr(scheme + 3);
}

// What a refusal or a failed request says, for a box.
std::string WhyOf(const ApiAnswer& answer) {
    if (answer.status == 0) {
        return answer.error;
    }
    const std::string message = ReadRefusal(answer.body);
    return message.empty() ? "HTTP " + std::to_string(answer.status) : message;
}

}  // namespace

RemoteSession::RemoteSession(SessionUi& ui, std::unique_ptr<ApiLink> link)
    : ui_(ui), api_(std::move(link)) {
    link_.status = SessionLink::Status::kConnecting;
}

RemoteSession::~RemoteSession() {
    // No answer and no message of the link may reach a session that is going.
    api_.reset();
}

void RemoteSession::Connect(ServiceAddress address) {
    address_ = std::move(address);
    where_ = WhereOf(address_.base);
    cookie_.clear();
    csrf_.clear();
    seenLine_ = 0;
    retry_ = kFirstRetry;
    api_->SetBase(address_.base);
    Begin();
}

void RemoteSession::Begin() {
    ++attempt_;
    loggedInAgain_ = false;
    if (Link().status != SessionLink::Status::kLost) {
        SetLink(SessionLink::Status::kConnecting, "");
    }
    if (address_.token.empty() && cookie_.empty()) {
        LogIn();
    } else {
        AskState();
    }
}

void RemoteSession::LogIn() {
    ApiCall call{
        "POST", "/api/login", JsonText(json{{"password", address_.password}}), {}, kRequestLimit};
    api_->Send(std::move(call), [this, attempt = attempt_](ApiAnswer answer) {
        if (attempt != attempt_) {
            return;
        }
        if (answer.status != 200) {
            // A wrong password stays wrong: asking again would only meet the login's limit. A
            // certificate that is not the pinned one stays wrong too.
            Lost(WhyOf(answer), answer.status != 401 && answer.status != 403 &&
                                    answer.peer == PeerJudgement::Verdict::kGoOn);
            return;
        }
        cookie_ = SessionCookieOf(answer.setCookie);
        csrf_ = ReadLoginCsrf(answer.body);
        AskState();
    });
}

void RemoteSession::AskState() {
    api_->Send(
        {"GET", "/api/state", "", Credentials(false), kRequestLimit},
        [this, attempt = attempt_](ApiAnswer answer) {
            if (attempt != attempt_) {
                return;
            }
            if (answer.status == 401 && !address_.token.empty()) {
                Lost(WhyOf(answer), false);
                return;
            }
            if (answer.status == 401 && !loggedInAgain_) {
                // The service forgets its sessions when it restarts.
                loggedInAgain_ = true;
                cookie_.clear();
                LogIn();
                return;
            }
            const std::optional<ServiceState> read =
                answer.status == 200 ? ReadServiceState(answer.body) : std::nullopt;
            if (!read) {
                Lost(answer.status == 200 ? "no state in the service's answer" : WhyOf(answer),
                     answer.peer == PeerJudgement::Verdict::kGoOn);
                return;
            }
            TakeState(*read);
            OpenEvents();
        });
}

void RemoteSession::OpenEvents() {
    ApiLink::Events events;
    const std::uint64_t attempt = attempt_;
    events.message = [this, attempt](std::string message) {
        if (attempt == attempt_) {
            OnEvent(message);
        }
    };
    events.closed = [this, attempt](std::string why) {
        if (attempt == attempt_) {
            Lost(why);
        }
    };
    Headers headers = Credentials(false);
    if (!cookie_.empty()) {
        // A browser's upgrade with a cookie names its page; the service wants its own.
        headers.emplace_back("Origin", address_.base);
    }
    // From the line after the newest seen: the first socket brings the lines the service keeps,
    // as the local log holds those of the runs so far.
    api_->Open("/api/events?after=" + std::to_string(seenLine_), headers, std::move(events),
               kQuiet);
}

void RemoteSession::OnEvent(const std::string& message) {
    ServiceEvent event = ReadServiceEvent(message);
    switch (event.kind) {
        case ServiceEvent::Kind::kHello:
            if (event.last < seenLine_) {
                // A service that began anew: its lines from the first on, on a new socket.
                seenLine_ = 0;
                api_->After(std::chrono::milliseconds(0), [this, attempt = attempt_] {
                    if (attempt == attempt_) {
                        OpenEvents();
                    }
                });
                break;
            }
            seenLine_ = event.after;
            retry_ = kFirstRetry;
            if (event.state) {
                TakeState(*event.state);
            }
            if (Link().status == SessionLink::Status::kLost) {
                log_.AddNote(LanguageText(language_text::kServiceConnected, "connected to %1 again",
                                          where_));
            }
            SetLink(SessionLink::Status::kConnected, "");
            break;
        case ServiceEvent::Kind::kLines:
            // The first socket takes what the service still holds; only later ones miss lines.
            if (event.missed > 0 && seenLine_ > 0) {
                log_.AddNote(LanguageText(language_text::kServiceMissedLines,
                                          "%1 lines were missed", std::to_string(event.missed)));
            }
            for (const ServiceEvent::Line& line : event.lines) {
                if (line.number <= seenLine_) {
                    continue;
                }
                seenLine_ = line.number;
                if (line.stream == OutputLog::Stream::kNote) {
                    log_.AddNote(line.text);
                } else {
                    log_.Append(line.stream, line.text + "\n");
                }
            }
            break;
        case ServiceEvent::Kind::kState:
            TakeState(*event.state);
            break;
        case ServiceEvent::Kind::kUnknown:
        case ServiceEvent::Kind::kOther:
            break;
    }
}

void RemoteSession::Lost(const std::string& why, bool tryAgain) {
    ++attempt_;
    api_->Close();
    const bool wasUp = Link().status == SessionLink::Status::kConnected;
    if (wasUp) {
        log_.AddNote(LanguageText(language_text::kServiceLost,
                                  "connection to %1 lost, reconnecting", where_) +
                     " (" + why + ")");
    }
    // Nothing waits on a connection that is gone: the pages come back to their answers.
    for (Query& query : queries_) {
        if (!query.answered) {
            query.answered = true;
            AnswerLater(query.receiver);
        }
    }
    // The one on its way is taken off when its request ends.
    queries_.erase(sending_ ? queries_.begin() + 1 : queries_.begin(), queries_.end());
    SetLink(tryAgain ? SessionLink::Status::kLost : SessionLink::Status::kRefused, why);
    if (!tryAgain) {
        return;
    }
    const std::chrono::milliseconds wait = retry_;
    retry_ = std::min(retry_ * 2, kLongestRetry);
    api_->After(wait, [this, attempt = attempt_] {
        if (attempt == attempt_) {
            Begin();
        }
    });
}

void RemoteSession::SetLink(SessionLink::Status status, std::string why) {
    {
        std::lock_guard lock(mutex_);
        SessionLink now{status, where_, std::move(why)};
        if (now == link_) {
            return;
        }
        link_ = std::move(now);
    }
    ui_.ServerStateChanged();
}

void RemoteSession::TakeState(const ServiceState& read) {
    {
        std::lock_guard lock(mutex_);
        ServerState state = read.state;
        // Only the events say how a run ended; the answers keep what they said of that run.
        if (!read.endKnown && state.run == state_.run) {
            state.end = state_.end;
        }
        if (state == state_) {
            return;
        }
        state_ = state;
    }
    ui_.ServerStateChanged();
}

bool RemoteSession::Refused() {
    const SessionLink link = Link();
    if (link.status == SessionLink::Status::kConnected) {
        return false;
    }
    std::string text = LanguageText(language_text::kServiceUnreachable,
                                    "No connection to the service at %1; nothing was sent.",
                                    where_.empty() ? std::string("?") : where_);
    if (!link.why.empty()) {
        text += " (" + link.why + ")";
    }
    ui_.ShowApplicationMessage(text);
    return true;
}

void RemoteSession::AnswerLater(const ReceiverHandle& receiver) {
    // As an answer cut short by the server's end: nothing, and not complete.
    api_->After(std::chrono::milliseconds(0), [receiver] {
        DeliverTo(receiver, ServerAnswer{"", false});
    });
}

bool RemoteSession::CommandQuery(const std::string& command, ReceiverHandle receiver) {
    if (!IsSingleLineCommand(command)) {
        return false;
    }
    if (queries_.size() >= kMostWaiting || Refused()) {
        // A page that waits for this answer is ready again, as after an answer cut short.
        AnswerLater(receiver);
        return false;
    }
    queries_.push_back({command, std::move(receiver)});
    SendNext();
    return true;
}

void RemoteSession::SendNext() {
    // One at a time, so that commands reach eserver in the order they were given.
    if (sending_ || queries_.empty()) {
        return;
    }
    sending_ = true;
    ApiCall call{"POST", "/api/command", JsonText(json{{"command", queries_.front().command}}),
                 Credentials(true), kCommandLimit};
    api_->Send(std::move(call), [this](ApiAnswer answer) {
        sending_ = false;
        Query query = std::move(queries_.front());
        queries_.pop_front();
        if (!query.answered) {
            const std::optional<ServerAnswer> read =
                answer.status == 200 ? ReadCommandAnswer(answer.body) : std::nullopt;
            DeliverTo(query.receiver, read.value_or(ServerAnswer{"", false}));
        }
        SendNext();
    });
}

void RemoteSession::LaunchServer() {
    Order("/api/server/start");
}

void RemoteSession::QuitServer() {
    Order("/api/server/stop");
}

void RemoteSession::Order(const char* path) {
    if (Refused()) {
        return;
    }
    // The answer is the state once the order was given; the events tell how it went on.
    api_->Send({"POST", path, "", Credentials(true), kRequestLimit}, [this](ApiAnswer answer) {
        const std::optional<ServiceState> read =
            answer.status == 200 ? ReadServiceState(answer.body) : std::nullopt;
        if (read) {
            TakeState(*read);
            return;
        }
        ui_.ShowApplicationMessage(
            LanguageText(language_text::kServiceRefused, "The service at %1 refused:", where_) +
            " " + WhyOf(answer));
    });
}

RemoteSession::Headers RemoteSession::Credentials(bool change) const {
    Headers headers;
    if (!address_.token.empty()) {
        headers.emplace_back("Authorization", "Bearer " + address_.token);
        return headers;
    }
    if (!cookie_.empty()) {
        headers.emplace_back("Cookie", cookie_);
        if (change) {
            headers.emplace_back("X-CSRF-Token", csrf_);
        }
    }
    return headers;
}

bool RemoteSession::IsRunning() const {
    return State().phase == ServerState::Phase::kRunning;
}

std::time_t RemoteSession::StartTime() const {
    return State().since;
}

ServerState RemoteSession::State() const {
    std::lock_guard lock(mutex_);
    return state_;
}

SessionLink RemoteSession::Link() const {
    std::lock_guard lock(mutex_);
    return link_;
}

}  // namespace tolvar
