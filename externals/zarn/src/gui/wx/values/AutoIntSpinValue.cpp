#include "zarn/gui/wx/values/AutoIntSpinValue.h"

#include <string>

namespace zarn::gui::wx {

String AutoIntSpinValue::valueText(int value)
{
    if (value == kAuto)
        return String(u"Auto");
    return fromUtf8(std::to_string(value));
}

String AutoIntSpinValue::valueText(double value)
{
    return valueText(static_cast<int>(value));
}

bool AutoIntSpinValue::parseValueText(const String& text, int& out)
{
    if (text == u"Auto") {
        out = kAuto;
        return true;
    }
    // The base comes from the text: "0x" names hexadecimal.
    const bool hex = text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X');
    bool ok = false;
    const int read = hex ? String(text.substr(2)).toInt(&ok, 16) : text.toInt(&ok, 10);
    if (!ok)
        return false;
    out = read;
    return true;
}

bool AutoIntSpinValue::parse(const String& text)
{
    int read = value_;
    if (!parseValueText(text, read))
        return false;
    if (read != value_) {
        value_ = read;
        notifyValue();
    }
    return true;
}

bool AutoIntSpinValue::step(int direction)
{
    const int next = value_ + (direction > 0 ? 1 : -1);
    if (next < kAuto || next == value_)
        return false;
    value_ = next;
    notifyValue();
    return true;
}

bool AutoIntSpinValue::setValue(const Variant& value)
{
    bool ok = false;
    const int read = value.toInt(&ok);
    if (!ok || read < kAuto)
        return false;
    if (read != value_) {
        value_ = read;
        notifyValue();
    }
    return true;
}

} // namespace zarn::gui::wx
