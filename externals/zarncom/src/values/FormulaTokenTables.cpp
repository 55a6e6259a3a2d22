#include "zarncom/values/FormulaTokenTables.h"

namespace zarncom {
namespace {

struct FormulaTokenEntry {
    std::string_view text;
    int32_t token;
};

constexpr FormulaTokenEntry kFormulaKeywordEntries[] = {
    {"sysc", 36}, {"option", 37}, {"table", 38}, {"map", 39}, {"channel", 40},
};

constexpr FormulaTokenEntry kFormulaOperatorEntries[] = {
    {"(", 9},   {")", 10},  {">>", 12}, {"<<", 13}, {"&&", 14}, {"||", 15}, {"<=", 16}, {">=", 17},
    {"==", 18}, {"!=", 19}, {",", 20},  {":", 21},  {"&", 22},  {"!", 23},  {"-", 24},  {"+", 25},
    {"*", 26},  {"/", 27},  {"%", 28},  {"<", 29},  {">", 30},  {"^", 31},  {"|", 32},  {"?", 33},
};

template <size_t N>
zarn::parsers::SymbolTrie formulaTrieOf(const FormulaTokenEntry (&entries)[N])
{
    zarn::parsers::SymbolTrie trie;
    for (const FormulaTokenEntry& entry : entries)
        trie.insert(entry.text, entry.token);
    return trie;
}

} // namespace

const zarn::parsers::SymbolTrie& formulaKeywords()
{
    static const zarn::parsers::SymbolTrie trie = formulaTrieOf(kFormulaKeywordEntries);
    return trie;
}

const zarn::parsers::SymbolTrie& formulaOperators()
{
    static const zarn::parsers::SymbolTrie trie = formulaTrieOf(kFormulaOperatorEntries);
    return trie;
}

int32_t formulaKeyword(std::string_view word)
{
    const int32_t token = formulaKeywords().match(word);
    return word.empty() ? token : 0;
}

FormulaOperatorScan scanFormulaOperator(std::string_view text)
{
    std::string_view rest = text;
    const int32_t token = formulaOperators().match(rest);
    return {token, text.size() - rest.size()};
}

} // namespace zarncom
