/*
 * Creates font table previews through one replaceable process-wide maker; with an empty maker the
 * result is null.
 */
#include <screens/fonts/FontTablePreview.h>

#include <utility>

namespace {

FontTablePreviewMaker& maker()
{
    static FontTablePreviewMaker made;
    return made;
}

} // namespace

void setFontTablePreviewMaker(FontTablePreviewMaker next)
{
    maker() = std::move(next);
}

std::unique_ptr<FontTablePreview> makeFontTablePreview()
{
    return maker() ? maker()() : nullptr;
}
