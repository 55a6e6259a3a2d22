#pragma once
// The walk that moves selected rows of a flat list, as one block in their
// order, before a destination row. Lists with other storage share it through
// their own move of one item.

#include <vector>

namespace zarn {

// rows: distinct existing rows, ascending. destination: a row in 0..count
// (callers turn a negative or larger one into count). moveItem(from, to)
// moves one item so that the items between shift by one. Returns the new row
// of the first moved item, or -1 when there are none.
template <typename MoveItem>
int moveRowsBefore(const std::vector<int>& rows, int destination, MoveItem&& moveItem)
{
    int moved = 0;
    int result = -1;
    // From the last row down: rows above the destination shift as items pass
    // below them, which `moved` counts.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        const int row = destination < *it ? *it + moved : *it;
        if (row < destination)
            --destination;
        if (result < 0)
            result = destination;
        else if (row < destination)
            --result;
        moveItem(row, destination);
        if (destination < row)
            ++moved;
    }
    return result;
}

} // namespace zarn
