/*
 * Converts between UTF-16 strings and the byte strings used for system paths, without losing bytes
 * that are not valid UTF-8. fromSystemPath turns each such byte into a lone low surrogate, and
 * systemBytes turns it back. systemPath refuses text with a NUL by returning nullopt, and
 * checkedSystemPath turns that into an exception.
 */
#include "zarn/base/SystemPath.h"

#include <cerrno>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Unicode.h"

namespace zarn {

bool isSystemPath(std::string_view utf8Path)
{
    // System calls read a path up to the first NUL, so a longer one would silently name another
    // file.
    if (utf8Path.find('\0') == std::string_view::npos)
        return true;
    errno = EINVAL;
    return false;
}

namespace {

constexpr char16_t kFirstKeptByte = 0xDC80;
constexpr char16_t kLastKeptByte = 0xDCFF;

bool isKeptByte(char16_t unit) noexcept
{
    return unit >= kFirstKeptByte && unit <= kLastKeptByte;
}

// UTF-8 of the text, the kept bytes of lone low surrogates given back as
// they were.
std::string systemBytes(const String& path)
{
    std::string out;
    out.reserve(path.size());
    const char16_t* p = path.data();
    const char16_t* const end = p + path.size();
    const char16_t* run = p;
    while (p < end) {
        const char16_t unit = *p;
        // A low surrogate right after a high one belongs to a pair and is left to the UTF-8
        // conversion. The pointer test avoids reading before the first unit.
        const bool afterHigh = p > path.data() && utf16::isHighSurrogate(p[-1]);
        if (isKeptByte(unit) && !afterHigh) {
            // The ordinary text collected since run is converted before the kept byte, which
            // preserves the order.
            utf8::appendUtf8(out, std::u16string_view(run, static_cast<size_t>(p - run)));
            out.push_back(static_cast<char>(unit - 0xDC00));
            run = ++p;
        } else {
            ++p;
        }
    }
    utf8::appendUtf8(out, std::u16string_view(run, static_cast<size_t>(end - run)));
    return out;
}

} // namespace

String fromSystemPath(std::string_view bytes)
{
    String out;
    out.reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p < end) {
        const utf8::Decoded d = utf8::decode(p, end);
        if (d.status == utf8::Status::Ok) {
            utf16::appendCodePoint(out, d.codePoint);
            p += d.length;
        } else {
            // One byte at a time, so that the bytes after a broken sequence
            // are read again as what they are.
            out.push_back(static_cast<char16_t>(0xDC00 + *p));
            ++p;
        }
    }
    return out;
}

std::optional<std::string> systemPath(const String& path)
{
    std::string utf8 = systemBytes(path);
    if (!isSystemPath(utf8))
        return std::nullopt;
    return utf8;
}

std::string checkedSystemPath(const String& path)
{
    std::optional<std::string> utf8 = systemPath(path);
    if (utf8)
        return std::move(*utf8);
    // Each NUL is shown as a visible \0 in the message, where the raw character could cut the text
    // short.
    String shown;
    for (const char16_t c : path)
        shown += c == u'\0' ? String(u"\\0") : String(1, c);
    throw WinApiException(translate(u"The path '%0' holds a NUL character").arg(shown), winerror::kInvalidName);
}

} // namespace zarn
