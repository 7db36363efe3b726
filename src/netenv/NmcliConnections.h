#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tolvar {

// The fields of one line of nmcli's terse output: separated by ':', with "\:" standing for a
// colon and "\\" for a backslash inside a field. False for a line that ends inside an escape.
bool SplitNmcliLine(std::string_view line, std::vector<std::string>& fields);

// The names of the dial-up connections (types gsm, cdma, pppoe, bluetooth) in the output of
// `nmcli -t -f NAME,TYPE connection show`, in its order, each name once. Lines of any other
// shape are passed over.
std::vector<std::string> ParseNmcliConnections(std::string_view output);

}  // namespace tolvar
