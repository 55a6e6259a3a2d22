#pragma once
// Operator and keyword tables of a lexer: a trie of (character, symbol) nodes
// whose children are kept sorted so that lookup can bisect them.

#include <cstdint>
#include <string_view>
#include <vector>

namespace zarn::parsers {

class SymbolTrie {
public:
    struct Match {
        int32_t symbol = 0; // 0: none
        size_t consumed = 0;
    };

    void insert(std::string_view text, int32_t symbol);
    // Walks the text from its first character and stops at the first one that
    // has no child; gives the symbol of the node reached.
    Match lookup(std::string_view text) const;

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
