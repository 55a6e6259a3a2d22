#pragma once
// The fixed words and operators of enabler formulas, as token tables for
// their tokenizer. Built once on first use, read-only afterwards.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "zarn/markup/parsers/SymbolTrie.h"

namespace zarncom {

// "sysc" 36, "option" 37, "table" 38, "map" 39, "channel" 40.
const zarn::parsers::SymbolTrie& formulaKeywords();
// The 24 operators, "(" 9 to "?" 33; 11 is none of them, and a lone "="
// is a prefix of "==" without a token of its own.
const zarn::parsers::SymbolTrie& formulaOperators();

// The keyword token of a whole word; 0 for any other word, so a keyword
// with more letters after it, or in other case, is an identifier.
int32_t formulaKeyword(std::string_view word);

// The operator at the start of a text: the longest run of characters that
// is still a path of the table, and the token of its last node (0 when the
// run ends no operator). length is 0 when the first character starts none.
struct FormulaOperatorScan {
    int32_t token = 0;
    size_t length = 0;
};
FormulaOperatorScan scanFormulaOperator(std::string_view text);

} // namespace zarncom
