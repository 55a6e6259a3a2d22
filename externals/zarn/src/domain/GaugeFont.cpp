/*
 * Describes a gauge font that is either a bitmap face or an embedded vector face, saves and loads
 * it, and supplies equality and a hash so fonts can serve as keys. Setters switch between the two
 * kinds, and the embedded flag tells which one the name fields describe.
 */
#include "zarn/domain/GaugeFont.h"

#include "zarn/io/Archive.h"

namespace zarn {

namespace {

// A key of the layout that is written only when its value is not the default.
template <typename T>
void serializeUnlessDefault(Archive& archive, const wchar_t* name, T& value, const T& defaultValue)
{
    // Reading has to ask for the key in any case, because the value may differ from the default.
    if (archive.isReading() || value != defaultValue)
        serializeElement(archive, name, value);
}

} // namespace

void GaugeFont::serialize(Archive& archive)
{
    // The archive keeps three separate flags where the object packs them in style; they are
    // unpacked here and packed again at the end when reading.
    bool bold = (style & kBold) != 0;
    bool italic = (style & kItalic) != 0;
    bool underline = (style & kUnderline) != 0;

    if (!archive.isStructured()) {
        // No names to leave out: every field travels, so reading stays aligned.
        zarn::serialize(archive, faceName);
        // Without names, the order and the types are the format itself; moving or adding a field
        // makes older data unreadable.
        zarn::serialize(archive, size);
        zarn::serialize(archive, bold);
        zarn::serialize(archive, italic);
        zarn::serialize(archive, underline);
        zarn::serialize(archive, offsetX);
        zarn::serialize(archive, offsetY);
        zarn::serialize(archive, cropX);
        zarn::serialize(archive, cropY);
        zarn::serialize(archive, grayThreshold);
        zarn::serialize(archive, useLogfont);
        zarn::serialize(archive, useCleartype);
        zarn::serialize(archive, embedded);
        zarn::serialize(archive, embeddedDisplayName);
        zarn::serialize(archive, embeddedRefIndex);
        zarn::serialize(archive, freetypeFaceIndex);
    } else {
        serializeElement(archive, L"name", faceName);
        serializeElement(archive, L"size", size);
        serializeUnlessDefault(archive, L"bold", bold, false);
        serializeUnlessDefault(archive, L"italic", italic, false);
        serializeUnlessDefault(archive, L"underline", underline, false);
        serializeUnlessDefault(archive, L"offset_x", offsetX, int16_t(0));
        serializeUnlessDefault(archive, L"offset_y", offsetY, int16_t(0));
        serializeUnlessDefault(archive, L"crop_x", cropX, int16_t(0));
        serializeUnlessDefault(archive, L"crop_y", cropY, int16_t(0));
        serializeUnlessDefault(archive, L"gray_threshold", grayThreshold, uint8_t(0));
        // The one flag here whose default is true, so only false is written. An absent key stands
        // for the default given here, so changing a default changes what saved layouts mean.
        serializeUnlessDefault(archive, L"use_logfont", useLogfont, true);
        serializeUnlessDefault(archive, L"use_cleartype", useCleartype, false);
        serializeUnlessDefault(archive, L"embedded", embedded, false);
        serializeUnlessDefault(archive, L"embedded_display_name", embeddedDisplayName, String());
        serializeUnlessDefault(archive, L"embedded_ref_index", embeddedRefIndex, uint16_t(0));
        serializeUnlessDefault(archive, L"freetype_face_index", freetypeFaceIndex, uint32_t(0));
    }

    // Style is rebuilt from the three flags alone, so any other bit is lost on reading.
    if (archive.isReading())
        style = (bold ? kBold : 0u) | (italic ? kItalic : 0u) | (underline ? kUnderline : 0u);
}

String GaugeFont::description() const
{
    // For an embedded face, faceName holds the font file, so the display name is preferred and the
    // file is only the fallback. A bold face "Mono" of size 12 with an offset reads "Mono, 12pt
    // Bold (Cropped)".
    const String& shown = embedded && !embeddedDisplayName.empty() ? embeddedDisplayName : faceName;
    String text = shown + u", " + String::number(static_cast<long long>(size)) + u"pt";
    if (style & kBold)
        text += u" Bold";
    if (style & kItalic)
        text += u" Italic";
    if (style & kUnderline)
        text += u" Underline";
    if (offsetX != 0 || offsetY != 0 || cropX != 0 || cropY != 0)
        text += u" (Cropped)";
    if (embedded)
        text += u" (Vector)";
    return text;
}

String GaugeFont::key() const
{
    // Not a full identity: style, cropping and the vector fields are missing, so compare fonts
    // with operator==.
    return faceName + u"," + String::number(static_cast<long long>(size));
}

void GaugeFont::setBitmapFace(const String& face)
{
    // Clears what belongs to a vector face, so no stale index takes part in comparisons; size,
    // style and offsets stay.
    embedded = false;
    faceName = face;
    embeddedDisplayName.clear();
    embeddedRefIndex = 0;
    freetypeFaceIndex = 0;
}

void GaugeFont::setEmptyVector()
{
    embedded = true;
    faceName.clear();
}

void GaugeFont::fromEmbeddedFace(const EmbeddedFace& face)
{
    embedded = true;
    faceName = face.fontFile;
    embeddedDisplayName = face.displayName;
    embeddedRefIndex = face.refIndex;
    freetypeFaceIndex = face.freetypeFaceIndex;
    // Style comes from the face and replaces the earlier choice, while size, offsets and cropping
    // are kept.
    style = face.style;
}

bool operator==(const GaugeFont& a, const GaugeFont& b) noexcept
{
    return a.faceName == b.faceName && a.size == b.size && a.style == b.style && a.offsetX == b.offsetX &&
           a.offsetY == b.offsetY && a.cropX == b.cropX && a.cropY == b.cropY &&
           a.grayThreshold == b.grayThreshold && a.useLogfont == b.useLogfont && a.embedded == b.embedded &&
           a.embeddedDisplayName == b.embeddedDisplayName && a.embeddedRefIndex == b.embeddedRefIndex &&
           a.freetypeFaceIndex == b.freetypeFaceIndex;
}

size_t GaugeFontHash::operator()(const GaugeFont& font) const noexcept
{
    // Each field hashed here is also compared in operator==, which keeps equal fonts on equal
    // hashes; a field left out merely causes collisions.
    size_t hash = StringHash{}(font.faceName);
    // Going through uint16_t turns an offset of -1 into 65535 instead of a sign-extended value.
    // The multiplication makes order count, so swapped offsets normally hash differently.
    for (const size_t part : {size_t(font.size), size_t(font.style), size_t(uint16_t(font.offsetX)),
                              size_t(uint16_t(font.offsetY)), size_t(uint16_t(font.cropX)), size_t(uint16_t(font.cropY)),
                              size_t(font.embedded), size_t(font.embeddedRefIndex), size_t(font.freetypeFaceIndex)})
        hash = hash * 1000003u ^ part;
    return hash;
}

} // namespace zarn
