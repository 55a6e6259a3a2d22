/*
 * Keeps a gauge's format text together with its parse, which is made on first need and thrown away
 * when the text changes. Formatting, sampling and validity all go through parsed(), while a text
 * starting with '@' is a placeholder that is resolved by the two free functions at the end. An
 * edit through setText() refuses a bad format, whereas load() takes whatever is stored and leaves
 * check() to report it.
 */
#include <screens/format/GaugeFormatText.h>
#include <screens/format/PackedTime.h>

#include <opalite5/Identifiers.h>
#include <setup/channels/Channel.h>
#include <setup/checks/SetupCheckModel.h>
#include <setup/document/SetupLocation.h>
#include <setup/document/SetupNode.h>

#include "zarn/base/Format.h"
#include "zarn/property/PropertyError.h"
#include "zarn/units/UnitSystem.h"
#include "zarn/units/UnitsModel.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// A unit the model doesn't know still shows something: its ID as text.
zarn::String gaugeFormatTextUnitsText(const zarn::units::UnitID& id, const zarn::units::UnitsModel& units)
{
    if (const zarn::units::Unit* unit = units.findUnit(id))
        return unit->unit;
    return id.toString();
}

} // namespace

GaugeFormatText::GaugeFormatText(const SetupModel* owner, zarn::String text) : owner_(owner), text_(std::move(text))
{
}

GaugeNumberFormat& GaugeFormatText::parsed()
{
    // The cache has no link to text_, so any code that changes text_ must also reset or replace
    // parsed_, or the old format stays in use.
    if (!parsed_)
        parsed_ = std::make_unique<GaugeNumberFormat>(zarn::toUtf8(text_), owner_);
    return *parsed_;
}

bool GaugeFormatText::isPlaceholder() const
{
    return !text_.empty() && text_.front() == u'@';
}

bool GaugeFormatText::isTime()
{
    return parsed().isTime();
}

bool GaugeFormatText::isValid()
{
    // A placeholder counts as valid without a parse, which would refuse its '@'.
    return isPlaceholder() || parsed().valid;
}

zarn::String GaugeFormatText::sampleText()
{
    return zarn::fromUtf8(parsed().sampleText().c_str());
}

// Takes plain seconds, which a time format needs packed first. With "Hmsf", 3723.5 packs to 1
// hour, 2 minutes, 3 seconds and 50 hundredths, and shows as 01:02:03.5.
zarn::String GaugeFormatText::formatValue(double x)
{
    GaugeNumberFormat& format = parsed();
    // A NaN has no time to pack: it shows as an unparsed format shows it.
    if (format.valid && format.special == 0 && format.isTime() && !std::isnan(x))
        return format.toText(packedtime::asDouble(packedtime::pack(x)));
    if (format.valid && format.special == 0 && format.isTime()) {
        char text[32];
        std::snprintf(text, sizeof text, "%.7g", x);
        return zarn::fromUtf8(text);
    }
    return format.toText(x);
}

zarn::String GaugeFormatText::formatPacked(uint64_t packed)
{
    GaugeNumberFormat& format = parsed();
    // Packed bytes carried in a double mean nothing as a number, so a format that isn't a time
    // gives an error text.
    if (!format.isTime())
        return zarn::translate(u"ERR").str();
    return format.toText(packedtime::asDouble(packed));
}

// Returns whether the text changed, and throws a PropertyError when the new text doesn't parse.
bool GaugeFormatText::setText(const zarn::String& text)
{
    if (text == text_)
        return false;
    if (!text.empty() && text.front() == u'@') {
        parsed_.reset();
        text_ = text;
        return true;
    }
    // Parsed into a local first, so that a refusal leaves both the old text and its parse in
    // place.
    auto format = std::make_unique<GaugeNumberFormat>(zarn::toUtf8(text), owner_);
    if (!format->valid) {
        zarn::String message = zarn::translate(u"Invalid Format String\n\n%0").arg(format->error).str();
        // A time refused (most often for a ':' typed between its parts) says
        // how one is written.
        if (format->isTime())
            message += u"\n\n" + zarn::translate(u"A time is written with its letters alone, and the display puts in "
                                                  u"the ':' and '.': H (or h, 12-hour) hours, m minutes, s seconds, "
                                                  u"f tenths, ff hundredths, fff thousandths. \"msff\" shows a lap "
                                                  u"of 62.34 seconds as 1:02.34.")
                                       .str();
        throw zarn::PropertyError(message);
    }
    parsed_ = std::move(format);
    text_ = text;
    return true;
}

void GaugeFormatText::load(const ValueInterface& item)
{
    std::u16string stored;
    // An item without a stored format loads as an empty text, replacing any text held before.
    if (item.hasValue(VID_FORMAT))
        item.getUtf16(VID_FORMAT, stored);
    // An unchanged text keeps its parse.
    if (zarn::String(stored) != text_) {
        parsed_.reset();
        text_ = zarn::String(std::move(stored));
    }
}

void GaugeFormatText::store(ValueInterface& item) const
{
    item.setUtf16(VID_FORMAT, text_.c_str());
}

void GaugeFormatText::check(SetupCheckModel& report, const zarn::RCPtr<SetupItem>& item)
{
    // Empty texts and placeholders are skipped before parsed() is reached, so checking them builds
    // no parse.
    if (text_.empty() || isPlaceholder() || parsed().valid)
        return;
    const zarn::String& why = parsed().error;
    const zarn::String text = why.empty() ? zarn::translate(u"Invalid format text").str()
                                          : zarn::translate(u"Format Text: ").str() + why;
    report.addItem(text, SetupLocation(item), false);
}

zarn::String placeholderTextForItem(const zarn::String& key, const SetupItem& item,
                                    const zarn::units::UnitsModel& units)
{
    if (key == u"@name") {
        std::u16string name;
        item.getUtf16(VID_NAME, name);
        return zarn::String(std::move(name));
    }
    if (key == u"@units") {
        std::u16string text;
        item.getUtf16(VID_UNITS, text);
        zarn::units::UnitID id{zarn::String(text)};
        // Units set on the item itself win; only when there are none are the input units of the
        // item it references used.
        if (id.empty()) {
            if (const zarn::RCPtr<SetupItem> conversion = item.getReference(65); conversion && conversion->isValid()) {
                std::u16string input;
                conversion->getUtf16(VID_INPUT_UNITS, input);
                id = zarn::units::UnitID{zarn::String(input)};
            }
        }
        return gaugeFormatTextUnitsText(id, units);
    }
    // Any key but the two above shows this marker in place of a value.
    return zarn::String(u"!FORMAT");
}

zarn::String placeholderTextForChannel(const zarn::String& key, const Channel& channel)
{
    if (key == u"@name")
        return channel.name();
    if (key == u"@units") {
        const zarn::units::UnitID id = channel.effectiveUnits();
        // Without a units model there is no unit to look up, and the raw ID is shown.
        if (const auto system = channel.unitsModel())
            return gaugeFormatTextUnitsText(id, system->active());
        return id.toString();
    }
    return zarn::String(u"!FORMAT");
}
