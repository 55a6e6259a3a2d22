/*
 * Maps strings to symbols through a tree of characters stored in one vector, with the root at
 * index 0. Nodes refer to their children by index, since the vector may move its contents as it
 * grows.
 */
#include "zarn/markup/parsers/SymbolTrie.h"

#include <algorithm>

namespace zarn::parsers {

// Needs the children sorted by character, an order that insert() keeps.
const SymbolTrie::Node* SymbolTrie::child(const Node& node, char c) const
{
    const auto it = std::lower_bound(node.children.begin(), node.children.end(), c,
                                     [this](uint32_t index, char value) { return nodes_[index].c < value; });
    if (it == node.children.end() || nodes_[*it].c != c)
        return nullptr;
    return &nodes_[*it];
}

void SymbolTrie::insert(std::string_view key, int32_t symbol)
{
    uint32_t at = 0;
    for (const char c : key) {
        if (const Node* next = child(nodes_[at], c)) {
            at = static_cast<uint32_t>(next - nodes_.data());
            continue;
        }
        const auto index = static_cast<uint32_t>(nodes_.size());
        nodes_.push_back(Node{c, 0, {}});
        // This reference is taken after the push_back, which may have moved every node.
        auto& children = nodes_[at].children;
        children.insert(std::lower_bound(children.begin(), children.end(), c,
                                         [this](uint32_t i, char value) { return nodes_[i].c < value; }),
                        index);
        at = index;
    }
    nodes_[at].symbol = symbol;
}

// Walks as far as the input fits, removes that part and returns the symbol of the node reached. It
// does not fall back to a shorter key: with only "true" inserted, "trx" loses "tr" and gives 0.
int32_t SymbolTrie::match(std::string_view& input) const
{
    const Node* node = &nodes_.front();
    size_t consumed = 0;
    for (const char c : input) {
        const Node* next = child(*node, c);
        if (!next)
            break;
        node = next;
        ++consumed;
    }
    input.remove_prefix(consumed);
    return node->symbol;
}

} // namespace zarn::parsers
