// A library named like the language library that lacks its export: the program must not keep
// it loaded.
extern "C" __attribute__((visibility("default"))) const char* GetLanguageName(int) {
    return "none";
}
