#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolvar {

// One HTTP GET on the event loop, without a Qt Network type in sight: the program loads the
// network library only when it first needs it, through MakeHttpGet, so a start that never
// downloads or detects never maps it.
struct HttpGetOrder {
    std::string url;
    std::string userAgent;          // empty: the library's own
    int mostRedirects = -1;         // -1: the library's own rule; else no less safe, this many
    long long readBufferBytes = 0;  // 0: unbounded; else the transfer pauses at this much unread
};

struct HttpGetEvents {
    std::function<void()> metaData;
    std::function<void()> readyRead;
    std::function<void(long long received, long long total)> progress;
    // Once per request; at once inside Abort.
    std::function<void()> finished;
};

enum class HttpGetError { kNone, kCancelled, kTooManyRedirects, kOther };

class HttpGet {
  public:
    virtual ~HttpGet() = default;

    // Sends the request; one still held is dropped first, without events. No page is cached,
    // and the body comes uncompressed, so lengths count the bytes read.
    virtual void Start(const HttpGetOrder& order, HttpGetEvents events) = 0;
    // A request is held from Start until Drop.
    virtual bool Held() const = 0;
    // Lets go of the request held; one still running ends without events.
    virtual void Drop() = 0;
    // Ends the running request; finished comes at once, with kCancelled.
    virtual void Abort() = 0;

    // Of the request held; without one, nothing.
    virtual bool HasStatus() const = 0;
    virtual int Status() const = 0;
    virtual std::string ReasonPhrase() const = 0;
    virtual std::optional<std::string> Header(const std::string& name) const = 0;
    virtual bool IsOpen() const = 0;
    virtual long long Available() const = 0;
    virtual std::string Read(std::size_t most) = 0;
    virtual std::string ReadAll() = 0;
    virtual HttpGetError Error() const = 0;
    virtual std::string ErrorText() const = 0;
};

// A new request object; null with `error` saying why when the network library cannot be had.
// The tests link the library; the program loads it from its private library directory.
std::unique_ptr<HttpGet> MakeHttpGet(std::string& error);

// The loading on its own, for a look at a missing or broken library: the first of
// `directories` (absolute paths only) that holds a working one.
std::unique_ptr<HttpGet> LoadHttpGet(const std::vector<std::string>& directories,
                                     std::string& error);

}  // namespace tolvar
