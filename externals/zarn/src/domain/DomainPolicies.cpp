/*
 * Converts property values to and from text and variants for CAN identifiers, units, gauge fonts
 * and colours. Bad identifiers and colours are refused by throwing PropertyError with a message
 * for the user, not by returning false. Gauge fonts can be shown as text here but not set from it.
 */
#include "zarn/domain/DomainPolicies.h"

#include <cmath>

#include "zarn/base/BadStringConversion.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/property/PropertyError.h"

namespace zarn {

namespace {

[[noreturn]] void refuseCanIdText(const String& text)
{
    throw PropertyError(translate(u"\"%0\" is not a CAN identifier: write \"#\" and three hexadecimal digits for a "
                                  u"standard identifier (up to #7FF) or more for an extended one (up to #1FFFFFFF).")
                            .arg(text)
                            .str());
}

// The word a variant names, before it is checked as an identifier.
bool canIdVariantWord(const Variant& value, uint32_t& word)
{
    // Yields a candidate word only; isCanIdWord must still judge it, as fromVariant does.
    switch (value.type()) {
    case Variant::TypeHex:
    case Variant::TypeUInt:
        word = value.toUInt();
        return true;
    case Variant::TypeDouble:
    case Variant::TypeFloat: {
        // Fractions are cut, so 291.7 gives 291 and -0.5 passes as 0. The negated range test also
        // refuses NaN, and it must come before the cast, which is undefined for values out of
        // range.
        const double number = std::trunc(value.toDouble());
        if (!(number >= 0.0 && number <= 4294967295.0))
            return false;
        word = static_cast<uint32_t>(number);
        return true;
    }
    case Variant::TypeEmpty:
    case Variant::TypeNull:
        return false;
    default: {
        // Empty text would read as identifier 0.
        const String text = value.toString();
        if (text.empty())
            return false;
        try {
            const int64_t number = policydetail::parseInteger(text, -1);
            if (number < 0 || number > 0xFFFFFFFFLL)
                return false;
            word = static_cast<uint32_t>(number);
            return true;
        } catch (const BadStringConversion&) {
            // Text that is no number becomes a plain false, so fromVariant reports it with the
            // same PropertyError as other bad values.
            return false;
        }
    }
    }
}

} // namespace

bool isCanIdWord(uint32_t word) noexcept
{
    // Stray bits outside the identifier and the flag are refused. Without the flag the limit is
    // 0x7FF, so a plain 0x800 fails here just as "#800" does as text.
    if ((word & ~(kCanIdMask | kCanIdExtended)) != 0)
        return false;
    return (word & kCanIdExtended) != 0 || word <= kCanIdStandardMask;
}

bool CanIdPropertyPolicy::parse(const String& text, CanId& value) const
{
    // Typed text must have the "#" form; bare numbers are accepted only through fromVariant.
    if (!parseCanIdText(text, value))
        refuseCanIdText(text);
    return true;
}

bool CanIdPropertyPolicy::fromVariant(const Variant& value, CanId& out) const
{
    uint32_t word = 0;
    if (!canIdVariantWord(value, word) || !isCanIdWord(word))
        throw PropertyError(translate(u"\"%0\" is not a CAN identifier.").arg(value.toString()).str());
    out = word;
    return true;
}

bool UnitsPropertyPolicy::parse(const String& text, units::UnitID& value) const
{
    value.parse(text);
    return true;
}

bool UnitsPropertyPolicy::fromVariant(const Variant& value, units::UnitID& out) const
{
    return parse(value.toString(), out);
}

String GaugeFontPropertyPolicy::text(const GaugeFont& value) const
{
    // The key holds face and size only, so fonts that differ in style show the same text.
    return value.key();
}

bool GaugeFontPropertyPolicy::parse(const String&, GaugeFont&) const
{
    throw InternalException(String(u"Unexpected GaugeFontPropertyPolicy::setStringValue"));
}

Variant GaugeFontPropertyPolicy::toVariant(const GaugeFont&) const
{
    throw PropertyError(translate(u"Gauge Font: Property not convertable to variant").str());
}

bool GaugeFontPropertyPolicy::fromVariant(const Variant&, GaugeFont&) const
{
    throw PropertyError(translate(u"Gauge Font: Property not convertable from variant").str());
}

bool GaugeFontPropertyPolicy::holdsFont(ArchiveXmlDoc& doc)
{
    // GaugeFont::serialize writes these two elements unconditionally in structured archives, so
    // either one is enough to recognise a font.
    return doc.hasElement(L"name") || doc.hasElement(L"size");
}

String ColourPropertyPolicy::text(const Rgba& value) const
{
    String text;
    rgbaToHexText(value, text);
    return text;
}

bool ColourPropertyPolicy::parse(const String& text, Rgba& value) const
{
    // Reading into a local keeps value unchanged when the text is refused.
    Rgba parsed{0, 0, 0, 255};
    String why;
    if (!readColourText(text, parsed, &why))
        throw PropertyError(why);
    value = parsed;
    return true;
}

bool ColourPropertyPolicy::fromVariant(const Variant& value, Rgba& out) const
{
    return parse(value.toString(), out);
}

} // namespace zarn
