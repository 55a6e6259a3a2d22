#include "zarn/base/Format.h"

#include <cwctype>
#include <limits>

namespace zarn {

FormatArg& FormatArg::addArg(String rendered, int width, char16_t fill)
{
    addFormatArg(*this, std::move(rendered), width, fill);
    return *this;
}

void addFormatArg(FormatArg& chain, String rendered, int width, char16_t fill)
{
    if (width != 0)
        padString(rendered, width, fill);
    chain.args_.push_back(std::move(rendered));
}

FormatArg& FormatArg::arg(const String& value, int width, char16_t fill) { return addArg(value, width, fill); }

FormatArg& FormatArg::arg(const char* value, int width, char16_t fill)
{
    return addArg(String(value ? value : ""), width, fill);
}

FormatArg& FormatArg::arg(const char16_t* value, int width, char16_t fill)
{
    return addArg(String(value ? value : u""), width, fill);
}

FormatArg& FormatArg::arg(HexArg value)
{
    const uint64_t v = value.value;
    const int width = v > 0xFFFFFFFFull ? 16 : v > 0xFFFF ? 8 : v > 0xFF ? 4 : 2;
    return addArg(intToString(v, 16), width, u'0');
}

namespace {

String numberText(double value, char kind, int precision)
{
    String text;
    String::formatDouble(value, kind, precision, text);
    return text;
}

} // namespace

FormatArg& FormatArg::arg(const DoubleArg& value, int width)
{
    return addArg(numberText(value.value, value.format, value.precision), width, value.fill);
}

FormatArg& FormatArg::argBool(bool value) { return addArg(String(value ? u"true" : u"false"), 0, u' '); }

FormatArg& FormatArg::argNumber(double value, char kind, int precision)
{
    return addArg(numberText(value, kind, precision), 0, u' ');
}

namespace {

String formatArgUnsigned(uint32_t value, int base)
{
    switch (base) {
    case 2:
    case 10:
    case 16:
        return intToString(value, base);
    case 8:
        return intToString(value, 8);
    default:
        return intToString(value, 10);
    }
}

} // namespace

FormatArg& FormatArg::argULong(uint32_t value, int width, int base, char16_t fill)
{
    return addArg(formatArgUnsigned(value, base), width, fill);
}

FormatArg& FormatArg::argUShort(uint16_t value, int width, int base, char16_t fill)
{
    return addArg(formatArgUnsigned(value, base), width, fill);
}

FormatArg& FormatArg::argCString(const char* utf8) { return addArg(utf8 ? fromUtf8(utf8) : String(), 0, u' '); }

FormatArg& FormatArg::argLocal8(const char* text)
{
    return addArg(text ? fromCodePage(text, kCodePageWindows1252) : String(), 0, u' ');
}

FormatArg& FormatArg::argWString(const char16_t* text) { return addArg(text ? String(text) : String(), 0, u' '); }

FormatArg& FormatArg::argDouble(double value) { return addArg(numberText(value, 'g', 6), 0, u' '); }

FormatArg& FormatArg::argDoubleFormat(double value, char kind, int precision, int width, char16_t fill)
{
    return addArg(numberText(value, kind, precision), width, fill);
}

String boolToString(bool value) { return String(value ? u"1" : u"0"); }

String byteToString(uint8_t value) { return intToString(static_cast<uint32_t>(value), 10); }

FormatArg& FormatArg::argChar(char16_t character) { return addArg(String(1, character), 0, u' '); }

String FormatArg::str() const
{
    String out;
    size_t capacity = text_.size();
    for (const auto& a : args_)
        capacity += a.size();
    out.reserve(capacity);
    substitutePlaceholders(text_, args_.data(), args_.size(), out);
    return out;
}

std::vector<Placeholder> parsePlaceholders(const String& format)
{
    std::vector<Placeholder> records;
    const size_t n = std::min(format.size(), format.find(u'\0'));
    size_t i = 0;
    while (i < n) {
        if (format[i] != u'%') {
            ++i;
            continue;
        }
        if (i + 1 >= n)
            break;
        const char16_t next = format[i + 1];
        if (next == u'%') {
            i += 2;
            continue;
        }
        if (next == u'{') {
            const size_t close = format.find(u'}', i + 2);
            const size_t digitsEnd = (close == String::npos || close >= n) ? n : close;
            // Saturate instead of overflowing on absurdly long digit runs.
            constexpr int64_t kMax = std::numeric_limits<int64_t>::max() / 16;
            int64_t number = 0;
            for (size_t k = i + 2; k < digitsEnd; ++k) {
                const int64_t digit = static_cast<int64_t>(format[k]) - u'0';
                number = number * 10 + digit;
                if (number > kMax)
                    number = kMax;
                else if (number < -kMax)
                    number = -kMax;
            }
            const size_t end = digitsEnd < n ? digitsEnd + 1 : n;
            records.push_back({i, end, number});
            i = end;
            continue;
        }
        if (std::iswdigit(static_cast<wint_t>(next))) {
            records.push_back({i, i + 2, static_cast<int64_t>(next) - u'0'});
            i += 2;
            continue;
        }
        break;  // "%" followed by anything else ends the scan
    }
    return records;
}

namespace {

void appendUnescaped(String& out, std::u16string_view text)
{
    size_t i = 0;
    while (i < text.size()) {
        const size_t pct = text.find(u'%', i);
        if (pct == std::u16string_view::npos) {
            out.append(text.substr(i));
            return;
        }
        out.append(text.substr(i, pct - i));
        if (pct + 1 < text.size())
            out.push_back(text[pct + 1]);
        i = pct + 2;
    }
}

} // namespace

void substitutePlaceholders(const String& format, const String* args, size_t argCount, String& out)
{
    auto records = parsePlaceholders(format);
    // Numbers are ranks: the lowest number used takes argument 0, and so on.
    for (size_t i = 0; i < argCount; ++i) {
        int64_t smallest = std::numeric_limits<int64_t>::max();
        bool found = false;
        for (const auto& r : records)
            if (r.number >= static_cast<int64_t>(i) && r.number < smallest) {
                smallest = r.number;
                found = true;
            }
        if (!found)
            break;
        if (smallest != static_cast<int64_t>(i))
            for (auto& r : records)
                if (r.number == smallest)
                    r.number = static_cast<int64_t>(i);
    }
    const std::u16string_view text(format.data(), std::min(format.size(), format.find(u'\0')));
    size_t pos = 0;
    for (const auto& r : records) {
        if (r.number < 0)
            break;
        if (r.number >= static_cast<int64_t>(argCount))
            continue;
        appendUnescaped(out, text.substr(pos, r.start - pos));
        out.append(args[r.number]);
        pos = r.end;
    }
    appendUnescaped(out, text.substr(pos));
}

Translator& Translator::instance()
{
    static Translator translator;
    return translator;
}

void Translator::install(void* context, Callback callback)
{
    std::lock_guard guard(lock_);
    context_ = context;
    callback_ = std::move(callback);
}

String Translator::translate(const String& text)
{
    std::lock_guard guard(lock_);
    if (!callback_)
        return text;
    String out;
    callback_(context_, out, text);
    return out;
}

FormatArg translate(const String& text) { return FormatArg(Translator::instance().translate(text)); }

} // namespace zarn
