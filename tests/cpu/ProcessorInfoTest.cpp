#include "cpu/ProcessorInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "cpu/HardwareCpuid.h"

namespace tolvar {
namespace {

using namespace std::string_literals;

constexpr uint32_t kExtendedMax = 0x80000000;
constexpr uint32_t kExtendedFeatures = 0x80000001;
constexpr uint32_t kMultiprocessorBit = 1u << 19;

// The EAX of leaf 1 for a processor, with the fields that must not leak into family and model.
uint32_t Signature(int family, int model, int extendedFamily = 0, int extendedModel = 0,
                   int stepping = 0) {
    return static_cast<uint32_t>(stepping | model << 4 | family << 8 | extendedModel << 16 |
                                 extendedFamily << 20);
}

// Four bytes of a text as CPUID puts them in a register, lowest byte first; missing bytes are NUL.
uint32_t Pack(std::string_view text, std::size_t at) {
    uint32_t reg = 0;
    for (std::size_t i = 0; i < 4 && at + i < text.size(); ++i) {
        reg |= static_cast<uint32_t>(static_cast<unsigned char>(text[at + i])) << (8 * i);
    }
    return reg;
}

// A processor as a recording of what CPUID answered on it, leaf by leaf. Leaves not recorded
// answer zeros, as an absent leaf does on many processors; faulting leaves are named. Every
// query is logged so a test can tell which leaves were executed at all.
class RecordedCpuid : public CpuidSource {
  public:
    RecordedCpuid(std::string_view vendor, uint32_t signature) {
        Set(0, {1, Pack(vendor, 0), Pack(vendor, 8), Pack(vendor, 4)});
        Set(1, {signature, 0, 0, 0});
    }

    RecordedCpuid& Set(uint32_t leaf, CpuidRegisters regs) {
        leaves_[leaf] = regs;
        return *this;
    }
    RecordedCpuid& ExtendedMax(uint32_t max) { return Set(kExtendedMax, {max, 0, 0, 0}); }
    RecordedCpuid& ExtendedEdx(uint32_t edx) { return Set(kExtendedFeatures, {0, 0, 0, edx}); }
    // The 48 brand bytes (shorter texts are NUL-padded); also announces the brand leaves.
    RecordedCpuid& Brand(std::string_view text) {
        for (uint32_t i = 0; i < 3; ++i) {
            const std::size_t at = 16 * i;
            Set(0x80000002 + i,
                {Pack(text, at), Pack(text, at + 4), Pack(text, at + 8), Pack(text, at + 12)});
        }
        return ExtendedMax(0x80000004);
    }
    RecordedCpuid& Fault(uint32_t leaf) {
        faults_.insert(leaf);
        return *this;
    }

    bool Asked(uint32_t leaf) const {
        return std::find(asked_.begin(), asked_.end(), leaf) != asked_.end();
    }
    const std::vector<uint32_t>& AskedLeaves() const { return asked_; }

    bool Query(uint32_t leaf, CpuidRegisters& out) override {
        asked_.push_back(leaf);
        if (faults_.count(leaf) != 0) {
            return false;
        }
        const auto found = leaves_.find(leaf);
        out = found == leaves_.end() ? CpuidRegisters{} : found->second;
        return true;
    }

  private:
    std::map<uint32_t, CpuidRegisters> leaves_;
    std::set<uint32_t> faults_;
    std::vector<uint32_t> asked_;
};

std::string NameOf(RecordedCpuid&& cpuid) {
    return ProcessorInfo(cpuid).Name();
}

// --- Names from the table: processors without a brand string. ---

struct TableCase {
    std::string vendor;
    uint32_t signature;
    std::string name;
};

void PrintTo(const TableCase& c, std::ostream* os) {
    *os << '"' << c.vendor << "\" signature 0x" << std::hex << c.signature;
}

class TableNames : public ::testing::TestWithParam<TableCase> {};

TEST_P(TableNames, NameTheProcessorByVendorFamilyAndModel) {
    const TableCase& c = GetParam();
    EXPECT_EQ(NameOf(RecordedCpuid(c.vendor, c.signature)), c.name);
}

// Per family one listed model and one the row does not list; every Pentium and Athlon name the
// Advanced page searches for.
INSTANTIATE_TEST_SUITE_P(
    Intel, TableNames,
    ::testing::Values(TableCase{"GenuineIntel", Signature(3, 5), "Newer i80386 family"},
                      TableCase{"GenuineIntel", Signature(4, 0), "i80486DX-25/33"},
                      TableCase{"GenuineIntel", Signature(4, 9), "i80486DX4 WriteBack"},
                      TableCase{"GenuineIntel", Signature(4, 6), "Unknown 80486 family"},
                      TableCase{"GenuineIntel", Signature(5, 7), "P54C"},
                      TableCase{"GenuineIntel", Signature(5, 8), "P55C (0.25µm)"},
                      TableCase{"GenuineIntel", Signature(5, 6), "Unknown Pentium® family"},
                      TableCase{"GenuineIntel", Signature(6, 1), "P6"},
                      TableCase{"GenuineIntel", Signature(6, 3), "Pentium® II (0.28 µm)"},
                      TableCase{"GenuineIntel", Signature(6, 5), "Pentium® II (0.25 µm)"},
                      TableCase{"GenuineIntel", Signature(6, 6),
                                "Pentium® II With On-Die L2 Cache"},
                      TableCase{"GenuineIntel", Signature(6, 7), "Pentium® III (0.25 µm)"},
                      TableCase{"GenuineIntel", Signature(6, 8),
                                "Pentium® III (0.18 µm) With 256 KB On-Die L2 Cache "},
                      TableCase{"GenuineIntel", Signature(6, 10),
                                "Pentium® III (0.18 µm) With 1 Or 2 MB On-Die L2 Cache "},
                      TableCase{"GenuineIntel", Signature(6, 11),
                                "Pentium® III (0.13 µm) With 256 Or 512 KB On-Die L2 Cache "},
                      TableCase{"GenuineIntel", Signature(6, 9), "Unknown P6 family"},
                      TableCase{"GenuineIntel", Signature(6, 15), "Unknown P6 family"},
                      TableCase{"GenuineIntel", Signature(7, 0), "Intel Merced (IA-64)"},
                      TableCase{"GenuineIntel", Signature(15, 1), "Pentium® IV (0.18 µm)"},
                      TableCase{"GenuineIntel", Signature(15, 2), "Pentium® IV (0.13 µm)"},
                      TableCase{"GenuineIntel", Signature(15, 3), "Unknown Pentium 4 family"},
                      TableCase{"GenuineIntel", Signature(15, 0, 1), "Intel McKinley (IA-64)"},
                      TableCase{"GenuineIntel", Signature(15, 2, 2), ""},
                      TableCase{"GenuineIntel", Signature(2, 0), "Unknown Intel family"},
                      TableCase{"GenuineIntel", Signature(14, 0), "Unknown Intel family"},
                      // Stepping and the extended model are not part of the model, and the extended
                      // family matters for family 15 alone.
                      TableCase{"GenuineIntel", Signature(6, 7, 0, 1, 3), "Pentium® III (0.25 µm)"},
                      TableCase{"GenuineIntel", Signature(6, 7, 1), "Pentium® III (0.25 µm)"}));

INSTANTIATE_TEST_SUITE_P(
    Amd, TableNames,
    ::testing::Values(TableCase{"AuthenticAMD", Signature(4, 14), "5x86"},
                      TableCase{"AuthenticAMD", Signature(4, 0), "Unknown 80486 family"},
                      TableCase{"AuthenticAMD", Signature(5, 13), "K6-2+ or K6-III+ (0.18 µm)"},
                      TableCase{"AMD ISBETTER", Signature(5, 8), "K6-2"},
                      TableCase{"AuthenticAMD", Signature(5, 4), "Unknown 80586 family"},
                      TableCase{"AuthenticAMD", Signature(6, 6), "Athlon™ (Palomino core)"},
                      TableCase{"AuthenticAMD", Signature(6, 7), "Duron™ (Morgan core)"},
                      TableCase{"AuthenticAMD", Signature(6, 8), "Athlon™ XP (Thoroughbred core)"},
                      TableCase{"AuthenticAMD", Signature(6, 9), "Unknown K7 family"},
                      // Family 15 with an extended family is still family 15 here, not 23.
                      TableCase{"AuthenticAMD", Signature(15, 1, 8), "Unknown AMD family"}));

INSTANTIATE_TEST_SUITE_P(
    OtherMakers, TableNames,
    ::testing::Values(
        TableCase{"Geode By NSC", Signature(4, 0), "Cx486SLC \\ DLC \\ Cx486S A-Step"},
        TableCase{"Geode By NSC", Signature(5, 9), "Cx486SLC \\ DLC \\ Cx486S A-Step"},
        TableCase{"UMC UMC UMC ", Signature(4, 1), "U5D"},
        TableCase{"UMC UMC UMC ", Signature(4, 2), "U5S"},
        TableCase{"UMC UMC UMC ", Signature(4, 3), "Unknown UMC family"},
        TableCase{"UMC UMC UMC ", Signature(5, 1), "Unknown UMC family"},
        TableCase{"CyrixInstead", Signature(4, 4), "MediaGX GX, GXm"},
        TableCase{"CyrixInstead", Signature(4, 0), "Unknown Cx5x86 family"},
        TableCase{"CyrixInstead", Signature(5, 2), "Cx6x86"},
        TableCase{"CyrixInstead", Signature(5, 3), "Unknown Cx6x86 family"},
        TableCase{"CyrixInstead", Signature(6, 7), "WinChip C5B\\C5C Core"},
        TableCase{"CyrixInstead", Signature(6, 1), "Unknown 6x86MX\\Cyrix III family"},
        TableCase{"CyrixInstead", Signature(7, 0), "Unknown Cyrix family"},
        TableCase{"NexGenDriven", Signature(5, 0), "Nx586 or Nx586FPU"},
        TableCase{"NexGenDriven", Signature(5, 1), "Unknown NexGen family"},
        TableCase{"NexGenDriven", Signature(4, 0), "Unknown NexGen family"},
        TableCase{"CentaurHauls", Signature(5, 9), "C3"},
        TableCase{"CentaurHauls", Signature(5, 5), "Unknown IDT\\Centaur family"},
        TableCase{"CentaurHauls", Signature(6, 6), "VIA Cyrix III - Samuel"},
        TableCase{"CentaurHauls", Signature(6, 7), "Unknown IDT\\Centaur family"},
        TableCase{"CentaurHauls", Signature(7, 0), "Unknown IDT\\Centaur family"},
        TableCase{"RiseRiseRise", Signature(5, 2), "mP6 (0.18 µm)"},
        TableCase{"RiseRiseRise", Signature(5, 1), "Unknown Rise family"},
        TableCase{"RiseRiseRise", Signature(6, 0), "Unknown Rise family"},
        TableCase{"GenuineTMx86", Signature(5, 4), "Crusoe TM3x00 and TM5x00"},
        TableCase{"GenuineTMx86", Signature(5, 3), "Unknown Crusoe family"},
        TableCase{"TransmetaCPU", Signature(6, 0), "Unknown Transmeta family"},
        // The vendor text must match exactly: case, and all twelve bytes.
        TableCase{"genuineintel", Signature(6, 7), "Unknown family"},
        TableCase{"UMC UMC UMC", Signature(4, 1), "Unknown family"},
        TableCase{"HygonGenuine", Signature(15, 0, 9), "Unknown family"}));

TEST(ProcessorInfo, NamesAreUtf8) {
    EXPECT_EQ(NameOf(RecordedCpuid("GenuineIntel", Signature(6, 7))),
              "Pentium\xC2\xAE III (0.25 \xC2\xB5m)");
    EXPECT_EQ(NameOf(RecordedCpuid("AuthenticAMD", Signature(6, 2))),
              "Athlon\xE2\x84\xA2 (0.18 \xC2\xB5m)");
}

// --- Which processors may be asked for extended leaves. ---

struct RefusalCase {
    std::string vendor;
    int family;
    int model;
    bool refused;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << '"' << c.vendor << "\" family " << c.family << " model " << c.model;
}

class ExtendedLeaves : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ExtendedLeaves, AreRefusedToEarlyProcessorsWithoutAsking) {
    const RefusalCase& c = GetParam();
    RecordedCpuid cpuid(c.vendor, Signature(c.family, c.model));
    cpuid.Brand("Recorded Brand CPU");
    const std::string name = ProcessorInfo(cpuid).Name();
    if (c.refused) {
        EXPECT_NE(name, "Recorded Brand CPU");
        EXPECT_FALSE(cpuid.Asked(kExtendedMax));
    } else {
        EXPECT_EQ(name, "Recorded Brand CPU");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Boundaries, ExtendedLeaves,
    ::testing::Values(
        RefusalCase{"AuthenticAMD", 4, 15, true}, RefusalCase{"AuthenticAMD", 5, 5, true},
        RefusalCase{"AuthenticAMD", 5, 6, false}, RefusalCase{"AuthenticAMD", 6, 0, false},
        RefusalCase{"AMD ISBETTER", 5, 5, true},
        // Intel family 6 always takes the table, whatever its brand string says.
        RefusalCase{"GenuineIntel", 6, 7, true}, RefusalCase{"GenuineIntel", 6, 15, true},
        RefusalCase{"GenuineIntel", 14, 0, true}, RefusalCase{"GenuineIntel", 15, 0, false},
        RefusalCase{"CyrixInstead", 4, 9, true}, RefusalCase{"CyrixInstead", 5, 3, true},
        RefusalCase{"CyrixInstead", 5, 4, false}, RefusalCase{"CyrixInstead", 6, 4, true},
        RefusalCase{"CyrixInstead", 6, 5, false}, RefusalCase{"CyrixInstead", 7, 0, false},
        RefusalCase{"CentaurHauls", 4, 15, true}, RefusalCase{"CentaurHauls", 5, 7, true},
        RefusalCase{"CentaurHauls", 5, 8, false}, RefusalCase{"CentaurHauls", 6, 0, false},
        RefusalCase{"GenuineTMx86", 4, 0, true}, RefusalCase{"TransmetaCPU", 4, 0, true},
        RefusalCase{"GenuineTMx86", 5, 0, false},
        // Makers without a refusal are always asked.
        RefusalCase{"UMC UMC UMC ", 4, 1, false}, RefusalCase{"NexGenDriven", 4, 0, false},
        RefusalCase{"RiseRiseRise", 0, 0, false}, RefusalCase{"Geode By NSC", 4, 0, false},
        RefusalCase{"HygonGenuine", 0, 0, false}));

struct SupportCase {
    uint32_t extendedMax;
    bool brandUsed;
};

class ExtendedMaximum : public ::testing::TestWithParam<SupportCase> {};

TEST_P(ExtendedMaximum, DecidesWhetherTheBrandStringIsRead) {
    RecordedCpuid cpuid("AuthenticAMD", Signature(6, 6));
    cpuid.Brand("AMD Athlon(tm) 4").ExtendedMax(GetParam().extendedMax);
    EXPECT_EQ(ProcessorInfo(cpuid).Name(),
              GetParam().brandUsed ? "AMD Athlon(tm) 4" : "Athlon™ (Palomino core)");
}

// The top bit is masked off both sides, so a processor answering a small number for the
// extended maximum still counts as offering the brand leaves.
INSTANTIATE_TEST_SUITE_P(Levels, ExtendedMaximum,
                         ::testing::Values(SupportCase{0x80000004, true},
                                           SupportCase{0x80000008, true},
                                           SupportCase{0x80000003, false},
                                           SupportCase{0x00000000, false},
                                           SupportCase{0x00000004, true}));

// --- Brand strings. ---

struct BrandCase {
    std::string vendor;
    uint32_t signature;
    std::string brand;
    std::string name;
};

void PrintTo(const BrandCase& c, std::ostream* os) {
    *os << '"' << c.vendor << "\" brand \"" << c.brand << '"';
}

class BrandStrings : public ::testing::TestWithParam<BrandCase> {};

TEST_P(BrandStrings, NameTheProcessorWhenOffered) {
    const BrandCase& c = GetParam();
    RecordedCpuid cpuid(c.vendor, c.signature);
    cpuid.Brand(c.brand);
    EXPECT_EQ(ProcessorInfo(cpuid).Name(), c.name);
}

const std::string kBlanks(48, ' ');
const std::string kFullBrand = "Intel(R) Pentium(R) 4 CPU 3.06GHz, forty-eight.";

INSTANTIATE_TEST_SUITE_P(
    Cases, BrandStrings,
    ::testing::Values(
        // Intel's front padding goes, NULs and spaces alike; trailing blanks stay.
        BrandCase{"GenuineIntel", Signature(15, 2), "              Intel(R) Pentium(R) 4 CPU",
                  "Intel(R) Pentium(R) 4 CPU"},
        BrandCase{"GenuineIntel", Signature(15, 2), "\0\0 \0Intel(R) Xeon(TM)  "s,
                  "Intel(R) Xeon(TM)  "},
        // Blank throughout: left as it came, which is the text up to the first NUL.
        BrandCase{"GenuineIntel", Signature(15, 2), kBlanks, kBlanks},
        BrandCase{"GenuineIntel", Signature(15, 2), std::string(48, '\0'), ""},
        BrandCase{"GenuineIntel", Signature(15, 2), kFullBrand, kFullBrand},
        // The brand string wins over the extended-family rows of family 15.
        BrandCase{"GenuineIntel", Signature(15, 0, 1), "Itanium 2", "Itanium 2"},
        BrandCase{"GenuineIntel", Signature(15, 1, 6), "Intel(R) Core(TM) i7",
                  "Intel(R) Core(TM) i7"},
        // Other makers' brand strings are not trimmed, and end at the first NUL.
        BrandCase{"AuthenticAMD", Signature(6, 8), "   AMD Athlon(tm) XP 2400+",
                  "   AMD Athlon(tm) XP 2400+"},
        BrandCase{"AuthenticAMD", Signature(15, 1, 8), "AMD EPYC\0junk"s, "AMD EPYC"},
        BrandCase{"CentaurHauls", Signature(6, 6), "VIA Samuel 2", "VIA Samuel 2"},
        BrandCase{"HygonGenuine", Signature(15, 0, 9), "Hygon C86 3185", "Hygon C86 3185"}));

// --- The multiprocessor Athlon. ---

TEST(ProcessorInfo, ThoroughbredIsNamedByTheMultiprocessorBit) {
    EXPECT_EQ(NameOf(std::move(RecordedCpuid("AuthenticAMD", Signature(6, 8))
                                   .ExtendedMax(kExtendedFeatures)
                                   .ExtendedEdx(kMultiprocessorBit))),
              "Athlon™ MP (Thoroughbred core)");
    EXPECT_EQ(NameOf(std::move(RecordedCpuid("AuthenticAMD", Signature(6, 8))
                                   .ExtendedMax(kExtendedFeatures)
                                   .ExtendedEdx(~kMultiprocessorBit))),
              "Athlon™ XP (Thoroughbred core)");
}

TEST(ProcessorInfo, MultiprocessorBitIsReadOnlyWhenTheLeafIsOffered) {
    RecordedCpuid cpuid("AuthenticAMD", Signature(6, 8));
    cpuid.ExtendedMax(kExtendedMax).ExtendedEdx(kMultiprocessorBit);
    EXPECT_EQ(ProcessorInfo(cpuid).Name(), "Athlon™ XP (Thoroughbred core)");
    EXPECT_FALSE(cpuid.Asked(kExtendedFeatures));
}

TEST(ProcessorInfo, IntelIsNeverAskedForTheMultiprocessorBit) {
    RecordedCpuid cpuid("GenuineIntel", Signature(15, 2));
    cpuid.Brand("Intel(R) Pentium(R) 4").ExtendedMax(0x80000008);
    EXPECT_EQ(ProcessorInfo(cpuid).Name(), "Intel(R) Pentium(R) 4");
    EXPECT_FALSE(cpuid.Asked(kExtendedFeatures));
}

// --- Faults. ---

TEST(ProcessorInfo, FaultInTheFirstLeafLeavesTheNameEmpty) {
    RecordedCpuid cpuid("GenuineIntel", Signature(6, 7));
    cpuid.Fault(0);
    EXPECT_EQ(ProcessorInfo(cpuid).Name(), "");
    EXPECT_EQ(cpuid.AskedLeaves(), std::vector<uint32_t>{0});
}

TEST(ProcessorInfo, FaultInTheSignatureLeafLeavesTheNameEmpty) {
    RecordedCpuid cpuid("AuthenticAMD", Signature(6, 8));
    cpuid.Brand("AMD Athlon(tm) XP").Fault(1);
    EXPECT_EQ(ProcessorInfo(cpuid).Name(), "");
}

TEST(ProcessorInfo, FaultInAnExtendedLeafFallsBackToTheTable) {
    // The extended maximum faults: neither the flag nor the brand string is read.
    EXPECT_EQ(NameOf(std::move(RecordedCpuid("AuthenticAMD", Signature(6, 8))
                                   .Brand("AMD Athlon(tm) MP")
                                   .ExtendedEdx(kMultiprocessorBit)
                                   .Fault(kExtendedMax))),
              "Athlon™ XP (Thoroughbred core)");
    // The flag leaf faults: the processor counts as single.
    EXPECT_EQ(NameOf(std::move(RecordedCpuid("AuthenticAMD", Signature(6, 8))
                                   .ExtendedMax(kExtendedFeatures)
                                   .Fault(kExtendedFeatures))),
              "Athlon™ XP (Thoroughbred core)");
    // A brand leaf faults after the flag was read: the table, with the flag.
    EXPECT_EQ(NameOf(std::move(RecordedCpuid("AuthenticAMD", Signature(6, 8))
                                   .Brand("AMD Athlon(tm) MP")
                                   .ExtendedEdx(kMultiprocessorBit)
                                   .Fault(0x80000003))),
              "Athlon™ MP (Thoroughbred core)");
}

// --- This machine. ---

TEST(ProcessorInfo, NamesThisMachinesProcessor) {
#if defined(__x86_64__) || defined(__i386__)
    HardwareCpuid cpuid;
    CpuidRegisters regs;
    ASSERT_TRUE(cpuid.Query(0, regs));
    EXPECT_GE(regs.eax, 1u) << "every x86 processor in use offers leaf 1";
    EXPECT_NE(ProcessorInfo().Name(), "");
#else
    GTEST_SKIP() << "CPUID exists on x86 only";
#endif
}

}  // namespace
}  // namespace tolvar
