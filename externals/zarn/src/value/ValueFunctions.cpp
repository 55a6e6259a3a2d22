/*
 * Joins a number between two name parts, formats a double, and tests whether both ends of a
 * variant pair are finite. A first end that carries no number counts as 0, while a second end
 * without one leaves the range open, so only the first decides.
 */
#include "zarn/value/ValueFunctions.h"

#include <cmath>
#include <optional>

namespace zarn {

namespace {

// The double of a range value, or nothing for a kind that carries no number.
std::optional<double> rangeDouble(const Variant& value)
{
    switch (value.type()) {
    case Variant::TypeBool:
    case Variant::TypeInt:
    case Variant::TypeUInt:
    case Variant::TypeInt64:
    case Variant::TypeUInt64:
    case Variant::TypeColour:
    case Variant::TypeHex:
    case Variant::TypeDouble:
    case Variant::TypeFloat:
        return value.toDouble();
    case Variant::TypeString:
    case Variant::TypeUtf8:
    case Variant::TypeBitmap:
    case Variant::TypeFont:
    case Variant::TypeIconRef:
    case Variant::TypeBytes: {
        bool ok = false;
        const String text = value.toString(&ok);
        // Parsing leaves the flag alone for an empty text, so for a bitmap or font, whose toString
        // fails, it stays false. Those kinds and unparsable text all count as 0, which is finite.
        const double number = text.toDouble(&ok);
        return ok ? number : 0.0;
    }
    default:
        return std::nullopt;
    }
}

} // namespace

String composeNumberedName(std::string_view prefix, std::string_view suffix, int number)
{
    String name = fromUtf8(prefix);
    name += String::number(static_cast<long long>(number));
    name += fromUtf8(suffix);
    return name;
}

String String::number(double value, char kind, int precision)
{
    String text;
    formatDouble(value, kind, precision, text);
    return text;
}

bool isFiniteRange(const std::pair<Variant, Variant>& range)
{
    const double first = rangeDouble(range.first).value_or(0.0);
    if (!std::isfinite(first))
        return false;
    const std::optional<double> second = rangeDouble(range.second);
    if (!second)
        return true;
    return std::isfinite(*second);
}

} // namespace zarn
