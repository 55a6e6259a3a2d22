/*
 * Keeps the naming texts in an array indexed by name ID, beside a bit mask of the IDs taken.
 * close() empties texts, mask and path together, and both open calls and the destructor begin with
 * it.
 */
#include "platform/fonts/FontNameReader.h"

namespace zarn {

FontNameReader::~FontNameReader()
{
    close();
}

bool FontNameReader::open(const String& path)
{
    close();
    // Stored after close(), which would wipe it.
    path_ = path;
    return false;
}

bool FontNameReader::openMemory(const uint8_t*, size_t)
{
    close();
    return false;
}

void FontNameReader::close()
{
    for (String& text : texts_)
        text.clear();
    taken_ = 0;
    path_.clear();
}

const String& FontNameReader::text(unsigned nameId) const noexcept
{
    // A reference is returned, so an ID out of range needs an object that outlives the call.
    static const String empty;
    return nameId < kNameCount ? texts_[nameId] : empty;
}

bool FontNameReader::has(unsigned nameId) const noexcept
{
    // The range check comes first because shifting by the width of the mask or more is undefined.
    return nameId < kNameCount && (taken_ >> nameId) & 1u;
}

String decodeFontName(unsigned, unsigned, const uint8_t*, size_t)
{
    return {};
}

} // namespace zarn
