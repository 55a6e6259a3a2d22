#pragma once
// The value policy of a file path, with the settings of the file dialog its
// editor opens. Paths are stored as typed, relative or absolute.

#include <cstdint>

#include "zarn/base/String.h"
#include "zarn/property/StringPropertyPolicy.h"

namespace zarn {

struct FilenamePolicy : PropertyPolicyBase {
    // Bits of `dialogStyle`.
    static constexpr int32_t kOpen = 0x1;
    static constexpr int32_t kSave = 0x2;
    static constexpr int32_t kOverwritePrompt = 0x4;
    static constexpr int32_t kFileMustExist = 0x10;
    static constexpr int32_t kMultiple = 0x200;

    static String text(const String& path) { return path; }
    static bool parse(const String& text, String& path) { return StringPropertyPolicy::parse(text, path); }
    static Variant toVariant(const String& path) { return Variant(path); }
    static bool fromVariant(const Variant& variant, String& path) { return parse(variant.toString(), path); }

    String message;           // the dialog's title
    String defaultDirectory;  // the folder it opens in
    String defaultFilter;     // the description of the filter selected first
    String wildcard;          // "description|pattern|description|pattern..."
    int32_t dialogStyle = kOpen;
};

} // namespace zarn
