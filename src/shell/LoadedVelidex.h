#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Velidex/Velidex.h"

namespace tolvar {

// The server-list library's exports, bound by their names in the platform's C++ ABI: a member
// function is called as a function taking the object first.
struct VelidexExports {
    void (*construct)(CVelidex* object) = nullptr;
    void (*destroy)(CVelidex* object) = nullptr;
    const char* (*getUrl)(const CVelidex* object) = nullptr;
    bool (*readFile)(CVelidex* object, const char* path,
                     const CVelidex::TextHandler& shown) = nullptr;
    bool (*nextEntry)(CVelidex* object, std::string& a, std::string& b, std::string& c,
                      std::string& d) = nullptr;
    void (*showListText)(const std::string& shown) = nullptr;
};

// The library loaded from the program's own directory the first time the server list is needed,
// so that a start that never opens the seed-server choice never maps it. Null, with `error`
// saying why, when it is missing or lacks an export. Loaded once and kept until the process
// ends; safe on any thread.
const VelidexExports* LoadVelidex(std::string& error);

// The loading on its own, for a look at a missing or broken library: the first of `directories`
// (absolute paths only) that holds a working one.
const VelidexExports* LoadVelidexFrom(const std::vector<std::string>& directories,
                                      std::string& error);

// One CVelidex of the loaded library, with its methods.
class LoadedVelidex {
  public:
    explicit LoadedVelidex(const VelidexExports& exports);
    ~LoadedVelidex();
    LoadedVelidex(const LoadedVelidex&) = delete;
    LoadedVelidex& operator=(const LoadedVelidex&) = delete;

    const char* GetURL() const { return exports_.getUrl(Object()); }
    bool ReadVelidexFile(const char* path, const CVelidex::TextHandler& shown) {
        return exports_.readFile(Object(), path, shown);
    }
    bool GetNextEntry(std::string& a, std::string& b, std::string& c, std::string& d) {
        return exports_.nextEntry(Object(), a, b, c, d);
    }

  private:
    CVelidex* Object() { return reinterpret_cast<CVelidex*>(object_); }
    const CVelidex* Object() const { return reinterpret_cast<const CVelidex*>(object_); }

    const VelidexExports& exports_;
    // The object is built by the library's constructor, in room the caller holds, as a caller
    // linked to the library would hold it.
    alignas(CVelidex) unsigned char object_[sizeof(CVelidex)];
};

}  // namespace tolvar
