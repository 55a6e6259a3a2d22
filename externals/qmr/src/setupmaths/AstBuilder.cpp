/*
 * Builds a syntax tree from a sequence of calls in postfix order: operands are pushed as leaves,
 * and an operator or function call is then attached with the number of operands it takes. Call
 * begin before each new expression, since it empties the tree. Names are checked on the way in,
 * and a refused one is reported to the tree with its position and length instead of throwing here.
 * With restrictFunctions_ set, function calls must also fit the argument rules of the display.
 */
#include "qmr/setupmaths/SetupMaths.h"

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"

#include <bit>

namespace qmr::OpaliteMath {

namespace {

int32_t builderTextLength(const zarn::String& text)
{
    return zarn::narrow_cast<int32_t>(text.size());
}

// The 1-based number of "$1" to "$64"; none for any other name.
std::optional<uint64_t> builderArgumentNumber(const zarn::String& name)
{
    constexpr uint64_t kLast = 64;
    if (name.size() < 2 || name[0] != u'$')
        return std::nullopt;
    uint64_t number = 0;
    // Each digit is added to the number so far: "$12" gives 1, then 12. For "$100" the last step
    // is capped at 65, which is refused below, and the cap also keeps a long run of digits from
    // overflowing.
    for (size_t n = 1; n < name.size(); ++n) {
        const char16_t c = name[n];
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // Past the last number any further digit keeps it past.
        number = std::min<uint64_t>(number * 10 + static_cast<uint64_t>(c - u'0'), kLast + 1);
    }
    if (number < 1 || number > kLast)
        return std::nullopt;
    return number;
}

} // namespace

// The source text is not needed, because the nodes hold their own names and values and the
// positions for errors come with each call.
void AstBuilder::setSource(const zarn::String&) {}

void AstBuilder::begin()
{
    tree_->reset();
}

void AstBuilder::addOperator(MathOp kind)
{
    // The end marker is not part of the expression and gets no node.
    if (kind == MathOp::End)
        return;
    SyntaxNode* node = tree_->createNode(SyntaxNode{toInt(kind), 0, {}, {}});
    // An arity of zero or less attaches the node without operands, so a negative value is not
    // turned into a huge size.
    const int arity = arityOf(kind);
    tree_->attach(node, arity > 0 ? static_cast<size_t>(arity) : 0);
}

void AstBuilder::addInteger(int64_t value)
{
    // The value field is unsigned for every kind of node, so -1 is stored as 2^64 - 1. The kind
    // tells a reader to convert it back.
    tree_->pushLeaf(SyntaxNode{toInt(MathOp::Integer), static_cast<uint64_t>(value), {}, {}});
}

void AstBuilder::addUnsigned(uint64_t value)
{
    tree_->pushLeaf(SyntaxNode{toInt(MathOp::Unsigned), value, {}, {}});
}

void AstBuilder::addReal(double value)
{
    // The bits of the double are stored, not its rounded value, so fractions survive: 1.0 becomes
    // 0x3FF0000000000000.
    tree_->pushLeaf(SyntaxNode{toInt(MathOp::Real), std::bit_cast<uint64_t>(value), {}, {}});
}

// Whether channel names are allowed is a setting of the tree. If they are not, an error is
// reported and no leaf is pushed.
void AstBuilder::addChannel(const zarn::String& name, int32_t position, const MathInfoRef&)
{
    if (tree_->channelNamesAllowed()) {
        tree_->pushLeaf(SyntaxNode{toInt(MathOp::ChannelByName), 0, name, {}});
        return;
    }
    tree_->reportError(
        position, builderTextLength(name),
        zarn::translate(u"Channels may not be referenced by name.  Use argument variables (e.g. $1, $2...$N)").str());
}

void AstBuilder::addUnits(const zarn::String& units, int32_t position, const MathInfoRef&)
{
    // Units are refused in every case, and the message quotes the text in brackets as it was
    // written.
    tree_->reportError(position, builderTextLength(units),
                       zarn::translate(u"Unit expressions are not supported: [%0]").arg(units).str());
}

void AstBuilder::addVariable(const zarn::String& name, int32_t position, const MathInfoRef&)
{
    // The script counts arguments from 1 and the node from 0, so $1 is stored as 0 and $64 as 63.
    if (const auto number = builderArgumentNumber(name)) {
        tree_->pushLeaf(SyntaxNode{toInt(MathOp::Variable), *number - 1, {}, {}});
        return;
    }
    tree_->reportError(position, builderTextLength(name),
                       zarn::translate(u"Only function argument variables ($1, $2...$N) are supported").str());
}

void AstBuilder::addFunction(const zarn::String& name, uint32_t argumentCount, int32_t position,
                             const MathInfoRef&)
{
    if (restrictFunctions_) {
        const std::optional<int32_t> token = findLegacyFunctionToken(name);
        // The display reads a fixed number of arguments per function, and log
        // analysis runs the script as written: a call either would refuse is
        // refused here rather than stored.
        if (!token || !setupFunctionTakes(name, *token, argumentCount)) {
            // A minimum above the maximum stands for a function that does not exist. An unknown
            // name gets {1, 0} to take that path, while a known one gets its real range for the
            // message below.
            const LegacyFunctionArity arity = token ? setupFunctionArity(name, *token) : LegacyFunctionArity{1, 0};
            if (arity.minimum > arity.maximum) {
                tree_->reportError(position, builderTextLength(name),
                                   zarn::translate(u"Undefined function: %0").arg(name).str());
                return;
            }
            // With equal limits the message names one number, otherwise it gives the range.
            const zarn::String message =
                arity.minimum == arity.maximum
                    ? zarn::translate(u"Invalid number of arguments for function: '%0'. %1 expected.")
                          .arg(name)
                          .arg(int64_t(arity.minimum))
                          .str()
                    : zarn::translate(u"Invalid number of arguments for function: '%0'. Between %1 and %2 "
                                      u"arguments expected.")
                          .arg(name)
                          .arg(int64_t(arity.minimum))
                          .arg(int64_t(arity.maximum))
                          .str();
            tree_->reportError(position, builderTextLength(name), message);
            return;
        }
    }
    // The argument count is kept in the node's value and the name in its text.
    SyntaxNode* node = tree_->createNode(SyntaxNode{toInt(MathOp::FunctionCall), argumentCount, name, {}});
    // The arguments must be attached before the check below, which reads them as the node's
    // children.
    tree_->attach(node, argumentCount);
    if (restrictFunctions_)
        checkLeadingConstantCall(*node, position);
}

// Checks the arguments of functions that may take a constant first. A call with 3 as its sole
// argument is reported for argument 1, and one with ($1, $2) for argument 2, while ($1, 5) passes.
// Other argument counts are not looked at. The node is already in the tree when an error is
// reported.
void AstBuilder::checkLeadingConstantCall(const SyntaxNode& call, int32_t position)
{
    const std::optional<int32_t> token = findLegacyFunctionToken(call.name);
    if (!token || !legacyTakesLeadingConstant(*token))
        return;
    // The display takes a constant first argument for the second one, so a
    // lone constant would be misread and a second one that reads inputs too.
    const char16_t* message = nullptr;
    int64_t argument = 0;
    if (call.children.size() == 1 && SyntaxTree::isConstantOnly(call.children[0])) {
        message = u"Invalid argument for function: '%0'. Argument %1 must read an input channel.";
        argument = 1;
    } else if (call.children.size() == 2 && !SyntaxTree::isConstantOnly(call.children[1])) {
        message = u"Invalid argument for function: '%0'. Argument %1 must be a constant.";
        argument = 2;
    }
    if (message != nullptr)
        tree_->reportError(position, builderTextLength(call.name),
                           zarn::translate(message).arg(call.name).arg(argument).str());
}

void AstBuilder::addConstant(const zarn::String& name, int32_t position, const MathInfoRef& info)
{
    const MathConstant* constant = nullptr;
    // The catalogue is searched before the built-in constants, so its entry wins when both define
    // the name. A null or empty catalogue leaves just the built-in ones.
    if (info && !info->constants.empty())
        constant = findConstant(info->constants.data(), info->constants.data() + info->constants.size(), name);
    if (constant == nullptr)
        constant = findBuiltinConstant(name);
    if (constant == nullptr) {
        tree_->reportError(position, builderTextLength(name),
                           zarn::translate(u"Undefined constant: '%0'.").arg(name).str());
        return;
    }
    // The constant is stored as a plain number of its own kind, just like a literal in the script,
    // and its name is not kept. Kinds other than the two integer ones are read as real.
    switch (constant->kind) {
    case MathOp::Unsigned: addUnsigned(constant->value); break;
    case MathOp::Integer: addInteger(constant->intValue()); break;
    default: addReal(constant->realValue()); break;
    }
}

} // namespace qmr::OpaliteMath
