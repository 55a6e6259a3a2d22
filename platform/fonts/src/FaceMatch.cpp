/*
 * Turns a family, weight and slant into a font file and face index through fontconfig. The request
 * becomes a pattern, fontconfig's substitutions widen it, and the best match is read back into the
 * caller's FaceMatch. Its two flags record what the match lacks, so that GlyphRasteriser can
 * imitate bold or italic on the outlines.
 */
#include "FaceMatch.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>

namespace zarn::fonts {

bool findFace(const std::string& family, int weight, bool italic, FaceMatch& found)
{
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return false;
    const std::string name = family.empty() ? std::string("sans-serif") : family;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    // The caller's weight is on the OpenType scale and fontconfig has its own, where 400 becomes
    // 80 (regular) and 700 becomes 200 (bold).
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(std::clamp(weight, 1, 1000)));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // A preference in the matching, not a filter, so a bitmap face can still come back.
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return false;
    FcChar8* file = nullptr;
    const bool ok = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch;
    if (ok) {
        // The string belongs to match, so it must be copied before the pattern is destroyed below.
        found.file = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(match, FC_INDEX, 0, &found.index);
        int matchedWeight = FC_WEIGHT_REGULAR;
        int slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(match, FC_WEIGHT, 0, &matchedWeight);
        FcPatternGetInteger(match, FC_SLANT, 0, &slant);
        // matchedWeight is on fontconfig's scale, hence the named constant beside the plain 600.
        // Asking for 700 and getting a regular face sets the flag; asking for 500 never does.
        found.emboldenMissing = weight >= 600 && matchedWeight < FC_WEIGHT_DEMIBOLD;
        found.slantMissing = italic && slant == FC_SLANT_ROMAN;
    }
    FcPatternDestroy(match);
    return ok;
}

} // namespace zarn::fonts
