/*
 * Lists the family names that fontconfig finds in one font file, each name once and in the order
 * met. A file that yields no faces gives an empty list, not an exception.
 */
#include "platform/fonts/FreeTypeFace.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>

namespace zarn {

std::vector<String> loadFontFileFaceNames(const String& path)
{
    std::vector<String> names;
    FcFontSet* set = FcFontSetCreate();
    if (!set)
        return names;
    const std::string file = toUtf8(path);
    int count = 0;
    // The index -1 scans every face and named instance of the file, adding one pattern for each to
    // the set.
    FcFreeTypeQueryAll(reinterpret_cast<const FcChar8*>(file.c_str()), -1, nullptr, &count, set);
    for (int f = 0; f < set->nfont; ++f) {
        FcChar8* family = nullptr;
        // A face can carry several family names, for instance a general and a narrower one, so n
        // runs until fontconfig has no further value.
        for (int n = 0; FcPatternGetString(set->fonts[f], FC_FAMILY, n, &family) == FcResultMatch; ++n) {
            String name = fromUtf8(reinterpret_cast<const char*>(family));
            if (std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(std::move(name));
        }
    }
    FcFontSetDestroy(set);
    return names;
}

} // namespace zarn
