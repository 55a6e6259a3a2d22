#pragma once
// qmr::colouriseMathScript: the colouring of maths scripts for the script
// editor, headless: it reads characters and writes styles through a small
// interface, so the editor colours the range it asks for and tests colour a
// string. The lexer catalogue maps a language name to its colouring routine;
// registerMathLexer adds "zarnmath" to it once at start-up.

#include <array>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace qmr {

// The styles the lexer gives.
enum MathScriptStyle : int {
    kMathStyleDefault = 0,    // blanks, parentheses, commas
    kMathStyleChannel = 1,    // 'name', quotes included
    kMathStyleUnits = 2,      // [unit], brackets included
    kMathStyleNumber = 3,
    kMathStyleIdentifier = 4, // a word in no keyword list
    kMathStyleOperator = 5,
    kMathStyleComment = 6,    // # to the end of the line
    kMathStyleFunction = 7,   // a word of keyword list 0
    kMathStyleConstant = 8,   // a word of keyword list 1
    kMathStyleDollar = 9,     // the $ of a variable
    kMathStyleVariable = 10,  // letters after $, and a word of keyword list 2
    kMathStyleVariableNumber = 11,  // digits after $
};
inline constexpr int kMathStyleCount = 12;

// Three lists of words, each given as one text of words separated by
// blanks: 0 functions, 1 constants, 2 variables. Words match exactly.
class MathKeywordLists {
public:
    static constexpr int kListCount = 3;

    MathKeywordLists() = default;
    MathKeywordLists(std::string_view functions, std::string_view constants, std::string_view variables);

    // Replaces one list; a list outside 0 to 2 is ignored.
    void set(int list, std::string_view words);
    // The first list holding the word, or -1.
    int listOf(std::string_view word) const;
    bool contains(int list, std::string_view word) const;

private:
    std::array<std::set<std::string, std::less<>>, kListCount> lists_;
};

// The text being coloured: the editor's characters (UTF-8 bytes) and where
// the styles go.
class MathLexerText {
public:
    virtual ~MathLexerText() = default;
    virtual int length() const = 0;
    // The character at position; never asked outside 0 to length() - 1.
    virtual char at(int position) const = 0;
    // Gives the characters [start, start + count) the style.
    virtual void setStyle(int start, int count, int style) = 0;
};

// Colours [start, end) of text, continuing the state initialStyle (the style
// of the character before start).
void colouriseMathScript(int start, int end, int initialStyle, const MathKeywordLists& keywords,
                         MathLexerText& text);
// The style of every byte of the whole (UTF-8) text, starting in style 0.
std::vector<int> colouriseMathScript(std::string_view text, const MathKeywordLists& keywords);

using MathLexerRoutine = void (*)(int start, int end, int initialStyle, const MathKeywordLists& keywords,
                                  MathLexerText& text);

// A lexer of the catalogue: number, language name and colouring routine.
struct MathLexerModule {
    int number;
    const char* language;
    MathLexerRoutine colourise;
};

// The maths lexer: number 999, language "zarnmath".
extern const MathLexerModule mathLexerModule;

// Adds the maths lexer to the catalogue; later calls add nothing. GUI thread.
void registerMathLexer();
// The registered lexer of that language, or null.
const MathLexerModule* findLexerModule(std::string_view language);

} // namespace qmr
