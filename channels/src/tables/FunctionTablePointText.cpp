/*
 * Gives the text of one function table point: column 0 its raw value, column 1 its real value, any
 * other column an empty text.
 */
#include <channels/tables/FunctionTablePointText.h>

namespace channels {

zarn::String functionTablePointText(const FunctionTable::Entry& point, int column)
{
    switch (column) {
    case 0: return point.raw.toText();
    case 1: return point.real.toText();
    default: return zarn::String();
    }
}

} // namespace channels
