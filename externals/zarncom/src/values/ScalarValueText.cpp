// The text forms of ScalarValue.

#include "zarncom/values/ScalarValue.h"

#include <bit>
#include <string>

#include "zarn/text/NumberText.h"

namespace zarncom {

namespace {

// Above this a decimal integer text keeps its integer, which a double would round.
constexpr uint64_t kExactDoubleLimit = (uint64_t(1) << 48) - 1;

bool isFloatingCode(uint32_t code) { return ScalarValue::isFloating(code); }

} // namespace

zarn::String ScalarValue::toString(int base) const
{
    const unsigned size = sizeOfType(code_);
    switch (base) {
    case 10:
        if (isSigned())
            return zarn::String::number(static_cast<long long>(payload_));
        return zarn::String(std::to_string(payload_));
    case 16: {
        zarn::String text(u"0x");
        for (unsigned i = size; i-- > 0;)
            text += zarn::byteToHex(static_cast<uint8_t>(payload_ >> (8 * i)));
        return text;
    }
    case 2: {
        zarn::String text(u"0b");
        for (unsigned bit = 8 * size; bit-- > 0;)
            text += ((payload_ >> bit) & 1) != 0 ? u'1' : u'0';
        return text;
    }
    default:
        return zarn::String();
    }
}

zarn::String ScalarValue::toDisplayString(char format, int precision) const
{
    if (!isFloatingCode(code_))
        return toString(10);
    zarn::String text;
    zarn::String::formatDouble(toDouble(), format, precision, text);
    return text;
}

zarn::String ScalarValue::toText() const
{
    return isFloatingCode(code_) ? toDisplayString('f', -1) : toString(10);
}

bool ScalarValue::parseTypePrefix(std::u16string_view text, uint32_t& code, size_t& length) noexcept
{
    code = kEmpty;
    if (text.size() < 4 || text[0] != u'@' || text[3] != u':')
        return false;
    const char16_t digit = text[1];
    if (digit != u'1' && digit != u'2' && digit != u'3' && digit != u'4' && digit != u'8')
        return false;
    const uint32_t size = static_cast<uint32_t>(digit - u'0');
    switch (text[2]) {
    case u'u':
        code = size;
        break;
    case u'i':
        code = size | kSignedBit;
        break;
    case u'f':
        if (size == 4)
            code = kFloat;
        else if (size == 8)
            code = kDouble;
        else
            return false;
        break;
    default:
        // A kind of no known letter is a prefix all the same, of no type.
        break;
    }
    length = 4;
    return true;
}

ScalarValue ScalarValue::parse(const zarn::String& text, uint32_t code, int base)
{
    bool ok = false;
    uint64_t payload = 0;
    if (base != 2 && base != 16 && code == kDouble) {
        const double value = text.toDouble(&ok);
        payload = std::bit_cast<uint64_t>(value);
    } else if (base != 2 && base != 16 && code == kFloat) {
        const float value = text.toFloat(&ok);
        payload = std::bit_cast<uint32_t>(value);
    } else if (base != 2 && base != 16 && isSignedInteger(code)) {
        payload = static_cast<uint64_t>(text.toInt64(&ok, base));
    } else {
        payload = text.toUInt64(&ok, base);
    }
    return ScalarValue(ok ? payload : 0, code);
}

ScalarValue ScalarValue::parse(const zarn::String& text, uint32_t code)
{
    int base = 0;
    const zarn::String digits = zarn::detectNumberBase(text, base);
    return parse(digits, code, base);
}

ScalarValue ScalarValue::fromString(const zarn::String& text)
{
    if (text.empty())
        return ScalarValue();
    if (text[0] == u'@') {
        uint32_t code = kEmpty;
        size_t length = 0;
        // A prefix of no known kind says nothing of the number behind it.
        if (!parseTypePrefix(text, code, length) || code == kEmpty)
            return ScalarValue();
        return parse(text.mid(length), code);
    }
    int base = 0;
    const zarn::String digits = zarn::detectNumberBase(text, base);
    bool ok = false;
    if (base == 2 || base == 16) {
        const uint64_t value = digits.toUInt64(&ok, base);
        if (!ok)
            return ScalarValue();
        return ScalarValue(value, value <= 0xFFFFFFFF ? kU32 : kU64);
    }
    const double value = text.toDouble(&ok);
    if (!ok)
        return ScalarValue();
    bool whole = false;
    if (value < 0) {
        const long long integer = text.toInt64(&whole, 10);
        if (whole && integer < -static_cast<long long>(kExactDoubleLimit))
            return fromSigned(integer, kS64);
    } else {
        const unsigned long long integer = text.toUInt64(&whole, 10);
        if (whole && integer > kExactDoubleLimit)
            return fromUnsigned(integer, kU64);
    }
    return fromDouble(value);
}

} // namespace zarncom
