// Takes arbitrary bytes as a setup maths script of UTF-16 code units (pairs
// of bytes, little-endian; an odd last byte is dropped), parses it into a
// syntax tree and writes the tree as the display's tokens and as text. Every
// error lies inside the script, and a tree with errors writes no tokens. A
// clean one-statement tree that both writers take must read back from its
// tokens through the legacy reader, as the display reads them, with the
// arguments of the four functions whose constant the display reads first
// last first; and the translation of that reading, the text the maths page
// shows, must parse as the script's own tree: the writers keep the tree.
// Constants come back as the doubles the tokens hold, and in the text as it
// writes them (a negated constant as a negative one; the display's PI as the
// constant). The script is read once more with channel names allowed: every
// index the tokens carry fits in their 8 bits.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "qmr/grammar/MathVMException.h"
#include "qmr/legacy/LegacyMath.h"
#include "qmr/setupmaths/SetupMaths.h"

namespace {

using qmr::MathOp;
using qmr::toInt;
using qmr::OpaliteMath::SyntaxNode;
using qmr::OpaliteMath::SyntaxTree;

void require(bool condition)
{
    if (!condition)
        std::abort();
}

void requireErrorsInside(const SyntaxTree& tree, int32_t length)
{
    for (const qmr::MathParseResult& error : tree.errors()) {
        require(!error.ok && !error.message.empty());
        require(error.position == -1 ? error.length == 0
                                     : error.position >= 0 && error.length >= 0 &&
                                           error.position + error.length <= length);
    }
}

bool isConstant(int32_t kind)
{
    return kind == toInt(MathOp::Integer) || kind == toInt(MathOp::Unsigned) || kind == toInt(MathOp::Real);
}

// The value of a constant node as a double, as the tokens hold it.
double constantOf(const SyntaxNode* node)
{
    if (node->kind == toInt(MathOp::Integer))
        return static_cast<double>(static_cast<int64_t>(node->value));
    if (node->kind == toInt(MathOp::Unsigned))
        return static_cast<double>(node->value);
    return std::bit_cast<double>(node->value);
}

bool isPiCall(const SyntaxNode* node)
{
    return node->kind == toInt(MathOp::FunctionCall) && node->name == u"PI" && node->children.empty();
}

// A constant, or negations of one, as the text writes it; false otherwise.
bool constantText(const SyntaxNode* node, zarn::String& text)
{
    size_t negations = 0;
    while (node->kind == toInt(MathOp::Negate) && node->children.size() == 1) {
        ++negations;
        node = node->children[0];
    }
    if (!isConstant(node->kind) && !isPiCall(node))
        return false;
    text.assign(negations, u'-');
    text += qmr::OpaliteMath::legacyNumberText(isPiCall(node) ? 3.141592653589793 : constantOf(node));
    return true;
}

bool argumentsLastFirst(const zarn::String& name)
{
    const std::optional<int32_t> token = qmr::OpaliteMath::findLegacyFunctionToken(name);
    return token && qmr::OpaliteMath::legacyTakesLeadingConstant(*token);
}

// A constant's value as the tokens hold it; false for any other node.
bool constantValue(const SyntaxNode* node, uint64_t& bits)
{
    if (!isConstant(node->kind))
        return false;
    const double value = constantOf(node);
    // Every NaN reads as one.
    bits = value != value ? 0x7FF8000000000000u : std::bit_cast<uint64_t>(value);
    return true;
}

// The tree read back against the one written: from the tokens, where the
// display's PI call reads as pi and the four functions keep their arguments
// last first, or from the translation of that reading.
enum class ReadFrom { Tokens, Translation };

bool sameTree(const SyntaxNode* first, const SyntaxNode* second, ReadFrom from)
{
    std::vector<std::pair<const SyntaxNode*, const SyntaxNode*>> pending{{first, second}};
    zarn::String a;
    zarn::String b;
    uint64_t x64 = 0;
    uint64_t y64 = 0;
    while (!pending.empty()) {
        const auto [x, y] = pending.back();
        pending.pop_back();
        const bool text = from == ReadFrom::Translation;
        const bool xConstant = text ? constantText(x, a) : constantValue(x, x64);
        const bool yConstant = text ? constantText(y, b) : constantValue(y, y64);
        if (xConstant || yConstant) {
            if (!xConstant || !yConstant || (text ? a != b : x64 != y64))
                return false;
            continue;
        }
        const bool pi = from == ReadFrom::Tokens && x->kind == toInt(MathOp::FunctionCall) && x->name == u"PI";
        if (x->kind != y->kind || x->value != y->value || (pi ? y->name != u"pi" : x->name != y->name) ||
            x->children.size() != y->children.size())
            return false;
        const size_t count = x->children.size();
        const bool reversed = !text && x->kind == toInt(MathOp::FunctionCall) && argumentsLastFirst(x->name);
        for (size_t n = 0; n < count; ++n)
            pending.emplace_back(x->children[n], y->children[reversed ? count - 1 - n : n]);
    }
    return true;
}

// Writes both forms; false when the tree holds a kind the display has no token for.
bool writeBoth(const SyntaxTree& tree, std::vector<qmr::LegacyMathToken>& tokens, zarn::String& text)
{
    bool tokensWritten = true;
    bool textWritten = true;
    try {
        qmr::OpaliteMath::programText(tree, tokens);
    } catch (const qmr::MathVMException&) {
        tokensWritten = false;
    }
    try {
        tree.scriptText(text);
    } catch (const qmr::MathVMException&) {
        textWritten = false;
    }
    // With errors programText writes nothing and so cannot throw.
    require(!tree.errors().empty() || tokensWritten == textWritten);
    require(tree.errors().empty() || tokens.empty());
    return tokensWritten && textWritten;
}

void roundTrip(const SyntaxTree& first, const SyntaxTree& read)
{
    zarn::String text;
    read.scriptText(text);
    SyntaxTree second;
    const qmr::MathParseResult result = qmr::OpaliteMath::parseSetupScript(text, second);
    if (!result.ok) {
        // The parentheses on the left of a chain of powers may nest past the grammar's limit.
        require(result.message ==
                zarn::translate(u"Expression nested more than %0 levels deep").arg(qmr::kMathMaxNesting).str());
        return;
    }
    require(second.errors().empty());
    require(second.roots().size() == 1);
    require(sameTree(first.roots()[0], second.roots()[0], ReadFrom::Translation));
}

// The display's reading of the tokens: the tree they were written from.
// False when the reading nests too deep to go on with.
bool tokensReadBack(const SyntaxTree& first, const std::vector<qmr::LegacyMathToken>& tokens, SyntaxTree& read)
{
    try {
        qmr::LegacyMathParser(read).parseAll(tokens);
    } catch (const qmr::MathVMException& e) {
        // The parentheses the tokens add may nest past the limit the text keeps to.
        const zarn::String tooDeep =
            zarn::translate(u"Expression nested more than %0 levels deep").arg(qmr::kMathMaxNesting).str();
        require(e.message() == zarn::translate(u"Syntax Error: %0").arg(tooDeep).str());
        return false;
    }
    require(read.errors().empty());
    require(read.roots().size() == 1);
    require(sameTree(first.roots()[0], read.roots()[0], ReadFrom::Tokens));
    return true;
}

void withChannelNames(const zarn::String& script)
{
    SyntaxTree tree;
    tree.allowChannelNames();
    const qmr::MathParseResult result = qmr::OpaliteMath::parseSetupScript(script, tree);
    requireErrorsInside(tree, static_cast<int32_t>(script.size()));
    // Names take the lowest indices free, one per name.
    for (const auto& [name, index] : tree.channelNames())
        require(tree.usedIndices().count(index) == 1 && index <= tree.highestIndex());
    std::vector<qmr::LegacyMathToken> tokens;
    zarn::String text;
    if (!writeBoth(tree, tokens, text) || !result.ok || !tree.errors().empty())
        return;
    require(tree.highestIndex() <= 255);
    for (const qmr::LegacyMathToken& token : tokens)
        require(token.kind >= -255 && token.kind <= 255);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zarn::String script(size / 2, u'\0');
    for (size_t i = 0; i < script.size(); ++i)
        script[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    const auto length = static_cast<int32_t>(script.size());

    SyntaxTree first;
    std::vector<qmr::MathSourceSpan> spans;
    const qmr::MathParseResult result = qmr::OpaliteMath::parseSetupScript(script, first, &spans);
    requireErrorsInside(first, length);
    for (const qmr::MathSourceSpan& span : spans)
        require(span.start >= 0 && span.start <= span.end && span.end <= length);

    std::vector<qmr::LegacyMathToken> tokens;
    zarn::String text;
    const bool written = writeBoth(first, tokens, text);
    SyntaxTree read;
    if (result.ok && first.errors().empty() && written && first.roots().size() == 1 &&
        tokensReadBack(first, tokens, read))
        roundTrip(first, read);

    // The check's pieces are the script cut, nothing lost or added.
    const qmr::OpaliteMath::ScriptCheck check = qmr::OpaliteMath::checkScript(script);
    require(check.ok == result.ok);
    require(!check.ok ? check.pieces.empty() : check.joinedText() == script);

    withChannelNames(script);
    return 0;
}
