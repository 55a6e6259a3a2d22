#include "qmr/grammar/MathScriptLexer.h"

#include <algorithm>
#include <cstring>

namespace qmr {

namespace {

// Longer words are looked up by their first characters only.
constexpr size_t kLexerWordLookupLength = 99;

bool lexerIsOperator(char c)
{
    return c != '\0' && std::strchr("&*+-/<=>|", c) != nullptr;
}

bool lexerIsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool lexerIsWord(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u > 127 || lexerIsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// Digits, hexadecimal letters and the x of 0x.
bool lexerIsNumberPart(char c)
{
    return lexerIsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f') || c == 'x';
}

bool lexerIsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// Writes styles up to a position, from the last point coloured.
class LexerColourer {
public:
    LexerColourer(MathLexerText& text, int start) : text_(text), mark_(start) {}

    void colourTo(int last, int style)
    {
        if (last < mark_)
            return;
        text_.setStyle(mark_, last - mark_ + 1, style);
        mark_ = last + 1;
    }

private:
    MathLexerText& text_;
    int mark_;
};

int lexerWordStyle(const MathLexerText& text, int start, int end, const MathKeywordLists& keywords)
{
    std::string word;
    const int last = std::min(end, start + static_cast<int>(kLexerWordLookupLength));
    for (int i = start; i < last; ++i)
        word.push_back(text.at(i));
    switch (keywords.listOf(word)) {
    case 0:
        return kMathStyleFunction;
    case 1:
        return kMathStyleConstant;
    case 2:
        return kMathStyleVariable;
    default:
        return kMathStyleIdentifier;
    }
}

// The state to go on in after a character of that style.
int lexerResumeState(int style)
{
    switch (style) {
    case kMathStyleFunction:
    case kMathStyleConstant:
        return kMathStyleIdentifier;
    case kMathStyleChannel:
    case kMathStyleUnits:
    case kMathStyleNumber:
    case kMathStyleIdentifier:
    case kMathStyleOperator:
    case kMathStyleComment:
    case kMathStyleVariable:
    case kMathStyleVariableNumber:
        return style;
    default:
        // A $ is complete in itself.
        return kMathStyleDefault;
    }
}

class LexerStringText final : public MathLexerText {
public:
    explicit LexerStringText(std::string_view text) : text_(text), styles_(text.size(), kMathStyleDefault) {}

    int length() const override { return static_cast<int>(text_.size()); }
    char at(int position) const override { return text_[static_cast<size_t>(position)]; }
    void setStyle(int start, int count, int style) override
    {
        std::fill_n(styles_.begin() + start, count, style);
    }

    std::vector<int>& styles() noexcept { return styles_; }

private:
    std::string_view text_;
    std::vector<int> styles_;
};

} // namespace

MathKeywordLists::MathKeywordLists(std::string_view functions, std::string_view constants, std::string_view variables)
{
    set(0, functions);
    set(1, constants);
    set(2, variables);
}

void MathKeywordLists::set(int list, std::string_view words)
{
    if (list < 0 || list >= kListCount)
        return;
    auto& target = lists_[static_cast<size_t>(list)];
    target.clear();
    size_t at = 0;
    while (at < words.size()) {
        const size_t blank = std::min(words.find_first_of(" \t\r\n", at), words.size());
        if (blank > at)
            target.emplace(words.substr(at, blank - at));
        at = blank + 1;
    }
}

int MathKeywordLists::listOf(std::string_view word) const
{
    for (int list = 0; list < kListCount; ++list)
        if (contains(list, word))
            return list;
    return -1;
}

bool MathKeywordLists::contains(int list, std::string_view word) const
{
    if (list < 0 || list >= kListCount)
        return false;
    const auto& words = lists_[static_cast<size_t>(list)];
    return words.find(word) != words.end();
}

void colouriseMathScript(int start, int end, int initialStyle, const MathKeywordLists& keywords, MathLexerText& text)
{
    const int length = text.length();
    start = std::max(start, 0);
    end = std::min(end, length);
    if (start >= end)
        return;
    LexerColourer colourer(text, start);
    int state = lexerResumeState(initialStyle);
    int wordStart = start;
    for (int i = start; i < end; ++i) {
        const char ch = text.at(i);
        const char next = i + 1 < length ? text.at(i + 1) : '\0';
        switch (state) {
        case kMathStyleChannel:
            if (ch == '\'') {
                colourer.colourTo(i, state);
                state = kMathStyleDefault;
            }
            continue;
        case kMathStyleUnits:
            if (ch == ']') {
                colourer.colourTo(i, state);
                state = kMathStyleDefault;
            }
            continue;
        case kMathStyleNumber:
            if (lexerIsNumberPart(ch))
                continue;
            break;
        case kMathStyleOperator:
            if (lexerIsOperator(ch))
                continue;
            break;
        case kMathStyleComment:
            if (!lexerIsLineEnd(ch))
                continue;
            break;
        case kMathStyleIdentifier:
            if (lexerIsWord(ch))
                continue;
            colourer.colourTo(i - 1, lexerWordStyle(text, wordStart, i, keywords));
            state = kMathStyleDefault;
            break;
        case kMathStyleVariable:
            if (lexerIsWord(ch))
                continue;
            break;
        case kMathStyleVariableNumber:
            if (lexerIsDigit(ch))
                continue;
            break;
        default:
            break;
        }
        // The token before ch ends here.
        colourer.colourTo(i - 1, state);
        state = kMathStyleDefault;

        if (ch == '$') {
            colourer.colourTo(i, kMathStyleDollar);
            state = lexerIsDigit(next)  ? kMathStyleVariableNumber
                    : lexerIsWord(next) ? kMathStyleVariable
                                        : kMathStyleDefault;
            continue;
        }
        int starts = kMathStyleDefault;
        if (ch == '#')
            starts = kMathStyleComment;
        else if (ch == '\'')
            starts = kMathStyleChannel;
        else if (ch == '[')
            starts = kMathStyleUnits;
        else if (lexerIsDigit(ch) || ((ch == '&' || ch == '.') && lexerIsDigit(next)))
            starts = kMathStyleNumber;
        else if (lexerIsOperator(ch))
            starts = kMathStyleOperator;
        else if (lexerIsWord(ch))
            starts = kMathStyleIdentifier;
        if (starts == kMathStyleDefault)
            continue;
        colourer.colourTo(i - 1, kMathStyleDefault);
        state = starts;
        wordStart = i;
    }
    if (state == kMathStyleIdentifier)
        colourer.colourTo(end - 1, lexerWordStyle(text, wordStart, end, keywords));
    else
        colourer.colourTo(end - 1, state);
}

std::vector<int> colouriseMathScript(std::string_view text, const MathKeywordLists& keywords)
{
    LexerStringText styled(text);
    colouriseMathScript(0, styled.length(), kMathStyleDefault, keywords, styled);
    return std::move(styled.styles());
}

const MathLexerModule mathLexerModule{999, "zarnmath",
                                      static_cast<MathLexerRoutine>(&colouriseMathScript)};

namespace {

std::vector<const MathLexerModule*>& lexerCatalogue()
{
    static std::vector<const MathLexerModule*> modules;
    return modules;
}

} // namespace

void registerMathLexer()
{
    auto& modules = lexerCatalogue();
    if (std::find(modules.begin(), modules.end(), &mathLexerModule) == modules.end())
        modules.push_back(&mathLexerModule);
}

const MathLexerModule* findLexerModule(std::string_view language)
{
    for (const MathLexerModule* module : lexerCatalogue())
        if (language == module->language)
            return module;
    return nullptr;
}

} // namespace qmr
