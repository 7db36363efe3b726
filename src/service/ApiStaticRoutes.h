#pragma once

#include <string>

#include "api/ApiMessage.h"
#include "api/WebFiles.h"

namespace tolvar {

class IniFile;
class ServiceLog;

// What the service gives a browser before and beside the API: the web panel's files and the
// texts of the service's language, which the panel's captions and messages come from. Both
// are read once at the start, so an answer never waits on the disk.
class ApiStaticRoutes {
  public:
    // Reads the panel's folder beside the program and the language library of `ini`'s
    // [Control] language (else the environment's); a missing panel is logged, not fatal.
    void Load(const IniFile& ini, const ServiceLog& log);

    // Answers GET /api/texts and GET of any path outside the API (a file or 404); false for
    // every other request, which is not theirs.
    bool Take(const api::ApiRequest& request, const api::Reply& reply) const;

    // Where the panel's files are looked for: installed beside the program's tree, in the
    // build tree the copy made beside the programs.
    static std::string WebFolder();

  private:
    api::WebFiles files_;
    std::string texts_;  // the answer of /api/texts
};

}  // namespace tolvar
