#pragma once

#include <string>
#include <vector>

namespace tolvar::test {

// Readers of the server's answers that pick words by position exactly as the monitoring pages
// do: cut at line feeds, clean the line, split at blanks. They let the server's tests show that
// the pages will find every value in the right column.

// Words of a line split at blanks, empty pieces dropped.
std::vector<std::string> Words(const std::string& line);

struct KnownServerRow {
    std::string num, name, ip, port, users, files;
};
struct KnownServers {
    std::vector<KnownServerRow> rows;
    std::string totalUsers, totalFiles, workingServers;  // empty when no totals line came
};
// "vs" answer: everything up to the end of the line with the first "[" is skipped.
KnownServers ReadKnownServers(std::string answer);

struct ClientRow {
    std::string num, id, name, version, low, share, searches, flags;
    std::string kind;  // word 4: not shown by the page, used to cross-check the statistics
    std::string zlib;  // word 5
};
// "vc" answer: every line with 17 or more words whose first word is not "num".
std::vector<ClientRow> ReadClients(std::string answer);

struct ServerStats {
    std::string clients, zlibClients, eMuleClients, mlTolvarClients, servers, workingServers, files;
};
// "g" answer: the lines holding "zlib" (8 words or more), "keyw" and "wservers".
ServerStats ReadStats(std::string answer);

}  // namespace tolvar::test
