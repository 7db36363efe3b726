#include "console/Session.h"

#include "text/LanguageText.h"
#include "text/LanguageTextIds.h"

namespace tolvar {

std::string DescribeSession(const Session& session) {
    const SessionLink link = session.Link();
    switch (link.status) {
        case SessionLink::Status::kLocal:
        case SessionLink::Status::kConnected:
            break;
        case SessionLink::Status::kConnecting:
            return LanguageText(language_text::kServiceConnecting, "connecting to %1", link.where);
        case SessionLink::Status::kLost:
            return LanguageText(language_text::kServiceLost, "connection to %1 lost, reconnecting",
                                link.where);
        case SessionLink::Status::kRefused:
            return LanguageText(language_text::kServiceLoginRefused,
                                "the service at %1 refused the login", link.where);
    }
    return DescribeServerState(session.State());
}

}  // namespace tolvar
