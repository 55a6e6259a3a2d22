#pragma once
// The version information of a program file: four version numbers and named
// texts in one or more translations. The running program's comes from its
// build; other files carry none on this platform and read as invalid.

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "zarn/base/String.h"

namespace zarn {

class VersionInfo {
public:
    // Signature of a valid fixed record.
    static constexpr uint32_t kSignature = 0xFEEF04BD;

    static std::unique_ptr<VersionInfo> forModule();
    static std::unique_ptr<VersionInfo> forFile(const String& path);

    // Most and least significant words as the version block stores them.
    VersionInfo(uint32_t versionMs, uint32_t versionLs, std::vector<uint32_t> translations,
                std::vector<std::pair<String, String>> strings);
    // Invalid: no numbers, no texts.
    VersionInfo() = default;

    bool isValid() const noexcept { return valid_; }
    // Major, minor, third, build; all 0 when not valid.
    std::array<unsigned, 4> versionNumbers() const noexcept;
    // The text under "\StringFileInfo\LLLLCCCC\key" of the selected translation.
    String stringValue(const String& key) const;
    String legalCopyright() const { return stringValue(u"LegalCopyright"); }
    String buildDateTime() const { return stringValue(u"BuildDateTime"); }

    void selectTranslation(size_t index) noexcept { selected_ = index; }
    uint16_t language() const noexcept { return languageAt(selected_); }
    uint16_t codePage() const noexcept { return codePageAt(selected_); }
    uint16_t languageAt(size_t index) const noexcept { return static_cast<uint16_t>(translationAt(index)); }
    uint16_t codePageAt(size_t index) const noexcept { return static_cast<uint16_t>(translationAt(index) >> 16); }
    // Language in the low 16 bits, code page in the high; 0 past the end.
    uint32_t translationAt(size_t index) const noexcept;
    size_t translationCount() const noexcept { return valid_ ? translations_.size() : 0; }

private:
    uint32_t versionMs_ = 0;
    uint32_t versionLs_ = 0;
    std::vector<uint32_t> translations_;
    // Full block paths and their texts.
    std::vector<std::pair<String, String>> strings_;
    size_t selected_ = 0;
    bool valid_ = false;
};

} // namespace zarn
