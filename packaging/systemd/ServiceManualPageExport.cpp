// Writes the manual page tolvard(8) from the text tolvard --help prints, so the two cannot tell
// different stories: service-manual-page-export FILE VERSION DATE.
#include <cstdio>
#include <fstream>
#include <string>

#include "service/ServiceCommandLine.h"
#include "text/RoffText.h"

namespace {

using tolvar::RoffText;

std::string ManualPage(const std::string& version, const std::string& date) {
    std::string page = ".TH TOLVARD 8 \"" + date + "\" \"Tolvar-Control " + version +
                       "\" \"System Administration\"\n"
                       ".SH NAME\n"
                       "tolvard \\- eserver as a service without a window\n"
                       ".SH SYNOPSIS\n"
                       ".B tolvard\n"
                       "[\\fIOPTION\\fR]... \\fIDIRECTORY\\fR\n"
                       ".SH DESCRIPTION\n"
                       ".nf\n";
    // The help as it is printed, without its usage line, which the synopsis has said.
    const std::string help = tolvar::ServiceUsageText("tolvard");
    std::size_t start = help.find('\n') + 1;
    while (start < help.size()) {
        const std::size_t end = help.find('\n', start);
        page += RoffText(help.substr(start, end - start)) + "\n";
        start = end == std::string::npos ? help.size() : end + 1;
    }
    page +=
        ".fi\n"
        ".SH FILES\n"
        ".TP\n.I tolvar.ini\n"
        "the server's settings, in the server's folder\n"
        ".TP\n.I tolvar.lock\n"
        "held by the program that runs eserver in the folder\n"
        ".SH SEE ALSO\n"
        ".BR tolvar (1),\n"
        ".BR systemd\\-escape (1),\n"
        ".BR journalctl (1)\n";
    return page;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s FILE VERSION DATE\n", argv[0]);
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << ManualPage(argv[2], argv[3]);
    out.close();
    if (!out) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
