/*
 * Fills a fixed table of kSize colours by parsing one text per slot, a colour name or a # hex
 * value, from a light or a dark list. Slots are matched by position alone, so both lists must keep
 * the same order.
 */
#include "zarn/gui/wx/code/CodeEditorPalette.h"

namespace zarn::gui::wx {

CodeEditorPalette::CodeEditorPalette(const std::array<const char16_t*, kSize>& texts)
{
    for (size_t i = 0; i < kSize; ++i)
        parseColourText(String(texts[i]), colours_[i]);
}

CodeEditorPalette CodeEditorPalette::light()
{
    return CodeEditorPalette({u"Window", u"ButtonFace", u"WindowText", u"DodgerBlue", u"Green", u"DarkSlateGray",
                              u"Orchid", u"Red", u"SlateGray", u"DarkGray", u"Teal", u"DarkGoldenRod", u"Orange",
                              u"Red", u"DarkGray", u"Gray"});
}

CodeEditorPalette CodeEditorPalette::dark()
{
    return CodeEditorPalette({u"Window", u"ButtonFace", u"WindowText", u"MediumAquamarine", u"#D69D85", u"#9CDCFE",
                              u"#B5CEA8", u"#F14C4C", u"Gold", u"#6A9955", u"#DCDCAA", u"#BEB7FF", u"#8CDCFE",
                              u"#F14C4C", u"ButtonFace", u"Gray"});
}

void CodeEditorPalette::follow(CodeEditorPalette& source)
{
    // Each slot is given the address of the same slot in source, not its present value, so source
    // must outlive that link.
    for (size_t i = 0; i < kSize; ++i)
        colours_[i].setSource(&source.colours_[i]);
}

} // namespace zarn::gui::wx
