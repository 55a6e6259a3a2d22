#pragma once
// Value policies of the application's own value types: CAN identifiers,
// units, gauge fonts and RGBA colours. Input a policy cannot take is refused
// with a PropertyError and the property keeps its value. Editors come from
// the wx layer; these policies decide texts, variants and archive forms.

#include <cstdint>
#include <memory>

#include "zarn/base/String.h"
#include "zarn/domain/CanIdText.h"
#include "zarn/domain/GaugeFont.h"
#include "zarn/property/PropertyPolicies.h"
#include "zarn/text/ColourText.h"
#include "zarn/units/UnitID.h"
#include "zarn/value/ArchiveXmlDoc.h"
#include "zarn/value/Variant.h"

namespace zarn {

namespace units {
class UnitSystem;
}

// Whether the word is an identifier: bit 29 with at most 29 bits, or at most
// 11 bits without it.
bool isCanIdWord(uint32_t word) noexcept;

// "#7FF" (standard) or "#01ABCDEF" (extended). Text is read by
// parseCanIdText: a value that does not fit its form is refused, never
// masked into another identifier.
struct CanIdPropertyPolicy : PropertyPolicyBase {
    String text(CanId value) const { return canIdToHashText(value); }
    // PropertyError for text that names no identifier.
    bool parse(const String& text, CanId& value) const;
    // Variant::hex: the CAN identifier kind (25).
    Variant toVariant(CanId value) const { return Variant::hex(value); }
    // Kinds 25 and 5 are the word; doubles are truncated; other kinds are read
    // as an integer text ("0x" and "0b" prefixes). PropertyError for anything
    // that is not an identifier.
    bool fromVariant(const Variant& value, CanId& out) const;
};

// A unit as "quantity:unit[:suffix]", or the unit alone without quantity
// and suffix.
struct UnitsPropertyPolicy : PropertyPolicyBase {
    // What the unit selector offers; shared with the document.
    std::shared_ptr<units::UnitSystem> unitSystem;

    String text(const units::UnitID& value) const { return value.toString(); }
    bool parse(const String& text, units::UnitID& value) const;
    Variant toVariant(const units::UnitID& value) const { return Variant(value.toString()); }
    bool fromVariant(const Variant& value, units::UnitID& out) const;
};

// A font is chosen in the font selector only: its text is "face,size", and
// text and variants are refused. Archived in the font's own form.
struct GaugeFontPropertyPolicy : PropertyPolicyBase {
    // What the font selector shares between its editors; it may expire.
    std::weak_ptr<const void> selectorContext;

    String text(const GaugeFont& value) const;
    // InternalException: a font has no text form to be set from.
    bool parse(const String& text, GaugeFont& value) const;
    // PropertyError "Gauge Font: Property not convertable to variant".
    Variant toVariant(const GaugeFont& value) const;
    // PropertyError "Gauge Font: Property not convertable from variant".
    bool fromVariant(const Variant& value, GaugeFont& out) const;

    // Writes the font's fields; reading applies the archived font, and an
    // element without one changes nothing.
    template <typename Self>
    bool serializeValue(ArchiveXmlDoc& doc, Self& property) const
    {
        if (!doc.isReading()) {
            if (property.isExpired())
                return true;
            GaugeFont font = property.value();
            font.serialize(doc);
            return true;
        }
        if (!holdsFont(doc))
            return true;
        GaugeFont font;
        font.serialize(doc);
        property.assign(font);
        return true;
    }

private:
    static bool holdsFont(ArchiveXmlDoc& doc);
};

// Four colour bytes as "#RRGGBB", or "#AARRGGBB" when not opaque: the one
// hexadecimal form the colour readers take back. Text that is no colour is
// refused with PropertyError saying why; the value stays.
struct ColourPropertyPolicy : PropertyPolicyBase {
    // The editor reuses the one shared colour picker.
    bool sharedPicker = false;
    // The colour text is the property element's own text, with no "value".
    bool archiveInline = false;

    String text(const Rgba& value) const;
    // Read with the colour preset to opaque black, so three decimal
    // components give an opaque colour.
    bool parse(const String& text, Rgba& value) const;
    // An archive's text that is no colour leaves the value, unreported, so
    // that the rest of the archive still reads.
    String archiveText(const Rgba& value) const { return text(value); }
    bool parseArchiveText(const String& text, Rgba& value) const
    {
        Rgba parsed{0, 0, 0, 255};
        if (!readColourText(text, parsed))
            return false;
        value = parsed;
        return true;
    }
    Variant toVariant(const Rgba& value) const { return Variant(text(value)); }
    bool fromVariant(const Variant& value, Rgba& out) const;

    template <typename Self>
    bool serializeValue(ArchiveXmlDoc& doc, Self& property) const
    {
        if (!archiveInline)
            return false;
        if (!doc.isReading()) {
            if (!property.isExpired())
                doc.writeString(text(property.value()));
            return true;
        }
        String stored;
        doc.readString(stored);
        Rgba colour{0, 0, 0, 255};
        if (!readColourText(stored, colour))
            return false;  // an archive written with a "value" of its own
        property.assign(colour);
        return true;
    }
};

} // namespace zarn
