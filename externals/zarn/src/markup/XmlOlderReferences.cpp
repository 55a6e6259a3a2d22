// Older archive files wrote characters beyond ASCII as the HTML 4 entity
// names (and those beyond the BMP as two references, one per surrogate half).
// XML readers take neither; they become the one numeric reference they mean.

#include "zarn/markup/XmlOlderReferences.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>

#include "zarn/markup/CharacterEntities.h"

namespace zarn {

namespace {

// The HTML name's character; the XML names and "nbsp" are left to the
// parser, which reads them itself ("nbsp" stands for a space there).
std::optional<char16_t> findNamed(std::string_view name) noexcept
{
    static constexpr std::string_view kLeftToParser[] = {"amp", "apos", "gt", "lt", "nbsp", "quot"};
    if (std::find(std::begin(kLeftToParser), std::end(kLeftToParser), name) != std::end(kLeftToParser))
        return std::nullopt;
    return namedEntity(name);
}

// Reads "&#...;" at p: the number and the position after ';', or null.
const char* numericReference(const char* p, const char* end, uint32_t& code) noexcept
{
    if (end - p < 4 || p[0] != '&' || p[1] != '#')
        return nullptr;
    const char* q = p + 2;
    const bool hex = *q == 'x' || *q == 'X';
    if (hex)
        ++q;
    uint32_t value = 0;
    int digits = 0;
    for (; q < end && *q != ';'; ++q, ++digits) {
        uint32_t d;
        if (*q >= '0' && *q <= '9')
            d = uint32_t(*q - '0');
        else if (hex && *q >= 'a' && *q <= 'f')
            d = uint32_t(*q - 'a' + 10);
        else if (hex && *q >= 'A' && *q <= 'F')
            d = uint32_t(*q - 'A' + 10);
        else
            return nullptr;
        // Bounded before it can overflow.
        if (value > 0x10FFFF)
            return nullptr;
        value = value * (hex ? 16 : 10) + d;
    }
    if (q == end || digits == 0)
        return nullptr;
    code = value;
    return q + 1;
}

// Where the markup region starting at p ends (after its closing text), or
// null when p starts no region whose content must be left alone.
const char* skipVerbatim(const char* p, const char* end) noexcept
{
    static constexpr struct {
        std::string_view open, close;
    } kRegions[] = {{"<![CDATA[", "]]>"}, {"<!--", "-->"}, {"<?", "?>"}};
    const std::string_view rest(p, size_t(end - p));
    for (const auto& region : kRegions) {
        if (!rest.starts_with(region.open))
            continue;
        const size_t close = rest.find(region.close, region.open.size());
        return close == std::string_view::npos ? end : p + close + region.close.size();
    }
    return nullptr;
}

} // namespace

bool rewriteOlderReferences(std::string_view text, std::string& out)
{
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* copied = begin; // text before this is in out already
    bool changed = false;
    auto replace = [&](const char* from, const char* to, uint32_t code) {
        if (!changed) {
            out.clear();
            out.reserve(text.size());
            changed = true;
        }
        out.append(copied, size_t(from - copied));
        char ref[16];
        const int n = std::snprintf(ref, sizeof ref, "&#x%X;", static_cast<unsigned>(code));
        out.append(ref, size_t(n));
        copied = to;
    };
    const char* p = begin;
    while (p < end) {
        // Only '&' starts a reference, and only "<!" or "<?" a region to skip:
        // the bytes between are passed over with memchr.
        const auto* amp = static_cast<const char*>(std::memchr(p, '&', size_t(end - p)));
        if (amp == nullptr)
            break;
        const char* verbatim = nullptr;
        for (const char* lt = p; lt < amp;) {
            lt = static_cast<const char*>(std::memchr(lt, '<', size_t(amp - lt)));
            if (lt == nullptr)
                break;
            if (lt + 1 < end && (lt[1] == '!' || lt[1] == '?')) {
                if (const char* after = skipVerbatim(lt, end)) {
                    verbatim = after;
                    break;
                }
            }
            ++lt;
        }
        if (verbatim != nullptr) {
            p = verbatim;
            continue;
        }
        p = amp;
        uint32_t code = 0;
        if (const char* after = numericReference(p, end, code)) {
            if (code >= 0xD800 && code <= 0xDBFF) {
                uint32_t low = 0;
                const char* next = numericReference(after, end, low);
                if (next != nullptr && low >= 0xDC00 && low <= 0xDFFF) {
                    replace(p, next, 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00));
                    p = next;
                    continue;
                }
            }
            // A half standing alone was no character when it was written.
            if (code >= 0xD800 && code <= 0xDFFF)
                replace(p, after, 0xFFFD);
            p = after;
            continue;
        }
        // Named: at most 8 characters up to ';'.
        const char* q = p + 1;
        while (q < end && q - p <= 9 && *q != ';' && *q != '&' && *q != '<')
            ++q;
        if (q < end && *q == ';') {
            if (const auto named = findNamed(std::string_view(p + 1, size_t(q - p - 1)))) {
                replace(p, q + 1, *named);
                p = q + 1;
                continue;
            }
        }
        ++p;
    }
    if (changed)
        out.append(copied, size_t(end - copied));
    return changed;
}

} // namespace zarn
