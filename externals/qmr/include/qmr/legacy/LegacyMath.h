#pragma once
// Maths channels from before scripts: a display token list plus the names of
// its input channels. The legacy grammar has no precedence (a + b * c means
// (a + b) * c), so a list is translated through a syntax tree, whose writer
// adds the parentheses the current syntax needs.

#include <cstddef>
#include <vector>

#include <opalite5/op5.h>
#include "qmr/setupmaths/SetupMaths.h"
#include "zarn/base/String.h"

namespace qmr {

class LogChannelInfo;

struct LegacyMathExpression {
    std::vector<LegacyMathToken> tokens;
    zarn::String name;
    bool autoRange = true;
    double minimum = 0.0;
    double maximum = 65535.0;
    // Entry i names the input channel of the i-th channel reference.
    std::vector<zarn::String> channelNames;

    // A maths channel item: its name, the token list behind reference 65 and
    // the input names of its reference entries. Always true.
    bool read(OP5_ITEM item);
    // The range and the TID_GROUP token children of item; true when it has
    // at least one such child.
    bool readTokens(OP5_ITEM item);
    // Defined with the channel definitions: name, flags, raw type, script
    // and range of the definition and of its sensor description.
    void applyTo(LogChannelInfo& definition) const;

    // The tokens in stored order as text (legacy meaning, not current syntax).
    void toScript(zarn::String& output) const;
    // Replaces output with the text of one token. Throws
    // zarn::narrow_cast_error for a channel index past 8 bits.
    void tokenText(const LegacyMathToken& token, zarn::String& output) const;
    static bool isFunctionToken(int32_t kind) noexcept;
    // Resets tree and parses the tokens into it; ok when the tree has no
    // errors. Syntax errors throw MathVMException.
    MathParseResult parseInto(OpaliteMath::SyntaxTree& tree) const;
};

// Appends the expression in the current syntax. Throws MathVMException
// "Syntax Error: ..." when the token list does not parse.
void translateLegacyMathScript(const LegacyMathExpression& expression, zarn::String& output);
// A legacy maths channel of an older log file as a channel definition.
// Defined with the channel definitions.
void importLegacyMathChannel(OP5_ITEM mathsItem, LogChannelInfo& definition);

// The legacy expression grammar: one precedence level, left to right.
class LegacyMathParser {
public:
    explicit LegacyMathParser(OpaliteMath::SyntaxTree& tree) : tree_(&tree) {}

    // Resets the tree and parses one expression from the first token;
    // tokens left over are ignored.
    void parseAll(const std::vector<LegacyMathToken>& tokens);

    // Each returns false when its rule does not start at the current token.
    bool parseExpression();
    bool parseTerm();
    bool parseUnary();
    bool parsePrimary();

private:
    bool accept(int32_t kind);
    void expect(int32_t kind);
    bool atEnd() const;
    const LegacyMathToken& current() const;
    bool parseFunction(const zarn::String& name, size_t minimum, size_t maximum);
    // One level deeper in the token list, as the maths grammar counts levels.
    void enterLevel();
    void pushLeaf(const OpaliteMath::SyntaxNode& record);
    // attach, keeping the depth of the text the tree is written as within
    // what the maths grammar reads.
    void attachNode(const OpaliteMath::SyntaxNode& record, size_t count);

    const std::vector<LegacyMathToken>* tokens_ = nullptr;
    OpaliteMath::SyntaxTree* tree_;
    size_t index_ = 0;
    size_t level_ = 0;
    // The text depth of each entry of the tree's stack.
    std::vector<size_t> depths_;
};

} // namespace qmr
