#pragma once

#include <mutex>
#include <string>

#include "HttpSimOptions.h"

namespace httpsim {

// Answers the one request of a connection and closes it.
class RequestHandler {
  public:
    RequestHandler(const HttpSimOptions& options, std::mutex& recordLock)
        : options_(options), recordLock_(recordLock) {}

    void Serve(int fd) const;

  private:
    void Record(const std::string& head) const;

    const HttpSimOptions& options_;
    std::mutex& recordLock_;
};

}  // namespace httpsim
