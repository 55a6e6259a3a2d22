/*
 * Checks key paths and value names for length and for characters the XML file can carry, and
 * reports the result as a system code. Key paths are checked part by part, and the path is handed
 * out only when all parts pass.
 */
#include "RegistryPaths.h"

#include "zarn/base/Exception.h"

namespace zarn::registrypaths {

namespace {

// Well-formed UTF-16 of characters that XML 1.0 can carry.
bool storable(std::u16string_view text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit < 0x20 && unit != u'\t' && unit != u'\n' && unit != u'\r')
            return false;
        if (unit == 0xFFFE || unit == 0xFFFF)
            return false;
        if (unit >= 0xDC00 && unit <= 0xDFFF)
            return false;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            // A high surrogate needs a low one right after it. The pair is then skipped as a
            // whole, so a low surrogate met at the top of the loop is a lone one.
            if (i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
                return false;
            ++i;
        }
    }
    return true;
}

} // namespace

uint32_t hivePath(const String& path, String& out)
{
    std::u16string_view rest(path);
    if (!rest.empty() && rest.back() == u'\\')
        rest.remove_suffix(1);
    if (path.empty()) {
        out.clear();
        return winerror::kSuccess;
    }
    // A path of just "\" ends here; it does not mean the root, which is the empty path.
    if (rest.empty())
        return kErrorBadPathName;
    for (size_t from = 0;;) {
        const size_t separator = rest.find(u'\\', from);
        const size_t end = separator == std::u16string_view::npos ? rest.size() : separator;
        // "A\B\" passes as "A\B", but "A\\B", "\A" and "A\B\\" each have an empty part.
        if (end == from)
            return kErrorBadPathName;
        if (end - from > kMaxKeyNameLength || !storable(rest.substr(from, end - from)))
            return winerror::kInvalidParameter;
        if (separator == std::u16string_view::npos)
            break;
        from = separator + 1;
    }
    out.assign(rest);
    return winerror::kSuccess;
}

uint32_t checkValueName(const String& name)
{
    if (name.size() > kMaxValueNameLength || !storable(name))
        return winerror::kInvalidParameter;
    return winerror::kSuccess;
}

} // namespace zarn::registrypaths
