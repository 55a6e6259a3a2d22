#pragma once
// The sixteen colours of the code editor. Entries 0-2, 13 and 14 the editor
// applies itself (background, margin, text, error marks, indentation guides);
// the others are for the owner's lexer styles.

#include <array>

#include "zarn/base/String.h"
#include "zarn/gui/wx/core/SmartColour.h"

namespace zarn::gui::wx {

class CodeEditorPalette {
public:
    static constexpr size_t kSize = 16;
    enum Entry : size_t {
        kBackground = 0,
        kMargin = 1,
        kText = 2,
        kErrorMark = 13,
        kIndentGuide = 14,
    };

    // Entries follow the invalid source (opaque black).
    CodeEditorPalette() = default;
    // Each text is a colour name, system colour name or "#RRGGBB"; a text
    // that names nothing leaves its entry as it was.
    explicit CodeEditorPalette(const std::array<const char16_t*, kSize>& texts);

    static CodeEditorPalette light();
    static CodeEditorPalette dark();

    SmartColour& operator[](size_t index) { return colours_.at(index); }
    const SmartColour& operator[](size_t index) const { return colours_.at(index); }
    wxColour colour(size_t index) const { return colours_.at(index).colour(); }

    // Every entry follows the same entry of source.
    void follow(CodeEditorPalette& source);

private:
    std::array<SmartColour, kSize> colours_;
};

} // namespace zarn::gui::wx
