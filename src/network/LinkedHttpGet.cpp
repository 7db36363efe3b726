#include "network/QtHttpGet.h"

namespace tolvar {

std::unique_ptr<HttpGet> MakeHttpGet(std::string&) {
    return std::make_unique<QtHttpGet>();
}

}  // namespace tolvar
