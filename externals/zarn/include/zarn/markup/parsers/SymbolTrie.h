#pragma once
// Operator and keyword tables of a lexer: a trie of (character, symbol) nodes
// whose children are kept sorted so that lookup can bisect them.

#include <cstdint>
#include <string_view>
#include <vector>

namespace zarn::parsers {

class SymbolTrie {
public:
    // Walks the key from the root, adding the nodes that are missing at their
    // sorted places; the last node takes the symbol.
    void insert(std::string_view key, int32_t symbol);
    // Walks the input from the root as long as each character has a child;
    // gives the symbol of the node reached (0 when it ends none) and moves
    // the input's start to the first character not matched.
    int32_t match(std::string_view& input) const;

private:
    struct Node {
        char c = 0;
        int32_t symbol = 0;
        std::vector<uint32_t> children; // node indices, sorted by character
    };
    const Node* child(const Node& node, char c) const;

    std::vector<Node> nodes_{Node{}}; // node 0 is the root
};

} // namespace zarn::parsers
