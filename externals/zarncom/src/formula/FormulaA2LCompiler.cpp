// The compiler of the formula language: a lexer over the formula and the
// system constants it opens, and a parser that keeps its nesting on explicit
// stacks (parentheses, prefix operators, calls, conditionals and constants),
// so that the depth of a text costs memory, never the thread's stack.

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "zarn/base/Format.h"
#include "zarn/base/String.h"
#include "zarn/markup/parsers/ErrorInfo.h"
#include "zarn/markup/parsers/SourceFiles.h"
#include "zarn/markup/parsers/Utf8.h"
#include "zarncom/calibration/Calibration.h"
#include "zarncom/definition/Zin.h"
#include "zarncom/formula/FormulaA2LVM.h"
#include "zarncom/comtype/Parameter.h"
#include "zarncom/kinds/TableMap.h"
#include "zarncom/objects/ObjectKinds.h"
#include "zarncom/values/FormulaTokenTables.h"

namespace zarn::parsers::lang_formula_a2l {

namespace {

// symbolName() uses the position in this list as the symbol's number, so the names must stay in
// the order of the symbol constants. Range markers such as OPERATOR_MIN take up a number too and
// cannot be left out.
constexpr std::string_view kFormulaSymbolNames =
    "Undefined,EndInclude,Comment,IntLiteral,DoubleLiteral,StringLiteral,Identifier,OPERATOR_MIN,"
    "BRACKET_OPERATOR_MIN,LeftParen,RightParen,BRACKET_OPERATOR_MAX,ShiftRight,ShiftLeft,LogicalAnd,LogicalOr,"
    "LeOp,GeOp,EqOp,NeOp,Comma,Colon,And,Bang,Minus,Plus,Star,Slash,Percent,LtOp,GtOp,Xor,BitOr,Question,"
    "OPERATOR_MAX,KEYWORD_MIN,Sysc,OptionReference,TableReference,MapReference,ChannelReference,KEYWORD_MAX,"
    "FunctionCall,InputVariable,ObjectReference,Negate,LogicalNot,Number,Expression,ArgumentList,JumpIfZero,"
    "Jump,LAST";

} // namespace

std::string_view symbolName(int32_t symbol)
{
    // The list is split once, on the first call. Its entries are views into the constant above, so
    // they stay valid for the whole run. A number outside the list gives an empty view.
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> list;
        std::string_view rest = kFormulaSymbolNames;
        while (!rest.empty()) {
            const size_t comma = rest.find(',');
            // For the last name comma is npos, and substr then takes all that remains.
            list.push_back(rest.substr(0, comma));
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        }
        return list;
    }();
    return symbol >= 0 && size_t(symbol) < names.size() ? names[size_t(symbol)] : std::string_view();
}

} // namespace zarn::parsers::lang_formula_a2l

namespace zarncom {

namespace sym = zarn::parsers::lang_formula_a2l;
using zarn::parsers::ErrorInfo;
using zarn::parsers::SourceFilePtr;
using zarn::parsers::SourceLocation;

namespace {

constexpr int32_t kFormulaUndeclared = 2005;
constexpr int32_t kFormulaExecution = 3013;

// begin and end point into the bytes of file, so a token is usable only while that file lives;
// compile() keeps the SourceFiles longer than the parser. A default token is Undefined with empty
// text, which is also what the end of the main text looks like.
struct FormulaToken {
    int32_t symbol = sym::Undefined;
    const char* begin = nullptr;
    const char* end = nullptr;
    const zarn::parsers::SourceFile* file = nullptr;
    // The bytes a string literal stands for.
    std::string value;

    std::string_view text() const { return begin ? std::string_view(begin, size_t(end - begin)) : std::string_view(); }
};

bool formulaIsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n'; }
bool formulaIsDigit(char c) { return c >= '0' && c <= '9'; }
bool formulaIsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool formulaIsHexLetter(char c) { return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Whether the word after "X" names an input: nothing, a decimal number, or
// a hexadecimal one after "0x".
bool formulaIsInputWord(std::string_view word)
{
    // "X", "X3" and "X0x1F" are input words. "X3a" is not, and the lexer then makes it an
    // Identifier.
    if (word.empty() || word[0] != 'X')
        return false;
    std::string_view rest = word.substr(1);
    if (rest.empty())
        return true;
    // At least one digit must follow "0x"; "X0x" falls through to the decimal loop and fails on
    // the 'x'.
    if (rest.size() > 2 && rest[0] == '0' && rest[1] == 'x') {
        for (char c : rest.substr(2))
            if (!formulaIsDigit(c) && !formulaIsHexLetter(c))
                return false;
        return true;
    }
    for (char c : rest)
        if (!formulaIsDigit(c))
            return false;
    return true;
}

// The tokens of the formula and of the constants it opens, each opened text
// a cursor above the one that opened it. A message stops the stream: every
// later token is Undefined without text.
class FormulaLexer {
public:
    FormulaLexer(zarn::parsers::Reporter& reporter, const SourceFilePtr& main) : reporter_(reporter)
    {
        cursors_.push_back({main, main->begin()});
    }

    size_t depth() const noexcept { return cursors_.size(); }
    bool reported() const noexcept { return reported_; }

    void include(const SourceFilePtr& file) { cursors_.push_back({file, file->begin()}); }
    // Drops the texts opened above depth.
    void leaveTo(size_t depth)
    {
        // The main text at the bottom is never dropped, so cursors_.back() is valid for next().
        while (cursors_.size() > depth && cursors_.size() > 1)
            cursors_.pop_back();
    }

    FormulaToken next()
    {
        FormulaToken token;
        if (stopped_) {
            token.begin = token.end = stopPosition_;
            token.file = stopFile_;
            return token;
        }
        for (;;) {
            Cursor& top = cursors_.back();
            const char* end = top.file->end();
            // p is a reference into the cursor, so whatever the scan functions consume stays
            // consumed for the next call.
            const char*& p = top.pos;
            while (p < end && formulaIsBlank(*p))
                ++p;
            token.file = top.file.get();
            token.begin = token.end = p;
            if (p == end) {
                // The end of an opened text gives one EndInclude token, and the following call
                // goes on in the text that opened it. top and p are dangling after the pop, so
                // nothing may use them from there on.
                if (cursors_.size() > 1) {
                    token.symbol = sym::EndInclude;
                    cursors_.pop_back();
                }
                return token;
            }
            // More blanks or another comment can follow, so the loop starts over instead of
            // returning.
            if (*p == '/' && p + 1 < end && (p[1] == '/' || p[1] == '*')) {
                skipComment(p, end);
                continue;
            }
            scan(token, p, end);
            return token;
        }
    }

    // Reports at the token and stops the stream.
    void report(const FormulaToken& at, std::string text, int32_t code)
    {
        SourceLocation location;
        if (at.file != nullptr) {
            location = at.file->locate(at.begin);
            location.length = uint64_t(at.end - at.begin);
        }
        stop(at);
        reported_ = true;
        reporter_.report(ErrorInfo(location, std::move(text), code));
    }

private:
    struct Cursor {
        SourceFilePtr file;
        const char* pos;
    };

    void stop(const FormulaToken& at)
    {
        stopped_ = true;
        // Later tokens are empty and sit just behind the reported one, so a follow-up message
        // still has a position.
        stopPosition_ = at.end;
        stopFile_ = at.file;
    }

    static void skipComment(const char*& p, const char* end)
    {
        if (p[1] == '/') {
            while (p < end && *p != '\n')
                ++p;
            return;
        }
        p += 2;
        while (p < end && !(*p == '*' && p + 1 < end && p[1] == '/'))
            ++p;
        p = p < end ? p + 2 : end;
    }

    void scan(FormulaToken& token, const char*& p, const char* end)
    {
        const char c = *p;
        if (c == '"' || c == '\'') {
            scanString(token, p, end);
        } else if (formulaIsDigit(c)) {
            // scanNumber() sets the end itself and may replace the whole token after an error, so
            // the common assignment below must not run.
            scanNumber(token, p, end);
            return;
        } else if (formulaIsLetter(c) || c == '_') {
            while (p < end && (formulaIsLetter(*p) || formulaIsDigit(*p) || *p == '_'))
                ++p;
            const std::string_view word(token.begin, size_t(p - token.begin));
            // Keywords are tried first, then input words; only what is neither becomes an
            // Identifier.
            if (const int32_t keyword = formulaKeyword(word); keyword != 0)
                token.symbol = keyword;
            else
                token.symbol = formulaIsInputWord(word) ? sym::InputVariable : sym::Identifier;
        } else {
            const FormulaOperatorScan op = scanFormulaOperator(std::string_view(p, size_t(end - p)));
            if (op.length == 0) {
                // One whole character, so that a message quotes valid text.
                const char* q = p;
                zarn::parsers::decodeUtf8Replacing(q, end);
                // Moves by at least one byte, so an unknown character cannot hold the lexer in
                // place.
                p = q > p ? q : p + 1;
            } else {
                p += op.length;
            }
            token.symbol = op.token;
        }
        token.end = p;
    }

    static void scanString(FormulaToken& token, const char*& p, const char* end)
    {
        // The string ends at the quote it began with, so the other kind can stand inside it
        // unescaped. value receives the decoded bytes, while text() still shows quotes and
        // backslashes: 'a\tb' has a value of 3 bytes. A string without a closing quote ends with
        // the text and is still a StringLiteral.
        const char quote = *p++;
        while (p < end && *p != quote) {
            if (*p != '\\') {
                token.value.push_back(*p++);
                continue;
            }
            // A lone backslash at the very end of the text is dropped.
            if (++p == end)
                break;
            switch (const char e = *p++) {
            case '"':
            case '\'':
            case '?':
            case '\\': token.value.push_back(e); break;
            case 'a': token.value.push_back('\a'); break;
            case 'b': token.value.push_back('\b'); break;
            case 'f': token.value.push_back('\f'); break;
            case 'n': token.value.push_back('\n'); break;
            case 'r': token.value.push_back('\r'); break;
            case 't': token.value.push_back('\t'); break;
            case 'v': token.value.push_back('\v'); break;
            default: break; // both dropped
            }
        }
        if (p < end)
            ++p; // the closing quote
        token.symbol = sym::StringLiteral;
    }

    void scanNumber(FormulaToken& token, const char*& p, const char* end)
    {
        bool dot = false;
        bool exponent = false;
        bool hex = false;
        while (p < end) {
            const char c = *p;
            const size_t length = size_t(p - token.begin);
            const char last = length > 0 ? p[-1] : '\0';
            bool more = false;
            if (formulaIsDigit(c)) {
                // A sign belongs to the number only right after an 'e', so "1e-3" is one token and
                // "1-3" is three.
                more = true;
            } else if ((c == '+' || c == '-') && (last == 'e' || last == 'E')) {
                more = true;
            } else if (c == '.' && !dot) {
                more = dot = true;
            } else if ((c == 'e' || c == 'E') && !exponent) {
                // In a hexadecimal number the first 'e' also passes here and sets exponent, which
                // is why hex is looked at first when the symbol is chosen.
                more = exponent = true;
            } else if ((c == 'x' || c == 'X') && length == 1 && token.begin[0] == '0') {
                more = hex = true;
            } else if (hex && formulaIsHexLetter(c)) {
                more = true;
            }
            if (!more) {
                // A letter that cannot continue the number is an error, not the start of a new
                // word: "12ab" is reported with "12a" as the marked text.
                if (formulaIsLetter(c)) {
                    token.end = p + 1;
                    report(token, "Invalid character in numeric literal", zarn::parsers::errc::kSyntaxError);
                    token = FormulaToken{sym::Undefined, stopPosition_, stopPosition_, stopFile_, {}};
                    return;
                }
                break;
            }
            ++p;
        }
        token.end = p;
        // "0x1e" stays an IntLiteral although exponent is set; "1.5" and "2e3" become a
        // DoubleLiteral.
        token.symbol = hex || !(dot || exponent) ? sym::IntLiteral : sym::DoubleLiteral;
    }

    zarn::parsers::Reporter& reporter_;
    std::vector<Cursor> cursors_;
    bool stopped_ = false;
    bool reported_ = false;
    const char* stopPosition_ = nullptr;
    const zarn::parsers::SourceFile* stopFile_ = nullptr;
};

} // namespace

// The parser. Every binary level is left-associative and each operand is
// compiled before its operator, so the operators wait on one stack (the
// shunting yard) and each nesting that would have been a call of the
// grammar is a frame.
class FormulaA2LCompiler {
public:
    FormulaA2LCompiler(FormulaA2LVM& vm, zarn::parsers::Reporter& reporter, zarn::parsers::SourceFiles& files,
                       const SourceFilePtr& main)
        : vm_(vm), files_(files), lexer_(reporter, main)
    {
        // token_ holds the next token not yet consumed, from here to the end of the parse.
        advance();
    }

    bool expression();
    bool reported() const noexcept { return lexer_.reported(); }
    void expected(int32_t symbol);

private:
    // One kind for each nesting the grammar knows. Top lies at the bottom and ends the parse; Then
    // and Else are the two branches of one conditional and use the same frame one after the other.
    enum class FrameKind { Top, Paren, Call, Constant, Then, Else };
    struct Frame {
        FrameKind kind;
        // The size of operators_ when the frame was opened. reduce() stops there, so operators
        // outside a parenthesis wait until the inside is complete.
        size_t operatorBase;
        // Then and Else: the jump to patch; Constant: the lexer depth to return to.
        size_t at = 0;
        // Counts the commas of a call, which is one less than its arguments.
        uint32_t arguments = 0;
        std::string name;
    };
    struct PendingOperator {
        int32_t symbol;
        int precedence;
    };
    // Operand means a value is compiled and a binary operator may follow. Prefix means a value is
    // still wanted, after a prefix operator or a newly opened frame. Failed means a message was
    // given and the parse ends.
    enum class Step { Operand, Prefix, Failed };

    void advance() { token_ = lexer_.next(); }
    // After the message token_ is replaced by an empty Undefined token, so the parser does not go
    // on with the faulty one.
    void report(std::string text, int32_t code) { lexer_.report(token_, std::move(text), code); stopToken(); }
    void stopToken() { token_ = lexer_.next(); }
    bool expect(int32_t symbol)
    {
        if (token_.symbol == symbol)
            return true;
        expected(symbol);
        return false;
    }
    void append(int32_t symbol, FormulaA2LVM::Instruction::Operand operand = {.target = 0})
    {
        vm_.program_.push_back(FormulaA2LVM::Instruction{symbol, operand});
    }
    void reduce(int precedence)
    {
        // Writes the waiting operators of this frame that bind at least as tightly. Equal
        // precedence is included, which makes the levels left-associative: in 8-3-2 the second
        // minus first writes the one before it, giving (8-3)-2 = 3. In 1+2*3 the plus (9) stays
        // below the star (10) and waits, so the program reads 1 2 3 * +.
        const size_t base = frames_.back().operatorBase;
        while (operators_.size() > base && operators_.back().precedence >= precedence) {
            append(operators_.back().symbol);
            operators_.pop_back();
        }
    }
    static int binaryPrecedence(int32_t symbol);
    Step operand();
    Step number();
    Step inputVariable();
    Step constant();
    Step objectReference();
    Step call();
    void finishCall(const std::string& name, uint32_t arguments);
    // The token that ended the top frame's expression: what comes next.
    enum class End { More, Done, Failed };
    End endFrame(bool& wantOperand);

    FormulaA2LVM& vm_;
    zarn::parsers::SourceFiles& files_;
    FormulaLexer lexer_;
    FormulaToken token_;
    std::vector<Frame> frames_;
    std::vector<PendingOperator> operators_;
    // The number of Constant frames open at the moment, compared with the depth limit in
    // constant().
    uint32_t openConstants_ = 0;
};

void FormulaA2LCompiler::expected(int32_t symbol)
{
    std::string text;
    // Once the lexer has stopped the token has no text, and the message shrinks to the part that
    // says what was expected.
    if (!token_.text().empty()) {
        text = "Unexpected symbol: ";
        text += sym::symbolName(token_.symbol);
        text += " \"";
        text += token_.text();
        text += "\". Expected ";
    } else {
        text = "Expected ";
    }
    text += sym::symbolName(symbol);
    report(std::move(text), zarn::parsers::errc::kUnexpectedSymbol);
}

int FormulaA2LCompiler::binaryPrecedence(int32_t symbol)
{
    // A higher number binds tighter. 0 means the symbol is no binary operator; since the real ones
    // start at 1, reduce(0) writes all that wait in the frame.
    switch (symbol) {
    case sym::LogicalOr: return 1;
    case sym::LogicalAnd: return 2;
    case sym::BitOr: return 3;
    case sym::Xor: return 4;
    case sym::And: return 5;
    case sym::EqOp:
    case sym::NeOp: return 6;
    case sym::LtOp:
    case sym::LeOp:
    case sym::GtOp:
    case sym::GeOp: return 7;
    case sym::ShiftRight:
    case sym::ShiftLeft: return 8;
    case sym::Plus:
    case sym::Minus: return 9;
    case sym::Star:
    case sym::Slash:
    case sym::Percent: return 10;
    default: return 0;
    }
}

// Above each binary level, so -X*2 negates X before it multiplies. Prefix operators are pushed
// without a reduce(), so in !-X the inner minus is written first.
constexpr int kFormulaPrefixPrecedence = 11;

bool FormulaA2LCompiler::expression()
{
    // The loop alternates between two states: with wantOperand it reads a value or something that
    // leads to one, without it an operator or the end of the frame.
    frames_.push_back({FrameKind::Top, 0, 0, 0, {}});
    bool wantOperand = true;
    for (;;) {
        if (wantOperand) {
            switch (operand()) {
            case Step::Operand: wantOperand = false; break;
            case Step::Prefix: break;
            case Step::Failed: return false;
            }
            continue;
        }
        if (const int precedence = binaryPrecedence(token_.symbol); precedence > 0) {
            reduce(precedence);
            operators_.push_back({token_.symbol, precedence});
            advance();
            wantOperand = true;
            continue;
        }
        if (token_.symbol == sym::Question) {
            // The conditional binds weakest, so the whole condition is written before the jump:
            // a+b ? c : d tests a+b.
            reduce(1);
            // The frame notes the index the JumpIfZero is about to get, because its target is
            // known only at the colon.
            frames_.push_back({FrameKind::Then, operators_.size(), vm_.program_.size(), 0, {}});
            append(sym::JumpIfZero);
            advance();
            wantOperand = true;
            continue;
        }
        // Any other token ends the expression of the top frame, and the kind of that frame decides
        // whether the token fits.
        reduce(0);
        switch (endFrame(wantOperand)) {
        case End::More: break;
        case End::Done: return true;
        case End::Failed: return false;
        }
    }
}

FormulaA2LCompiler::End FormulaA2LCompiler::endFrame(bool& wantOperand)
{
    for (;;) {
        // frame refers into frames_, so it must not be used after the pop_back() in each case.
        Frame& frame = frames_.back();
        switch (frame.kind) {
        case FrameKind::Top: frames_.pop_back(); return End::Done;
        case FrameKind::Paren:
            if (!expect(sym::RightParen))
                return End::Failed;
            advance();
            frames_.pop_back();
            wantOperand = false;
            return End::More;
        case FrameKind::Call:
            if (token_.symbol == sym::Comma) {
                ++frame.arguments;
                advance();
                wantOperand = true;
                return End::More;
            }
            if (!expect(sym::RightParen))
                return End::Failed;
            // The name is read from the frame before the frame is popped, and the call is checked
            // while token_ is still the closing parenthesis, where a message should point.
            finishCall(frame.name, frame.arguments + 1);
            advance();
            frames_.pop_back();
            wantOperand = false;
            return End::More;
        // After an EndInclude the lexer has already left the constant's text, and leaveTo() finds
        // nothing to drop. The advance() has to follow it, so that the next token comes from
        // behind the reference and not from the rest of the constant.
        case FrameKind::Constant:
            // What the constant holds after its expression is not examined.
            lexer_.leaveTo(frame.at);
            --openConstants_;
            frames_.pop_back();
            advance();
            wantOperand = false;
            return End::More;
        case FrameKind::Then: {
            if (!expect(sym::Colon))
                return End::Failed;
            advance();
            // For X ? 2 : 3 the program is 0 InputVariable, 1 JumpIfZero to 4, 2 Number 2, 3 Jump
            // to 5, 4 Number 3. At the colon the Jump is written at 3 first, so that the
            // JumpIfZero lands behind it, on the else branch.
            const size_t jump = vm_.program_.size();
            append(sym::Jump);
            vm_.program_[frame.at].operand.target = vm_.program_.size();
            frame = {FrameKind::Else, operators_.size(), jump, 0, {}};
            wantOperand = true;
            return End::More;
        }
        // The token that ended the else branch also ends what lies around it, so it is not
        // consumed and the loop looks at the next frame. In a ? b : c ? d : e both Else frames are
        // closed this way by the same token.
        case FrameKind::Else:
            // The conditional is the whole expression of the frame it began in.
            vm_.program_[frame.at].operand.target = vm_.program_.size();
            frames_.pop_back();
            continue;
        }
    }
}

FormulaA2LCompiler::Step FormulaA2LCompiler::operand()
{
    switch (token_.symbol) {
    case sym::Bang:
        operators_.push_back({sym::LogicalNot, kFormulaPrefixPrecedence});
        advance();
        return Step::Prefix;
    case sym::Minus:
        operators_.push_back({sym::Negate, kFormulaPrefixPrecedence});
        advance();
        return Step::Prefix;
    // A unary plus writes no instruction; a value is still wanted after it.
    case sym::Plus: advance(); return Step::Prefix;
    case sym::LeftParen:
        frames_.push_back({FrameKind::Paren, operators_.size(), 0, 0, {}});
        advance();
        return Step::Prefix;
    case sym::DoubleLiteral:
    case sym::IntLiteral: return number();
    case sym::InputVariable: return inputVariable();
    case sym::Sysc: return constant();
    case sym::OptionReference:
    case sym::TableReference:
    case sym::MapReference:
    case sym::ChannelReference: return objectReference();
    case sym::Identifier: return call();
    default: expected(sym::Expression); return Step::Failed;
    }
}

FormulaA2LCompiler::Step FormulaA2LCompiler::number()
{
    // Only the first 63 characters take part in the conversion.
    const std::string text(token_.text().substr(0, 63));
    double value = 0;
    bool converted = false;
    if (token_.symbol == sym::DoubleLiteral) {
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        converted = end != text.data();
        // from_chars leaves value alone when the number does not fit, so the result is chosen
        // here: 1e-999 becomes 0 and 1e999 becomes infinity.
        if (error == std::errc::result_out_of_range) {
            const bool tiny = text.find("e-") != std::string::npos || text.find("E-") != std::string::npos;
            value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
        }
    } else {
        const bool hex = text.size() >= 2 && text[0] == '0' && text[1] == 'x';
        char* end = nullptr;
        // The base is given explicitly, so a leading zero does not mean octal: 010 is 10. Digits
        // beyond the range of long long are held at its limit by strtoll.
        const long long integer = std::strtoll(text.c_str(), &end, hex ? 16 : 10);
        converted = end != text.c_str();
        value = static_cast<double>(integer);
    }
    if (!converted) {
        report("Invalid number: " + std::string(token_.text()), zarn::parsers::errc::kSyntaxError);
        return Step::Operand;
    }
    append(sym::Number, {.number = value});
    advance();
    return Step::Operand;
}

FormulaA2LCompiler::Step FormulaA2LCompiler::inputVariable()
{
    const std::string text(token_.text());
    // Inputs are numbered from 1 in the text and from 0 in the program: X and X1 give index 0, X3
    // gives index 2. X0 is refused, as n - 1 would wrap.
    unsigned long long n = 1;
    if (text.size() > 1) {
        char* end = nullptr;
        n = std::strtoull(text.c_str() + 1, &end, 10);
        if (end == text.c_str() + 1)
            n = 0;
    }
    if (n == 0) {
        report("Invalid input variable: " + text, zarn::parsers::errc::kSyntaxError);
        return Step::Failed;
    }
    // A number too large for the index is held at the maximum, so X5000000000 cannot wrap round to
    // some small input.
    const uint32_t index = n > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                                    : static_cast<uint32_t>(n - 1);
    append(sym::InputVariable, {.index = index});
    advance();
    return Step::Operand;
}

FormulaA2LCompiler::Step FormulaA2LCompiler::constant()
{
    advance();
    if (!expect(sym::LeftParen))
        return Step::Failed;
    advance();
    // The name must be a plain Identifier; a keyword or an input word such as X1 is refused here.
    if (!expect(sym::Identifier))
        return Step::Failed;
    const std::string name(token_.text());
    advance();
    if (!expect(sym::RightParen))
        return Step::Failed;
    // A constant whose text refers to itself would open new texts without end; this limit turns
    // that into a message.
    if (openConstants_ > FormulaA2LVM::kMaxConstantDepth) {
        report("Too many system constants included, possible infinite recursion", kFormulaExecution);
        return Step::Failed;
    }
    // A constant used before is found under its name, so its text is added to files_ only once.
    SourceFilePtr file = files_.findByName(name);
    if (!file) {
        Calibration* calibration = vm_.context_ != nullptr ? vm_.context_->asCalibration() : nullptr;
        if (const std::string* text = calibration != nullptr ? calibration->findConstant(name) : nullptr)
            file = files_.add(std::vector<char>(text->begin(), text->end()), name);
    }
    // Constants come from the calibration alone: a name never opens a file.
    if (!file) {
        report(name, zarn::parsers::errc::kFailedToOpenFile);
        return Step::Failed;
    }
    // The depth is taken before include(), so it is the level to return to. The separate frame
    // makes the constant act as if in parentheses: with the text 1+2, multiplying the reference by
    // 3 gives 9.
    frames_.push_back({FrameKind::Constant, operators_.size(), lexer_.depth(), 0, {}});
    ++openConstants_;
    // token_ is still the closing parenthesis here. Had it been consumed already, the token behind
    // it would be lost when the constant's text goes on top.
    lexer_.include(file);
    advance();
    return Step::Prefix;
}

FormulaA2LCompiler::Step FormulaA2LCompiler::objectReference()
{
    // Kept aside because advance() overwrites token_, and the keyword later picks the lookup and
    // the name in the message.
    const int32_t keyword = token_.symbol;
    advance();
    if (!expect(sym::LeftParen))
        return Step::Failed;
    advance();
    if (!expect(sym::StringLiteral))
        return Step::Failed;
    // Control characters read as "?"; the rest is the name's UTF-8.
    std::string bytes = token_.value;
    for (char& c : bytes)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    const zarn::String name = zarn::parsers::utf8ToString(bytes);
    advance();
    if (!expect(sym::RightParen))
        return Step::Failed;
    MetaObject* found = nullptr;
    Calibration* calibration = vm_.context_ != nullptr ? vm_.context_->asCalibration() : nullptr;
    if (Zin* zin = calibration != nullptr ? calibration->definition() : nullptr) {
        switch (keyword) {
        case sym::OptionReference: found = zin->optionByName(name); break;
        case sym::TableReference: found = zin->tableByName(name); break;
        case sym::MapReference: found = zin->mapByName(name); break;
        default: found = zin->parameterByName(name); break;
        }
    }
    // An unknown name and a context without a definition end in the same message. Parsing goes on
    // as if there were a value, and compile() turns the result down because something was
    // reported.
    if (found == nullptr) {
        const std::string_view keywordName = sym::symbolName(keyword);
        report(zarn::toUtf8(zarn::translate(u"%0 not found: '%1'")
                                .arg(zarn::fromUtf8N(keywordName.data(), keywordName.size()))
                                .arg(name)
                                .str()),
               kFormulaUndeclared);
        return Step::Operand;
    }
    // Besides the instruction, the object goes into the list that EnablerFormula reads through
    // objects() to learn which data changes concern it.
    vm_.addObject(found);
    append(sym::ObjectReference, {.object = found});
    advance();
    return Step::Operand;
}

FormulaA2LCompiler::Step FormulaA2LCompiler::call()
{
    std::string name(token_.text());
    advance();
    // A word that is no keyword and no input can only be a function, so a parenthesis must follow.
    if (token_.symbol != sym::LeftParen) {
        expected(sym::ArgumentList);
        return Step::Failed;
    }
    advance();
    // The empty argument list is handled here, since a Call frame would ask for an operand and
    // fail on the parenthesis.
    if (token_.symbol == sym::RightParen) {
        finishCall(name, 0);
        advance();
        return Step::Operand;
    }
    frames_.push_back({FrameKind::Call, operators_.size(), 0, 0, std::move(name)});
    return Step::Prefix;
}

void FormulaA2LCompiler::finishCall(const std::string& name, uint32_t arguments)
{
    const int32_t number = FormulaA2LVM::functionNumber(name);
    if (number < 0) {
        report("Unknown function: " + name, kFormulaUndeclared);
        return;
    }
    constexpr int32_t kInterp = 24;
    // The least number of arguments. For kInterp there is no upper limit; for the others it is
    // also the most.
    const uint32_t wanted = number == kInterp ? 2 : (number == 6 || number == 18 ? 2 : 1);
    if (number != kInterp && arguments > wanted)
        report("Too many arguments for function: " + name, zarn::parsers::errc::kSyntaxError);
    else if (arguments < wanted)
        report("Too few arguments for function: " + name, zarn::parsers::errc::kSyntaxError);
    // Written even after a wrong count was reported, since compile() then clears the whole
    // program. The argument count is stored because kInterp accepts a varying number.
    append(sym::FunctionCall, {.call = {uint32_t(number), arguments}});
}

bool FormulaA2LVM::compile(ICalibration* calibration, std::string_view text, zarn::parsers::Reporter& reporter)
{
    context_ = calibration;
    cache_.clear();
    program_.clear();
    objects_.clear();
    // Objects bound to inputs count as used although the formula text does not name them.
    for (const Value& input : inputs_)
        if (input.symbol == sym::ObjectReference)
            addObject(input.operand.object);
    source_.assign(text);
    // Tokens point into these files, so they are declared before the compiler and outlive it. The
    // instructions hold only numbers, indexes and object pointers, so the files can go when
    // compile() returns.
    zarn::parsers::SourceFiles files;
    const SourceFilePtr main = files.add(std::vector<char>(source_.begin(), source_.end()), "formula");
    try {
        FormulaA2LCompiler compiler(*this, reporter, files, main);
        bool compiled = compiler.expression();
        if (!compiled)
            compiler.expected(sym::Expression);
        // Some errors, such as an unknown object, are reported while the parse goes on and ends
        // normally, so success also needs that nothing was reported.
        compiled = compiled && !compiler.reported();
        if (!compiled)
            program_.clear();
        return compiled;
    } catch (...) {
        // A half-written program can hold jumps whose target is still 0, so it is emptied before
        // the exception goes on to the caller.
        program_.clear();
        throw;
    }
}

} // namespace zarncom
