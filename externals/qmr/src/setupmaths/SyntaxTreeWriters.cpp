// The two writers of a syntax tree: the display's tokens and script text.
// Both walk the tree the same way, so they share one walk that hands its
// pieces to a sink.

#include "qmr/grammar/MathVMException.h"
#include "qmr/setupmaths/SetupMaths.h"

#include "zarn/base/Format.h"

#include <bit>

namespace qmr::OpaliteMath {

namespace {

[[noreturn]] void throwWriterUnsupported()
{
    throw MathVMException(zarn::format(u"Instruction not supported"));
}

bool writerIsBinary(int32_t kind)
{
    return (kind >= toInt(MathOp::Add) && kind <= toInt(MathOp::Divide)) || kind == toInt(MathOp::Power);
}

// The kinds either writer knows; any other throws before its precedence is asked.
bool writerKnows(int32_t kind)
{
    switch (static_cast<MathOp>(kind)) {
    case MathOp::Negate:
    case MathOp::Add:
    case MathOp::Subtract:
    case MathOp::Multiply:
    case MathOp::Divide:
    case MathOp::Power:
    case MathOp::Integer:
    case MathOp::Unsigned:
    case MathOp::Real:
    case MathOp::ChannelByName:
    case MathOp::Variable:
    case MathOp::FunctionCall:
    case MathOp::End:
        return true;
    default:
        return false;
    }
}

int writerPrecedence(int32_t kind)
{
    return GetPrecedenceOf(static_cast<MathOp>(kind));
}

// How a call's arguments are laid out.
struct ArgumentLayout {
    bool lastFirst = false;
    bool separated = true;  // a separator between two arguments
    bool asTerms = false;   // a binary operation in parentheses of its own
};

// Whether the display reads the call's constant second argument first.
bool leadingConstantCall(const SyntaxNode& call)
{
    const std::optional<int32_t> token = findLegacyFunctionToken(call.name);
    return token && legacyTakesLeadingConstant(*token);
}

// Where the writers hand their pieces.
class WriterSink {
public:
    virtual void negate() = 0;
    virtual void binaryOperator(int32_t kind) = 0;
    virtual void open() = 0;
    virtual void close() = 0;
    virtual void separator() = 0;
    virtual void constant(double value) = 0;
    virtual void argument(uint8_t index) = 0;
    // Writes what comes before the argument list; false writes nothing more.
    virtual bool functionStart(const SyntaxNode& call) = 0;
    virtual ArgumentLayout argumentLayout(const SyntaxNode& call) const = 0;

protected:
    ~WriterSink() = default;
};

double writerConstantValue(const SyntaxNode& node)
{
    switch (static_cast<MathOp>(node.kind)) {
    case MathOp::Integer: return static_cast<double>(static_cast<int64_t>(node.value));
    case MathOp::Unsigned: return static_cast<double>(node.value);
    default: return std::bit_cast<double>(node.value);
    }
}

// One step of the walk: a node to write, or a piece between nodes.
struct WriterStep {
    enum Type { Node, Open, Close, Separator, Operator, Negate } type = Node;
    const SyntaxNode* node = nullptr;
    int32_t parent = 0;   // the kind of the node's parent, 0 at the top
    bool wrap = false;    // parentheses the precedence rule alone would drop
    int32_t kind = 0;     // the operator of an Operator step
};

// Without recursion: a long chain of operators makes a deep tree.
void writeTree(const SyntaxNode* root, WriterSink& sink)
{
    std::vector<WriterStep> steps{{WriterStep::Node, root, 0, false, 0}};
    const auto later = [&steps](WriterStep step) { steps.push_back(step); };
    while (!steps.empty()) {
        const WriterStep step = steps.back();
        steps.pop_back();
        switch (step.type) {
        case WriterStep::Open: sink.open(); continue;
        case WriterStep::Close: sink.close(); continue;
        case WriterStep::Separator: sink.separator(); continue;
        case WriterStep::Operator: sink.binaryOperator(step.kind); continue;
        case WriterStep::Negate: sink.negate(); continue;
        case WriterStep::Node: break;
        }
        const SyntaxNode& node = *step.node;
        if (!writerKnows(node.kind))
            throwWriterUnsupported();
        const auto& children = node.children;
        // Steps are pushed last first: the stack gives them back in order.
        if (node.kind == toInt(MathOp::Negate)) {
            if (children.size() != 1 || children[0] == nullptr)
                throwWriterUnsupported();
            later({WriterStep::Node, children[0], node.kind, false, 0});
            sink.negate();
            continue;
        }
        if (writerIsBinary(node.kind)) {
            if (children.size() != 2 || children[0] == nullptr || children[1] == nullptr)
                throwWriterUnsupported();
            const SyntaxNode& left = *children[0];
            const SyntaxNode& right = *children[1];
            if (!writerKnows(left.kind) || !writerKnows(right.kind))
                throwWriterUnsupported();
            const int precedence = writerPrecedence(node.kind);
            const bool parenthesised = step.wrap || needsParentheses(node.kind, step.parent);
            // Equal precedence groups from the left (** included), so only a
            // right operand would read back regrouped without them.
            const bool power = node.kind == toInt(MathOp::Power);
            const bool wrapRight =
                !power && writerIsBinary(right.kind) && writerPrecedence(right.kind) == precedence;
            if (parenthesised)
                later({WriterStep::Close});
            if (power && !needsParentheses(right.kind, node.kind)) {
                // The right operand of a power always stands in parentheses.
                later({WriterStep::Close});
                later({WriterStep::Node, &right, node.kind, false, 0});
                later({WriterStep::Open});
            } else {
                later({WriterStep::Node, &right, node.kind, wrapRight, 0});
            }
            later({WriterStep::Operator, nullptr, 0, false, node.kind});
            later({WriterStep::Node, &left, node.kind, false, 0});
            if (parenthesised)
                later({WriterStep::Open});
            continue;
        }
        switch (static_cast<MathOp>(node.kind)) {
        case MathOp::Integer:
        case MathOp::Unsigned:
        case MathOp::Real: sink.constant(writerConstantValue(node)); break;
        case MathOp::ChannelByName:
        case MathOp::Variable: sink.argument(static_cast<uint8_t>(node.value & 0xFF)); break;
        case MathOp::FunctionCall: {
            if (!sink.functionStart(node))
                break;
            later({WriterStep::Close});
            const size_t count = children.size();
            const ArgumentLayout layout = sink.argumentLayout(node);
            // Pushed last first, so the written order is the reverse of the push order.
            for (size_t n = 0; n < count; ++n) {
                const SyntaxNode* argument = layout.lastFirst ? children[n] : children[count - 1 - n];
                if (argument == nullptr)
                    throwWriterUnsupported();
                const bool wrap = layout.asTerms && writerIsBinary(argument->kind);
                later({WriterStep::Node, argument, node.kind, wrap, 0});
                if (layout.separated && n + 1 < count)
                    later({WriterStep::Separator});
            }
            sink.open();
            break;
        }
        default: break;  // End writes nothing
        }
    }
}

class TokenSink final : public WriterSink {
public:
    explicit TokenSink(std::vector<LegacyMathToken>& tokens) : tokens_(tokens) {}

    void negate() override { add(kTokenSubtract); }
    void binaryOperator(int32_t kind) override
    {
        switch (static_cast<MathOp>(kind)) {
        case MathOp::Add: add(kTokenAdd); break;
        case MathOp::Subtract: add(kTokenSubtract); break;
        case MathOp::Multiply: add(kTokenMultiply); break;
        case MathOp::Divide: add(kTokenDivide); break;
        default: add(kTokenPower); break;
        }
    }
    void open() override { add(kTokenOpen); }
    void close() override { add(kTokenClose); }
    void separator() override { add(kTokenComma); }
    void constant(double value) override { tokens_.push_back({kTokenConstant, value}); }
    void argument(uint8_t index) override { add(-static_cast<int32_t>(index)); }
    bool functionStart(const SyntaxNode& call) override
    {
        const auto token = findLegacyFunctionToken(call.name);
        if (!token)
            return false;
        add(*token);
        return true;
    }
    ArgumentLayout argumentLayout(const SyntaxNode& call) const override
    {
        // The display's order: the constant, then the expression, each one term.
        if (leadingConstantCall(call))
            return {true, false, true};
        return {};
    }

private:
    void add(int32_t kind) { tokens_.push_back({kind, 0.0}); }

    std::vector<LegacyMathToken>& tokens_;
};

class TextSink final : public WriterSink {
public:
    TextSink(zarn::String& output, const std::vector<zarn::String>* names) : output_(output), names_(names) {}

    void negate() override { output_ += u'-'; }
    void binaryOperator(int32_t kind) override
    {
        switch (static_cast<MathOp>(kind)) {
        case MathOp::Add: output_ += u" + "; break;
        case MathOp::Subtract: output_ += u" - "; break;
        case MathOp::Multiply: output_ += u" * "; break;
        case MathOp::Divide: output_ += u" / "; break;
        default: output_ += u" ** "; break;
        }
    }
    void open() override { output_ += u'('; }
    void close() override { output_ += u')'; }
    void separator() override { output_ += u", "; }
    void constant(double value) override { output_ += legacyNumberText(value); }
    void argument(uint8_t index) override
    {
        if (names_ != nullptr && index < names_->size()) {
            output_ += u'\'';
            output_ += (*names_)[index];
            output_ += u'\'';
            return;
        }
        output_ += u'$';
        output_ += zarn::String::number(static_cast<long long>(index) + 1);
    }
    bool functionStart(const SyntaxNode& call) override
    {
        // The display's PI is a call without arguments, written as the constant.
        if (call.name == u"pi") {
            output_ += u"PI";
            return false;
        }
        if (!findLegacyFunctionToken(call.name))
            return false;
        output_ += call.name;
        return true;
    }
    ArgumentLayout argumentLayout(const SyntaxNode& call) const override
    {
        // The tree read from the display's tokens keeps these arguments last first.
        return {leadingConstantCall(call), true, false};
    }

private:
    zarn::String& output_;
    const std::vector<zarn::String>* names_;
};

} // namespace

bool needsParentheses(int32_t kind, int32_t parentKind)
{
    if (parentKind == 0 || parentKind == toInt(MathOp::FunctionCall))
        return false;
    const int precedence = writerPrecedence(kind);
    if (precedence == 0)
        return false;
    return precedence != writerPrecedence(parentKind);
}

void programText(const SyntaxTree& tree, std::vector<LegacyMathToken>& tokens)
{
    if (!tree.errors().empty())
        return;
    // A tree that throws half way leaves the caller's list as it was.
    std::vector<LegacyMathToken> written;
    TokenSink sink(written);
    for (const SyntaxNode* root : tree.roots())
        writeTree(root, sink);
    tokens.insert(tokens.end(), written.begin(), written.end());
}

void SyntaxTree::scriptText(zarn::String& output, const std::vector<zarn::String>* names) const
{
    zarn::String written;
    TextSink sink(written, names);
    for (const SyntaxNode* root : stack_)
        writeTree(root, sink);
    output += written;
}

} // namespace qmr::OpaliteMath
