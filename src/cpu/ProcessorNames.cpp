#include "cpu/ProcessorNames.h"

#include <span>

namespace tolvar {

namespace {

constexpr int kAny = -1;

struct ModelName {
    int model;
    std::string_view name;
};

// One family of one maker: the names of its known models and the text for every other model.
// kAny in `family` or `extendedFamily` matches every value; rows are searched in order.
struct FamilyNames {
    VendorClass vendor;
    int family;
    int extendedFamily;
    std::span<const ModelName> models;
    std::string_view otherModels;
};

// The three Pentium III names end in a space; they are kept as they have always been written,
// and callers only search the names for words.
constexpr ModelName kIntel4[] = {
    {0, "i80486DX-25/33"},      {1, "i80486DX-50"}, {2, "i80486SX"},
    {3, "i80486DX2"},           {4, "i80486SL"},    {5, "i80486SX2"},
    {7, "i80486DX2 WriteBack"}, {8, "i80486DX4"},   {9, "i80486DX4 WriteBack"},
};
constexpr ModelName kIntel5[] = {
    {0, "P5 A-Step"}, {1, "P5"},   {2, "P54C"},          {3, "P24T OverDrive"},
    {4, "P55C"},      {7, "P54C"}, {8, "P55C (0.25µm)"},
};
constexpr ModelName kIntel6[] = {
    {0, "P6 A-Step"},
    {1, "P6"},
    {3, "Pentium® II (0.28 µm)"},
    {5, "Pentium® II (0.25 µm)"},
    {6, "Pentium® II With On-Die L2 Cache"},
    {7, "Pentium® III (0.25 µm)"},
    {8, "Pentium® III (0.18 µm) With 256 KB On-Die L2 Cache "},
    {10, "Pentium® III (0.18 µm) With 1 Or 2 MB On-Die L2 Cache "},
    {11, "Pentium® III (0.13 µm) With 256 Or 512 KB On-Die L2 Cache "},
};
constexpr ModelName kIntel15[] = {
    {0, "Pentium® IV (0.18 µm)"},
    {1, "Pentium® IV (0.18 µm)"},
    {2, "Pentium® IV (0.13 µm)"},
};
constexpr ModelName kAmd4[] = {
    {3, "80486DX2"}, {7, "80486DX2 WriteBack"},
    {8, "80486DX4"}, {9, "80486DX4 WriteBack"},
    {14, "5x86"},    {15, "5x86WB"},
};
constexpr ModelName kAmd5[] = {
    {0, "SSA5 (PR75, PR90, PR100)"},
    {1, "5k86 (PR120, PR133)"},
    {2, "5k86 (PR166)"},
    {3, "5k86 (PR200)"},
    {6, "K6 (0.30 µm)"},
    {7, "K6 (0.25 µm)"},
    {8, "K6-2"},
    {9, "K6-III"},
    {13, "K6-2+ or K6-III+ (0.18 µm)"},
};
constexpr ModelName kAmd6[] = {
    {1, "Athlon™ (0.25 µm)"},
    {2, "Athlon™ (0.18 µm)"},
    {3, "Duron™ (SF core)"},
    {4, "Athlon™ (Thunderbird core)"},
    {6, "Athlon™ (Palomino core)"},
    {7, "Duron™ (Morgan core)"},
    {8, "Athlon™ XP (Thoroughbred core)"},
};
constexpr std::string_view kAthlonMp = "Athlon™ MP (Thoroughbred core)";
constexpr ModelName kUmc4[] = {{1, "U5D"}, {2, "U5S"}};
constexpr ModelName kCyrix4[] = {{4, "MediaGX GX, GXm"}, {9, "5x86"}};
constexpr ModelName kCyrix5[] = {{2, "Cx6x86"}, {4, "MediaGX GXm"}};
constexpr ModelName kCyrix6[] = {
    {0, "6x86MX"},
    {5, "Cyrix M2 Core"},
    {6, "WinChip C5A Core"},
    {7, "WinChip C5B\\C5C Core"},
    {8, "WinChip C5C-T Core"},
};
constexpr ModelName kNexGen5[] = {{0, "Nx586 or Nx586FPU"}};
constexpr ModelName kCentaur5[] = {{4, "C6"}, {8, "C2"}, {9, "C3"}};
constexpr ModelName kCentaur6[] = {{6, "VIA Cyrix III - Samuel"}};
constexpr ModelName kRise5[] = {{0, "mP6 (0.25 µm)"}, {2, "mP6 (0.18 µm)"}};
constexpr ModelName kTransmeta5[] = {{4, "Crusoe TM3x00 and TM5x00"}};

constexpr FamilyNames kFamilies[] = {
    {VendorClass::kIntel, 3, kAny, {}, "Newer i80386 family"},
    {VendorClass::kIntel, 4, kAny, kIntel4, "Unknown 80486 family"},
    {VendorClass::kIntel, 5, kAny, kIntel5, "Unknown Pentium® family"},
    {VendorClass::kIntel, 6, kAny, kIntel6, "Unknown P6 family"},
    {VendorClass::kIntel, 7, kAny, {}, "Intel Merced (IA-64)"},
    {VendorClass::kIntel, 15, 0, kIntel15, "Unknown Pentium 4 family"},
    {VendorClass::kIntel, 15, 1, {}, "Intel McKinley (IA-64)"},
    {VendorClass::kIntel, 15, kAny, {}, ""},
    {VendorClass::kIntel, kAny, kAny, {}, "Unknown Intel family"},
    {VendorClass::kAmd, 4, kAny, kAmd4, "Unknown 80486 family"},
    {VendorClass::kAmd, 5, kAny, kAmd5, "Unknown 80586 family"},
    {VendorClass::kAmd, 6, kAny, kAmd6, "Unknown K7 family"},
    {VendorClass::kAmd, kAny, kAny, {}, "Unknown AMD family"},
    {VendorClass::kNsc, kAny, kAny, {}, "Cx486SLC \\ DLC \\ Cx486S A-Step"},
    {VendorClass::kUmc, 4, kAny, kUmc4, "Unknown UMC family"},
    {VendorClass::kUmc, kAny, kAny, {}, "Unknown UMC family"},
    {VendorClass::kCyrix, 4, kAny, kCyrix4, "Unknown Cx5x86 family"},
    {VendorClass::kCyrix, 5, kAny, kCyrix5, "Unknown Cx6x86 family"},
    {VendorClass::kCyrix, 6, kAny, kCyrix6, "Unknown 6x86MX\\Cyrix III family"},
    {VendorClass::kCyrix, kAny, kAny, {}, "Unknown Cyrix family"},
    {VendorClass::kNexGen, 5, kAny, kNexGen5, "Unknown NexGen family"},
    {VendorClass::kNexGen, kAny, kAny, {}, "Unknown NexGen family"},
    {VendorClass::kCentaur, 5, kAny, kCentaur5, "Unknown IDT\\Centaur family"},
    {VendorClass::kCentaur, 6, kAny, kCentaur6, "Unknown IDT\\Centaur family"},
    {VendorClass::kCentaur, kAny, kAny, {}, "Unknown IDT\\Centaur family"},
    {VendorClass::kRise, 5, kAny, kRise5, "Unknown Rise family"},
    {VendorClass::kRise, kAny, kAny, {}, "Unknown Rise family"},
    {VendorClass::kTransmeta, 5, kAny, kTransmeta5, "Unknown Crusoe family"},
    {VendorClass::kTransmeta, kAny, kAny, {}, "Unknown Transmeta family"},
    {VendorClass::kOther, kAny, kAny, {}, "Unknown family"},
};

bool Matches(int wanted, int actual) {
    return wanted == kAny || wanted == actual;
}

}  // namespace

std::string_view ProcessorNameFromTable(VendorClass vendor, int family, int model,
                                        int extendedFamily, bool multiprocessorCapable) {
    // The Thoroughbred core was sold as Athlon MP and Athlon XP under the same model number;
    // only the multiprocessor flag of the extended leaves tells them apart.
    if (vendor == VendorClass::kAmd && family == 6 && model == 8 && multiprocessorCapable) {
        return kAthlonMp;
    }
    for (const FamilyNames& row : kFamilies) {
        if (row.vendor != vendor || !Matches(row.family, family) ||
            !Matches(row.extendedFamily, extendedFamily)) {
            continue;
        }
        for (const ModelName& known : row.models) {
            if (known.model == model) {
                return known.name;
            }
        }
        return row.otherModels;
    }
    return {};
}

}  // namespace tolvar
