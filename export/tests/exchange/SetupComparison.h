#pragma once
// Two setups compared item by item and value by value, for the round trip
// of the XML exchange: each item stands at its path of names (a name its
// siblings share, or no name, adds the place), each value is a line of its
// own, and a reference is the path of the item it resolves to. The store's
// identities (the UUIDs that references may be keyed by) are no part of
// what the document carries: they are left out.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class SetupModel;

namespace exchangetest {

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

// What a round trip compares.
enum class Compared { Setup, Document, ImportLog };

// A difference that a round trip is meant to make, and why.
struct ExpectedDifference {
    // The setup it belongs to (its file name, or "new " and the display
    // type's name); "" for every setup.
    const char* setup;
    Compared in;
    // Lost on the way (true) or gained (false); a log's lines are gained.
    bool lost;
    // A regular expression that the whole line matches.
    const char* line;
    const char* reason;
};

// The difference without the lines that an entry for this setup explains;
// the entries that explained a line are added to `used`.
LineDifference unexplained(const LineDifference& difference, const std::string& setup, Compared in,
                           const std::vector<ExpectedDifference>& expected,
                           std::vector<const ExpectedDifference*>& used);

// The lines for a failure message, at most `limit`.
std::string describe(const LineDifference& difference, size_t limit = 600);

} // namespace exchangetest
