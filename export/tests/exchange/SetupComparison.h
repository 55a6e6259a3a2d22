#pragma once
// Two setups compared item by item and value by value, for the round trip
// of the XML exchange: each item stands at its path of names (a name its
// siblings share, or no name, adds the place), each value is a line of its
// own, and a reference is the path of the item it resolves to. The store's
// identities (the UUIDs that references may be keyed by) are no part of
// what the document carries: they are left out.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class SetupItem;
class SetupModel;

namespace exchangetest {

// One item of the store: its type, its gauge kind (a gauge's VID_GAUGE, else
// 0) and its values and references by name ("VID_NAME", "ref65").
struct StoreItem {
    uint16_t tid = 0;
    // The type of the item it is a child of; 0 for the store's root.
    uint16_t parentTid = 0;
    uint16_t gaugeKind = 0;
    // For the scalar a units channel converts by, that channel's units.
    std::string conversionUnits;
    std::map<std::string, std::string> values;
    // The paths of the children of each group, in the store's order.
    std::map<std::string, std::vector<std::string>> children;
};
// Every item of the setup by its path.
using StoreDump = std::map<std::string, StoreItem>;
StoreDump dumpStore(const SetupModel& setup);
// The values of one item as the dump names and writes them.
std::map<std::string, std::string> itemValues(const SetupItem& item);

// Every item and value of the setup, one line each, sorted.
std::vector<std::string> setupLines(const SetupModel& setup);
// The lines of a text, sorted.
std::vector<std::string> sortedLines(const std::string& text);

// What the named output's input 1 multiplies a value in the units by: the
// scalars of the outputs it reads, input 1 after input 1, back to the first
// output in those units. None when the walk finds no such output or a step
// that is not a plain factor.
std::optional<double> inputFactor(const SetupModel& setup, const std::string& output, const std::string& units);

// The lines of one side that the other lacks, in sorted order.
struct LineDifference {
    std::vector<std::string> lost;
    std::vector<std::string> gained;
    bool empty() const noexcept { return lost.empty() && gained.empty(); }
};
LineDifference compareLines(const std::vector<std::string>& before, const std::vector<std::string>& after);

// The lines for a failure message, at most `limit`.
std::string describe(const LineDifference& difference, size_t limit = 600);

// Where two stores part: items one side lacks, values one side lacks, and
// values both hold with other contents, each a readable line.
struct StoreDifference {
    std::vector<std::string> lostItems;
    std::vector<std::string> gainedItems;
    std::vector<std::string> lostValues;
    std::vector<std::string> gainedValues;
    std::vector<std::string> changedValues;
    // Groups whose children both sides hold stand in another order.
    std::vector<std::string> reordered;
    bool empty() const noexcept
    {
        return lostItems.empty() && gainedItems.empty() && lostValues.empty() && gainedValues.empty() &&
               changedValues.empty() && reordered.empty();
    }
    size_t size() const noexcept
    {
        return lostItems.size() + gainedItems.size() + lostValues.size() + gainedValues.size() +
               changedValues.size() + reordered.size();
    }
    // Every difference under a heading of its kind, at most `limit` lines.
    std::string describe(size_t limit = 400) const;
};

// A value that one side holds and the other lacks reads the same on both
// when this says so (the item that holds it, the value's name and text).
using SameWhenAbsent = std::function<bool(const StoreItem& item, const std::string& key, const std::string& value)>;
// A value both sides hold with other contents is the same when this says so.
using SameWhenChanged = std::function<bool(const StoreItem& item, const std::string& key)>;

StoreDifference compareStores(const StoreDump& before, const StoreDump& after, const SameWhenAbsent& same = {},
                              const SameWhenChanged& sameChanged = {});

// The setup and its import, each saved under the file name in a folder of
// its own below `scratch` and opened again, as File > Save and File > Open
// do, compared. Pages, gauges, bit strings and lookup tables travel as the
// program's models of them (property sets, text sets, point tables): with
// the same documents, a value that one side's item of those holds and the
// other's lacks is the same setup. A model the program makes setups of but
// does not open is compared as it is.
StoreDifference compareSavedStores(SetupModel& setup, SetupModel& import, const std::filesystem::path& scratch,
                                   const std::string& fileName, bool sameDocuments);

} // namespace exchangetest
