#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "network/ApiLink.h"

namespace tolvar {

// The certificates of the services this user has connected to, pinned at first use like ssh's
// known hosts: one line per "HOST:PORT SHA256:<hex>", the SHA-256 of the certificate's public
// key (its SubjectPublicKeyInfo). The key, not the whole certificate: a service whose
// certificate is renewed with the same key (a new expiry date) is still the same service,
// while a new key is what an impostor cannot copy.
class KnownServices {
  public:
    static constexpr std::size_t kMostFileBytes = 1024 * 1024;

    enum class Verdict { kUnknown, kSame, kDifferent };
    struct Judgement {
        Verdict verdict = Verdict::kUnknown;
        std::string pinned;  // the pinned fingerprint when kDifferent
    };

    // "<configuration folder>/tolvar-control/known-services".
    static std::string DefaultPath(const std::string& configDirectory = {});
    // "sha256:" and the lower-case hex of `keySha256`'s 32 bytes.
    static std::string Fingerprint(const unsigned char* keySha256, std::size_t size);

    explicit KnownServices(std::string path);

    // Reads the file. Lines it cannot read are kept as they stand, and written back unchanged;
    // `Problem` names them. False when the file cannot be read at all: then nothing is pinned
    // and nothing written, so a file that is there is never lost.
    bool Load();
    // One line about the file's state, empty when it is whole.
    const std::string& Problem() const { return problem_; }

    Judgement Judge(const std::string& hostPort, const std::string& fingerprint) const;
    // Pins `fingerprint` for `hostPort` (the operator accepted it), replacing a pin there is,
    // and writes the file. False with `error` when it could not be written.
    bool Pin(const std::string& hostPort, const std::string& fingerprint, std::string& error);
    bool Forget(const std::string& hostPort, std::string& error);

    // Reads the text of a file into lines, and gives it back as it will be written: for Load,
    // Write and the fuzz target.
    void Read(const std::string& text);
    std::string Text() const;

    const std::string& Path() const { return path_; }

  private:
    struct Line {
        std::string text;      // as it stood, for lines that are not a pin
        std::string hostPort;  // empty for a comment, a blank or a damaged line
        std::string fingerprint;
    };

    bool Write(std::string& error) const;

    std::string path_;
    std::vector<Line> lines_;
    std::string problem_;
    bool readable_ = true;
};

// What a link is told of a service's certificate: the same as pinned goes on; unknown is a
// first use the operator is to be asked about; different is refused, naming both fingerprints.
PeerJudgement JudgePeer(const KnownServices& known, const std::string& hostPort,
                        const std::string& fingerprint);

}  // namespace tolvar
