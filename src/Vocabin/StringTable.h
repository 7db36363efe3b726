#pragma once

// The texts of the user interface by number. A translation is another StringTable.cpp with the
// same ids, built into its own Vocabin.so (see TOLVAR_VOCABIN_TABLE in CMakeLists.txt).
namespace vocabin {

struct StringEntry {
    int id;
    const char* text;
};

extern const StringEntry kStringTable[];
extern const int kStringTableSize;

}  // namespace vocabin
