#include "network/QtApiLink.h"

namespace tolvar {

std::unique_ptr<ApiLink> MakeApiLink(std::string&) {
    return std::make_unique<QtApiLink>();
}

}  // namespace tolvar
