/*
 * Supplies the default text of a value, its plain number with seven significant digits.
 */
#include "qmr/channels/Formatter.h"

#include "qmr/channels/DisplayFormat.h"

namespace qmr {

Formatter::~Formatter() = default;

zarn::String Formatter::format(const zarncom::ScalarValue& value) const
{
    return zarn::fromUtf8(DisplayFormat::plainNumber(value.toDouble()));
}

} // namespace qmr
