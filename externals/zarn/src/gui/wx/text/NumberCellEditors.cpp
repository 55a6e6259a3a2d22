/*
 * Turns a cell's variant into the number its editor starts with, and the editor kind into a window
 * style; values with no numeric reading become 0.
 */
#include "zarn/gui/wx/text/NumberCellEditors.h"

#include <cmath>
#include <limits>

namespace zarn::gui::wx {

double cellEditorDouble(const Variant& value) noexcept
{
    switch (value.type()) {
    case Variant::TypeBool:
    case Variant::TypeInt:
    case Variant::TypeUInt:
    case Variant::TypeInt64:
    case Variant::TypeUInt64:
    case Variant::TypeDouble:
    case Variant::TypeFloat:
    case Variant::TypeHex:
        return value.toDouble();
    case Variant::TypeString:
    case Variant::TypeUtf8: {
        bool ok = false;
        // The function is noexcept, so an exception escaping the text conversion would end the
        // program.
        try {
            const double number = value.toDouble(&ok);
            return ok ? number : 0.0;
        } catch (...) {
            return 0.0;
        }
    }
    default:
        return 0.0;
    }
}

uint64_t cellEditorUnsigned(const Variant& value) noexcept
{
    switch (value.type()) {
    case Variant::TypeBool:
    case Variant::TypeUInt:
    case Variant::TypeUInt64:
    case Variant::TypeHex:
        return value.toUInt64();
    case Variant::TypeInt:
    case Variant::TypeInt64: {
        const int64_t number = value.toInt64();
        // A plain cast would wrap -1 to 18446744073709551615.
        return number < 0 ? 0 : static_cast<uint64_t>(number);
    }
    case Variant::TypeString: {
        // Large numbers as text keep every digit.
        bool ok = false;
        const uint64_t number = value.asString()->toUInt64(&ok, 10);
        if (ok)
            return number;
        // Text that is no unsigned integer, such as 12.7, gets a second try as a double.
        [[fallthrough]];
    }
    default: {
        const double number = cellEditorDouble(value);
        uint64_t out = 0;
        // Truncated first because uintEditFromDouble rounds: 12.7 must give 12, not 13. NaN leaves
        // the 0 set above.
        uintEditFromDouble(std::trunc(number), std::numeric_limits<uint64_t>::max(), out);
        return out;
    }
    }
}

long cellEditorStyle(int editorKind) noexcept
{
    long style = wxBORDER_THEME;
    // Kinds other than 1 and 2 keep the default left alignment.
    if (editorKind == 1)
        style |= wxTE_CENTRE;
    else if (editorKind == 2)
        style |= wxTE_RIGHT;
    return style;
}

} // namespace zarn::gui::wx
