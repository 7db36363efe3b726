#pragma once

#include <string>
#include <vector>

#include "api/ApiMessage.h"
#include "api/SettingsDocument.h"
#include "config/AdvancedSettingsFile.h"
#include "config/BasicSettings.h"

namespace tolvar {

class ServerService;

// The settings routes of the API: the Server and Advanced pages' settings read, changed and
// sent to the running eserver as those pages do it, through the service's own "tolvar.ini" and
// its console turns. On the event loop's thread, as the service.
class ApiSettingsRoutes {
  public:
    // `service` outlives the routes.
    explicit ApiSettingsRoutes(ServerService& service);

    // Answers GET and PUT /api/settings and POST /api/settings/apply; false for any other
    // request.
    bool Take(const api::ApiRequest& request, const api::Reply& reply);
    // GET /api/settings: every setting with its value, the load's repairs and the file's tag.
    void Get(api::Reply reply);
    // PUT /api/settings: the changes of the body, if the If-Match tag is the file's.
    void Put(const api::ApiRequest& request, api::Reply reply);
    // POST /api/settings/apply: one Update of the pages on the running eserver.
    void Apply(const api::ApiRequest& request, api::Reply reply);

  private:
    struct Loaded {
        bool readable = false;
        api::EditableSettings settings;
        std::vector<std::string> messages;  // the load's repairs, as the pages tell them
        std::string tag;                    // of the bytes the values came from
    };
    // The settings as the pages load them now, each page with an editor of its own that the
    // request's save then uses.
    Loaded Load(BasicSettingsSaveState& basic, AdvancedSettingsSaveState& advanced);
    api::ApiResponse Document(const Loaded& loaded, std::vector<std::string> messages) const;

    ServerService& service_;
    // The Advanced page proposes the cache parameters from the processor before the file is
    // read; so does the service, once.
    std::string processorName_;
};

}  // namespace tolvar
