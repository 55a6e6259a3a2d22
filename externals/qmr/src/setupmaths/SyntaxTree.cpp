/*
 * Builds the syntax tree of a maths script from the bottom up. Operands are pushed on a stack, and
 * attach() makes the topmost entries the children of a node that takes their place; what is left
 * on the stack at the end are the roots. finish() has to come after the last node: it rewrites pow
 * calls and gives an index to channels named in the script. Problems are collected in a list
 * rather than thrown.
 */
#include "qmr/setupmaths/SetupMaths.h"

#include "zarn/base/Format.h"

#include <algorithm>

namespace qmr::OpaliteMath {

namespace {

// Tokens keep a channel index in 8 bits.
constexpr size_t kTreeMaxChannelIndex = 255;

bool treeReferencesChannel(int32_t kind)
{
    return kind == toInt(MathOp::ChannelByName) || kind == toInt(MathOp::Channel) ||
           kind == toInt(MathOp::Variable);
}

} // namespace

SyntaxTree::SyntaxTree() = default;

SyntaxTree::~SyntaxTree() = default;

void SyntaxTree::reset()
{
    stack_.clear();
    nodes_.clear();
    errors_.clear();
    usedIndices_.clear();
    channelNames_.clear();
    highestIndex_ = 0;
    nextFreeIndex_ = 0;
}

SyntaxNode* SyntaxTree::pushLeaf(const SyntaxNode& record)
{
    SyntaxNode* node = createNode(record);
    stack_.push_back(node);
    return node;
}

SyntaxNode* SyntaxTree::createNode(const SyntaxNode& record)
{
    // An index written in the script is reserved here, so that numberChannels cannot give it to a
    // named channel.
    if (record.kind == toInt(MathOp::Variable)) {
        const auto index = static_cast<size_t>(record.value);
        highestIndex_ = std::max(highestIndex_, index);
        usedIndices_.insert(index);
    }
    // The address is kept on the stack and in children, so nodes_ must be a container that leaves
    // its elements in place as it grows. The record's own children are not taken over.
    SyntaxNode& node = nodes_.emplace_back();
    node.kind = record.kind;
    node.value = record.value;
    node.name = record.name;
    return &node;
}

void SyntaxTree::attach(SyntaxNode* node, size_t count)
{
    if (stack_.size() < count) {
        reportError(-1, 0, zarn::translate(u"Stack underflow").str());
        count = stack_.size();
    }
    // With a, b, c on the stack and a count of 2, the node gets b and c in that order and the
    // stack becomes a, node. After an underflow it gets the fewer entries there are.
    const auto first = stack_.end() - static_cast<std::ptrdiff_t>(count);
    node->children.assign(first, stack_.end());
    stack_.erase(first, stack_.end());
    stack_.push_back(node);
}

void SyntaxTree::reportError(int32_t position, int32_t length, const zarn::String& message)
{
    errors_.push_back(MathParseResult{false, position, length, message});
}

bool SyntaxTree::isConstantOnly(const SyntaxNode* node)
{
    // Walked without recursion: a long chain of operators makes a deep tree.
    std::vector<const SyntaxNode*> pending{node};
    while (!pending.empty()) {
        const SyntaxNode* next = pending.back();
        pending.pop_back();
        if (next == nullptr)
            continue;
        if (treeReferencesChannel(next->kind))
            return false;
        pending.insert(pending.end(), next->children.begin(), next->children.end());
    }
    return true;
}

bool SyntaxTree::topIsConstantOnly() const
{
    return !stack_.empty() && isConstantOnly(stack_.back());
}

void SyntaxTree::finish()
{
    powToOperator();
    numberChannels();
}

void SyntaxTree::powToOperator()
{
    // A pow call with another count stays a call: a power node has two operands.
    for (SyntaxNode& node : nodes_)
        if (node.kind == toInt(MathOp::FunctionCall) && node.name == u"pow" && node.children.size() == 2) {
            node.kind = toInt(MathOp::Power);
            // As the operator "**" makes it: no argument count, no name.
            node.value = 0;
            node.name.clear();
        }
}

void SyntaxTree::numberChannels()
{
    channelNames_.clear();
    // usedIndices_ is not cleared with the rest, as it also holds the indices the script wrote
    // itself.
    nextFreeIndex_ = 0;
    bool overflowReported = false;
    for (SyntaxNode& node : nodes_) {
        if (node.kind != toInt(MathOp::ChannelByName))
            continue;
        const size_t index = channelIndexFor(node.name);
        node.value = index;
        // Index 256 would be written as 0. The error also keeps programText from writing any
        // tokens; one report is enough for that.
        if (index > kTreeMaxChannelIndex && !overflowReported) {
            // Written in 8 bits the index would name another input channel.
            reportError(-1, 0,
                        zarn::translate(u"Too many input channels: the display can reference at most %0")
                            .arg(kTreeMaxChannelIndex + 1)
                            .str());
            overflowReported = true;
        }
    }
}

// A name gets the same index each time. With 0 and 2 taken by the script, the names Speed, Gear,
// Speed get 1, 3, 1.
size_t SyntaxTree::channelIndexFor(const zarn::String& name)
{
    const auto found = channelNames_.find(name);
    if (found != channelNames_.end())
        return found->second;
    // Indices are only added while numbering: the lowest free one never moves back.
    while (usedIndices_.count(nextFreeIndex_) != 0)
        ++nextFreeIndex_;
    const size_t index = nextFreeIndex_;
    channelNames_.emplace(name, index);
    usedIndices_.insert(index);
    highestIndex_ = std::max(highestIndex_, index);
    return index;
}

} // namespace qmr::OpaliteMath
