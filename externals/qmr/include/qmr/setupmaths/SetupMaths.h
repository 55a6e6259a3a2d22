#pragma once
// Setup maths: the restricted dialect of the maths language that a display
// evaluates itself. A script is parsed into a syntax tree, not a program;
// the tree is written as the display's token list (stored in the setup
// beside the script) or back as script text.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "qmr/grammar/ConstMathFunctionModel.h"
#include "qmr/grammar/IMathProgramBuilder.h"
#include "qmr/grammar/MathConstant.h"
#include "qmr/grammar/MathParse.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"

namespace qmr {

// One token of the display's token list. Kinds 0 and below reference input
// channel -kind; 1-4 + - * /; 5-7 ( ) ,; 17 PI; 18 power; 255 a constant
// held in value; the others are functions (legacyFunctionTokens).
struct LegacyMathToken {
    int32_t kind = 0;
    double value = 0.0;

    friend bool operator==(const LegacyMathToken&, const LegacyMathToken&) = default;
};

namespace OpaliteMath {

inline constexpr int32_t kTokenAdd = 1;
inline constexpr int32_t kTokenSubtract = 2;
inline constexpr int32_t kTokenMultiply = 3;
inline constexpr int32_t kTokenDivide = 4;
inline constexpr int32_t kTokenOpen = 5;
inline constexpr int32_t kTokenClose = 6;
inline constexpr int32_t kTokenComma = 7;
inline constexpr int32_t kTokenPi = 17;
inline constexpr int32_t kTokenPower = 18;
inline constexpr int32_t kTokenSkipped = 24;
inline constexpr int32_t kTokenConstant = 255;

// The display's function table: name (exact) to token, 20 rows.
const std::map<zarn::String, int32_t>& legacyFunctionTokens();
// Builds the table; idempotent, run during static initialisation.
void initLegacyFunctionTokens();
std::optional<int32_t> findLegacyFunctionToken(const zarn::String& name);
// The name the table maps to a token; empty when none.
zarn::String legacyFunctionName(int32_t token);
// How many arguments the display reads after a function token: the same
// counts as the legacy token grammar's.
struct LegacyFunctionArity {
    uint32_t minimum = 0;
    uint32_t maximum = 0;
};
LegacyFunctionArity legacyFunctionArity(int32_t token) noexcept;
// Whether a setup script may call the display's function with that many
// arguments: the display reads them and the log maths runs the call, since
// the script goes to log analysis as it was written. PI() is no call of the
// log maths, whose PI is a constant.
bool setupFunctionTakes(const zarn::String& name, int32_t token, uint32_t count);
// The fewest and most arguments setupFunctionTakes allows; the minimum is
// above the maximum when it allows none.
LegacyFunctionArity setupFunctionArity(const zarn::String& name, int32_t token);
// derivative, integrate, integrate_lap and filter_avg: the display reads
// their optional second argument, a constant, first and without a comma, so
// each argument is one term and a lone argument never a constant.
bool legacyTakesLeadingConstant(int32_t token) noexcept;
// A constant as the display's texts write it: the general form of a stream
// ("2" for 2.0, "1e+06"), in any locale, with six significant digits or as
// many more as the value needs to read back unchanged ("3.141592653589793").
zarn::String legacyNumberText(double value);

// One node of a syntax tree. kind is a MathOp value; value is read by kind:
// signed (25), unsigned (26), double bits (27), 0-based argument index (31),
// channel index (28), argument count (32).
struct SyntaxNode {
    int32_t kind = 0;
    uint64_t value = 0;
    zarn::String name;
    std::vector<SyntaxNode*> children;  // source order
};

class SyntaxTree {
public:
    SyntaxTree();
    ~SyntaxTree();
    SyntaxTree(const SyntaxTree&) = delete;
    SyntaxTree& operator=(const SyntaxTree&) = delete;

    // Empties nodes, stack, errors, indices and names; allowChannelNames stays.
    void reset();
    SyntaxNode* pushLeaf(const SyntaxNode& record);
    SyntaxNode* createNode(const SyntaxNode& record);
    // Moves up to count stack entries into node's children (source order)
    // and pushes node; "Stack underflow" when the stack holds fewer.
    void attach(SyntaxNode* node, size_t count);
    void reportError(int32_t position, int32_t length, const zarn::String& message);
    static bool isConstantOnly(const SyntaxNode* node);
    bool topIsConstantOnly() const;
    // pow calls become power nodes, then named channels get their indices.
    void finish();
    void allowChannelNames(bool allow = true) { allowChannelNames_ = allow; }
    bool channelNamesAllowed() const { return allowChannelNames_; }

    // Appends every statement root, bottom first, in the current syntax;
    // names (may be null) replace $N by 'name' where known.
    void scriptText(zarn::String& output, const std::vector<zarn::String>* names = nullptr) const;

    const std::deque<SyntaxNode>& nodes() const { return nodes_; }
    // The operand stack, bottom first: after a parse, one root per statement.
    const std::vector<SyntaxNode*>& roots() const { return stack_; }
    const std::vector<MathParseResult>& errors() const { return errors_; }
    size_t highestIndex() const { return highestIndex_; }
    const std::set<size_t>& usedIndices() const { return usedIndices_; }
    const std::map<zarn::String, size_t>& channelNames() const { return channelNames_; }

private:
    void powToOperator();
    void numberChannels();
    size_t channelIndexFor(const zarn::String& name);

    std::deque<SyntaxNode> nodes_;  // a deque keeps node addresses stable
    std::vector<SyntaxNode*> stack_;
    std::vector<MathParseResult> errors_;
    size_t highestIndex_ = 0;
    std::set<size_t> usedIndices_;
    std::map<zarn::String, size_t> channelNames_;
    size_t nextFreeIndex_ = 0;  // no index below it is free while channels are numbered
    bool allowChannelNames_ = false;
};

// The builder that fills a syntax tree instead of a program.
class AstBuilder : public IMathProgramBuilder {
public:
    AstBuilder(SyntaxTree& tree, bool restrictFunctions) : tree_(&tree), restrictFunctions_(restrictFunctions) {}

    void setSource(const zarn::String& text) override;
    void begin() override;
    void addOperator(MathOp kind) override;
    void addInteger(int64_t value) override;
    void addUnsigned(uint64_t value) override;
    void addReal(double value) override;
    void addChannel(const zarn::String& name, int32_t position, const MathInfoRef& info) override;
    void addUnits(const zarn::String& units, int32_t position, const MathInfoRef& info) override;
    void addVariable(const zarn::String& name, int32_t position, const MathInfoRef& info) override;
    void addFunction(const zarn::String& name, uint32_t argumentCount, int32_t position,
                     const MathInfoRef& info) override;
    void addConstant(const zarn::String& name, int32_t position, const MathInfoRef& info) override;

private:
    // Reports the arguments of a call the display would read otherwise.
    void checkLeadingConstantCall(const SyntaxNode& call, int32_t position);

    SyntaxTree* tree_;
    bool restrictFunctions_;
};

// Parses script into tree (finished whether or not the parse succeeded).
// The builder's own errors stay in the tree: a script is good only when the
// result is ok and tree.errors() is empty.
MathParseResult parseSetupScript(const zarn::String& script, SyntaxTree& tree,
                                 std::vector<MathSourceSpan>* spans = nullptr);
// Appends the tree's display tokens; nothing when the tree has errors.
// Throws MathVMException "Instruction not supported" for a node the display
// has no token for.
void programText(const SyntaxTree& tree, std::vector<LegacyMathToken>& tokens);
bool needsParentheses(int32_t kind, int32_t parentKind);

// A script cut into plain pieces and argument-variable pieces, so that the
// channel editor can show channel names in place of $N.
struct ScriptCheck {
    std::vector<zarn::String> pieces;
    bool ok = true;
    int32_t position = 0;
    int32_t length = 1;
    zarn::String message;

    // Every piece "$index" becomes 'channelName'.
    void addArgument(uint32_t index, const zarn::String& channelName);
    zarn::String joinedText() const;
};
ScriptCheck checkScript(const zarn::String& script);

// What the channel editor's menus offer: the five built-in constants and
// the setup function model.
const std::vector<MathConstant>& setupConstants();
zarn::RCPtrConst<ConstMathFunctionModel> setupFunctionModel();

} // namespace OpaliteMath
} // namespace qmr
