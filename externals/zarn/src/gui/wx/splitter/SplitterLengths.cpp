#include "zarn/gui/wx/splitter/SplitterLengths.h"

#include <algorithm>
#include <cstdint>

namespace zarn::gui::wx {

SplitterLengths clampSplitterLengths(int available, int first, int minFirst, int minSecond)
{
    const int maxFirst = available - minSecond;
    if (maxFirst > minFirst) {
        first = std::clamp(first, minFirst, maxFirst);
        return {first, available - first};
    }
    return {minFirst, minSecond};
}

SplitterLengths fitSplitterLengths(int available, SplitterLengths lengths, int minFirst, int minSecond, int keptPane)
{
    const int room = std::max(available, 0);
    if (int64_t(lengths.first) + lengths.second <= room)
        return lengths;
    if (keptPane == 0) {
        const int first = std::clamp(minFirst, 0, room);
        return {first, room - first};
    }
    if (keptPane == 1) {
        const int second = std::clamp(minSecond, 0, room);
        return {room - second, second};
    }
    const int64_t sum = int64_t(std::max(minFirst, 0)) + std::max(minSecond, 0);
    const int first = sum > 0 ? static_cast<int>(int64_t(room) * std::max(minFirst, 0) / sum) : room / 2;
    return {first, room - first};
}

SplitterLengths splitterPaneLengths(int available, int firstSize, int secondSize, int minFirst, int minSecond)
{
    // The share in whole pixels, as the ratio times available truncated,
    // without dividing by a sum that may be 0 or adding sizes that may overflow.
    const int64_t room = available;
    int64_t first = 0;
    if (firstSize >= 0 && secondSize >= 0) {
        const int64_t sum = int64_t(firstSize) + secondSize;
        first = sum > 0 ? room * firstSize / sum : 0;
    } else if (firstSize >= 0) {
        first = std::min<int64_t>(firstSize, room);
    } else if (secondSize >= 0) {
        first = room - std::min<int64_t>(secondSize, room);
    } else {
        first = room / 2;
    }
    return clampSplitterLengths(available, static_cast<int>(std::max<int64_t>(first, 0)), minFirst, minSecond);
}

void dragSplitterSash(int& position, int available, int minFirst, int minSecond, int& firstSize, int& secondSize)
{
    position = clampSplitterLengths(available, std::clamp(position, 0, std::max(available, 0)), minFirst, minSecond).first;
    if (firstSize < 0) {
        if (secondSize < 0)
            firstSize = position;
        secondSize = available - position;
    } else {
        firstSize = position;
        if (secondSize >= 0)
            secondSize = available - position;
    }
}

} // namespace zarn::gui::wx
