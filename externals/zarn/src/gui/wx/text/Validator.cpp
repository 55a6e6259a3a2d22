#include "zarn/gui/wx/text/Validator.h"

#include <wx/wxcrt.h>

namespace zarn::gui::wx {

namespace {

// The patterns of the number texts, matched by hand: a regular expression
// engine that recurses per character would overflow its stack on a long
// pasted text, and these few shapes need no backtracking.

bool validatorIsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

bool validatorIsHexDigit(char16_t c)
{
    return validatorIsDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// A word character: letters, digits and underscore, as a regular expression's \w.
bool validatorIsWord(char16_t c)
{
    if (c < 0x80)
        return validatorIsDigit(c) || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
    return (c < 0xD800 || c > 0xDFFF) && wxIsalnum(static_cast<wxChar>(c));
}

bool validatorIsSign(char16_t c) { return c == u'-' || c == u'+'; }

size_t validatorSkip(const String& text, size_t i, bool (*accept)(char16_t))
{
    while (i < text.size() && accept(text[i]))
        ++i;
    return i;
}

// [-+]?[0-9]*(\.[0-9]+)?([eE][-+]?[0-9]+)?
bool validatorDoubleFull(const String& text)
{
    size_t i = 0;
    if (i < text.size() && validatorIsSign(text[i]))
        ++i;
    i = validatorSkip(text, i, validatorIsDigit);
    if (i < text.size() && text[i] == u'.') {
        const size_t start = ++i;
        i = validatorSkip(text, i, validatorIsDigit);
        if (i == start)
            return false;
    }
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < text.size() && validatorIsSign(text[i]))
            ++i;
        const size_t start = i;
        i = validatorSkip(text, i, validatorIsDigit);
        if (i == start)
            return false;
    }
    return i == text.size();
}

// [-+]?[0-9]*(\.[0-9]*)?([eE]?[-+]?[0-9]*)?
bool validatorDoublePartial(const String& text)
{
    size_t i = 0;
    if (i < text.size() && validatorIsSign(text[i]))
        ++i;
    i = validatorSkip(text, i, validatorIsDigit);
    if (i < text.size() && text[i] == u'.')
        i = validatorSkip(text, i + 1, validatorIsDigit);
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E'))
        ++i;
    if (i < text.size() && validatorIsSign(text[i]))
        ++i;
    i = validatorSkip(text, i, validatorIsDigit);
    return i == text.size();
}

// (0[xX])?[0-9a-fA-F]+
bool validatorHexFull(const String& text)
{
    size_t i = 0;
    if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X'))
        i = 2;
    return i < text.size() && validatorSkip(text, i, validatorIsHexDigit) == text.size();
}

// (0[xX])?([0-9a-fA-F]|\w)* : every character a word character.
bool validatorWordsOnly(const String& text) { return validatorSkip(text, 0, validatorIsWord) == text.size(); }

// [-+]?[0-9]+
bool validatorSignedFull(const String& text)
{
    const size_t start = !text.empty() && validatorIsSign(text[0]) ? 1 : 0;
    return start < text.size() && validatorSkip(text, start, validatorIsDigit) == text.size();
}

// ([-+]|[0-9]|\w)*
bool validatorSignedPartial(const String& text)
{
    return validatorSkip(text, 0, [](char16_t c) { return validatorIsSign(c) || validatorIsWord(c); }) ==
           text.size();
}

// [0-9]+
bool validatorDigitsFull(const String& text)
{
    return !text.empty() && validatorSkip(text, 0, validatorIsDigit) == text.size();
}

bool validatorHasSpace(const String& text) { return text.find(u' ') != String::npos; }

} // namespace

Validator::~Validator() = default;

void Validator::fixup(String&) const {}

DoubleValidator::DoubleValidator() = default;
DoubleValidator::~DoubleValidator() = default;

Validator::State DoubleValidator::validate(const String& text, int) const
{
    if (validatorHasSpace(text))
        return Invalid;
    if (text.empty())
        return allowEmpty_ ? Acceptable : Intermediate;
    if (!validatorDoublePartial(text))
        return Invalid;
    return validatorDoubleFull(text) ? Acceptable : Intermediate;
}

IntValidator::IntValidator(int base) : base_(base) {}
IntValidator::~IntValidator() = default;

Validator::State IntValidator::validate(const String& text, int) const
{
    if (validatorHasSpace(text))
        return Invalid;
    if (text.empty() || text == u"-")
        return Intermediate;
    const bool hex = base_ == 16;
    if (!(hex ? validatorWordsOnly(text) : validatorSignedPartial(text)))
        return Invalid;
    if (!(hex ? validatorHexFull(text) : validatorSignedFull(text)))
        return Intermediate;
    bool ok = false;
    text.toInt(&ok, base_);
    return ok ? Acceptable : Invalid;
}

UIntValidator::UIntValidator(int base) : base_(base) {}

UIntValidator::UIntValidator(uint64_t maximum, int base, int minimumDigits)
    : maximum_(maximum), base_(base), minimumDigits_(minimumDigits)
{
}

UIntValidator::~UIntValidator() = default;

Validator::State UIntValidator::validate(const String& text, int) const
{
    if (validatorHasSpace(text))
        return Invalid;
    if (text.empty())
        return Intermediate;
    const bool hex = base_ == 16;
    if (!validatorWordsOnly(text))
        return Invalid;
    if (!(hex ? validatorHexFull(text) : validatorDigitsFull(text)))
        return Intermediate;
    bool ok = false;
    const uint64_t value = text.toUInt64(&ok, base_);
    if (!ok || value > maximum_)
        return Invalid;
    return static_cast<int>(text.size()) < minimumDigits_ ? Intermediate : Acceptable;
}

void UIntValidator::fixup(String& text) const
{
    if (static_cast<int>(text.size()) < minimumDigits_)
        text = padStringWith(text, minimumDigits_, u'0');
}

} // namespace zarn::gui::wx
