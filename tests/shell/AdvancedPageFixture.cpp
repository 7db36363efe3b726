#include "AdvancedPageFixture.h"

#include <cstdint>

namespace tolvar::test {
namespace {

// Four bytes of a text as CPUID puts them in a register, lowest byte first.
uint32_t Pack(const std::string& text, std::size_t at) {
    uint32_t reg = 0;
    for (std::size_t i = 0; i < 4 && at + i < text.size(); ++i) {
        reg |= static_cast<uint32_t>(static_cast<unsigned char>(text[at + i])) << (8 * i);
    }
    return reg;
}

// An AMD processor of family 15, which offers the brand leaves and whose brand string is taken
// as it stands.
class BrandCpuid : public CpuidSource {
  public:
    explicit BrandCpuid(const std::string& brand) : brand_(brand) {}

    bool Query(uint32_t leaf, CpuidRegisters& out) override {
        const std::string vendor = "AuthenticAMD";
        if (leaf == 0) {
            out = {1, Pack(vendor, 0), Pack(vendor, 8), Pack(vendor, 4)};
        } else if (leaf == 1) {
            out = {0xF00, 0, 0, 0};
        } else if (leaf == 0x80000000) {
            out = {0x80000004, 0, 0, 0};
        } else if (leaf >= 0x80000002 && leaf <= 0x80000004) {
            const std::size_t at = 16 * (leaf - 0x80000002);
            out = {Pack(brand_, at), Pack(brand_, at + 4), Pack(brand_, at + 8),
                   Pack(brand_, at + 12)};
        } else {
            out = {};
        }
        return true;
    }

  private:
    std::string brand_;
};

}  // namespace

ProcessorInfo ProcessorNamed(const std::string& name) {
    BrandCpuid cpuid(name);
    return ProcessorInfo(cpuid);
}

}  // namespace tolvar::test
