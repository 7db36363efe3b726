#include "remote/KnownServices.h"

#include "remote/PrivateFile.h"
#include "text/LanguageText.h"
#include "text/LanguageTextIds.h"

namespace tolvar {
namespace {

constexpr char kPrefix[] = "sha256:";
constexpr std::size_t kHexDigits = 64;

bool IsFingerprint(const std::string& text) {
    if (text.size() != sizeof kPrefix - 1 + kHexDigits || text.rfind(kPrefix, 0) != 0) {
        return false;
    }
    for (std::size_t i = sizeof kPrefix - 1; i < text.size(); ++i) {
        const char c = text[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

// "host:port" with a port of digits and no blank or control character in it.
bool IsHostPort(const std::string& text) {
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size() || text.size() > 300) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c <= ' ' || c == 0x7f || (i > colon && (c < '0' || c > '9'))) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string KnownServices::DefaultPath(const std::string& configDirectory) {
    const std::string folder = ProgramConfigFolder(configDirectory);
    return folder.empty() ? std::string() : folder + "/known-services";
}

std::string KnownServices::Fingerprint(const unsigned char* keySha256, std::size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text = kPrefix;
    for (std::size_t i = 0; i < size; ++i) {
        text += kDigits[keySha256[i] >> 4];
        text += kDigits[keySha256[i] & 0xf];
    }
    return text;
}

KnownServices::KnownServices(std::string path) : path_(std::move(path)) {}

bool KnownServices::Load() {
    lines_.clear();
    problem_.clear();
    std::string text;
    std::string error;
    bool exists = false;
    readable_ = ReadPrivateFile(path_, kMostFileBytes, text, exists, error);
    if (!readable_) {
        problem_ = LanguageText(language_text::kKnownServicesUnread,
                                "no certificate is pinned, and none will be: %1", error);
        return false;
    }
    Read(text);
    return true;
}

void KnownServices::Read(const std::string& text) {
    lines_.clear();
    problem_.clear();
    std::size_t damaged = 0;
    std::size_t firstDamaged = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        Line line;
        line.text = text.substr(start, end - start);
        start = end + 1;
        const std::size_t blank = line.text.find(' ');
        if (line.text.empty() || line.text[0] == '#') {
            lines_.push_back(std::move(line));
            continue;
        }
        if (blank != std::string::npos && IsHostPort(line.text.substr(0, blank)) &&
            IsFingerprint(line.text.substr(blank + 1))) {
            line.hostPort = line.text.substr(0, blank);
            line.fingerprint = line.text.substr(blank + 1);
        } else if (damaged++ == 0) {
            firstDamaged = lines_.size() + 1;
        }
        lines_.push_back(std::move(line));
    }
    if (damaged > 0) {
        problem_ = LanguageText(language_text::kKnownServicesDamaged,
                                "%1 has lines that are not a pinned certificate; they are kept "
                                "as they stand",
                                path_) +
                   " (" + std::to_string(damaged) + ", the first is line " +
                   std::to_string(firstDamaged) + ")";
    }
}

KnownServices::Judgement KnownServices::Judge(const std::string& hostPort,
                                              const std::string& fingerprint) const {
    for (const Line& line : lines_) {
        if (!line.hostPort.empty() && line.hostPort == hostPort) {
            if (line.fingerprint == fingerprint) {
                return {Verdict::kSame, {}};
            }
            return {Verdict::kDifferent, line.fingerprint};
        }
    }
    return {};
}

bool KnownServices::Pin(const std::string& hostPort, const std::string& fingerprint,
                        std::string& error) {
    if (!IsHostPort(hostPort) || !IsFingerprint(fingerprint)) {
        error = "not a service and a fingerprint: " + hostPort + " " + fingerprint;
        return false;
    }
    std::vector<Line> before = lines_;
    bool replaced = false;
    for (Line& line : lines_) {
        if (line.hostPort == hostPort) {
            line.fingerprint = fingerprint;
            replaced = true;
            break;
        }
    }
    if (!replaced) {
        lines_.push_back({{}, hostPort, fingerprint});
    }
    if (!Write(error)) {
        lines_ = std::move(before);
        return false;
    }
    return true;
}

bool KnownServices::Forget(const std::string& hostPort, std::string& error) {
    std::vector<Line> before = lines_;
    std::erase_if(lines_, [&](const Line& line) { return line.hostPort == hostPort; });
    if (!Write(error)) {
        lines_ = std::move(before);
        return false;
    }
    return true;
}

bool KnownServices::Write(std::string& error) const {
    if (!readable_) {
        error = problem_;
        return false;
    }
    return WritePrivateFile(path_, Text(), error);
}

std::string KnownServices::Text() const {
    std::string text;
    for (const Line& line : lines_) {
        text += line.hostPort.empty() ? line.text : line.hostPort + " " + line.fingerprint;
        text += '\n';
    }
    return text;
}

PeerJudgement JudgePeer(const KnownServices& known, const std::string& hostPort,
                        const std::string& fingerprint) {
    const KnownServices::Judgement judged = known.Judge(hostPort, fingerprint);
    switch (judged.verdict) {
        case KnownServices::Verdict::kSame:
            return {PeerJudgement::Verdict::kGoOn, {}};
        case KnownServices::Verdict::kUnknown:
            return {PeerJudgement::Verdict::kFirstUse,
                    LanguageText(language_text::kCertificateFirstUse,
                                 "the certificate of %1 is not known yet", hostPort) +
                        " (" + fingerprint + ")"};
        case KnownServices::Verdict::kDifferent:
            break;
    }
    return {PeerJudgement::Verdict::kRefused,
            LanguageText(language_text::kCertificateChanged,
                         "the certificate of %1 is not the one pinned; refused", hostPort) +
                " (pinned " + judged.pinned + ", offered " + fingerprint + "; " + known.Path() +
                ")"};
}

}  // namespace tolvar
