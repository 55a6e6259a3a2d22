#include <algorithm>
#include <bit>
#include <cstdint>

#include "qmr/grammar/MathOp.h"
#include "qmr/grammar/MathParse.h"
#include "qmr/grammar/MathVMException.h"
#include "qmr/legacy/LegacyMath.h"
#include "zarn/base/Format.h"

namespace qmr {

namespace {

using namespace OpaliteMath;

constexpr uint64_t kLegacyHighestInput = 255;

[[noreturn]] void legacySyntaxError(const zarn::String& text)
{
    throw MathVMException(zarn::translate(u"Syntax Error: %0").arg(text).str());
}

// The name an "Expected" message gives a token kind.
zarn::String legacyTokenName(int32_t kind)
{
    switch (kind) {
    case 0:
        return u"'channel'";
    case kTokenAdd:
        return u"'+'";
    case kTokenSubtract:
        return u"'-'";
    case kTokenMultiply:
        return u"'*'";
    case kTokenDivide:
        return u"'/'";
    case kTokenOpen:
        return u"'('";
    case kTokenClose:
        return u"')'";
    case kTokenComma:
        return u"','";
    default:
        return legacyFunctionName(kind);
    }
}

[[noreturn]] void legacyTooDeep()
{
    legacySyntaxError(zarn::translate(u"Expression nested more than %0 levels deep").arg(kMathMaxNesting).str());
}

// Leaves the level entered when the rule is done.
class LegacyLevelGuard {
public:
    explicit LegacyLevelGuard(size_t& level) : level_(&level) {}
    LegacyLevelGuard(const LegacyLevelGuard&) = delete;
    LegacyLevelGuard& operator=(const LegacyLevelGuard&) = delete;
    ~LegacyLevelGuard() { --*level_; }

private:
    size_t* level_;
};

SyntaxNode legacyNode(MathOp kind, uint64_t value = 0, const zarn::String& name = {})
{
    SyntaxNode node;
    node.kind = static_cast<int32_t>(kind);
    node.value = value;
    node.name = name;
    return node;
}

} // namespace

void LegacyMathParser::parseAll(const std::vector<LegacyMathToken>& tokens)
{
    tokens_ = &tokens;
    index_ = 0;
    level_ = 0;
    depths_.clear();
    tree_->reset();
    parseExpression();
}

bool LegacyMathParser::parseExpression()
{
    if (!parseTerm())
        return false;
    // One precedence level: each operator takes what stands before it.
    while (!atEnd()) {
        MathOp kind;
        if (accept(kTokenAdd))
            kind = MathOp::Add;
        else if (accept(kTokenSubtract))
            kind = MathOp::Subtract;
        else if (accept(kTokenMultiply))
            kind = MathOp::Multiply;
        else if (accept(kTokenDivide))
            kind = MathOp::Divide;
        else if (accept(kTokenPower))
            kind = MathOp::Power;
        else
            break;
        if (!parseTerm())
            legacySyntaxError(zarn::translate(u"Binary op: Expected term").str());
        attachNode(legacyNode(kind), 2);
    }
    return true;
}

bool LegacyMathParser::parseTerm() { return parseUnary() || parsePrimary(); }

bool LegacyMathParser::parseUnary()
{
    const size_t start = index_;
    if (accept(kTokenAdd)) {
        enterLevel();
        const LegacyLevelGuard guard(level_);
        if (parseTerm())
            return true;
        index_ = start;
        return false;
    }
    if (accept(kTokenSubtract)) {
        enterLevel();
        const LegacyLevelGuard guard(level_);
        if (!parseTerm())
            legacySyntaxError(zarn::translate(u"Negation: Expected term").str());
        attachNode(legacyNode(MathOp::Negate), 1);
        return true;
    }
    return false;
}

bool LegacyMathParser::parsePrimary()
{
    if (atEnd())
        return false;
    const LegacyMathToken token = current();
    if (accept(kTokenConstant)) {
        pushLeaf(legacyNode(MathOp::Real, std::bit_cast<uint64_t>(token.value)));
        return true;
    }
    if (token.kind <= 0) {
        const auto position = static_cast<int32_t>(index_);
        ++index_;
        while (!atEnd() && current().kind == kTokenSkipped)
            ++index_;
        const uint64_t input = uint64_t(-int64_t(token.kind));
        pushLeaf(legacyNode(MathOp::Variable, input));
        // The writers keep 8 bits of an index: a wider one would name another input.
        if (input > kLegacyHighestInput)
            tree_->reportError(
                position, 1,
                zarn::translate(u"Syntax Error: %0")
                    .arg(zarn::translate(u"Input channel $%0 is past the 256 inputs a maths channel can have")
                             .arg(static_cast<long long>(input) + 1)
                             .str())
                    .str());
        return true;
    }
    if (accept(kTokenOpen)) {
        enterLevel();
        const LegacyLevelGuard guard(level_);
        if (!parseExpression())
            legacySyntaxError(zarn::translate(u"(...): Expected Expression").str());
        expect(kTokenClose);
        return true;
    }
    switch (token.kind) {
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    case 19:
    case 20:
    case 21:
    case 22:
    case 23:
        accept(token.kind);
        return parseFunction(legacyFunctionName(token.kind), 1, 1);
    case kTokenPi:
        accept(token.kind);
        return parseFunction(u"pi", 0, 0);
    case kTokenPower:
        accept(token.kind);
        return parseFunction(u"pow", 2, 2);
    case 25:
    case 26:
        accept(token.kind);
        return parseFunction(legacyFunctionName(token.kind), 2, 99);
    case 40:
    case 41:
    case 42:
    case 43:
        accept(token.kind);
        return parseFunction(legacyFunctionName(token.kind), 1, 2);
    default:
        return false;
    }
}

bool LegacyMathParser::parseFunction(const zarn::String& name, size_t minimum, size_t maximum)
{
    enterLevel();
    const LegacyLevelGuard guard(level_);
    size_t count = 0;
    size_t required = minimum;
    if (maximum == 0) {
        if (accept(kTokenOpen))
            expect(kTokenClose);
    } else if (const auto token = findLegacyFunctionToken(name); token && legacyTakesLeadingConstant(*token)) {
        const bool open = accept(kTokenOpen);
        if (parseTerm()) {
            count = 1;
            if (tree_->topIsConstantOnly()) {
                required = 2;
                if (parseTerm())
                    count = 2;
            }
        }
        if (open)
            expect(kTokenClose);
    } else if (maximum == 1 && (atEnd() || current().kind != kTokenOpen)) {
        if (!parseTerm())
            legacySyntaxError(zarn::translate(u"%0 function: Expected term").arg(name).str());
        count = 1;
    } else {
        expect(kTokenOpen);
        bool closed = false;
        while (count < maximum) {
            if (count > 0) {
                if (accept(kTokenClose)) {
                    closed = true;
                    break;
                }
                expect(kTokenComma);
            }
            if (!parseExpression()) {
                expect(kTokenClose);
                closed = true;
                break;
            }
            ++count;
        }
        if (!closed)
            expect(kTokenClose);
    }
    if (count < required)
        legacySyntaxError(zarn::translate(u"%0 function: Expected at least %1 arguments")
                              .arg(name)
                              .arg(static_cast<long long>(required))
                              .str());
    attachNode(legacyNode(MathOp::FunctionCall, count, name), count);
    return true;
}

void LegacyMathParser::enterLevel()
{
    if (level_ >= size_t(kMathMaxNesting))
        legacyTooDeep();
    ++level_;
}

void LegacyMathParser::pushLeaf(const SyntaxNode& record)
{
    tree_->pushLeaf(record);
    depths_.push_back(0);
}

void LegacyMathParser::attachNode(const SyntaxNode& record, size_t count)
{
    // Each operand may stand one level deeper in the text (in parentheses, or
    // in an argument list); a negated one two (the minus, then parentheses).
    const size_t step = record.kind == static_cast<int32_t>(MathOp::Negate) ? 2 : 1;
    size_t depth = 0;
    for (size_t i = 0; i < count && !depths_.empty(); ++i) {
        depth = std::max(depth, depths_.back() + step);
        depths_.pop_back();
    }
    if (depth > size_t(kMathMaxNesting))
        legacyTooDeep();
    tree_->attach(tree_->createNode(record), count);
    depths_.push_back(depth);
}

bool LegacyMathParser::accept(int32_t kind)
{
    if (atEnd() || current().kind != kind)
        return false;
    ++index_;
    while (!atEnd() && current().kind == kTokenSkipped)
        ++index_;
    return true;
}

void LegacyMathParser::expect(int32_t kind)
{
    if (!accept(kind))
        legacySyntaxError(zarn::translate(u"Expected %0").arg(legacyTokenName(kind)).str());
}

bool LegacyMathParser::atEnd() const { return tokens_ == nullptr || index_ >= tokens_->size(); }

const LegacyMathToken& LegacyMathParser::current() const
{
    if (atEnd())
        throw MathVMException(zarn::translate(u"Syntax Error").str());
    return (*tokens_)[index_];
}

} // namespace qmr
