#pragma once
// The calibration curve of a function table on an index axis: every point
// of the table takes the same width, so unevenly spaced inputs stay
// readable. Position k is row k's input; positions between rows interpolate
// their inputs, and one position on either side reaches a tenth of the
// table's input span past its ends. Values of every type are read as doubles.

#include <setup/sensors/FunctionTable.h>

#include <cstddef>
#include <utility>
#include <vector>

namespace channels {

class FunctionTableCurve {
public:
    FunctionTableCurve() = default;
    explicit FunctionTableCurve(const FunctionTable& table);

    size_t size() const noexcept { return inputs_.size(); }
    bool interpolates() const noexcept { return table_.interpolate(); }
    // The smallest and largest input, and a tenth of the distance between
    // them: 0 for an empty table, a single row or equal inputs.
    double minInput() const noexcept { return minInput_; }
    double maxInput() const noexcept { return maxInput_; }
    double margin() const noexcept { return margin_; }
    // The smallest and largest output; 0 for an empty table.
    double minOutput() const noexcept { return minOutput_; }
    double maxOutput() const noexcept { return maxOutput_; }
    // The positions shown: one beyond each end, [-1, 1] for an empty table.
    std::pair<double, double> positionRange() const noexcept;

    // The input a position stands for; off the table the margin steps on.
    double inputAt(double position) const noexcept;
    // The position of an input; with no margin an input off the table sits
    // at the shown range's end.
    double positionOf(double input) const noexcept;
    // The output drawn at a position: the table's own interpolation when it
    // interpolates, else the nearest row's output (halves round up). NaN for
    // an empty table, which draws nothing.
    double outputAt(double position) const;

private:
    FunctionTable table_;
    std::vector<double> inputs_;
    std::vector<double> outputs_;
    double minInput_ = 0.0;
    double maxInput_ = 0.0;
    double margin_ = 0.0;
    double minOutput_ = 0.0;
    double maxOutput_ = 0.0;
};

} // namespace channels
