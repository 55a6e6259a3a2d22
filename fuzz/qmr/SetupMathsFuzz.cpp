// Takes arbitrary bytes as a setup maths script of UTF-16 code units (pairs
// of bytes, little-endian; an odd last byte is dropped), parses it into a
// syntax tree and writes the tree as the display's tokens and as text. Every
// error lies inside the script, and a tree with errors writes no tokens. A
// clean one-statement tree that both writers take must read back from its
// text as the same tree: the writers keep the tree. Constants come back as
// the text writes them (six digits; a negated constant as a negative one),
// and the text lists the arguments of the four functions the display keeps
// last first in that order. The script is read once more with channel
// names allowed: every index the tokens carry fits in their 8 bits.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "qmr/grammar/MathVMException.h"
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

// A constant, or negations of one, as the text writes it; false otherwise.
bool constantText(const SyntaxNode* node, zarn::String& text)
{
    size_t negations = 0;
    while (node->kind == toInt(MathOp::Negate) && node->children.size() == 1) {
        ++negations;
        node = node->children[0];
    }
    if (!isConstant(node->kind))
        return false;
    double value = std::bit_cast<double>(node->value);
    if (node->kind == toInt(MathOp::Integer))
        value = static_cast<double>(static_cast<int64_t>(node->value));
    else if (node->kind == toInt(MathOp::Unsigned))
        value = static_cast<double>(node->value);
    text.assign(negations, u'-');
    text += qmr::OpaliteMath::legacyNumberText(value);
    return true;
}

bool argumentsLastFirst(const zarn::String& name)
{
    return name == u"derivative" || name == u"integrate" || name == u"integrate_lap" || name == u"filter_avg";
}

bool sameTree(const SyntaxNode* first, const SyntaxNode* second)
{
    std::vector<std::pair<const SyntaxNode*, const SyntaxNode*>> pending{{first, second}};
    zarn::String a;
    zarn::String b;
    while (!pending.empty()) {
        const auto [x, y] = pending.back();
        pending.pop_back();
        const bool xConstant = constantText(x, a);
        const bool yConstant = constantText(y, b);
        if (xConstant || yConstant) {
            if (!xConstant || !yConstant || a != b)
                return false;
            continue;
        }
        if (x->kind != y->kind || x->value != y->value || x->name != y->name ||
            x->children.size() != y->children.size())
            return false;
        const size_t count = x->children.size();
        const bool reversed = x->kind == toInt(MathOp::FunctionCall) && argumentsLastFirst(x->name);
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

void roundTrip(const SyntaxTree& first, const zarn::String& text)
{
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
    require(sameTree(first.roots()[0], second.roots()[0]));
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
    if (result.ok && first.errors().empty() && written && first.roots().size() == 1)
        roundTrip(first, text);

    // The check's pieces are the script cut, nothing lost or added.
    const qmr::OpaliteMath::ScriptCheck check = qmr::OpaliteMath::checkScript(script);
    require(check.ok == result.ok);
    require(!check.ok ? check.pieces.empty() : check.joinedText() == script);

    withChannelNames(script);
    return 0;
}
