/*
 * Holds colour gradients as stops ordered by position and turns them into single colours or
 * painted strips. The stops live in a reference-counted block that gradients share until one of
 * them changes, so changing methods detach from it or start a new one. colourAt searches for the
 * stops around one position, while stripColours walks them once for a whole row and has to give
 * the same colours. drawStrip paints that row, through Cairo where it can and otherwise as a
 * bitmap; its buffers are static, so two threads must not run it at once.
 */
#include "zarn/gui/wx/icons/Gradient.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/graphics.h>
#include <wx/image.h>

#if defined(__WXGTK3__)
#include <cairo.h>
#endif

namespace zarn::gui::wx {

// Keeps the bias in (0, 1]: zero, negative and NaN values become the smallest normal double, so
// that the division below stays finite, and values above 1 become 1.
void Gradient::Entry::setBias(double b)
{
    if (!(b > 0))
        b = std::numeric_limits<double>::min();
    else if (b > 1)
        b = 1;
    bias = b;
    // The form blendStops needs, worked out once. Bias 0.5 gives exactly -1, the linear case. Bias
    // 0.25 gives -3, and halfway between two stops 0.5 / (-0.5 * -3 + 0.5) = 0.25 of the way is
    // reached.
    curve = 1.0 - 1.0 / b;
}

void Gradient::StopIndex::reserve(size_t capacity)
{
    if (capacity <= capacity_)
        return;
    auto grown = std::make_unique<Stop[]>(capacity);
    std::copy(begin(), end(), grown.get());
    stops_ = std::move(grown);
    capacity_ = capacity;
}

void Gradient::StopIndex::append(const Stop& stop)
{
    if (size_ == capacity_)
        reserve(std::max(capacity_ * 2, size_ + 1));
    stops_[size_++] = stop;
}

// Stable, so stops at the same position keep their order and a hard edge between two colours does
// not flip.
void Gradient::StopIndex::sortByPosition()
{
    std::stable_sort(begin(), end(), [](const Stop& a, const Stop& b) { return a.position < b.position; });
}

// Stops point at entries, so a plain copy of the index would point into the other block. Each
// entry is copied and indexed anew instead. The shareable flag is not taken over.
Gradient::Data::Data(const Data& other) : thread::RCObjectBase()
{
    index.reserve(other.index.size());
    for (const Stop& stop : other.index)
        append(*stop.entry, stop.position);
}

// The index keeps the entry's address, so entries must not move when more are added. The caller
// restores the order.
Gradient::Entry& Gradient::Data::append(const Entry& entry, double position)
{
    Entry& added = entries.emplace_back(entry);
    index.append(Stop{&added, position});
    return added;
}

Gradient::Gradient()
{
    reset();
}

Gradient::Gradient(const Gradient& other)
{
    setData(other.data_.get());
}

Gradient& Gradient::operator=(const Gradient& other)
{
    setData(other.data_.get());
    return *this;
}

Gradient Gradient::twoColours(const SmartColour& first, const SmartColour& second, double bias)
{
    Gradient gradient;
    gradient.setTwoColours(first, second, bias);
    return gradient;
}

void Gradient::assignData(Data* data)
{
    if (data == data_.get())
        return;
    // Someone may still change the stops of unshareable data: copy it.
    if (!data->shareable)
        data_ = new Data(*data);
    else
        data_ = data;
}

// Null leaves the gradient without a data block, unlike reset(), which builds two default stops.
void Gradient::setData(Data* data)
{
    if (data == nullptr)
        data_.reset();
    else
        assignData(data);
}

// Starts a new block rather than clearing the old one, which other gradients may still hold.
// normalize() then supplies the two stops that setTwoColours relies on.
void Gradient::reset()
{
    data_ = new Data;
    normalize();
}

void Gradient::setTwoColours(const SmartColour& first, const SmartColour& second, double bias)
{
    reset();
    Entry& from = *data_->index[0].entry;
    from.colour = first;
    from.setBias(bias);
    data_->index[1].entry->colour = second;
}

// Returns the index after sorting, found by the entry's address. With stops at 0 and 1, a new one
// at 0 gets index 1, because it is appended last and the sort is stable.
int Gradient::addStop(const Entry& entry, double position)
{
    if (!data_)
        reset();
    detach();
    const Entry& added = data_->append(entry, std::clamp(position, 0.0, 1.0));
    data_->index.sortByPosition();
    return indexOfEntry(&added);
}

// The caller may write through the reference at any later time, so the block is made this
// gradient's own and later copies duplicate it. The index must be below the stop count.
Gradient::Entry& Gradient::stopAt(size_t index)
{
    detachUnshareable();
    return *data_->index[index].entry;
}

int Gradient::indexOfEntry(const Entry* entry) const noexcept
{
    if (!data_)
        return -1;
    const StopIndex& stops = data_->index;
    for (size_t i = 0; i < stops.size(); ++i)
        if (stops[i].entry == entry)
            return static_cast<int>(i);
    return -1;
}

namespace {

// The blend from lo to hi at t in [0, 1], on lo's bias curve.
inline Rgba blendStops(const Gradient::Entry& lo, const Gradient::Entry& hi, double t)
{
    const Rgba& a = lo.colour.rgba();
    const Rgba& b = hi.colour.rgba();
    if (lo.curve == -1.0) {
        // Bias 0.5 is linear: t itself, without a division. A byte plus a
        // part of the way to another byte stays within the two.
        auto linear = [t](uint8_t from, uint8_t to) {
            return static_cast<uint8_t>(static_cast<int>(from + (double(to) - double(from)) * t));
        };
        return Rgba{linear(a.red, b.red), linear(a.green, b.green), linear(a.blue, b.blue), linear(a.alpha, b.alpha)};
    }
    double biased = t / ((t - 1) * lo.curve + t);
    // Bias 1 at the first stop is 0 / 0: that stop's colour. A curve set by
    // hand may give anything: the ends' colours, never a wrapped byte.
    if (!std::isfinite(biased))
        biased = t >= 1 ? 1.0 : 0.0;
    biased = std::clamp(biased, 0.0, 1.0);
    auto blend = [biased](uint8_t from, uint8_t to) {
        const double v = from + (double(to) - double(from)) * biased;
        // Checked before it becomes a byte: a NaN has no byte.
        if (!(v >= 0))
            return uint8_t(0);
        return static_cast<uint8_t>(std::min(std::trunc(v), 255.0));
    };
    return Rgba{blend(a.red, b.red), blend(a.green, b.green), blend(a.blue, b.blue), blend(a.alpha, b.alpha)};
}

} // namespace

Rgba Gradient::colourAt(double position) const
{
    if (!data_ || data_->index.size() == 0)
        return Rgba{};
    if (std::isnan(position))
        return data_->fallback.rgba();
    const StopIndex& stops = data_->index;
    // Beyond the last stop only for positions above 1: clamp.
    double x = std::min(position, stops[stops.size() - 1].position);
    // Finds the first stop at or above x, which needs the stops sorted. As x is at most the last
    // position, the search does not run off the end.
    const Stop* hiStop = std::lower_bound(stops.begin(), stops.end(), x,
                                          [](const Stop& s, double value) { return s.position < value; });
    const Stop* loStop = hiStop;
    // At or before the first stop both pointers stay on it, d becomes 0 and the colour is that
    // stop's own. Otherwise, with stops at 0.4 and 1, position 0.55 gives t = 0.15 / 0.6 = 0.25.
    if (hiStop == stops.begin())
        x = 0;
    else
        loStop = hiStop - 1;
    const double d = hiStop->position - loStop->position;
    const double t = d > 0 ? (x - loStop->position) / d : 0.0;
    return blendStops(*loStop->entry, *hiStop->entry, t);
}

void Gradient::detach()
{
    if (data_ && data_->referenceCount() >= 2)
        data_ = new Data(*data_);
}

void Gradient::detachUnshareable()
{
    if (!data_)
        reset();
    // The order matters: marking first would set the flag on a block that other gradients still
    // share.
    detach();
    data_->shareable = false;
}

// Ensures at least two stops, the first at 0 and the last at 1. A single stop moves to 0, wherever
// it was, and gets a default partner at 1. Nothing is sorted here.
void Gradient::normalize()
{
    if (!data_)
        data_ = new Data;
    detach();
    StopIndex& stops = data_->index;
    if (stops.size() == 0)
        data_->append(Entry(), 0.0);
    if (stops.size() < 2)
        data_->append(Entry(), 1.0);
    stops[0].position = 0;
    stops[stops.size() - 1].position = 1;
    for (Stop& stop : stops)
        stop.position = std::clamp(stop.position, 0.0, 1.0);
}

bool Gradient::equals(const Gradient& other) const
{
    if (data_ == other.data_)
        return true;
    if (stopCount() != other.stopCount())
        return false;
    for (size_t i = 0; i < stopCount(); ++i) {
        const Stop& a = data_->index[i];
        const Stop& b = other.data_->index[i];
        if (!(a.position == b.position) || !(a.entry->colour == b.entry->colour) || !(a.entry->bias == b.entry->bias))
            return false;
    }
    return true;
}

void Gradient::stripColours(const Gradient& gradient, int width, std::vector<Rgba>& out)
{
    out.resize(static_cast<size_t>(std::max(width, 0)));
    if (width <= 0)
        return;
    if (!gradient.data_ || gradient.data_->index.size() == 0) {
        std::fill(out.begin(), out.end(), Rgba{});
        return;
    }
    // The positions rise column by column: walk the stops along with them
    // instead of searching for each, as colourAt would find them.
    const StopIndex& stops = gradient.data_->index;
    const size_t n = stops.size();
    size_t hi = 0;
    for (int i = 0; i < width; ++i) {
        const double x = double(i) / width;
        // hi only moves forward, so a whole row costs a single pass over the stops.
        while (hi + 1 < n && stops[hi].position < x)
            ++hi;
        if (stops[hi].position < x || std::isnan(stops[hi].position)) {
            // Unnormalised stops: the general answer.
            out[static_cast<size_t>(i)] = gradient.colourAt(x);
            continue;
        }
        if (hi == 0) {
            out[static_cast<size_t>(i)] = blendStops(*stops[0].entry, *stops[0].entry, 0.0);
            continue;
        }
        const Stop& lo = stops[hi - 1];
        const Stop& up = stops[hi];
        const double d = up.position - lo.position;
        const double t = d > 0 ? (x - lo.position) / d : 0.0;
        out[static_cast<size_t>(i)] = blendStops(*lo.entry, *up.entry, t);
    }
}

namespace {

#if defined(__WXGTK3__)
// The columns as a one-row Cairo picture, repeated down the rectangle: one
// fill in the DC's own context. False where the DC has no Cairo context.
bool drawStripWithCairo(wxDC& dc, const wxRect& rect, const std::vector<Rgba>& colours, bool translucent)
{
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    auto* cr = gc != nullptr ? static_cast<cairo_t*>(gc->GetNativeContext()) : nullptr;
    if (cr == nullptr)
        return false;
    cairo_surface_t* row =
        cairo_image_surface_create(translucent ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, rect.width, 1);
    if (cairo_surface_status(row) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(row);
        return false;
    }
    auto* pixels = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(row));
    for (size_t x = 0; x < colours.size(); ++x) {
        const Rgba& c = colours[x];
        // Premultiplied, as Cairo keeps translucent pixels.
        const uint32_t a = c.alpha;
        // Adding 127 rounds to nearest: red 200 at alpha 128 gives 25727 / 255 = 100.
        const uint32_t r = translucent ? (c.red * a + 127) / 255 : c.red;
        const uint32_t g = translucent ? (c.green * a + 127) / 255 : c.green;
        const uint32_t b = translucent ? (c.blue * a + 127) / 255 : c.blue;
        // Both formats keep a pixel as one 32-bit number in native byte order, so shifts are right
        // here whatever the byte order; RGB24 ignores the top byte.
        pixels[x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
    cairo_surface_mark_dirty(row);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(row);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    cairo_matrix_t matrix;
    // The pattern matrix maps drawing coordinates to picture coordinates, hence the minus signs:
    // column rect.x reads pixel 0.
    cairo_matrix_init_translate(&matrix, -rect.x, -rect.y);
    cairo_pattern_set_matrix(pattern, &matrix);
    cairo_save(cr);
    // cairo_save does not keep the path, and a leftover one would be filled along with the
    // rectangle.
    cairo_new_path(cr);
    cairo_set_source(cr, pattern);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_rectangle(cr, rect.x, rect.y, rect.width, rect.height);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(row);
    return true;
}
#endif

} // namespace

void Gradient::drawStrip(wxDC& dc, const wxRect& rect, const Gradient& gradient)
{
    if (rect.width <= 0 || rect.height <= 0)
        return;
    // Column i in the colour at i / width, the whole height: the same pixels
    // as a pen line per column, drawn as one picture. The buffers are kept
    // for the next strip.
    static std::vector<Rgba> colours;
    stripColours(gradient, rect.width, colours);
    bool translucent = false;
    for (const Rgba& c : colours)
        translucent |= c.alpha != 255;
#if defined(__WXGTK3__)
    if (drawStripWithCairo(dc, rect, colours, translucent))
        return;
#endif
    static std::vector<unsigned char> rgb;
    static std::vector<unsigned char> alpha;
    const size_t w = static_cast<size_t>(rect.width);
    const size_t h = static_cast<size_t>(rect.height);
    rgb.resize(w * h * 3);
    unsigned char* first = rgb.data();
    for (size_t x = 0; x < w; ++x) {
        first[3 * x] = colours[x].red;
        first[3 * x + 1] = colours[x].green;
        first[3 * x + 2] = colours[x].blue;
    }
    for (size_t y = 1; y < h; ++y)
        std::copy(first, first + 3 * w, first + 3 * w * y);
    // The last argument tells wxImage that it does not own the buffer, which belongs to the static
    // vector and must not be freed.
    wxImage image(rect.width, rect.height, rgb.data(), true);
    if (translucent) {
        alpha.resize(w * h);
        for (size_t x = 0; x < w; ++x)
            alpha[x] = colours[x].alpha;
        for (size_t y = 1; y < h; ++y)
            std::copy(alpha.begin(), alpha.begin() + static_cast<std::ptrdiff_t>(w),
                      alpha.begin() + static_cast<std::ptrdiff_t>(w * y));
        image.SetAlpha(alpha.data(), true);
    }
    dc.DrawBitmap(wxBitmap(image), rect.x, rect.y, translucent);
}

// The strip is inset by one pixel to leave room for the outline; a rectangle two pixels wide shows
// the outline alone. The DC keeps the new pen and brush.
void Gradient::drawGradientSwatch(wxDC& dc, const wxRect& rect, const Gradient& gradient, const wxColour& outline)
{
    drawStrip(dc, wxRect(rect).Deflate(1), gradient);
    dc.SetPen(wxPen(outline, 1, wxPENSTYLE_SOLID));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(rect);
}

} // namespace zarn::gui::wx
