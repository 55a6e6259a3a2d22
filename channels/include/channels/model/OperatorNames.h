#pragma once
// The comparison operators and logic operations that the condition editors
// offer, by number: their short texts and their names or descriptions.

#include "zarn/base/String.h"

#include <cstdint>

namespace channels {

struct ComparisonOperator {
    uint8_t number = 0;
    zarn::String symbol;
    // Translated when the table is built.
    zarn::String name;
};

struct LogicOperation {
    uint8_t number = 0;
    zarn::String name;
    zarn::String description;
};

// Operators 1 to 6; null for any other number.
const ComparisonOperator* comparisonOperator(uint8_t number);
// Empty for a number outside 1 to 6.
zarn::String comparisonOperatorSymbol(uint8_t number);
zarn::String comparisonOperatorName(uint8_t number);
// Operations 1 to 5; empty for any other number. Never translated.
zarn::String logicOperationName(uint8_t number);
zarn::String logicOperationDescription(uint8_t number);

} // namespace channels
