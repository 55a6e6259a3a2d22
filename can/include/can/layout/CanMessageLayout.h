#pragma once
// What the message layout view shows and where: the source (a database frame
// or the setup's receive signals of one message), the highlighted and the
// hovered signal, the grid's geometry under the zoom bar's range, and which
// signal owns each bit cell. One row per payload byte (8, or 64 for CAN FD),
// nine columns: the byte label, then bits 7 down to 0. The view keeps it
// up to date and the painter draws from it; no toolkit here.

#include <can/layout/CanBitRange.h>
#include <can/layout/CanMessageSignalRef.h>
#include <can/records/CanSetupSignal.h>

#include "zarn/text/ColourText.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace sdb {
class frame;
}

namespace can {

class CanMessageLayout {
public:
    static constexpr int kColumns = 9;
    static constexpr int kOwnerCount = 512;
    static constexpr int kPaletteSize = 25;
    // Zoom-bar units per row: the bar's total is 32 x rows.
    static constexpr int64_t kRowUnits = 32;

    struct Rect {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        int right() const noexcept { return x + width; }
        int bottom() const noexcept { return y + height; }
        friend bool operator==(const Rect&, const Rect&) = default;
    };

    // What a relayout does to the zoom bar: the visible span's limits (in
    // units of the total) and the zoom it is set to, keeping the position
    // fraction. Without a plan (a window too small to hold a row) the bar is
    // left as it is.
    struct ZoomPlan {
        double zoom = 1.0;
        int64_t minVisible = -1;
        int64_t maxVisible = -1;
        int64_t total = 0;
    };

    CanMessageLayout() { owners_.fill(-1); }

    // --- the source ---
    // The setup's signals; no frame. CAN FD when the first signal is.
    void setSignals(std::vector<CanSetupSignal> signals);
    // The frame's signals (null: none); the signal list emptied. The frame
    // stays the caller's, who clears the layout before letting it go; one
    // destroyed all the same shows as no source.
    void setFrame(const sdb::frame* frame);
    // No source, not CAN FD, nothing selected or hovered.
    void clear();
    // Null once the frame shown is destroyed.
    const sdb::frame* frame() const noexcept { return frameAlive_.expired() ? nullptr : frame_; }
    const std::vector<CanSetupSignal>& signals() const noexcept { return signals_; }
    bool hasSource() const noexcept { return frame() != nullptr || !signals_.empty(); }
    int signalCount() const noexcept;
    // None for an index out of range.
    CanMessageSignalRef signalAt(int index) const;
    // -1 when the source does not hold it.
    int indexOf(const CanMessageSignalRef& signal) const;
    // A frame's data length; 64 or 8 for setup signals as the first one is
    // CAN FD or not; 8 without a source.
    int usedBytes() const;
    // CAN FD as the source has it: the frame's format, or the first setup
    // signal's; false without a source.
    bool sourceIsFd() const;
    bool isFd() const noexcept { return fd_; }
    void setFd(bool fd) noexcept { fd_ = fd; }
    int rows() const noexcept { return fd_ ? 64 : 8; }

    const CanMessageSignalRef& selected() const noexcept { return selected_; }
    void setSelected(const CanMessageSignalRef& signal) { selected_ = signal; }
    int selectedIndex() const { return selected_.isEmpty() ? -1 : indexOf(selected_); }
    const CanMessageSignalRef& hovered() const noexcept { return hovered_; }
    void setHovered(const CanMessageSignalRef& signal) { hovered_ = signal; }

    // --- geometry ---
    // The inner size left of the zoom bar (client width - 1 - (bar width +
    // 1), client height - 1, neither below 0) and the two margins.
    void measure(int clientWidth, int clientHeight, int scrollBarWidth, int smallMargin, int largeMargin);
    int left() const noexcept { return 0; }
    int top() const noexcept { return 0; }
    int width() const noexcept { return width_; }
    int height() const noexcept { return height_; }
    int smallMargin() const noexcept { return smallMargin_; }
    int largeMargin() const noexcept { return largeMargin_; }

    // --- zoom ---
    // The bar's range as it reported it; the zoom state follows.
    void setZoomRange(int64_t position, int64_t visible, int64_t total);
    // Content height, offset and row height from the stored range and the
    // inner height (a visible span or total of 0 counts as 1).
    void updateZoom();
    int64_t position() const noexcept { return position_; }
    int64_t visible() const noexcept { return visible_; }
    int64_t total() const noexcept { return total_; }
    // 0 or negative: how far the rows are scrolled up.
    int offset() const noexcept { return offset_; }
    int contentHeight() const noexcept { return contentHeight_; }
    int rowHeight() const noexcept { return rowHeight_; }
    // Rows kept between 1.5 and 8 character heights tall, at the zoom that
    // keeps the current row height (1 at the smallest; the current zoom when
    // rows have no height); none when the inner height or the character
    // height is 0.
    std::optional<ZoomPlan> relayoutZoom(int charHeight) const;
    // One wheel notch away from the user (notches 1) zooms in by an eighth;
    // none when the zoom would not stay above 0.
    static std::optional<double> wheelZoom(double zoom, int notches);

    bool layoutPending() const noexcept { return layoutPending_; }
    void setLayoutPending(bool pending) noexcept { layoutPending_ = pending; }

    // Column 0 the byte label, column c > 0 bit 8 - c; integer arithmetic.
    Rect cellRect(int column, int row) const;
    // The owner of the bit cell under the point; -1 over the label column,
    // outside the rows, over a free cell, over a signal the source no longer
    // has, or when the grid has no width or height.
    int hitTest(int x, int y) const;

    // --- owners of the bit cells: entry row x 8 + column - 1 ---
    const std::array<int32_t, kOwnerCount>& owners() const noexcept { return owners_; }
    void clearOwners() noexcept { owners_.fill(-1); }
    // Every bit of the part (one byte's worth) owned by the signal; bits
    // past the 512 are left out.
    void recordOwners(int signal, const CanBitRange& part);
    // Source order with the selected signal last, so that it lies on top.
    std::vector<int> paintOrder() const;
    // The owners as a paint leaves them.
    void fillOwners();

    // Colour index mod 25 of the signal palette, alpha 127 (95 when dark).
    static zarn::Rgba signalColour(int index, bool dark);

private:
    const sdb::frame* frame_ = nullptr;
    std::weak_ptr<const void> frameAlive_;
    std::vector<CanSetupSignal> signals_;
    bool fd_ = false;
    CanMessageSignalRef selected_;
    CanMessageSignalRef hovered_;
    int width_ = 0;
    int height_ = 0;
    int smallMargin_ = 3;
    int largeMargin_ = 5;
    int64_t position_ = 0;
    int64_t visible_ = 0;
    int64_t total_ = 0;
    int offset_ = 0;
    int contentHeight_ = 0;
    int rowHeight_ = 0;
    bool layoutPending_ = false;
    std::array<int32_t, kOwnerCount> owners_{};
};

} // namespace can
