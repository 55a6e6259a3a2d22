// Reads arbitrary bytes as a favourite link file. A link that reads names an
// absolute path without NUL and, written again, reads back the same.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "files/FavouriteLinkFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto link = vantic::files::parseFavouriteLink(bytes);
    if (!link)
        return 0;
    if (link->target.empty() || link->target.front() != u'/' || link->target.find(u'\0') != zarn::String::npos)
        fuzz::fail("a link names a path that is not absolute");
    const std::string written = vantic::files::formatFavouriteLink(*link);
    // Escaping may lengthen a line past the reader's limit: the writer refuses those.
    if (!vantic::files::favouriteLinkFits(written))
        return 0;
    const auto again = vantic::files::parseFavouriteLink(written);
    if (!again || again->name != link->name || again->target != link->target)
        fuzz::fail("a link written again reads back differently");
    return 0;
}
