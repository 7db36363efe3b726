// Writes the manual page tolvard(1) from the help's source: FILE VERSION DATE.
#include <cstdio>
#include <fstream>
#include <string>

#include "service/ServiceCommandLine.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s FILE VERSION DATE\n", argv[0]);
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << tolvar::ServiceManualPage(argv[2], argv[3]);
    out.close();
    if (!out) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
