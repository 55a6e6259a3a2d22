/*
 * Keeps the multiplex role as one number and converts it to and from text. Two special values
 * stand for Off and Multiplexor, and the others are shown as plain numbers. Typing, stepping and
 * setting a Variant all end in setNumber, which keeps the value between kMultiplexor and
 * kMaxIndex. The returned bool says whether the value changed, so false can mean either a refused
 * input or the same value again.
 */
#include <can/view/CanMultiplexSpinDelegate.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/text/NumberText.h"

#include <algorithm>

namespace can {

namespace {

// The digit has to be below the base: '8' counts in base 10 but not in base 8.
bool isDigitOf(char16_t c, int base)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0' < base;
    if (base == 16)
        return (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    return false;
}

// Only text that is all number counts: the stream reader behind toInt64
// would take "12abc" as 12.
bool readWholeInteger(const zarn::String& text, int64_t& out)
{
    int base = 0;
    const zarn::String digits = zarn::detectNumberBase(text, base);
    if (base == 0 || digits.empty())
        return false;
    // A minus is accepted only in front of a decimal number, and a lone minus is refused because
    // no digit follows.
    const std::size_t first = base == 10 && digits[0] == u'-' ? 1 : 0;
    if (first >= digits.size())
        return false;
    for (std::size_t i = first; i < digits.size(); ++i)
        if (!isDigitOf(digits[i], base))
            return false;
    bool ok = false;
    const long long value = text.toInt64(&ok, -1);
    if (!ok)
        return false;
    out = value;
    return true;
}

// Compares with the translated word, ignoring case, so the words are typed in the language shown.
bool sameWord(const zarn::String& typed, const char16_t* word)
{
    return zarn::toLower(typed) == zarn::toLower(zarn::translate(word).str());
}

} // namespace

zarn::String CanMultiplexSpinDelegate::text() const
{
    if (value_ == kOff)
        return zarn::translate(u"Off").str();
    if (value_ == kMultiplexor)
        return zarn::translate(u"Multiplexor").str();
    return zarn::String::number(static_cast<long long>(value_));
}

// Empty text means Off. A number out of range isn't refused but pulled to the nearer end by
// setNumber; other text leaves the value alone.
bool CanMultiplexSpinDelegate::parse(const zarn::String& typed)
{
    zarn::String text = typed;
    text.trim();
    if (text.empty() || sameWord(text, u"Off"))
        return setNumber(kOff);
    if (sameWord(text, u"Multiplexor"))
        return setNumber(kMultiplexor);
    int64_t number = 0;
    if (!readWholeInteger(text, number))
        return false;
    return setNumber(number);
}

bool CanMultiplexSpinDelegate::step(int direction)
{
    // Widened: a step never wraps past the ends.
    return setNumber(std::clamp<int64_t>(value_, kMultiplexor, kMaxIndex) + direction);
}

bool CanMultiplexSpinDelegate::setValue(const zarn::Variant& value)
{
    int64_t number = 0;
    try {
        number = value.toInt64();
    } catch (const zarn::Exception&) {
        // A text that is no number names no value.
        return false;
    }
    return setNumber(number);
}

bool CanMultiplexSpinDelegate::setNumber(int64_t number)
{
    // Everything above relies on this clamp for the range.
    const int64_t clamped = std::clamp<int64_t>(number, kMultiplexor, kMaxIndex);
    if (clamped == value_)
        return false;
    value_ = clamped;
    return true;
}

} // namespace can
