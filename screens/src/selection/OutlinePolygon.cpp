/*
 * Builds the closed point list of a rectangle's outline, starting at a place that moves round the
 * edge with the phase. phaseAt() turns a time into a phase below the modulus; the constructor
 * wraps a phase at the perimeter, finds the side it falls on and lists the corners from there.
 */
#include <screens/selection/OutlinePolygon.h>

#include <chrono>

uint32_t MarchingOutlineStyle::phaseAt(int64_t milliseconds) const noexcept
{
    if (periodMs == 0 || modulus == 0)
        return 0;
    // Multiplied before dividing to keep the fraction of a period: step 3, period 50 and 120 ms
    // give 360 / 50 = 7, not 3 * 2 = 6.
    const int64_t travelled = (static_cast<int64_t>(step) * milliseconds) / periodMs;
    // The steady clock never goes below 0; a negative value still stays in range.
    const int64_t m = static_cast<int64_t>(modulus);
    return static_cast<uint32_t>(((travelled % m) + m) % m);
}

uint32_t MarchingOutlineStyle::phaseNow() const
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return phaseAt(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

OutlinePolygon::OutlinePolygon(const GaugeRect& rect, uint32_t phase)
{
    lengths_ = {rect.width, rect.height, rect.width, rect.height};
    const int32_t right = rect.x + rect.width - 1;
    const int32_t bottom = rect.y + rect.height - 1;
    corners_ = {GaugePoint{rect.x, rect.y}, GaugePoint{right, rect.y}, GaugePoint{right, bottom},
                GaugePoint{rect.x, bottom}};

    // A rectangle without a perimeter starts at its first corner.
    const int64_t perimeter = 2 * (static_cast<int64_t>(rect.width) + rect.height);
    // For a 10 by 6 rectangle, phase 13 uses up the top side and leaves 3 on side 1, the right
    // one.
    int64_t d = perimeter > 0 ? static_cast<int64_t>(phase) % perimeter : 0;
    int k = 0;
    while (k < 3 && d >= lengths_[k]) {
        d -= lengths_[k];
        ++k;
    }
    side_ = k;
    offset_ = static_cast<int32_t>(d);

    const GaugePoint start = pointOnSide(side_, offset_);
    add(start);
    for (int step = 1; step <= 4; ++step)
        add(corners_[(side_ + step) % 4]);
    // Starting on a corner, the fourth corner added above already closes the outline.
    if (offset_ != 0)
        add(start);
}

GaugePoint OutlinePolygon::pointOnSide(int side, int32_t offset) const noexcept
{
    const GaugePoint& from = corners_[side % 4];
    const GaugePoint& to = corners_[(side + 1) % 4];
    const int32_t length = lengths_[side % 4];
    const double ratio = length == 0 ? 0.0 : static_cast<double>(offset) / length;
    return {from.x + static_cast<int32_t>((to.x - from.x) * ratio),
            from.y + static_cast<int32_t>((to.y - from.y) * ratio)};
}

void OutlinePolygon::add(const GaugePoint& point) noexcept
{
    if (count_ < kMaxPoints)
        points_[count_++] = point;
}
