/*
 * Shows a still graphic as a gauge. The graphic source picks a graphic for the preview value, its
 * opaque pixels are copied into bitmap_, and render draws that canvas, or a placeholder cached at
 * the gauge's size when there is no graphic. A change of source, of preview value or of the
 * graphic models ends in reloadGraphic, which refreshes bitmap_ and passes the picture's size on
 * through afterLoad. Where no real source is known, source_ holds the GraphicSourceNull instance,
 * so code can call through it without a null test.
 */
#include <screens/pictures/BitmapGauge.h>

#include <screens/gauges/GaugeModel.h>
#include <screens/gauges/GaugeRenderer.h>
#include <screens/gauges/PlainGaugeSupport.h>
#include <screens/gauges/PropDescriptors.h>
#include <screens/graphics/Graphic.h>
#include <screens/graphics/GraphicPropertyPolicy.h>
#include <screens/graphics/GraphicSource.h>
#include <screens/graphics/GraphicSourceModel.h>

#include <setup/document/SetupModel.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/model/ModelSelection.h"
#include "zarn/property/PropertyPolicies.h"
#include "zarn/resource/AppObject.h"
#include "zarn/resource/ResourceLookup.h"

#include "agg_pixfmt_rgba.h"
#include "agg_svg_render.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using zarn::raster::AggCanvas;

// The graphic's pixels as the renderer draws them: gauges show the opaque
// copy, so every pixel is drawn.
AggCanvas bitmapGaugeCanvasOf(const zarn::image::RgbaImage& image)
{
    // An invalid or oversized image gives an empty canvas, which render takes as the sign to draw
    // the placeholder.
    if (!image.isValid())
        return AggCanvas();
    const int w = image.width();
    const int h = image.height();
    // The product is taken in 64 bits, because 65536 x 65536 would overflow an int before it could
    // be compared.
    if (int64_t(w) * h > AggCanvas::kMaxPixels)
        return AggCanvas();
    AggCanvas canvas(w, h, zarn::Rgba{0, 0, 0, 255}, AggCanvas::Format::Bgr24);
    for (int y = 0; y < h; ++y) {
        const uint8_t* in = image.row(y);
        uint8_t* out = canvas.row(y);
        for (int x = 0; x < w; ++x, in += zarn::image::RgbaImage::kBytesPerPixel, out += 3) {
            // The source is in red, green, blue order and the canvas in blue, green, red, so the
            // outer two swap: 10, 20, 30 is written as 30, 20, 10. The fourth source byte is
            // stepped over.
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
    }
    return canvas;
}

// The picture's bytes, to tell whether a re-read changed what is shown.
std::vector<uint8_t> bitmapGaugePixels(const AggCanvas& canvas)
{
    std::vector<uint8_t> bytes;
    // Counts pixel bytes and not the stride, so padding at a row's end cannot make two equal
    // pictures differ.
    const size_t row = size_t(canvas.width()) * size_t(canvas.bytesPerPixel());
    bytes.reserve(row * size_t(std::max(0, canvas.height())));
    for (int y = 0; y < canvas.height(); ++y)
        bytes.insert(bytes.end(), canvas.row(y), canvas.row(y) + row);
    return bytes;
}

// The SVG text of the kind's picture from the program's icons; empty (and
// reported once per call site's failure) when it is not there.
std::string bitmapGaugePictureText()
{
    try {
        const zarn::ResourceEntry* entry = zarn::getResourceProvider().find("png", "gauge-image.png", 100);
        if (entry != nullptr && entry->data != nullptr)
            return std::string(reinterpret_cast<const char*>(entry->data), entry->size);
    } catch (const std::exception&) {
        // No application object: no icons either.
    }
    return {};
}

// The picture fitted into the canvas; false when it could not be drawn.
bool bitmapGaugeDrawPicture(AggCanvas& canvas)
{
    // Looked up on the first call and kept for the life of the process. An empty result is kept
    // too, so a missing icon is not searched for again.
    static const std::string text = bitmapGaugePictureText();
    if (text.empty())
        return false;
    try {
        agg::svg::path_renderer paths;
        agg::svg::svg_reader reader(paths);
        reader.parse(text);
        const agg::svg::view_box& box = reader.viewBox();
        agg::trans_affine mtx;
        // A view box that cannot be fitted counts as a failed drawing, and the caller falls back
        // to its framed box.
        if (!agg::svg::fit_transform(box, 0, 0, canvas.width(), canvas.height(), mtx))
            return false;
        agg::svg::check_reach(paths, reader.stroke_extent(), mtx, canvas.width(), canvas.height());
        // The buffer points straight into the canvas's memory. Taking row 0 needs a canvas with at
        // least one row, which the caller ensures by returning early for sizes of zero or less.
        agg::rendering_buffer buffer(canvas.row(0), unsigned(canvas.width()), unsigned(canvas.height()),
                                     canvas.stride());
        // This pixel format writes four bytes per pixel with alpha not multiplied in, so the
        // canvas must be an Rgba32 one.
        agg::svg::render_paths<agg::pixfmt_rgba32_plain>(paths, buffer, mtx, 1.0);
        return true;
    } catch (const std::exception&) {
        // Part of the picture may already be on the canvas here, so the caller starts a new canvas
        // instead of drawing over this one.
        return false;
    }
}

} // namespace

BitmapGauge::BitmapGauge(GaugeModel* model, zarn::RCPtr<SetupItem> item)
    : Gauge(model, std::move(item), kTypeCode), source_(GraphicSourceNull::instance())
{
    // A graphic replaced or reloaded on the Images page, or a selector's
    // entries edited, change the graphic models, not the gauge's item: the
    // models say so once they hold the new pictures, and the gauge re-reads.
    SetupModel* document = setup();
    if (!document)
        return;
    // A model that is missing or of another type is skipped, and its connection member stays
    // unconnected.
    const auto follow = [this](zarn::Model* sources, zarn::SignalConnection& connection) {
        if (sources == nullptr)
            return;
        // The slot captures a bare this, so the connection is kept in a member for the destructor
        // to cut.
        connection = sources->selectionChanged.connect(
            [this](const zarn::ModelSelection& selection, const zarn::Model*) {
                // An empty selection: any row may have changed.
                if (selection.isEmpty())
                    sourcesChanged();
            });
    };
    follow(dynamic_cast<GraphicSourceModel*>(&document->graphicModel()), graphicsChanged_);
    follow(dynamic_cast<GraphicSourceModel*>(&document->graphicInputModel()), inputsChanged_);
}

// Both slots hold a bare pointer to this gauge and must be cut before its members go.
BitmapGauge::~BitmapGauge()
{
    graphicsChanged_.disconnect();
    inputsChanged_.disconnect();
}

// Compares the picture before and after the reload, so that a change to some other graphic does
// not make this gauge announce one.
void BitmapGauge::sourcesChanged()
{
    if (!item() || !item()->isValid() || !model())
        return;
    const GraphicSource* before = source_.get();
    const std::vector<uint8_t> pixels = bitmapGaugePixels(bitmap_);
    const int width = bitmap_.width();
    reloadGraphic();
    // The width is compared as well as the bytes, since a 2 x 3 and a 3 x 2 picture of one colour
    // have the same 18 bytes.
    if (source_.get() != before || bitmap_.width() != width || bitmapGaugePixels(bitmap_) != pixels)
        notifyChanged();
}

std::string BitmapGauge::iconName(const zarn::String& suffix) const
{
    // The suffix goes before the extension: "-16" gives "gauge-image-16.png".
    return "gauge-image" + zarn::toUtf8(std::u16string_view(suffix)) + ".png";
}

zarn::String BitmapGauge::inputName() const
{
    const GraphicSource* source = source_.get();
    return source ? source->name() : zarn::String();
}

void BitmapGauge::initNew(const GaugeRect& rect)
{
    placeForFirstUse(rect);
}

// --- the graphic ---

void BitmapGauge::reloadGraphic()
{
    // A gauge without an item (a palette sample) keeps what it was given.
    if (item()) {
        // The source is read back from the item on each reload, so whatever source_ held before is
        // replaced. An item without a source gets the null instance, which keeps the call through
        // source_ below valid.
        zarn::GuardedPtr<GraphicSource> source = graphicSourceForGaugeItem(item());
        source_ = source ? source : GraphicSourceNull::instance();
    }
    const zarn::GuardedPtr<Graphic> graphic = source_->graphicForValue(preview_);
    bitmap_ = graphic ? bitmapGaugeCanvasOf(graphic->opaqueBitmap()) : AggCanvas();
    afterLoad();
}

void BitmapGauge::afterLoad()
{
    // Runs after a reload and again from addToSetup, so a dropped gauge takes the size of the
    // picture it already holds.
    takePictureSize(*this, bitmap_.width(), bitmap_.height());
}

// Sets the source as one undoable change. It is written to the item before reloadGraphic runs,
// because the reload reads the source from the item and would otherwise bring the old one back.
void BitmapGauge::setGraphicSource(const zarn::GuardedPtr<GraphicSource>& source)
{
    if (!source)
        throw std::logic_error("Graphic source may not be null, use GraphicSourceNull");
    if (source == source_)
        return;
    SetupUndoScope scope = openUndoScope();
    beginUpdate();
    try {
        source_ = source;
        if (const zarn::RCPtr<SetupItem>& stored = item())
            source_->storeIn(stored);
        reloadGraphic();
        refreshProperties();
        notifyChanged();
    } catch (...) {
        // Balances beginUpdate on the failing path. The scope's close() is then skipped and its
        // destructor ends it.
        endUpdate();
        throw;
    }
    endUpdate();
    scope.close();
}

// Changes which graphic the source picks for display. The value lives in preview_ alone: nothing
// is written to the item here and no undo scope is opened.
void BitmapGauge::setInputPreviewValue(double value)
{
    // NaN is never equal, so it always picks again.
    if (value == preview_)
        return;
    preview_ = value;
    beginUpdate();
    try {
        reloadGraphic();
        notifyChanged();
    } catch (...) {
        endUpdate();
        throw;
    }
    endUpdate();
}

// --- setup ---

void BitmapGauge::loadFromSetup()
{
    loadName();
    loadPosition();
    loadSize();
    // Comes after the stored size is loaded, since the reload hands on the picture's own size,
    // which the load would otherwise overwrite.
    reloadGraphic();
}

void BitmapGauge::addToSetup(const GaugeRect& rect)
{
    storeDroppedGauge(*this, rect, [this] { afterLoad(); });
}

void BitmapGauge::check(SetupCheckModel& checks)
{
    Gauge::check(checks);
    // A null pointer gets one reload before it counts as an internal error. A missing graphic is
    // different: it is the null instance, and is reported to the user below.
    if (!source_)
        reloadGraphic();
    if (!source_)
        throw zarn::InternalException(u"Graphic Pointer Error");
    if (source_ == GraphicSourceNull::instance()) {
        reportCheck(checks, kCheckError, zarn::translate("Graphic missing").str());
        return;
    }
    // The graphic at index 0 is the one measured; further graphics of the source are not looked
    // at.
    const zarn::GuardedPtr<Graphic> graphic = source_->graphicAt(0);
    if (!graphic)
        return;
    const GaugeSize screen = displaySize();
    // An exact fit passes. On a 320 x 240 screen a 320 x 240 graphic is accepted, while one of 321
    // x 240 is reported.
    if (screen.width < graphic->width() || screen.height < graphic->height())
        reportCheck(checks, kCheckError,
                    zarn::translate("Graphic will not display because its size (%0x%1) is larger than the screen "
                                    "(%2x%3).")
                        .arg(graphic->width())
                        .arg(graphic->height())
                        .arg(screen.width)
                        .arg(screen.height)
                        .str());
}

// --- drawing ---

void BitmapGauge::rebuildPlaceholderIfNeeded()
{
    // The placeholder is drawn again just when the gauge's size differs from the cached canvas, so
    // repeated renders reuse it.
    const GaugeSize s = size();
    if (!placeholder_.isEmpty() && placeholder_.width() == s.width && placeholder_.height() == s.height)
        return;
    // Without an area there is nothing to draw, and the picture code must not be given a canvas
    // without rows.
    if (s.width <= 0 || s.height <= 0) {
        placeholder_ = AggCanvas();
        return;
    }
    // Starts fully transparent, so whatever lies behind shows where the picture paints nothing.
    placeholder_ = AggCanvas(s.width, s.height, zarn::Rgba{0, 0, 0, 0}, AggCanvas::Format::Rgba32);
    if (!bitmapGaugeDrawPicture(placeholder_)) {
        // Without the picture a framed box still marks where the graphic goes.
        placeholder_ = AggCanvas(s.width, s.height, zarn::Rgba{255, 255, 255, 255}, AggCanvas::Format::Rgba32);
        const zarn::Rgba frame{64, 64, 64, 255};
        // Four fills one pixel thick, each inside the canvas: for a 10 x 6 box the bottom line is
        // at y = 5 and the right one at x = 9.
        placeholder_.fillRect({0, 0, s.width, 1}, frame);
        placeholder_.fillRect({0, s.height - 1, s.width, 1}, frame);
        placeholder_.fillRect({0, 0, 1, s.height}, frame);
        placeholder_.fillRect({s.width - 1, 0, 1, s.height}, frame);
    }
}

void BitmapGauge::render(GaugeRenderer& renderer)
{
    if (!bitmap_.isEmpty()) {
        renderer.drawBitmap(bitmap_, {0, 0});
        return;
    }
    rebuildPlaceholderIfNeeded();
    if (!placeholder_.isEmpty())
        renderer.drawBitmap(placeholder_, {0, 0});
}

// --- properties ---

void BitmapGauge::defineProperties(MultiProperties& set)
{
    addNameProperty(set);
    zarn::RealPropertyPolicy preview;
    preview.maxDecimals = -1;
    set.addAccessorProperty([this] { return preview_; }, [this](const double& v) { setInputPreviewValue(v); },
                            preview, propinfo::gauge::inputPreviewValue());
    // The picker offers, and typed names find, the setup's graphics and its
    // selector channels.
    GraphicSourcePropertyPolicy sources;
    // Without a document, or with an input model of another type, the policy gets no source model.
    if (SetupModel* document = setup())
        sources.sources = dynamic_cast<GraphicSourceModel*>(&document->graphicInputModel());
    // Edits go through setGraphicSource, and so share its undo scope and its refusal of a null
    // source.
    set.addAccessorProperty([this] { return source_; },
                            [this](const zarn::GuardedPtr<GraphicSource>& source) { setGraphicSource(source); },
                            sources, propinfo::gauge::graphicInput());
    addPositionProperties(set);
}
