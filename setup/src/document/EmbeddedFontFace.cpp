/*
 * Finds a face of an embedded font by walking the font files under a node, matching the name
 * exactly and picking the face by its number.
 */
#include <setup/document/EmbeddedFontFace.h>

#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include <string>

zarn::RCPtr<SetupItem> findEmbeddedFontFace(const zarn::RCPtr<SetupItem>& fontsNode, const zarn::String& fontName,
                                            int faceNumber)
{
    if (!fontsNode)
        return {};
    const std::u16string_view wanted(fontName);
    std::u16string name;
    for (int i = 0, count = fontsNode->itemCount(TID_GAUGE); i < count; ++i) {
        const zarn::RCPtr<SetupItem> file = fontsNode->item(TID_GAUGE, i);
        // The string is reused, so the previous file's name must not linger.
        name.clear();
        if (!file || !file->getUtf16(VID_FONT, name) || name != wanted)
            continue;
        // The first file of the name decides, face or no face.
        if (faceNumber < 0 || faceNumber >= file->itemCount(TID_GROUP))
            return {};
        // Faces count from 0; a null result covers both an unknown name and a number out of range.
        return file->item(TID_GROUP, faceNumber);
    }
    return {};
}
