// The gauge kinds of lights, tachometers, charts, lists and pictures: 50 of
// one kind on an 800 x 480 page, each drawing itself, anti-aliased and not.
//
//   ours: each gauge's render through GaugeRenderer on the 24-bit page
//   peer: Cairo filling and stroking the same rectangles, lines, quads,
//         polygons and ellipses (and painting the same animation frame),
//         taken from the gauges' own geometry, on an image surface of the
//         same size
// Text is left out on both sides (the kinds that show text draw without a
// font: their frames, ticks and markers); bench_renderer and
// bench_fontengine measure text. Before timing, the ink of both pages (the
// sum of every pixel's channels over a black page, so that an edge pixel
// counts by its coverage) must agree within 1 % for every kind and mode.
//
// GIF frames: 100 frames of a 320 x 240 animation made here with giflib's
// encoder (frames of every disposal, partial and with transparent pixels)
// stepped one after another.
//   ours: GifAnimation over the frame reader, each frame composed and
//         returned as a 24-bit canvas
//   peer: giflib's DGifSlurp, then a plain compositing loop writing each
//         frame into a 24-bit buffer
// Every frame of both sides is checked equal first.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <screens/charts/CrossHairGauge.h>
#include <screens/charts/FileExplorerGauge.h>
#include <screens/charts/GraphGauge.h>
#include <screens/charts/MenuGauge.h>
#include <screens/fonts/FontManagerWx.h>
#include <screens/gauges/GaugeFactory.h>
#include <screens/gauges/GaugeModel.h>
#include <screens/gauges/GaugeRenderer.h>
#include <screens/pages/Screen.h>
#include <screens/pages/ScreenPage.h>
#include <screens/pages/ScreenPartsFactory.h>
#include <screens/pictures/AnimationGauge.h>
#include <screens/pictures/CameraGauge.h>
#include <screens/pictures/GifAnimation.h>
#include <screens/tachos/BarTachoGauge.h>
#include <screens/tachos/BitGauge.h>
#include <screens/tachos/LimiterGauge.h>
#include <screens/tachos/RoundTachoGauge.h>

#include <setup/document/SetupModel.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include <cairo.h>
#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {
namespace gaugekinds {

constexpr int kPageWidth = 800;
constexpr int kPageHeight = 480;
constexpr int kCellWidth = 80;
constexpr int kCellHeight = 96;
// 800 / 80 gives 10 columns and 480 / 96 gives 5 rows, so 50 gauges fill the page exactly.
constexpr int kColumns = kPageWidth / kCellWidth;

// The values index kKindNames, KindPage::gauges and the table of finished checks, and they are the
// first argument of both kind benchmarks. Reordering them changes what the ratio lines at the end
// refer to; a new kind also needs a case in configure and in drawPeer. kKinds is the count and
// must stay last.
enum Kind { Limiter, RoundTacho, BarTacho, Bit, Graph, CrossHair, Menu, FileExplorer, Camera, Animation, kKinds };

constexpr std::array<const char*, kKinds> kKindNames{"limiter",    "round tacho", "bar tacho", "bit gauge",
                                                     "graph",      "cross-hair",  "menu",      "file explorer",
                                                     "camera",     "animation"};

int gaugesPerKind()
{
    return vantic::bench::scaled(50, 5);
}

// Cells are filled row by row: i = 23 is column 3 of row 2, at (240, 192).
GaugePoint cellOrigin(int i)
{
    return {(i % kColumns) * kCellWidth, (i / kColumns) * kCellHeight};
}

zarn::Rgba grey(int level)
{
    return {uint8_t(level), uint8_t(level), uint8_t(level), 255};
}

// --- GIF files made with giflib's encoder ---

int gifWrite(GifFileType* gif, const GifByteType* bytes, int count)
{
    // UserData is the vector whose address makeGif gave to EGifOpen.
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), bytes, bytes + count);
    // giflib takes any other return value than the requested count as a failed write.
    return count;
}

void gifRequire(int status, const char* step)
{
    vantic::bench::require(status == GIF_OK, std::string("giflib could not write the animation: ") + step);
}

// A full first frame, then boxes wandering over the screen with every
// disposal in turn, a transparent colour in most and a table of their own
// in some, so that composing them depends on what each one leaves behind.
std::vector<uint8_t> makeGif(int width, int height, int frames)
{
    std::vector<uint8_t> out;
    int error = 0;
    // The encoder appends to out until it is closed, so out has to outlive gif.
    GifFileType* gif = EGifOpen(&out, &gifWrite, &error);
    vantic::bench::require(gif != nullptr, "giflib could not start an animation");
    ColorMapObject* screenColours = GifMakeMapObject(256, nullptr);
    ColorMapObject* ownColours = GifMakeMapObject(256, nullptr);
    for (int i = 0; i < 256; ++i) {
        // The casts wrap at 256: entry 10 is (370 - 256, 245, 150) = (114, 245, 150) here and
        // (225, 70, 10) in the other table. The tables differ so that using the wrong one shows in
        // the frame comparison.
        screenColours->Colors[i] = {GifByteType(i * 37), GifByteType(255 - i), GifByteType(i * 11 + 40)};
        ownColours->Colors[i] = {GifByteType(255 - i * 3), GifByteType(i * 7), GifByteType(i)};
    }
    // Selects GIF89a, the version that has graphics control blocks. It comes before the screen
    // descriptor because the version stamp is written with it.
    EGifSetGifVersion(gif, true);
    gifRequire(EGifPutScreenDesc(gif, width, height, 8, 0, screenColours), "screen");
    // As wide as the screen, so one row buffer serves frames of every width.
    std::vector<GifByteType> row(size_t(width), 0);
    for (int k = 0; k < frames; ++k) {
        GraphicsControlBlock control{};
        // Frame 0 stays on the screen; after that k % 4 runs through giflib's modes 0 to 3:
        // unspecified, do not dispose, background, previous. Frame 2 is cleared to background,
        // frame 3 restores what was there before.
        control.DisposalMode = k == 0 ? DISPOSE_DO_NOT : int(k % 4);
        control.DelayTime = 4;
        // Frames 0, 5, 10 and so on have no transparent index, so their 255 pixels are painted
        // like the others.
        control.TransparentColor = k % 5 == 0 ? NO_TRANSPARENT_COLOR : 255;
        GifByteType extension[4];
        const size_t length = EGifGCBToExtension(&control, extension);
        // A control block applies to the image that follows it, so it is written before the
        // frame's descriptor.
        gifRequire(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension), "control");
        int w = width, h = height, left = 0, top = 0;
        if (k > 0) {
            // The offsets are taken modulo the space the box leaves, so each box lies inside the
            // screen. For k = 1 at 320 x 240, w = 64 + 29 = 93, h = 48 + 17 = 65, left = 53 and
            // top = 31.
            w = width / 5 + (k * 29) % (width / 2);
            h = height / 5 + (k * 17) % (height / 2);
            left = (k * 53) % (width - w + 1);
            top = (k * 31) % (height - h + 1);
        }
        // giflib forgets a frame's own colour table, unfreed, when the next
        // frame brings none.
        if (gif->Image.ColorMap != nullptr) {
            GifFreeMapObject(gif->Image.ColorMap);
            // Cleared so that giflib does not free the same table a second time.
            gif->Image.ColorMap = nullptr;
        }
        // Frames 3, 13, 23 and so on carry their own colour table; the others use the screen's.
        gifRequire(EGifPutImageDesc(gif, left, top, w, h, false, k % 10 == 3 ? ownColours : nullptr), "frame");
        for (int y = 0; y < h; ++y) {
            // Index 255 lies on each seventh diagonal. The other pixels are taken modulo 255 and
            // never reach it, so the transparent holes are exactly those diagonals: in frame 1,
            // pixel (6, 0) is a hole because 6 + 0 + 1 = 7.
            for (int x = 0; x < w; ++x)
                row[size_t(x)] = (x + y + k) % 7 == 0 ? 255 : GifByteType((x / 4 + y / 3 + k * 5) % 255);
            gifRequire(EGifPutLine(gif, row.data(), w), "rows");
        }
    }
    // giflib made its own copies of both tables, so these can go before the file is closed.
    GifFreeMapObject(screenColours);
    GifFreeMapObject(ownColours);
    // Closing writes the trailer and frees gif, so the bytes in out are complete only after this
    // call.
    gifRequire(EGifCloseFile(gif, &error), "end");
    return out;
}

// --- the peer's GIF frames ---

struct GifSource {
    // Borrowed, not owned: the bytes must stay alive until the GIF is closed.
    const std::vector<uint8_t>* bytes;
    size_t at = 0;
};

int gifRead(GifFileType* gif, GifByteType* into, int count)
{
    auto* source = static_cast<GifSource*>(gif->UserData);
    // Near the end fewer bytes than asked are copied, and the short count tells giflib that the
    // input has run out.
    const size_t n = std::min(size_t(count), source->bytes->size() - source->at);
    std::memcpy(into, source->bytes->data() + source->at, n);
    source->at += n;
    return int(n);
}

// Every frame slurped, then composed as the disposals ask on a black screen
// (transparent pixels stay black); each frame is handed on as blue, green,
// red rows.
template <class Sink>
int slurpFrames(const std::vector<uint8_t>& bytes, Sink&& sink)
{
    GifSource source{&bytes};
    int error = 0;
    GifFileType* gif = DGifOpen(&source, &gifRead, &error);
    // DGifSlurp decodes every frame into SavedImages up front; the loop below only composes.
    vantic::bench::require(gif != nullptr && DGifSlurp(gif) == GIF_OK, "giflib could not read the animation");
    const int width = gif->SWidth, height = gif->SHeight;
    std::vector<uint8_t> screen(size_t(width) * size_t(height) * 3, 0), saved, frame(screen.size());
    // The disposal and rectangle of the frame before. A disposal takes effect once its frame has
    // been shown, so it is carried out at the start of the next round.
    int pending = DISPOSAL_UNSPECIFIED;
    GifImageDesc area{};
    for (int k = 0; k < gif->ImageCount; ++k) {
        const SavedImage& image = gif->SavedImages[k];
        GraphicsControlBlock control{};
        // A zeroed block would name colour index 0 as transparent; this value matches no index.
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif, k, &control);
        if (pending == DISPOSE_BACKGROUND) {
            // Only the rectangle of the frame before is cleared, and to black rather than to the
            // file's background colour.
            for (int y = area.Top; y < area.Top + area.Height; ++y)
                std::memset(&screen[(size_t(y) * size_t(width) + size_t(area.Left)) * 3], 0, size_t(area.Width) * 3);
        } else if (pending == DISPOSE_PREVIOUS && !saved.empty()) {
            // Brings back the screen as it was before the disposed frame was drawn over it.
            screen = saved;
        }
        // The copy has to be taken after the disposal of the frame before and ahead of this
        // frame's own pixels; at any other point the wrong picture would come back.
        if (control.DisposalMode == DISPOSE_PREVIOUS)
            saved = screen;
        // A frame's own colour table takes precedence over the screen's.
        const ColorMapObject* colours = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
        const GifImageDesc& d = image.ImageDesc;
        for (int y = 0; y < d.Height; ++y) {
            const GifByteType* index = image.RasterBits + size_t(y) * size_t(d.Width);
            // The frame is written at its offset in the screen without clipping, so it must lie
            // inside the screen, as makeGif's boxes do.
            uint8_t* out = &screen[(size_t(d.Top + y) * size_t(width) + size_t(d.Left)) * 3];
            for (int x = 0; x < d.Width; ++x, ++index, out += 3) {
                // A skipped pixel keeps what earlier frames left there. An index beyond the table
                // is treated like a transparent one.
                if (*index == control.TransparentColor || *index >= colours->ColorCount)
                    continue;
                const GifColorType& c = colours->Colors[*index];
                out[0] = c.Blue;
                out[1] = c.Green;
                out[2] = c.Red;
            }
        }
        pending = control.DisposalMode;
        area = d;
        // The same buffer is handed over for each frame, so a sink that wants to keep a frame must
        // copy it.
        std::memcpy(frame.data(), screen.data(), frame.size());
        sink(k, frame, width, height);
    }
    // Read before the close, which frees gif.
    const int count = gif->ImageCount;
    DGifCloseFile(gif, &error);
    return count;
}

int gifFrames()
{
    return vantic::bench::scaled(100, 5);
}

const std::vector<uint8_t>& stepGif()
{
    // Encoded on first use and then shared; callers that need to give the bytes away copy them.
    static const std::vector<uint8_t> bytes = makeGif(320, 240, gifFrames());
    return bytes;
}

// The animation gauges' file: small enough for 50 on a page.
const std::string& gaugeGifFile()
{
    static const std::string path = [] {
        const std::vector<uint8_t> bytes = makeGif(72, 54, 6);
        const std::string file = (vantic::bench::scratchFolder("gauge-kinds-bench") / "wheel.gif").string();
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before its path is handed out.
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    std::streamsize(bytes.size()));
        return file;
    }();
    return path;
}

// --- the gauges ---

struct KindParts {
    // Registers the address of this object's own factory, so the object must stay where it is. The
    // destructor's body withdraws the address while the factory still exists.
    KindParts() { setupparts::SetupPartsFactory::install(&factory); }
    ~KindParts() { setupparts::SetupPartsFactory::install(nullptr); }
    screens::ScreenPartsFactory factory;
};

// Member order matters: parts comes first, so the factory is installed before the setup is made
// and withdrawn only after the gauges and the setup, in that order, have released what they hold.
struct KindPage {
    KindParts parts;
    std::shared_ptr<SetupModel> setup;
    std::array<std::vector<std::shared_ptr<Gauge>>, kKinds> gauges;
};

// Adds a gauge item to the page and lets the factory make the gauge from the kind's type code. The
// cast gives null for a gauge of another type as well as for none, so the check covers both, and
// drawPeer can rely on the type later.
template <class GaugeKind>
std::shared_ptr<GaugeKind> addGauge(GaugeModel& model, const zarn::RCPtr<SetupItem>& page, const GaugeRect& rect)
{
    const zarn::RCPtr<SetupItem> item = page->insertItem(TID_GAUGE, -1);
    auto gauge = std::dynamic_pointer_cast<GaugeKind>(GaugeFactory::createGauge(&model, item, GaugeKind::kTypeCode));
    vantic::bench::require(gauge != nullptr, "the gauge factory made another kind");
    gauge->create(rect);
    return gauge;
}

// Sets up gauge i of a kind and appends it to out. Options and values derive from i, so the gauges
// of one page differ in style while each run builds the same page. The rendering code and the
// Cairo code both read their shapes from these objects.
void configure(GaugeModel& model, const zarn::RCPtr<SetupItem>& page, Kind kind, int i,
               std::vector<std::shared_ptr<Gauge>>& out)
{
    switch (kind) {
    case Limiter: {
        auto g = addGauge<LimiterGauge>(model, page, {0, 0, 77, 13});
        g->setCount(5);
        g->setHeight(13);
        g->setCircular(i % 2 == 1);
        g->setStart(0);
        g->setIncrement(10);
        g->setLineColour(grey(220));
        g->setBackgroundColour(grey(40));
        g->setFillColour(grey(130));
        // Runs through 0 to 49, so the number of lit lights varies: gauge 3 shows 21.
        g->setPreviewValue(double(i * 7 % 50));
        out.push_back(g);
        break;
    }
    case RoundTacho: {
        auto g = addGauge<RoundTachoGauge>(model, page, {0, 0, 72, 72});
        g->setStartValue(0);
        g->setEndValue(8000);
        g->setSegmentSize(500);
        g->setLabelFrequency(2);
        g->setLineColour(grey(230));
        g->setBackgroundColour(grey(30));
        g->setFillColour(grey(160));
        // Fifty gauges span 0 to 7840, just short of the end value, so the needle is seen at many
        // angles.
        g->setInputPreviewValue(double(i * 160));
        out.push_back(g);
        break;
    }
    case BarTacho: {
        auto g = addGauge<BarTachoGauge>(model, page, {0, 0, 76, 60});
        g->setStartValue(0);
        g->setEndValue(8000);
        g->setSegmentSize(500);
        g->setLabelFrequency(4);
        // Together with the next line this goes through the four combinations in turn: 0 plain, 1
        // smooth, 2 separators, 3 both.
        g->setSmoothEdges(i % 2 == 1);
        g->setSeparators(i / 2 % 2 == 1);
        g->setLineColour(grey(220));
        g->setBackgroundColour(grey(40));
        g->setFillColour(grey(150));
        g->setInputPreviewValue(double(i * 160));
        out.push_back(g);
        break;
    }
    case Bit: {
        auto g = addGauge<BitGauge>(model, page, {0, 0, 72, 10});
        g->setBitCount(8);
        g->setBoxWidth(8);
        g->setBoxHeight(10);
        g->setSpacing(1);
        // Every third gauge is round while the direction changes with i % 4, so twelve gauges
        // cover both styles in each direction.
        g->setCircleStyle(i % 3 == 1);
        g->setDirection(BitGaugeDirection(i % 4));
        g->setOnColour(grey(200));
        g->setOffColour(grey(70));
        // The number is read as a bit pattern: gauge 3 has 111, binary 1101111.
        g->setPreviewValue(uint32_t(i * 37));
        out.push_back(g);
        break;
    }
    case Graph: {
        auto g = addGauge<GraphGauge>(model, page, {0, 0, 76, 90});
        g->setBackgroundColour(grey(25));
        g->setLineCount(uint16_t(1 + i % 4));
        for (int k = 0; k < g->lineCount(); ++k)
            g->setLineColour(k, grey(120 + 40 * k));
        out.push_back(g);
        break;
    }
    case CrossHair: {
        auto g = addGauge<CrossHairGauge>(model, page, {0, 0, 60, 60});
        constexpr std::array<CrossHairType, 5> shapes{CrossHairType::SquareBlock, CrossHairType::RoundBlock,
                                                       CrossHairType::Target, CrossHairType::Circle,
                                                       CrossHairType::Square};
        g->setCursorShape(shapes[size_t(i) % shapes.size()]);
        // Odd sizes from 9 to 19. With five shapes and six sizes, thirty gauges show each shape in
        // each size.
        g->setCursorSize(int16_t(9 + i % 6 * 2));
        g->setCursorThickness(2);
        g->setLineColour(grey(210));
        g->setPreviewX(double(10 + i * 13 % 80));
        g->setPreviewY(double(10 + i * 29 % 80));
        out.push_back(g);
        break;
    }
    case Menu: {
        auto g = addGauge<MenuGauge>(model, page, {0, 0, 76, 90});
        out.push_back(g);
        break;
    }
    case FileExplorer: {
        auto g = addGauge<FileExplorerGauge>(model, page, {0, 0, 76, 90});
        out.push_back(g);
        break;
    }
    case Camera: {
        // Wider than the 80-pixel cell, so each camera is partly covered by its right neighbour.
        // Both sides draw the gauges in the same order, which makes the overlap come out alike.
        auto g = addGauge<CameraGauge>(model, page, {0, 0, 112, 90});
        out.push_back(g);
        break;
    }
    case Animation: {
        // The size of the animation made by gaugeGifFile, so a frame fills the gauge.
        auto g = addGauge<AnimationGauge>(model, page, {0, 0, 72, 54});
        g->setAnimationFile(zarn::fromUtf8(gaugeGifFile()));
        // A file that did not load fails here rather than as a page without ink.
        vantic::bench::require(g->frameCount() > 0, "the animation gauge did not load its file");
        out.push_back(g);
        break;
    }
    default:
        break;
    }
}

// One setup and one page hold the gauges of all kinds, built on first use. Gauges are sorted into
// a vector per kind, so a benchmark draws only its own kind.
const KindPage& kindPage()
{
    static const std::unique_ptr<KindPage> made = [] {
        auto page = std::make_unique<KindPage>();
        page->setup = SetupModel::createNew(2);
        SetupUndoSuspension quiet(*page->setup);
        // The reference cast throws std::bad_cast if the setup's screen is of another type.
        Screen& screen = dynamic_cast<Screen&>(page->setup->screen());
        vantic::bench::require(!screen.pageIds().empty(), "a new setup has no page");
        ScreenPage& held = *screen.page(screen.pageIds().front());
        // New gauges take the page's font: none, so that they draw no text.
        held.setDefaultFont(zarn::GaugeFont());
        for (int kind = 0; kind < kKinds; ++kind)
            for (int i = 0; i < gaugesPerKind(); ++i)
                configure(held.gaugeModel(), held.item(), Kind(kind), i, page->gauges[size_t(kind)]);
        return page;
    }();
    return *made;
}

// One whole page: attach, blank, draw each gauge at its cell, detach. The renderer is reused from
// one iteration to the next, so the origin is reset before clearing and again at the end. This is
// the timed body of GaugeKinds.
void drawOurs(GaugeRenderer& r, zarn::raster::AggCanvas& page, const std::vector<std::shared_ptr<Gauge>>& gauges)
{
    r.attachBitmap(page);
    r.setOrigin({});
    r.setFillColour({0, 0, 0, 255});
    r.clear();
    for (size_t i = 0; i < gauges.size(); ++i) {
        r.setOrigin(cellOrigin(int(i)));
        gauges[i]->render(r);
    }
    r.setOrigin({});
    r.detachBitmap();
}

// --- the peer's shapes, by the renderer's pixel rules ---

class CairoShapes {
public:
    explicit CairoShapes(bool smooth)
        : smooth_(smooth), surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPageWidth, kPageHeight)),
          c_(cairo_create(surface_))
    {
        // The mode chosen here is the default; aliased() switches it off for a single shape and
        // puts it back.
        cairo_set_antialias(c_, smooth ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
        // Curves flattened about as coarsely as AGG's; the plain shapes follow
        // the exact curve.
        cairo_set_tolerance(c_, smooth ? 0.25 : 0.02);
    }
    ~CairoShapes()
    {
        cairo_destroy(c_);
        cairo_surface_destroy(surface_);
    }
    CairoShapes(const CairoShapes&) = delete;
    CairoShapes& operator=(const CairoShapes&) = delete;

    cairo_surface_t* surface() const noexcept { return surface_; }

    void clear()
    {
        // SOURCE replaces the old pixels outright. OVER is set again afterwards so that
        // translucent colours blend.
        cairo_set_operator(c_, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgb(c_, 0, 0, 0);
        cairo_paint(c_);
        cairo_set_operator(c_, CAIRO_OPERATOR_OVER);
    }
    // The origin is added to the coordinates of each shape instead of moving Cairo's own matrix,
    // so it applies to calls made after it is set.
    void setOrigin(GaugePoint origin) noexcept { origin_ = origin; }
    // A width below 1 means no pen for the plain shapes, because gdiPen cuts it to 0.
    void setLine(zarn::Rgba colour, double width) noexcept
    {
        line_ = colour;
        width_ = width;
    }
    void setFill(zarn::Rgba colour) noexcept { fill_ = colour; }

    // Plain shapes (always aliased): the pen of the whole width inside the
    // box, the brush within it.
    void rectangle(const GaugeRect& r, bool pen = true, bool brush = true)
    {
        const double x = r.x + origin_.x, y = r.y + origin_.y;
        const int w = gdiPen();
        aliased([&] {
            if (pen && w > 0) {
                cairo_rectangle(c_, x, y, r.width, r.height);
                // Inner and outer rectangle share one path, and the even-odd rule leaves the frame
                // between them: a 10 x 10 box with a pen of 2 paints 100 - 36 = 64 pixels. A box
                // no more than two pens across has no inside and is filled whole with the pen
                // colour.
                if (r.width > 2 * w && r.height > 2 * w)
                    cairo_rectangle(c_, x + w, y + w, r.width - 2 * w, r.height - 2 * w);
                fillEvenOdd(line_, true);
                if (brush && fill_.alpha != 0 && r.width > 2 * w && r.height > 2 * w) {
                    cairo_rectangle(c_, x + w, y + w, r.width - 2 * w, r.height - 2 * w);
                    fillWith(fill_, true);
                }
            } else if (brush && fill_.alpha != 0) {
                // Without a pen the brush covers the whole box instead of the part within the
                // frame.
                cairo_rectangle(c_, x, y, r.width, r.height);
                fillWith(fill_, true);
            }
        });
    }

    void ellipse(const GaugeRect& r)
    {
        const double x = r.x + origin_.x, y = r.y + origin_.y;
        if (smooth_) {
            // The centre is moved by half a pixel onto the pixel grid's centres: a box 13 wide at
            // x = 0 has its centre at 7.0.
            const double cx = x + r.width * 0.5 + 0.5, cy = y + r.height * 0.5 + 0.5;
            if (fill_.alpha != 0) {
                // Filling uses up the path, so the outline below builds it again.
                ellipsePath(cx, cy, r.width * 0.5, r.height * 0.5);
                fillWith(fill_, false);
            }
            if (line_.alpha != 0 && width_ > 0) {
                ellipsePath(cx, cy, r.width * 0.5, r.height * 0.5);
                cairo_set_line_width(c_, width_);
                setSource(line_);
                cairo_stroke(c_);
            }
            return;
        }
        // The pen's ring of its width inside the box.
        const int w = gdiPen();
        const double a = r.width * 0.5, b = r.height * 0.5;
        aliased([&] {
            if (w > 0) {
                ellipsePath(x + a, y + b, a, b);
                // As with the rectangle, a second ellipse cuts the ring out. The size test keeps
                // both inner radii above zero.
                if (r.width > 2 * w && r.height > 2 * w)
                    ellipsePath(x + a, y + b, a - w, b - w);
                fillEvenOdd(line_, false);
                if (fill_.alpha != 0 && r.width > 2 * w && r.height > 2 * w) {
                    ellipsePath(x + a, y + b, a - w, b - w);
                    fillWith(fill_, false);
                }
            } else if (fill_.alpha != 0) {
                ellipsePath(x + a, y + b, a, b);
                fillWith(fill_, false);
            }
        });
    }

    // End point included, as the renderer draws lines.
    void line(GaugePoint from, GaugePoint to)
    {
        const double ax = from.x + origin_.x + 0.5, ay = from.y + origin_.y + 0.5;
        const double bx = to.x + origin_.x + 0.5, by = to.y + origin_.y + 0.5;
        // Slanted lines alone are anti-aliased; horizontal and vertical ones take the plain path
        // in both modes and stay sharp.
        if (smooth_ && from.x != to.x && from.y != to.y) {
            if (width_ <= 0)
                return;
            cairo_move_to(c_, ax, ay);
            cairo_line_to(c_, bx, by);
            cairo_set_line_width(c_, width_);
            setSource(line_);
            cairo_stroke(c_);
            return;
        }
        const int w = gdiPen();
        if (w <= 0)
            return;
        aliased([&] {
            strokeBand(ax, ay, bx, by, w);
            // strokeBand leaves the end pixel out, so it is added as a 1 x 1 square. A line whose
            // ends coincide is this one pixel.
            cairo_rectangle(c_, bx - 0.5, by - 0.5, 1, 1);
            fillWith(line_, true);
        });
    }

    // Filled by the even-odd rule, then outlined when the pen is on.
    void polygon(std::span<const GaugePoint> points, bool pen)
    {
        if (points.size() < 3)
            return;
        if (smooth_) {
            // The anti-aliased outline runs through pixel centres, hence the shift of 0.5. The
            // plain fill below is not shifted; only its outline is.
            pathOf(points, 0.5);
            if (fill_.alpha != 0) {
                cairo_set_fill_rule(c_, CAIRO_FILL_RULE_EVEN_ODD);
                setSource(fill_);
                // Keeps the path, since the stroke below needs the same one.
                cairo_fill_preserve(c_);
                cairo_set_fill_rule(c_, CAIRO_FILL_RULE_WINDING);
            }
            if (pen && line_.alpha != 0 && width_ > 0) {
                cairo_set_line_width(c_, width_);
                setSource(line_);
                cairo_stroke(c_);
            }
            // If nothing was stroked, the path is still there and would become part of the next
            // shape.
            cairo_new_path(c_);
            return;
        }
        aliased([&] {
            if (fill_.alpha != 0) {
                pathOf(points, 0);
                fillEvenOdd(fill_, false);
            }
            const int w = gdiPen();
            if (!pen || w <= 0)
                return;
            for (size_t i = 0; i < points.size(); ++i) {
                // The modulo joins the last point back to the first. Each band omits its end
                // pixel, which the next edge paints as its start, so corners are not left open.
                const GaugePoint p = points[i], q = points[(i + 1) % points.size()];
                strokeBand(p.x + origin_.x + 0.5, p.y + origin_.y + 0.5, q.x + origin_.x + 0.5,
                           q.y + origin_.y + 0.5, w);
            }
        });
    }

    void paint(cairo_surface_t* picture, GaugePoint at)
    {
        // Outside the picture the source is transparent, so painting the whole page changes only
        // the picture's area.
        cairo_set_source_surface(c_, picture, at.x + origin_.x, at.y + origin_.y);
        cairo_paint(c_);
    }
    // Each clip needs its unclip, which brings back the saved Cairo state. line_, fill_ and
    // origin_ are members of this class and are not part of what is restored.
    void clip(const GaugeRect& r)
    {
        cairo_save(c_);
        cairo_rectangle(c_, r.x + origin_.x, r.y + origin_.y, r.width, r.height);
        cairo_clip(c_);
    }
    void unclip() { cairo_restore(c_); }

private:
    // Cuts off the fraction: 1.5 becomes a pen of 1 and 0.5 becomes none.
    int gdiPen() const noexcept { return int(width_); }

    // Aliased, sampled at pixel centres as the plain shapes are.
    template <class Draw>
    void aliased(Draw&& draw)
    {
        const cairo_antialias_t was = cairo_get_antialias(c_);
        cairo_set_antialias(c_, CAIRO_ANTIALIAS_NONE);
        draw();
        cairo_set_antialias(c_, was);
    }

    void setSource(zarn::Rgba colour)
    {
        cairo_set_source_rgba(c_, colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0,
                              colour.alpha / 255.0);
    }
    // Plain shapes paint opaque whatever their alpha.
    void fillWith(zarn::Rgba colour, bool plain)
    {
        // Only the anti-aliased shapes that are not plain keep their alpha. Callers test for alpha
        // 0 beforehand, because an invisible brush would turn opaque here.
        if (plain || !smooth_)
            colour.alpha = 255;
        setSource(colour);
        cairo_fill(c_);
    }
    void fillEvenOdd(zarn::Rgba colour, bool plain)
    {
        cairo_set_fill_rule(c_, CAIRO_FILL_RULE_EVEN_ODD);
        fillWith(colour, plain);
        // Back to Cairo's default rule, which the other fills expect.
        cairo_set_fill_rule(c_, CAIRO_FILL_RULE_WINDING);
    }
    void ellipsePath(double cx, double cy, double a, double b)
    {
        // Scaling by zero would make Cairo's matrix singular and put the context into an error
        // state.
        if (a <= 0 || b <= 0)
            return;
        // Draws a unit circle under a scaled matrix. The matrix is restored before anything is
        // painted, so the pen keeps an even width around the ellipse.
        cairo_save(c_);
        cairo_translate(c_, cx, cy);
        cairo_scale(c_, a, b);
        // Without this, Cairo would join the end of the ellipse before to the start of this arc
        // with a line, which would spoil the rings made of two ellipses.
        cairo_new_sub_path(c_);
        cairo_arc(c_, 0, 0, 1, 0, 2 * std::numbers::pi);
        cairo_restore(c_);
    }
    void pathOf(std::span<const GaugePoint> points, double shift)
    {
        cairo_move_to(c_, points[0].x + origin_.x + shift, points[0].y + origin_.y + shift);
        for (size_t i = 1; i < points.size(); ++i)
            cairo_line_to(c_, points[i].x + origin_.x + shift, points[i].y + origin_.y + shift);
        cairo_close_path(c_);
    }
    // An aliased line from pixel centre to pixel centre, its end left out. A
    // one-pixel pen covers one pixel in each column (or row) along its major
    // axis, as a Bresenham line does: a parallelogram one pixel across that
    // axis. A wider pen covers the band of its width.
    void strokeBand(double ax, double ay, double bx, double by, int width)
    {
        const double dx = bx - ax, dy = by - ay;
        // A point has no direction to build a band along.
        if (dx == 0 && dy == 0)
            return;
        setSource({line_.red, line_.green, line_.blue, 255});
        if (width == 1) {
            // From (0.5, 0.5) to (4.5, 2.5) the longer extent is 4, so both ends move back half a
            // step along the line, to (0, 0.25) and (4, 2.25). The band then spans columns 0 to 3
            // and leaves out column 4, where the end point lies.
            const double major = std::max(std::fabs(dx), std::fabs(dy));
            const double sx = ax - dx / major * 0.5, sy = ay - dy / major * 0.5;
            const double ex = bx - dx / major * 0.5, ey = by - dy / major * 0.5;
            // Half a pixel to each side across the longer axis: vertical for flat lines,
            // horizontal for steep ones. Exactly diagonal lines count as flat.
            const double ox = std::fabs(dx) >= std::fabs(dy) ? 0 : 0.5, oy = 0.5 - ox;
            cairo_move_to(c_, sx - ox, sy - oy);
            cairo_line_to(c_, ex - ox, ey - oy);
            cairo_line_to(c_, ex + ox, ey + oy);
            cairo_line_to(c_, sx + ox, sy + oy);
            cairo_close_path(c_);
            cairo_fill(c_);
            return;
        }
        cairo_move_to(c_, ax, ay);
        cairo_line_to(c_, bx, by);
        cairo_set_line_width(c_, width);
        // Butt caps keep the band from reaching beyond its two end points.
        cairo_set_line_cap(c_, CAIRO_LINE_CAP_BUTT);
        cairo_stroke(c_);
    }

    bool smooth_;
    // Declared ahead of c_, because members are initialised in this order and the context is
    // created from the surface.
    cairo_surface_t* surface_;
    cairo_t* c_;
    GaugePoint origin_;
    zarn::Rgba line_{0, 0, 0, 255};
    double width_ = 1;
    zarn::Rgba fill_{0, 0, 0, 255};
};

// The rectangle that holds both corner pixels, whichever way round they are given: (3, 9) and (7,
// 2) give left 3, top 2, width 5, height 8.
GaugeRect spanOf(GaugePoint a, GaugePoint b)
{
    const int32_t left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    return {left, top, std::max(a.x, b.x) - left + 1, std::max(a.y, b.y) - top + 1};
}

// Lights are squares as high as the gauge, set side by side with a fixed gap. A light is on when
// the value has reached its threshold, equality included.
void peerLimiter(CairoShapes& p, LimiterGauge& g)
{
    const int s = g.Gauge::size().height;
    for (int i = 0; i < g.lights(); ++i) {
        p.setLine(g.lineColour(), 1);
        p.setFill(g.previewValue() >= g.threshold(i) ? g.fillColour() : g.backgroundColour());
        const GaugeRect light((s + LimiterGauge::kLightGap) * i, 0, s, s);
        if (g.circular())
            p.ellipse(light);
        else
            p.rectangle(light);
    }
}

// Draws from back to front: dial, ticks, hub, needle. Geometry comes from the gauge's own pointAt
// and needleAngle; the rounding to whole pixels is repeated here and has to match what the gauge
// draws.
void peerRoundTacho(CairoShapes& p, RoundTachoGauge& g)
{
    const int32_t w = g.size().width;
    p.setLine(g.lineColour(), 3);
    p.setFill(g.backgroundColour());
    p.ellipse({0, 0, w, w});
    const int n = g.tickCount();
    // Without ticks only the dial is drawn, with no hub or needle.
    if (n <= 0)
        return;
    // Cuts towards zero rather than rounding to nearest; another rule would move ticks and needle
    // by a pixel.
    const auto at = [](double v) { return int32_t(std::trunc(v)); };
    // One more tick than there are segments, because both ends of the scale have one.
    for (int i = 0; i <= n; ++i) {
        const double angle = RoundTachoGauge::kStartAngle + i * RoundTachoGauge::kSweep / n;
        // The test for 0 also guards the modulo against division by zero.
        const bool major = g.labelFrequency() != 0 && i % g.labelFrequency() == 0;
        // For a dial 72 wide the ticks run from radius 32.4 to 35. The 9.0 keeps the first radius
        // fractional, while the second is an integer division.
        const auto [x0, y0] = g.pointAt(w * 9.0 / 20, angle);
        const auto [x1, y1] = g.pointAt((w - 2) / 2, angle);
        p.setLine(g.lineColour(), major ? 3 : 1);
        p.line({at(x0), at(y0)}, {at(x1), at(y1)});
    }
    // The hub grows with the dial: at width 72 it is 2 + 3 = 5 around the centre, an 11 x 11
    // ellipse at 31.
    const int32_t grow = w / 30 + 3;
    p.setLine(g.fillColour(), 0);
    p.setFill(g.fillColour());
    p.ellipse({w / 2 - grow, w / 2 - grow, 1 + 2 * grow, 1 + 2 * grow});
    const double angle = g.needleAngle();
    const auto [tipX, tipY] = g.pointAt(w / 2 - 10, angle);
    const GaugePoint tip{at(tipX), at(tipY)};
    // Half the width of the needle at its foot. Below a dial width of 60 it is at most 1, and a
    // single line replaces the triangle.
    const int32_t base = w / 30;
    if (base <= 1) {
        p.setLine(g.fillColour(), 1);
        p.line({at(w * 0.5), at(w * 0.5)}, tip);
        return;
    }
    // The foot's corners lie a quarter turn to each side of the needle. A full turn is added
    // before fmod, because fmod keeps the sign of a negative angle.
    const auto [lx, ly] = g.pointAt(base, std::fmod(angle - std::numbers::pi / 2 + 2 * std::numbers::pi,
                                                    2 * std::numbers::pi));
    const auto [rx, ry] = g.pointAt(base, std::fmod(angle + std::numbers::pi / 2, 2 * std::numbers::pi));
    const std::array<GaugePoint, 3> needle{tip, GaugePoint{at(lx), at(ly)}, GaugePoint{at(rx), at(ry)}};
    p.polygon(needle, false);
}

// Draws the bar cells, then the outline if there are no separators, then the label ticks, and last
// the bars of the current value, which cover the background cells. Each cell lies between two
// neighbouring edges, so geo.edges needs one entry more than geo.bars.
void peerBarTacho(CairoShapes& p, BarTachoGauge& g)
{
    const BarTachoGeometry geo = g.geometry(0);
    const int32_t h = g.size().height;
    // With no bars there are no edges to read, so only the empty box is drawn.
    if (geo.bars < 1) {
        p.setFill(g.backgroundColour());
        p.setLine(g.lineColour(), 1);
        p.rectangle({0, 0, g.size().width, h});
        return;
    }
    // Square mode overrides smooth edges.
    const bool smooth = g.smoothEdges() && !g.squareMode();
    const auto quad = [&](GaugePoint a, GaugePoint b, GaugePoint c, GaugePoint d) {
        const std::array<GaugePoint, 4> points{a, b, c, d};
        p.polygon(points, true);
    };
    p.setFill(g.backgroundColour());
    // Without separators the pen takes the background colour, so neighbouring cells merge without
    // visible seams.
    p.setLine(g.separators() ? g.lineColour() : g.backgroundColour(), 1);
    for (int i = 0; i < geo.bars; ++i) {
        const BarTachoEdge& l = geo.edges[size_t(i)];
        const BarTachoEdge& r = geo.edges[size_t(i) + 1];
        if (smooth)
            quad({l.x, l.lower}, {l.x, l.upper}, {r.x, r.upper}, {r.x, r.lower});
        else
            p.rectangle(spanOf({l.x, l.lower}, {r.x, r.upper}));
    }
    // Cells drawn with the background pen have no visible border, so the outline is added here: a
    // single box in square mode, otherwise the two end lines and the upper and lower edge of each
    // cell.
    if (!g.separators()) {
        p.setLine(g.lineColour(), 1);
        if (g.squareMode()) {
            p.rectangle({0, 0, g.size().width, geo.edges.front().lower - geo.edges.front().upper});
        } else {
            const BarTachoEdge& first = geo.edges.front();
            const BarTachoEdge& last = geo.edges.back();
            p.line({first.x, first.lower}, {first.x, first.upper});
            p.line({last.x, last.lower}, {last.x, last.upper});
            for (int i = 0; i < geo.bars; ++i) {
                const BarTachoEdge& l = geo.edges[size_t(i)];
                const BarTachoEdge& r = geo.edges[size_t(i) + 1];
                if (smooth) {
                    p.line({l.x, l.lower}, {r.x, r.lower});
                    p.line({l.x, l.upper}, {r.x, r.upper});
                    continue;
                }
                // In steps mode the first cell's lower line sits on the gauge's bottom row,
                // whatever its edge says.
                const int32_t bottom = i == 0 ? h - 1 : l.lower;
                p.line({l.x + 1, bottom}, {r.x + 1, bottom});
                // The lower steps are shifted one pixel right and the upper ones one pixel left,
                // which puts the outline just outside the filled rectangles.
                p.line({r.x + 1, l.lower}, {r.x + 1, r.lower});
                p.line({l.x - 1, l.upper}, {l.x - 1, r.upper});
                p.line({l.x - 1, r.upper}, {r.x - 1, r.upper});
            }
        }
    }
    if (const uint16_t f = g.labelFrequency(); f != 0) {
        p.setLine(g.lineColour(), 1);
        for (int k = 0; k <= geo.bars; k += f) {
            // A tick takes the drop of the edge before it; the first has none before it and uses
            // its own.
            const int32_t d = geo.edges[size_t(k > 0 ? k - 1 : 0)].drop;
            p.line({geo.edges[size_t(k)].x, h - d}, {geo.edges[size_t(k)].x, h - d + 5});
        }
    }
    // Each run is one colour over the bars from first up to, but not including, last.
    for (const BarTachoRun& run : g.valueRuns(geo.bars)) {
        p.setFill(run.colour);
        p.setLine(run.colour, 1);
        for (int i = run.first; i < run.last; ++i) {
            const BarTachoEdge& left = geo.edges[size_t(i)];
            const BarTachoEdge& right = geo.edges[size_t(i) + 1];
            // The inset of one pixel keeps separator lines visible. Without separators only the
            // first and last bar are inset, which saves the outline at the ends, and the bars
            // between them touch.
            const int32_t s = g.separators() || i == 0 || i == geo.bars - 1 ? 1 : 0;
            if (smooth)
                quad({left.x + s, left.lower - 1}, {left.x + s, left.upper + 1}, {right.x - s, right.upper + 1},
                     {right.x - s, right.lower - 1});
            else
                p.rectangle(spanOf({left.x + s, left.lower - 1}, {right.x - s, right.upper + 1}));
        }
    }
}

void peerBit(CairoShapes& p, BitGauge& g)
{
    const int n = g.bitCount();
    // A circle takes its height from the box width, so the box height has no effect in that style.
    const int32_t w = g.boxWidth(), h = g.circleStyle() ? g.boxWidth() : g.boxHeight(), gap = g.spacing();
    int32_t x = 0, y = 0, dx = 0, dy = 0;
    switch (g.direction()) {
    case BitGaugeDirection::Left:
        // Left means that bit 0 is at the left and the others follow to the right.
        dx = w + gap;
        break;
    case BitGaugeDirection::Right:
        dx = -(w + gap);
        // Starts at the far end and steps back: 8 boxes of width 8 with a gap of 1 put bit 0 at 9
        // * 7 = 63 and bit 7 at 0. Bottom does the same along y.
        x = (w + gap) * (n - 1);
        break;
    case BitGaugeDirection::Top:
        dy = h + gap;
        break;
    case BitGaugeDirection::Bottom:
        dy = -(h + gap);
        y = (h + gap) * (n - 1);
        break;
    }
    for (int i = 0; i < n; ++i, x += dx, y += dy) {
        const zarn::Rgba colour = (g.mask(i) & g.previewValue()) != 0 ? g.onColour() : g.offColour();
        // Width 0 switches the pen off, so the brush fills the whole box.
        p.setLine(colour, 0);
        p.setFill(colour);
        if (g.circleStyle())
            p.ellipse({x, y, w, h});
        else
            p.rectangle({x, y, w, h});
    }
}

// Fills the background without a pen, then draws each line as two strokes meeting at half the
// width.
void peerGraph(CairoShapes& p, GraphGauge& g)
{
    const int32_t w = g.size().width, h = g.size().height;
    p.setLine(g.backgroundColour(), 0);
    p.setFill(g.backgroundColour());
    p.rectangle({0, 0, w, h}, false);
    const int32_t n = g.lineCount();
    for (int32_t index = 0; index < n; ++index) {
        p.setLine(g.lineColour(index), 1);
        // The divisions drop their remainders, so regrouping the terms could move a point by a
        // pixel. For 76 x 90 with two lines, the first has f = 90 and runs through (0, 79), (38,
        // 68) and (76, 30).
        const int32_t f = (index + 1) * h;
        const GaugePoint p0{0, h - f / (4 * n)};
        const GaugePoint p1{w / 2, h - f / (2 * n)};
        const GaugePoint p2{w, 2 * h / 3 - 2 * f / (3 * n)};
        p.line(p0, p1);
        p.line(p1, p2);
    }
}

void peerCrossHair(CairoShapes& p, CrossHairGauge& g)
{
    const zarn::Rgba colour = g.lineColour();
    p.setLine(colour, 1);
    p.setFill(colour);
    const GaugePoint c = g.cursorCentre();
    const int32_t s = g.cursorSize(), t = g.cursorThickness(), half = s / 2, t2 = t / 2;
    // right and bottom are one past the last pixel: size 9 around x = 40 covers 36 to 44 and right
    // is 45.
    const int32_t left = c.x - half, top = c.y - half, right = left + s, bottom = top + s;
    // The line's colour with alpha 0, which leaves the brush out so that the ellipses below become
    // rings.
    const zarn::Rgba clear{colour.red, colour.green, colour.blue, 0};
    switch (g.cursorShape()) {
    case CrossHairType::SquareBlock:
        // The false turns the pen off, so this is a filled block and not a frame.
        p.rectangle({left, top, s, s}, false);
        break;
    case CrossHairType::RoundBlock:
        p.ellipse({left, top, s, s});
        break;
    case CrossHairType::Target:
        p.setFill(clear);
        // The inner ring has the thickness as its radius; the outer one spans the full cursor
        // size.
        p.ellipse({c.x - t, c.y - t, 2 * t, 2 * t});
        p.ellipse({left, top, s, s});
        break;
    case CrossHairType::Circle:
        p.setFill(clear);
        p.ellipse({left, top, s, s});
        break;
    case CrossHairType::Square:
        // The outline is built from four filled bars laid along the edges of the cursor box. The -
        // 1 on the right and bottom bars accounts for those edges being exclusive.
        p.rectangle({left, top - t2, s, t}, false);
        p.rectangle({right - t2 - 1, top, t, s}, false);
        p.rectangle({left, bottom - t2 - 1, s, t}, false);
        p.rectangle({left - t2, top, t, s}, false);
        break;
    default:
        // A shape added to configure but not here fails with this message instead of as a mere
        // difference in ink.
        vantic::bench::require(false, "a cursor shape the peer does not draw");
    }
}

// Frame, background and the marker of the selected first line, which is centred on half the line
// pitch. The brush is cleared for the marker, so it is a ring.
void peerMenu(CairoShapes& p, MenuGauge& g)
{
    p.setLine(g.lineColour(), 2);
    p.setFill(g.backgroundColour());
    p.rectangle({0, 0, g.size().width, g.size().height});
    const int32_t pitch = g.lineSpacing();
    p.setLine(g.selectedColour(), 2);
    p.setFill({0, 0, 0, 0});
    p.ellipse({4, pitch / 2 - 3, 8, 8});
}

void peerFileExplorer(CairoShapes& p, FileExplorerGauge& g)
{
    p.setLine(g.lineColour(), 1);
    p.setFill(g.backgroundColour());
    p.rectangle({0, 0, g.size().width, g.size().height});
}

void peerCamera(CairoShapes& p, CameraGauge& g)
{
    const zarn::Rgba boxGrey{0x7F, 0x7F, 0x7F, 255}, white{255, 255, 255, 255};
    const int32_t w = g.size().width, h = g.size().height;
    p.setFill(boxGrey);
    p.setLine(white, 1);
    p.rectangle({0, 0, w, h});
    // Keeps the camera symbol off the frame. Its body covers rows 27 to 90, while the inside of a
    // 90-pixel box ends at row 88.
    p.clip({1, 1, w - 2, h - 2});
    constexpr int x = 5, y = 5;
    p.setLine(white, 1);
    p.setFill(white);
    p.rectangle({x + 30, y + 12, 24, 12});
    p.rectangle({x, y + 22, 100, 64});
    p.setFill(boxGrey);
    p.setLine(boxGrey, 1);
    // The lens is a grey disc with a white one inside it, both centred on (55, 59).
    p.ellipse({x + 28, y + 32, 44, 44});
    p.setFill(white);
    p.setLine(white, 1);
    p.ellipse({x + 38, y + 42, 24, 24});
    p.unclip();
}

// The animation gauges' first frame composed by the peer's loop.
cairo_surface_t* peerAnimationFrame()
{
    // Made on first use and shared by all animation gauges; requireSameInk calls drawPeer before
    // timing, so decoding the file is not timed.
    static cairo_surface_t* const picture = [] {
        std::ifstream in(gaugeGifFile(), std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        cairo_surface_t* made = nullptr;
        slurpFrames(bytes, [&](int k, const std::vector<uint8_t>& frame, int width, int height) {
            // slurpFrames hands over every frame, and only the first becomes the picture.
            if (k != 0)
                return;
            made = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
            // Cairo wants a flush before its pixels are written directly and mark_dirty
            // afterwards; otherwise it may go on using stale contents.
            cairo_surface_flush(made);
            uint8_t* data = cairo_image_surface_get_data(made);
            const int stride = cairo_image_surface_get_stride(made);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    // From blue, green, red bytes to Cairo's 32-bit pixel with red in bits 16 to
                    // 23: the bytes 1, 2, 3 become 0x030201.
                    const uint8_t* in = &frame[(size_t(y) * size_t(width) + size_t(x)) * 3];
                    *reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride) + size_t(x) * 4) =
                        uint32_t(in[2]) << 16 | uint32_t(in[1]) << 8 | in[0];
                }
            cairo_surface_mark_dirty(made);
        });
        vantic::bench::require(made != nullptr, "the gauges' animation has no frame");
        return made;
    }();
    return picture;
}

// The counterpart of drawOurs, with the same cells in the same order. The static casts rest on
// each vector holding one type only, which addGauge checked when the gauges were made; a vector
// passed with the wrong kind would be undefined behaviour.
void drawPeer(CairoShapes& p, Kind kind, const std::vector<std::shared_ptr<Gauge>>& gauges)
{
    p.clear();
    for (size_t i = 0; i < gauges.size(); ++i) {
        p.setOrigin(cellOrigin(int(i)));
        Gauge& g = *gauges[i];
        switch (kind) {
        case Limiter:
            peerLimiter(p, static_cast<LimiterGauge&>(g));
            break;
        case RoundTacho:
            peerRoundTacho(p, static_cast<RoundTachoGauge&>(g));
            break;
        case BarTacho:
            peerBarTacho(p, static_cast<BarTachoGauge&>(g));
            break;
        case Bit:
            peerBit(p, static_cast<BitGauge&>(g));
            break;
        case Graph:
            peerGraph(p, static_cast<GraphGauge&>(g));
            break;
        case CrossHair:
            peerCrossHair(p, static_cast<CrossHairGauge&>(g));
            break;
        case Menu:
            peerMenu(p, static_cast<MenuGauge&>(g));
            break;
        case FileExplorer:
            peerFileExplorer(p, static_cast<FileExplorerGauge&>(g));
            break;
        case Camera:
            peerCamera(p, static_cast<CameraGauge&>(g));
            break;
        case Animation:
            p.paint(peerAnimationFrame(), {0, 0});
            break;
        default:
            break;
        }
    }
    p.setOrigin({});
}

// Each pixel's channels summed: over a black page an edge pixel counts by
// the share of it the shapes cover.
double inkOf(const zarn::raster::AggCanvas& page)
{
    double ink = 0;
    for (int y = 0; y < kPageHeight; ++y) {
        // Rows are found through the stride, which may be more than three bytes per pixel; padding
        // is not counted.
        const uint8_t* row = page.pixels() + size_t(y) * size_t(page.stride());
        for (int x = 0; x < kPageWidth * 3; ++x)
            ink += row[x];
    }
    // Scaled so that one white pixel counts as 1; a fully covered pixel of grey 51 counts as 0.2.
    return ink / (3 * 255.0);
}

double inkOf(cairo_surface_t* surface)
{
    // Finishes pending drawing before the pixels are read directly.
    cairo_surface_flush(surface);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    double ink = 0;
    for (int y = 0; y < kPageHeight; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < kPageWidth; ++x)
            ink += double((row[x] >> 16 & 0xFF) + (row[x] >> 8 & 0xFF) + (row[x] & 0xFF));
    }
    return ink / (3 * 255.0);
}

// Both sides' pages of one kind hold the same ink, within 1 %.
void requireSameInk(Kind kind, bool smooth)
{
    // The benchmark library calls a benchmark function several times while it settles the
    // iteration count; this table limits the comparison to once per kind and mode, across both
    // benchmarks.
    static std::array<std::array<bool, 2>, kKinds> checked{};
    if (checked[size_t(kind)][smooth])
        return;
    const auto& gauges = kindPage().gauges[size_t(kind)];
    FontManagerWx fonts(nullptr, FontManagerWx::kPurposeScreen);
    GaugeRenderer renderer(fonts, smooth);
    zarn::raster::AggCanvas page(kPageWidth, kPageHeight, zarn::Rgba{0, 0, 0, 255},
                                 zarn::raster::AggCanvas::Format::Bgr24);
    drawOurs(renderer, page, gauges);
    CairoShapes cairo(smooth);
    drawPeer(cairo, kind, gauges);
    const double ours = inkOf(page), peer = inkOf(cairo.surface());
    const std::string what = std::string(smooth ? "anti-aliased " : "aliased ") + kKindNames[size_t(kind)] +
                             " gauges hold " + std::to_string(ours) + " pixels of ink, Cairo's " +
                             std::to_string(peer);
    // Two empty pages would pass the comparison below, as 0 <= 0, so both must hold some ink
    // first.
    vantic::bench::require(ours > 0 && peer > 0, what);
    // Relative to the peer: 10,000 pixels of ink allow a difference of 100. Equal totals do not
    // prove that the ink is in the same place.
    vantic::bench::require(std::abs(ours - peer) <= 0.01 * peer, what);
    checked[size_t(kind)][smooth] = true;
}

// The first argument is the Kind, the second 1 for anti-aliased. The check runs ahead of the loop
// and also builds the gauges, so neither is timed; renderer and page are made once and reused.
void GaugeKinds(benchmark::State& state)
{
    const Kind kind = Kind(state.range(0));
    const bool smooth = state.range(1) != 0;
    requireSameInk(kind, smooth);
    const auto& gauges = kindPage().gauges[size_t(kind)];
    FontManagerWx fonts(nullptr, FontManagerWx::kPurposeScreen);
    GaugeRenderer renderer(fonts, smooth);
    zarn::raster::AggCanvas page(kPageWidth, kPageHeight, zarn::Rgba{0, 0, 0, 255},
                                 zarn::raster::AggCanvas::Format::Bgr24);
    for (auto _ : state) {
        drawOurs(renderer, page, gauges);
        benchmark::DoNotOptimize(page.pixels());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(gauges.size()));
}
// Ten kinds times two modes give twenty runs, named like GaugeKinds/3/1 for bit gauges,
// anti-aliased.
BENCHMARK(GaugeKinds)
    ->ArgsProduct({benchmark::CreateDenseRange(0, kKinds - 1, 1), {0, 1}})
    ->Apply(vantic::bench::fair);

void CairoKinds(benchmark::State& state)
{
    const Kind kind = Kind(state.range(0));
    const bool smooth = state.range(1) != 0;
    requireSameInk(kind, smooth);
    const auto& gauges = kindPage().gauges[size_t(kind)];
    CairoShapes cairo(smooth);
    for (auto _ : state) {
        drawPeer(cairo, kind, gauges);
        // Inside the loop, so that drawing Cairo may have put off is counted too.
        cairo_surface_flush(cairo.surface());
        benchmark::DoNotOptimize(cairo_image_surface_get_data(cairo.surface()));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(gauges.size()));
}
// The same arguments as GaugeKinds, so each of its runs has a partner with the same numbers.
BENCHMARK(CairoKinds)
    ->ArgsProduct({benchmark::CreateDenseRange(0, kKinds - 1, 1), {0, 1}})
    ->Apply(vantic::bench::fair);

// --- GIF frames ---

// Every frame of both sides alike.
void requireSameFrames()
{
    static bool checked = false;
    if (checked)
        return;
    // load takes the bytes by move, so the shared animation is copied first.
    std::vector<uint8_t> bytes = stepGif();
    GifAnimation animation;
    vantic::bench::require(animation.load(std::move(bytes)), "GifAnimation refused the animation");
    vantic::bench::require(animation.frameCount() == gifFrames(), "GifAnimation counts " +
                                                                      std::to_string(animation.frameCount()) +
                                                                      " frames");
    const int count = slurpFrames(stepGif(), [&](int k, const std::vector<uint8_t>& frame, int width, int height) {
        // Asks for frame k while the peer stands at the same frame, so both go through the file in
        // step.
        const zarn::raster::AggCanvas ours = animation.frameBitmap(k);
        vantic::bench::require(ours.width() == width && ours.height() == height,
                               "frame " + std::to_string(k) + " has another size");
        // Compared row by row because the canvas stride may differ from three bytes per pixel; the
        // message then names the first row that differs.
        for (int y = 0; y < height; ++y)
            vantic::bench::require(std::memcmp(ours.pixels() + size_t(y) * size_t(ours.stride()),
                                               &frame[size_t(y) * size_t(width) * 3], size_t(width) * 3) == 0,
                                   "frame " + std::to_string(k) + " differs in row " + std::to_string(y));
    });
    // The comparison above sees only the frames the peer delivers, so a file that it cut short has
    // to be caught by the count.
    vantic::bench::require(count == gifFrames(), "giflib counts " + std::to_string(count) + " frames");
    checked = true;
}

// Copy, load and composing of every frame are all timed; the peer's loop likewise copies the
// bytes, decodes and composes.
void GifAnimationFrames(benchmark::State& state)
{
    requireSameFrames();
    int64_t pixels = 0;
    for (auto _ : state) {
        std::vector<uint8_t> bytes = stepGif();
        GifAnimation animation;
        animation.load(std::move(bytes));
        for (int k = 0; k < animation.frameCount(); ++k) {
            const zarn::raster::AggCanvas frame = animation.frameBitmap(k);
            benchmark::DoNotOptimize(frame.pixels());
            // Adds 320 * 240 = 76,800 for each frame. A load that gave no frames would leave the
            // sum at 0, which the check after the loop reports.
            pixels += frame.width() * frame.height();
        }
    }
    vantic::bench::require(pixels > 0, "no frame was composed");
    // An item is one frame, as in the peer, so the rates of the two can be compared.
    state.SetItemsProcessed(int64_t(state.iterations()) * gifFrames());
}
BENCHMARK(GifAnimationFrames)->Apply(vantic::bench::fair);

void GiflibSlurpFrames(benchmark::State& state)
{
    requireSameFrames();
    for (auto _ : state) {
        const std::vector<uint8_t> bytes = stepGif();
        // Only the address is passed on, since slurpFrames has already written the frame in full.
        slurpFrames(bytes, [](int, const std::vector<uint8_t>& frame, int, int) {
            benchmark::DoNotOptimize(frame.data());
        });
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * gifFrames());
}
BENCHMARK(GiflibSlurpFrames)->Apply(vantic::bench::fair);

} // namespace gaugekinds
} // namespace

// The numbers in these names are the Kind value and the mode, 0 for aliased and 1 for
// anti-aliased; they follow the enum's order, not the kind's name.
VANTIC_BENCH_RATIO("GaugeKinds/0/0", "CairoKinds/0/0", "50 limiters, aliased");
VANTIC_BENCH_RATIO("GaugeKinds/0/1", "CairoKinds/0/1", "50 limiters, anti-aliased");
VANTIC_BENCH_RATIO("GaugeKinds/1/0", "CairoKinds/1/0", "50 round tachos, aliased");
VANTIC_BENCH_RATIO("GaugeKinds/1/1", "CairoKinds/1/1", "50 round tachos, anti-aliased");
VANTIC_BENCH_RATIO("GaugeKinds/2/0", "CairoKinds/2/0", "50 bar tachos, aliased");
VANTIC_BENCH_RATIO("GaugeKinds/2/1", "CairoKinds/2/1", "50 bar tachos, anti-aliased");
VANTIC_BENCH_RATIO("GaugeKinds/3/0", "CairoKinds/3/0", "50 bit gauges, aliased");
VANTIC_BENCH_RATIO("GaugeKinds/3/1", "CairoKinds/3/1", "50 bit gauges, anti-aliased");
VANTIC_BENCH_RATIO("GaugeKinds/4/0", "CairoKinds/4/0", "50 graphs, aliased");
VANTIC_BENCH_RATIO("GaugeKinds/4/1", "CairoKinds/4/1", "50 graphs, anti-aliased");
VANTIC_BENCH_RATIO("GaugeKinds/5/0", "CairoKinds/5/0", "50 cross-hairs, aliased");
VANTIC_BENCH_RATIO("GaugeKinds/5/1", "CairoKinds/5/1", "50 cross-hairs, anti-aliased");
VANTIC_BENCH_RATIO("GaugeKinds/6/0", "CairoKinds/6/0", "50 menus, aliased");
VANTIC_BENCH_RATIO("GaugeKinds/6/1", "CairoKinds/6/1", "50 menus, anti-aliased");
VANTIC_BENCH_RATIO("GaugeKinds/7/0", "CairoKinds/7/0", "50 file explorers, aliased");
VANTIC_BENCH_RATIO("GaugeKinds/7/1", "CairoKinds/7/1", "50 file explorers, anti-aliased");
VANTIC_BENCH_RATIO("GaugeKinds/8/0", "CairoKinds/8/0", "50 cameras, aliased");
VANTIC_BENCH_RATIO("GaugeKinds/8/1", "CairoKinds/8/1", "50 cameras, anti-aliased");
VANTIC_BENCH_RATIO("GaugeKinds/9/0", "CairoKinds/9/0", "50 animations, aliased");
VANTIC_BENCH_RATIO("GaugeKinds/9/1", "CairoKinds/9/1", "50 animations, anti-aliased");
VANTIC_BENCH_RATIO("GifAnimationFrames", "GiflibSlurpFrames", "100 frames of a 320 x 240 GIF stepped");
