/*
 * Gathers the values of an embedded font face from its setup item and takes the font file from the
 * parent item.
 */
#include <screens/fonts/GaugeFontItems.h>

#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

zarn::GaugeFont::EmbeddedFace embeddedFaceOf(const SetupItem& face)
{
    zarn::GaugeFont::EmbeddedFace values;
    if (const zarn::RCPtr<SetupItem> file = face.parentItem())
        getString(file.get(), VID_FONT, values.fontFile);
    getString(&face, VID_NAME, values.displayName);
    const int position = face.index();
    // An index of 0 or below gives 0; index 3 gives 3.
    values.refIndex = position > 0 ? static_cast<uint16_t>(position) : 0;
    face.getValueTP<uint32_t>(VID_FONT_FREETYPE_FACE_INDEX, &values.freetypeFaceIndex);
    face.getValueTP<uint32_t>(VID_FONT_STYLE, &values.style);
    return values;
}
