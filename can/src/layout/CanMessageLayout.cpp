#include <can/layout/CanMessageLayout.h>

#include <can/dbc/Database.h>

#include <algorithm>
#include <climits>

namespace can {

namespace {

constexpr uint8_t kPalette[CanMessageLayout::kPaletteSize][3] = {
    {255, 0, 0},     {255, 127, 0},   {255, 255, 0},   {0, 255, 0},     {0, 255, 255},
    {0, 0, 255},     {192, 192, 192}, {255, 0, 255},   {220, 20, 60},   {184, 134, 11},
    {0, 139, 139},   {85, 107, 47},   {143, 188, 139}, {0, 206, 209},   {30, 144, 255},
    {105, 105, 105}, {218, 165, 32},  {199, 21, 133},  {205, 92, 92},   {50, 205, 50},
    {107, 142, 35},  {255, 69, 0},    {139, 69, 19},   {188, 143, 143}, {216, 191, 216},
};

int clampToInt(int64_t value)
{
    return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

} // namespace

void CanMessageLayout::setSignals(std::vector<CanSetupSignal> signals)
{
    frame_ = nullptr;
    frameAlive_.reset();
    signals_ = std::move(signals);
    fd_ = sourceIsFd();
}

void CanMessageLayout::setFrame(const sdb::frame* frame)
{
    signals_.clear();
    frame_ = frame;
    frameAlive_ = frame != nullptr ? frame->lifetime() : std::weak_ptr<const void>();
    fd_ = sourceIsFd();
}

void CanMessageLayout::clear()
{
    frame_ = nullptr;
    frameAlive_.reset();
    signals_.clear();
    fd_ = false;
    selected_ = {};
    hovered_ = {};
}

int CanMessageLayout::signalCount() const noexcept
{
    if (const sdb::frame* shown = frame())
        return static_cast<int>(std::min<std::size_t>(shown->signal_count(), INT_MAX));
    return static_cast<int>(signals_.size());
}

CanMessageSignalRef CanMessageLayout::signalAt(int index) const
{
    if (index < 0 || index >= signalCount())
        return {};
    if (const sdb::frame* shown = frame())
        return CanMessageSignalRef(shown->signal_at(static_cast<std::size_t>(index)));
    return CanMessageSignalRef(signals_[static_cast<std::size_t>(index)]);
}

int CanMessageLayout::indexOf(const CanMessageSignalRef& signal) const
{
    if (signal.isEmpty())
        return -1;
    const int count = signalCount();
    for (int i = 0; i < count; ++i)
        if (signalAt(i) == signal)
            return i;
    return -1;
}

bool CanMessageLayout::sourceIsFd() const
{
    if (const sdb::frame* shown = frame())
        return shown->is_fd();
    return !signals_.empty() && signals_.front().isCanFd();
}

int CanMessageLayout::usedBytes() const
{
    if (const sdb::frame* shown = frame())
        return shown->dlc();
    return CanSetupSignal::maxPayloadBytes(signals_);
}

void CanMessageLayout::measure(int clientWidth, int clientHeight, int scrollBarWidth, int smallMargin,
                               int largeMargin)
{
    width_ = std::max(0, clientWidth - 1 - (scrollBarWidth + 1));
    height_ = std::max(0, clientHeight - 1);
    smallMargin_ = smallMargin;
    largeMargin_ = largeMargin;
}

void CanMessageLayout::setZoomRange(int64_t position, int64_t visible, int64_t total)
{
    position_ = position;
    visible_ = visible;
    total_ = total;
    updateZoom();
}

void CanMessageLayout::updateZoom()
{
    const int64_t v = visible_ != 0 ? visible_ : 1;
    const int64_t t = total_ != 0 ? total_ : 1;
    const int64_t content = std::max<int64_t>(0, t * height_ / v);
    contentHeight_ = clampToInt(content);
    offset_ = v != t ? clampToInt(-(content * position_ / t)) : 0;
    rowHeight_ = contentHeight_ / rows();
}

std::optional<CanMessageLayout::ZoomPlan> CanMessageLayout::relayoutZoom(int charHeight) const
{
    // Nothing to divide by on a window too small for a row: the zoom stays.
    if (height_ <= 0 || charHeight <= 0)
        return std::nullopt;
    const int64_t c = charHeight;
    const int64_t h = height_;
    const int r = rows();
    const int64_t e = rowHeight_;
    ZoomPlan plan;
    plan.total = kRowUnits * r;
    if (e <= 0) {
        // No row height to keep (none yet, or rows under a pixel): the zoom stays.
        plan.zoom = total_ > 0 && visible_ > 0 ? double(visible_) / double(total_) : 1.0;
    } else {
        plan.zoom = e == 3 * c / 2 ? 1.0 : double(h) / (double(e) * r);
    }
    plan.minVisible = 4 * h / c;
    plan.maxVisible = 32 * h / (3 * c / 2);
    return plan;
}

std::optional<double> CanMessageLayout::wheelZoom(double zoom, int notches)
{
    const double next = zoom * (1.0 - 0.125 * notches);
    if (!(next > 0))
        return std::nullopt;
    return next;
}

CanMessageLayout::Rect CanMessageLayout::cellRect(int column, int row) const
{
    const int64_t w = width_;
    const int64_t hs = contentHeight_;
    const int64_t r = rows();
    Rect rect;
    rect.x = clampToInt(column * w / kColumns);
    rect.width = clampToInt((column + 1) * w / kColumns - rect.x);
    rect.y = clampToInt(offset_ + row * hs / r);
    rect.height = clampToInt(hs * (row + 1) / r + offset_ - rect.y);
    return rect;
}

int CanMessageLayout::hitTest(int x, int y) const
{
    // A tiny window has no grid to divide by.
    if (width_ <= 0 || contentHeight_ <= 0 || x < 0)
        return -1;
    const int64_t column = int64_t(x) * kColumns / width_;
    if (column <= 0 || column > 8)
        return -1;
    const int64_t down = int64_t(y) - offset_;
    if (down < 0)
        return -1;
    const int64_t row = down * rows() / contentHeight_;
    if (row >= rows())
        return -1;
    const int64_t cell = row * 8 + column - 1;
    if (cell >= kOwnerCount)
        return -1;
    const int owner = owners_[static_cast<std::size_t>(cell)];
    return owner < signalCount() ? owner : -1;
}

void CanMessageLayout::recordOwners(int signal, const CanBitRange& part)
{
    for (int32_t q = part.start; q < part.start + part.length; ++q) {
        if (q < 0)
            continue;
        const int32_t cell = (q / 8) * 8 + 7 - q % 8;
        if (cell < kOwnerCount)
            owners_[static_cast<std::size_t>(cell)] = signal;
    }
}

std::vector<int> CanMessageLayout::paintOrder() const
{
    const int count = signalCount();
    const int chosen = selectedIndex();
    std::vector<int> order;
    order.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        if (i != chosen)
            order.push_back(i);
    if (chosen >= 0)
        order.push_back(chosen);
    return order;
}

void CanMessageLayout::fillOwners()
{
    clearOwners();
    const int r = rows();
    for (const int i : paintOrder()) {
        const CanBitRange range = signalAt(i).range();
        for (int row = 0; row < r; ++row) {
            const CanBitRange part = range.intersect(row);
            if (!part.isEmpty())
                recordOwners(i, part);
        }
    }
}

zarn::Rgba CanMessageLayout::signalColour(int index, bool dark)
{
    const int entry = ((index % kPaletteSize) + kPaletteSize) % kPaletteSize;
    const uint8_t* rgb = kPalette[entry];
    return zarn::Rgba{rgb[0], rgb[1], rgb[2], static_cast<uint8_t>(dark ? 0x5F : 0x7F)};
}

} // namespace can
