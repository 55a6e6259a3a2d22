#pragma once
// The help entry of each declared column of a list, in column order: the
// window side opens the entry when the user asks for help on a column.

#include <string>
#include <vector>

namespace channels {

struct ColumnHelpEntries {
    std::vector<std::string> helpEntries;

    // Empty for a column without one.
    std::string helpEntry(int column) const
    {
        return column >= 0 && static_cast<size_t>(column) < helpEntries.size()
                   ? helpEntries[static_cast<size_t>(column)]
                   : std::string();
    }
};

} // namespace channels
