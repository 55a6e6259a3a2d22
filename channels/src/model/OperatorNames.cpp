/*
 * Looks up the symbols, names and descriptions of comparison and logic operators by number. Both
 * tables are read by position, and a number outside a table gives null, which textOf() turns into
 * an empty string.
 */
#include <channels/model/OperatorNames.h>

#include "zarn/base/Format.h"

#include <array>

namespace channels {

namespace {

// Built on first use (a thread-safe static): the names take the translator
// of that moment and keep it.
const std::array<ComparisonOperator, 6>& comparisonOperators()
{
    static const std::array<ComparisonOperator, 6> table{{
        {1, u"<", zarn::translate(u"Less than").str()},
        {2, u">", zarn::translate(u"Greater than").str()},
        {3, u"=", zarn::translate(u"Equal to").str()},
        {4, u"<>", zarn::translate(u"Not equal to").str()},
        {5, u"<=", zarn::translate(u"Less than or equal to").str()},
        {6, u">=", zarn::translate(u"Greater than or equal to").str()},
    }};
    return table;
}

const LogicOperation* logicOperation(uint8_t number)
{
    // These texts are plain literals that do not pass through the translator, unlike the
    // comparison names.
    static const std::array<LogicOperation, 5> table{{
        {1, u"AND", u"True if inputs A AND B are true"},
        {2, u"OR", u"True if inputs A OR B are true"},
        {3, u"NOR", u"True if neither inputs A OR B are true"},
        {4, u"XOR", u"True if only one of inputs A or B are true"},
        {5, u"NOT", u"True if input is false"},
    }};
    // The number stored in a row is not compared, so rows must stay in order from 1 without gaps:
    // 3 reads row 2, NOR, while 0 and 6 give null.
    return number >= 1 && number <= table.size() ? &table[number - 1u] : nullptr;
}

template <class Record>
zarn::String textOf(const Record* found, zarn::String Record::*field)
{
    return found ? found->*field : zarn::String();
}

} // namespace

const ComparisonOperator* comparisonOperator(uint8_t number)
{
    const auto& table = comparisonOperators();
    // Same rule as for the logic table: 5 reads row 4, "<=".
    return number >= 1 && number <= table.size() ? &table[number - 1u] : nullptr;
}

zarn::String comparisonOperatorSymbol(uint8_t number)
{
    return textOf(comparisonOperator(number), &ComparisonOperator::symbol);
}

zarn::String comparisonOperatorName(uint8_t number)
{
    return textOf(comparisonOperator(number), &ComparisonOperator::name);
}

zarn::String logicOperationName(uint8_t number)
{
    return textOf(logicOperation(number), &LogicOperation::name);
}

zarn::String logicOperationDescription(uint8_t number)
{
    return textOf(logicOperation(number), &LogicOperation::description);
}

} // namespace channels
