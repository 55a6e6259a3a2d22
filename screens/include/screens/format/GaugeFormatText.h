#pragma once
// The format text of a value or tachometer gauge (VID_FORMAT) with its number
// format, parsed when first needed. A text starting with "@" is a placeholder
// ("@name", "@units") for the input channel's name or units: never parsed,
// always valid.

#include <screens/format/NumberFormat.h>

#include "zarn/base/String.h"
#include "zarn/base/RCPtr.h"

#include <cstdint>
#include <memory>

class Channel;
class SetupCheckModel;
class SetupItem;
class SetupModel;
class ValueInterface;

namespace zarn::units {
class UnitsModel;
}

class GaugeFormatText {
public:
    // The setup is not owned; the special formats read its name and version.
    explicit GaugeFormatText(const SetupModel* owner = nullptr, zarn::String text = {});

    const zarn::String& text() const noexcept { return text_; }
    const SetupModel* owner() const noexcept { return owner_; }

    // Made from the text when missing.
    GaugeNumberFormat& parsed();
    bool isPlaceholder() const;
    bool isTime();
    bool isValid();
    zarn::String sampleText();
    // Time formats take x as seconds.
    zarn::String formatValue(double x);
    // The translated "ERR" unless the format is a time format.
    zarn::String formatPacked(uint64_t packed);

    // False when the text is the current one. A text that does not parse is
    // refused with zarn::PropertyError "Invalid Format String\n\n%0" and the
    // current text stays.
    bool setText(const zarn::String& text);

    // A stored text is taken as it is, even one that does not parse: the
    // setup check reports it.
    void load(const ValueInterface& item);
    void store(ValueInterface& item) const;
    // Files "Format Text: <error>" for a stored text that does not parse.
    void check(SetupCheckModel& report, const zarn::RCPtr<SetupItem>& item);

private:
    const SetupModel* owner_;
    zarn::String text_;
    std::unique_ptr<GaugeNumberFormat> parsed_;
};

using GaugeFormat = GaugeFormatText;

// "@name" and "@units" of a setup item (a channel's): its name, and the
// display text of its units (or of its conversion's input units when it has
// none of its own). Any other key gives "!FORMAT".
zarn::String placeholderTextForItem(const zarn::String& key, const SetupItem& item,
                                    const zarn::units::UnitsModel& units);
// The same for a channel object.
zarn::String placeholderTextForChannel(const zarn::String& key, const Channel& channel);
