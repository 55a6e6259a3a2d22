#pragma once
// The arithmetic of a two-pane split, shared by Splitter and SplitterLayout
// and callable without a window. Lengths run along the split; available is
// the length left for both panes once the sash is taken off. A saved size
// below 0 is not fixed: first alone keeps the first pane's length, second
// alone the second's, both keep their proportion, neither splits in the
// middle.

namespace zarn::gui::wx {

struct SplitterLengths {
    int first = 0;
    int second = 0;
    bool operator==(const SplitterLengths&) const = default;
};

// Limits a first pane length to the least lengths of both panes; when the
// room is too small for both, each pane gets its least length and they
// overflow.
SplitterLengths clampSplitterLengths(int available, int first, int minFirst, int minSecond);
// Lengths that never run past the room: as given when they fit, else the
// room shared in proportion to the least lengths; with a kept pane (0 or 1)
// that pane keeps its least length and the other has what is left.
SplitterLengths fitSplitterLengths(int available, SplitterLengths lengths, int minFirst, int minSecond,
                                   int keptPane = -1);

// The lengths the saved sizes give, within the least lengths.
SplitterLengths splitterPaneLengths(int available, int firstSize, int secondSize, int minFirst, int minSecond);

// A sash dragged to position: the position is limited to 0..available and to
// the least lengths, in place, and the saved sizes follow it (a fresh split
// becomes proportional; fixed sizes follow the sash).
void dragSplitterSash(int& position, int available, int minFirst, int minSecond, int& firstSize, int& secondSize);

} // namespace zarn::gui::wx
