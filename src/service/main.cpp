// tolvard: eserver run as a service, without a window.
#include "service/ServiceProgram.h"

int main(int argc, char** argv) {
    return tolvar::RunServiceProgram(argc, argv);
}
