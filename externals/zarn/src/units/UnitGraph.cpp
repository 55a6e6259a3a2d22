#include "zarn/units/UnitGraph.h"

#include <deque>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/units/UnitQuantity.h"

namespace zarn::units {

UnitGraph::UnitGraph(const UnitQuantity& quantity)
{
    nodes_.resize(quantity.units.size());
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        const Unit& unit = quantity.units[i];
        nodes_[i].unit = &unit;
        if (root_ == kNone && unit.m == 1.0 && unit.c == 0.0 && unit.rel.empty())
            root_ = static_cast<int>(i);
    }
    if (root_ == kNone)
        throw Exception(translate(u"UnitGraph: Root (identity scaled) unit not defined for quantity '%1' (\"%2\")")
                            .arg(quantity.id)
                            .arg(quantity.label()));
    nodes_[static_cast<std::size_t>(root_)].parent = root_;
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        Node& node = nodes_[i];
        const Unit& unit = *node.unit;
        int parent = root_;
        if (!unit.rel.empty()) {
            const UnitID relId(unit.rel, unit.id.prefix);
            parent = kNone;
            for (std::size_t j = 0; j < nodes_.size(); ++j) {
                if (nodes_[j].unit->id == relId) {
                    parent = static_cast<int>(j);
                    break;
                }
            }
            if (parent == kNone)
                throw Exception(translate(u"UnitGraph: Relative unit '%0' not found for quantity '%1' (\"%2\")")
                                    .arg(relId.toString())
                                    .arg(quantity.id)
                                    .arg(quantity.label()));
        } else if (static_cast<int>(i) == root_) {
            continue;
        }
        node.parent = parent;
        node.nextSibling = nodes_[static_cast<std::size_t>(parent)].firstChild;
        nodes_[static_cast<std::size_t>(parent)].firstChild = static_cast<int>(i);
    }
}

int UnitGraph::nodeOf(const Unit& unit) const
{
    for (std::size_t i = 0; i < nodes_.size(); ++i)
        if (nodes_[i].unit == &unit)
            return static_cast<int>(i);
    return kNone;
}

bool UnitGraph::conversion(const Unit& fromUnit, const Unit& toUnit, LinearConversion& out)
{
    const int from = nodeOf(fromUnit);
    const int to = nodeOf(toUnit);
    if (from == kNone || to == kNone)
        return false;
    markDistances(from, to);
    out = LinearConversion{};
    pathConversion(from, to, out);
    return true;
}

void UnitGraph::markDistances(int source, int target)
{
    for (Node& node : nodes_)
        node.distance = kNoPath;
    nodes_[static_cast<std::size_t>(target)].distance = 0;
    // Breadth first from the target over parent and child links; the walk does
    // not pass through the source.
    std::deque<int> pending{target};
    auto reach = [&](int node, uint32_t distance) {
        Node& n = nodes_[static_cast<std::size_t>(node)];
        if (distance < n.distance) {
            n.distance = distance;
            pending.push_back(node);
        }
    };
    while (!pending.empty()) {
        const int current = pending.front();
        pending.pop_front();
        if (current == source)
            continue;
        const Node& node = nodes_[static_cast<std::size_t>(current)];
        const uint32_t next = node.distance + 1;
        if (node.parent != kNone)
            reach(node.parent, next);
        for (int child = node.firstChild; child != kNone; child = nodes_[static_cast<std::size_t>(child)].nextSibling)
            reach(child, next);
    }
}

void UnitGraph::pathConversion(int from, int to, LinearConversion& acc) const
{
    const std::size_t limit = nodes_.size() + 1;
    std::size_t steps = 0;
    int current = from;
    while (current != to) {
        // Rel links that loop away from the root lead nowhere.
        if (steps == limit)
            throw Exception(translate(u"UnitGraph::pathConversion: Infinite loop detected converting %0 to %1")
                                .arg(nodes_[static_cast<std::size_t>(from)].unit->id.toString())
                                .arg(nodes_[static_cast<std::size_t>(to)].unit->id.toString()));
        const Node& node = nodes_[static_cast<std::size_t>(current)];
        int choice = node.parent != kNone ? node.parent : node.firstChild;
        for (int child = node.firstChild; child != kNone; child = nodes_[static_cast<std::size_t>(child)].nextSibling) {
            const uint32_t best = choice == kNone ? kNoPath : nodes_[static_cast<std::size_t>(choice)].distance;
            if (nodes_[static_cast<std::size_t>(child)].distance < best)
                choice = child;
        }
        if (choice == kNone)
            choice = current;
        if (choice == node.parent)
            acc = compose(inverse(node.unit->relScaling()), acc);
        else
            acc = compose(nodes_[static_cast<std::size_t>(choice)].unit->relScaling(), acc);
        ++steps;
        current = choice;
    }
}

} // namespace zarn::units
