/*
 * Treats a function table as a curve along a row position, where whole numbers are table rows and
 * fractions lie between them. The constructor takes the inputs and outputs out as doubles and
 * finds their ranges; inputAt and positionOf then convert between position and input, and outputAt
 * gives the curve's value.
 */
#include <channels/model/FunctionTableCurve.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace channels {

FunctionTableCurve::FunctionTableCurve(const FunctionTable& table) : table_(table)
{
    for (const FunctionTable::Entry& entry : table_.entries()) {
        inputs_.push_back(entry.raw.toDouble());
        outputs_.push_back(entry.real.toDouble());
    }
    if (inputs_.empty())
        return;
    const auto [lowIn, highIn] = std::minmax_element(inputs_.begin(), inputs_.end());
    minInput_ = *lowIn;
    maxInput_ = *highIn;
    margin_ = (maxInput_ - minInput_) / 10.0;
    const auto [lowOut, highOut] = std::minmax_element(outputs_.begin(), outputs_.end());
    minOutput_ = *lowOut;
    maxOutput_ = *highOut;
}

std::pair<double, double> FunctionTableCurve::positionRange() const noexcept
{
    // Leaves one position free at either end: five rows occupy 0 to 4, so the range is -1 to 5.
    return {-1.0, inputs_.empty() ? 1.0 : static_cast<double>(inputs_.size())};
}

double FunctionTableCurve::inputAt(double position) const noexcept
{
    const auto n = static_cast<double>(inputs_.size());
    const double k = std::floor(position);
    // Outside the rows one position is worth a tenth of the input span. Inputs from 0 to 50 give a
    // margin of 5, so position -0.5 is input -2.5.
    if (k < 0.0)
        return minInput_ + position * margin_;
    if (k >= n - 1.0)
        return maxInput_ + (position - (n - 1.0)) * margin_;
    const auto row = static_cast<size_t>(k);
    const double f = position - k;
    if (f == 0.0 || row + 1 >= inputs_.size())
        return inputs_[row];
    return inputs_[row] + (inputs_[row + 1] - inputs_[row]) * f;
}

double FunctionTableCurve::positionOf(double input) const noexcept
{
    const auto n = static_cast<double>(inputs_.size());
    // With all inputs equal the margin is zero and cannot be divided by, so the ends of the
    // position range stand in.
    if (input < minInput_)
        return margin_ > 0.0 ? (input - minInput_) / margin_ : -1.0;
    if (input > maxInput_)
        return margin_ > 0.0 ? (n - 1.0) + (input - maxInput_) / margin_ : positionRange().second;
    for (size_t k = 0; k + 1 < inputs_.size(); ++k) {
        // Rows of equal inputs give no fraction and are passed over.
        const double fraction = (input - inputs_[k]) / (inputs_[k + 1] - inputs_[k]);
        // An input that equals row k + 1 gives 1 here and 0 in the next pair, so it is matched
        // once, there.
        if (fraction >= 0.0 && fraction < 1.0)
            return static_cast<double>(k) + fraction;
    }
    // The last row's input starts no pair and ends up here as n - 1; an empty table gives 0.
    return std::max(n - 1.0, 0.0);
}

double FunctionTableCurve::outputAt(double position) const
{
    if (outputs_.empty())
        return std::numeric_limits<double>::quiet_NaN();
    if (table_.interpolate())
        return table_.toReal(zarncom::ScalarValue::fromDouble(inputAt(position))).toDouble();
    // Without interpolation the nearest row counts, with halves going up: position 2.5 reads row
    // 3. Clamping keeps positions in the margins on the first or last row.
    const double nearest = std::floor(position + 0.5);
    const double last = static_cast<double>(outputs_.size() - 1);
    return outputs_[static_cast<size_t>(std::clamp(nearest, 0.0, last))];
}

} // namespace channels
