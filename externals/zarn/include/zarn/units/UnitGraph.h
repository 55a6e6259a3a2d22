#pragma once
// zarn::units::UnitGraph: the tree of one quantity's units along their rel
// links, built for a conversion that involves a relative unit and dropped
// afterwards.

#include <cstdint>
#include <vector>

#include "zarn/units/LinearConversion.h"

namespace zarn::units {

class Unit;
class UnitQuantity;

class UnitGraph {
public:
    static constexpr uint32_t kNoPath = 0xFFFFFFFFu;
    static constexpr int kNone = -1;

    struct Node {
        int parent = kNone;
        int firstChild = kNone;
        int nextSibling = kNone;
        const Unit* unit = nullptr;
        uint32_t distance = kNoPath;
    };

    // Throws zarn::Exception when the quantity has no root unit or a rel names
    // no unit of the quantity. The quantity must outlive the graph.
    explicit UnitGraph(const UnitQuantity& quantity);

    // Finds both units (the records of the quantity themselves) and composes
    // the steps between them; false when either is not in the graph.
    bool conversion(const Unit& fromUnit, const Unit& toUnit, LinearConversion& out);

    const std::vector<Node>& nodes() const noexcept { return nodes_; }
    int root() const noexcept { return root_; }

private:
    int nodeOf(const Unit& unit) const;
    void markDistances(int source, int target);
    void pathConversion(int from, int to, LinearConversion& acc) const;

    std::vector<Node> nodes_;
    int root_ = kNone;
};

} // namespace zarn::units
