#pragma once

#include <map>
#include <string>

namespace httpsim {

// The first line of a request, cut into method, path and query keys.
class RequestHead {
  public:
    // False when the text holds no request line of the form "METHOD TARGET HTTP/x".
    bool Parse(const std::string& head);

    const std::string& Method() const { return method_; }
    const std::string& Path() const { return path_; }
    bool Has(const std::string& key) const { return query_.count(key) != 0; }
    // The key's value as a number, or `fallback` when it is missing or no number.
    long Number(const std::string& key, long fallback) const;
    // The query again, without `key`, in key order ("a=1&b=2").
    std::string QueryWithout(const std::string& key) const;

  private:
    std::string method_;
    std::string path_;
    std::map<std::string, std::string> query_;
};

}  // namespace httpsim
