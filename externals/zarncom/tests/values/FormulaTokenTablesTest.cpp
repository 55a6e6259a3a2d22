/*
 * Checks how the formula scanner splits operator text into tokens and which words count as
 * keywords. A helper calls scanFormulaOperator repeatedly on the rest of a text and prints the
 * tokens, so that longest-match behaviour can be compared as one string. Separate tables then fix
 * the token number of each operator and keyword, which must not overlap.
 */
#include "zarncom/values/FormulaTokenTables.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace zarncom {
namespace {

// The tokens of a run of operators, scanned one after another with blanks
// skipped, as "token:text" separated by blanks; "?" where a character starts
// no operator.
std::string scanned(std::string_view text)
{
    std::string out;
    // Each pass removes at least one character, a blank, an unknown character or a whole operator,
    // so the loop ends even on text that holds no operator.
    while (!text.empty()) {
        if (text.front() == ' ') {
            text.remove_prefix(1);
            continue;
        }
        const FormulaOperatorScan scan = scanFormulaOperator(text);
        if (!out.empty())
            out += ' ';
        // Length, not token, tells whether something matched: a lone "=" has length 1 but token 0,
        // and it must print as "0:=" rather than "?".
        if (scan.length == 0) {
            EXPECT_EQ(scan.token, 0) << text;
            out += "?";
            text.remove_prefix(1);
            continue;
        }
        out += std::to_string(scan.token) + ":" + std::string(text.substr(0, scan.length));
        text.remove_prefix(scan.length);
    }
    return out;
}

} // namespace

TEST(FormulaTokenTables, OperatorsScanToTheLongestPath)
{
    struct Case {
        const char* text;
        const char* tokens;
    };
    // The longest operator wins at each position, so ">>=" gives ">>" and then "=", because no
    // operator has all three characters. A blank ends an operator: "< =" is two scans where "<="
    // is one.
    const Case cases[] = {
        {">>=", "12:>> 0:="},
        {"<=", "16:<="},
        {"< =", "29:< 0:="},
        {"==", "18:=="},
        {"=", "0:="},
        {"!=!", "19:!= 23:!"},
        {"&&&", "14:&& 22:&"},
        {"|||", "15:|| 32:|"},
        {"<<<", "13:<< 29:<"},
        {">=>", "17:>= 30:>"},
        {"()", "9:( 10:)"},
        {",:-+*/%^?", "20:, 21:: 24:- 25:+ 26:* 27:/ 28:% 31:^ 33:?"},
        {"@", "?"},
        {"a", "?"},
        {"[", "?"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scanned(c.text), c.tokens) << c.text;
}

TEST(FormulaTokenTables, EveryOperatorHasItsToken)
{
    const struct {
        const char* text;
        int32_t token;
    } operators[] = {
        {"(", 9},   {")", 10},  {">>", 12}, {"<<", 13}, {"&&", 14}, {"||", 15}, {"<=", 16}, {">=", 17},
        {"==", 18}, {"!=", 19}, {",", 20},  {":", 21},  {"&", 22},  {"!", 23},  {"-", 24},  {"+", 25},
        {"*", 26},  {"/", 27},  {"%", 28},  {"<", 29},  {">", 30},  {"^", 31},  {"|", 32},  {"?", 33},
    };
    for (const auto& o : operators) {
        const std::string_view text = o.text;
        const FormulaOperatorScan scan = scanFormulaOperator(text);
        EXPECT_EQ(scan.token, o.token) << o.text;
        // The whole text must be consumed; a scan that stopped after the first character of ">>"
        // would fail here.
        EXPECT_EQ(scan.length, text.size()) << o.text;
        // No operator's text is a keyword.
        EXPECT_EQ(formulaKeyword(text), 0) << o.text;
    }
}

TEST(FormulaTokenTables, KeywordsAreWholeWords)
{
    // Neither a prefix such as "chan", nor a longer word such as "channels", nor another letter
    // case matches. The result for these is 0, as it is for the empty word.
    const struct {
        const char* word;
        int32_t token;
    } cases[] = {
        {"sysc", 36},    {"option", 37},   {"table", 38}, {"map", 39},     {"channel", 40},
        {"channels", 0}, {"Channel", 0},   {"chan", 0},   {"maps", 0},     {"ma", 0},
        {"tables", 0},   {"OPTION", 0},    {"", 0},       {"true", 0},     {"x", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formulaKeyword(c.word), c.token) << c.word;
}

} // namespace zarncom
