#include "zarn/os/VersionInfo.h"

#include "zarn/base/Format.h"
#include "zarn/zarn_version_numbers.h"

namespace zarn {

namespace {

// US English, Unicode: the one translation the program's own block has.
constexpr uint32_t kModuleTranslation = 0x04B00409;

String blockPath(uint32_t translation, const String& key)
{
    return format(u"\\StringFileInfo\\%0%1\\%2")
        .arg(static_cast<unsigned>(translation & 0xFFFF), 4, 16, u'0')
        .arg(static_cast<unsigned>(translation >> 16), 4, 16, u'0')
        .arg(key)
        .str();
}

} // namespace

std::unique_ptr<VersionInfo> VersionInfo::forModule()
{
    const uint32_t ms = (build::kVersionMajor << 16) | (build::kVersionMinor & 0xFFFF);
    const uint32_t ls = (build::kVersionBuild << 16) | (build::kVersionPatch & 0xFFFF);
    std::vector<std::pair<String, String>> strings{
        {blockPath(kModuleTranslation, u"LegalCopyright"), fromUtf8(build::kLegalCopyright)},
        {blockPath(kModuleTranslation, u"BuildDateTime"), fromUtf8(build::kBuildDateTime)},
    };
    return std::make_unique<VersionInfo>(ms, ls, std::vector<uint32_t>{kModuleTranslation}, std::move(strings));
}

std::unique_ptr<VersionInfo> VersionInfo::forFile(const String&)
{
    // Executables here carry no version block.
    return std::make_unique<VersionInfo>();
}

VersionInfo::VersionInfo(uint32_t versionMs, uint32_t versionLs, std::vector<uint32_t> translations,
                         std::vector<std::pair<String, String>> strings)
    : versionMs_(versionMs), versionLs_(versionLs), translations_(std::move(translations)),
      strings_(std::move(strings)), valid_(!translations_.empty())
{
    // A block without a translation table is no block.
    if (!valid_) {
        versionMs_ = versionLs_ = 0;
        strings_.clear();
    }
}

std::array<unsigned, 4> VersionInfo::versionNumbers() const noexcept
{
    if (!valid_)
        return {0, 0, 0, 0};
    return {versionMs_ >> 16, versionMs_ & 0xFFFF, versionLs_ & 0xFFFF, versionLs_ >> 16};
}

String VersionInfo::stringValue(const String& key) const
{
    if (!valid_ || key.empty() || selected_ >= translations_.size())
        return {};
    const String path = blockPath(translations_[selected_], key);
    for (const auto& [name, value] : strings_)
        if (name == path)
            return value;
    return {};
}

uint32_t VersionInfo::translationAt(size_t index) const noexcept
{
    return valid_ && index < translations_.size() ? translations_[index] : 0;
}

} // namespace zarn
