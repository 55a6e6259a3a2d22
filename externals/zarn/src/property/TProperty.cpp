/*
 * Converts String and unsigned int property values to text and back, with one overload per type.
 */
#include "zarn/property/TProperty.h"

namespace zarn::detail {

String tPropertyText(const String& value)
{
    return value;
}

String tPropertyText(unsigned int value)
{
    return String::number(static_cast<long long>(value));
}

bool tPropertyParse(const String& text, String& value)
{
    value = text;
    return true;
}

bool tPropertyParse(const String& text, unsigned int& value)
{
    bool ok = false;
    const unsigned int parsed = text.toUInt(&ok, 10);
    // On bad text the old value stays and false is returned.
    if (ok)
        value = parsed;
    return ok;
}

} // namespace zarn::detail
