#pragma once

#include <string>
#include <string_view>

namespace tolvar::api {

// The strong entity tag of a representation's bytes, quoted as HTTP sends it: a digest, so two
// files of different bytes never share a tag while one byte for byte the same keeps it.
std::string EntityTagOf(std::string_view bytes);

// Whether an If-Match header `header` ("*", or tags separated by commas) holds for the
// representation tagged `tag`. If-Match compares strongly: a weak tag (W/"...") never matches,
// nor does anything that is no quoted tag.
bool IfMatchHolds(std::string_view header, std::string_view tag);

}  // namespace tolvar::api
