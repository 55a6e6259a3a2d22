#include "platform/raster/AggTextRenderer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "agg_font_cache_manager.h"
#include "agg_font_freetype.h"
#include "agg_pixfmt_rgb.h"
#include "agg_pixfmt_rgba.h"
#include "agg_renderer_base.h"
#include "agg_renderer_scanline.h"
#include "agg_rendering_buffer.h"
#include "agg_scanline_bin.h"

#include "platform/raster/AggCanvas.h"

namespace zarn::raster {

namespace {

using FontEngine = agg::font_engine_freetype_int32;
using FontManager = agg::font_cache_manager<FontEngine>;
constexpr unsigned kPoolFonts = 32;
// The icons' canvas keeps straight alpha in red, green, blue, alpha order;
// a page is opaque blue, green, red.
using PixelFormatRgba = agg::pixfmt_rgba32_plain;
using PixelFormatBgr = agg::pixfmt_bgr24;

// The font engine holds up to this many faces; the glyph cache as many fonts.
constexpr unsigned kMaxFaces = 32;

struct FaceFile {
    std::string path;
    int index = 0;
};

// A face's vertical metrics in font units, descender negative below the base
// line: what scales a cell height to an em height.
struct CellShape {
    double unitsPerEm = 0;
    double ascender = 0;
    double descender = 0;
};

bool isGenericFamily(const std::string& name)
{
    for (const char* generic : {"sans-serif", "sans", "serif", "monospace", "mono", "system-ui"})
        if (FcStrCmpIgnoreCase(reinterpret_cast<const FcChar8*>(name.c_str()),
                               reinterpret_cast<const FcChar8*>(generic)) == 0)
            return true;
    return false;
}

// The file of the installed face with the family name, weight and slant.
// fontconfig always answers with some face; a named family that the answer
// does not carry is missing.
std::optional<FaceFile> findFace(const std::string& family, double weight, bool italic)
{
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr)
        return std::nullopt;
    const std::string requested = family.empty() ? std::string("sans-serif") : family;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(requested.c_str()));
    if (weight > 0)
        FcPatternAddDouble(pattern, FC_WEIGHT, FcWeightFromOpenTypeDouble(std::clamp(weight, 1.0, 1000.0)));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // The engine draws outlines.
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr)
        return std::nullopt;
    std::optional<FaceFile> face;
    bool named = isGenericFamily(requested);
    FcChar8* found = nullptr;
    for (int i = 0; !named && FcPatternGetString(match, FC_FAMILY, i, &found) == FcResultMatch; ++i)
        named = FcStrCmpIgnoreCase(found, reinterpret_cast<const FcChar8*>(requested.c_str())) == 0;
    FcChar8* file = nullptr;
    if (named && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        int index = 0;
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        face = FaceFile{reinterpret_cast<const char*>(file), index};
    }
    FcPatternDestroy(match);
    return face;
}

} // namespace

bool AggTextRenderer::FontSpec::sameFont(const FontSpec& other) const noexcept
{
    return height == other.height && cellHeight == other.cellHeight && lineSpacing == other.lineSpacing &&
           width == other.width && weight == other.weight && italic == other.italic && hinting == other.hinting &&
           kerning == other.kerning && wrap == other.wrap && typeface == other.typeface &&
           glyphMode == other.glyphMode && faceBytes == other.faceBytes && faceIndex == other.faceIndex &&
           missingGlyphBox == other.missingGlyphBox && transform == other.transform;
}

struct AggTextRenderer::Impl {
    FontEngine engine{kMaxFaces};
    // AGG's font cache pool holds kPoolFonts fonts and drops its oldest with
    // an overlapping memcpy once full: the manager is made afresh before a
    // font past that count, with the signatures it has seen.
    std::unique_ptr<FontManager> manager = std::make_unique<FontManager>(engine, kPoolFonts);
    std::set<std::string> pooledFonts;
    FontSpec spec;
    bool hasFont = false;
    int fontsMade = 0;
    // fontconfig answers are slow next to a glyph: one look-up per face.
    std::map<std::tuple<String, double, bool>, std::optional<FaceFile>> faces;
    // Font files in memory that faces were loaded from, kept while the
    // engine may hold their faces; the number names the file in its cache.
    std::map<const std::vector<uint8_t>*, std::pair<std::shared_ptr<const std::vector<uint8_t>>, int>> memoryFiles;
    // The face loaded last: its name in the engine, and its file or bytes.
    std::string loadedName;
    std::string loadedPath;
    const char* loadedBytes = nullptr;
    long loadedSize = 0;
    unsigned loadedIndex = 0;
    // AGG keeps its face to itself: a face of our own tells the metrics.
    FT_Library library = nullptr;
    std::map<std::string, std::optional<CellShape>> cellShapes;

    ~Impl();
    bool loadFace(const FontSpec& spec);
    std::optional<CellShape> loadedCellShape();
    template <class Glyph>
    double walkRun(const String& text, double x, Glyph onGlyph);
    template <class Renderer, class MonoRenderer>
    void paintGlyph(const agg::glyph_cache& g, double x, double y, Renderer& grey, MonoRenderer& mono);
    // A cell-height font's line paints inside its cell only, within the
    // columns from left to right (inclusive); false when none of the cell is
    // on the pixels.
    template <class Base>
    bool clipToCell(Base& base, double baseline, int left, int right, int top, int bottom) const;

    const agg::glyph_cache* glyph(char16_t code);
    template <class NewLine, class Glyph>
    void walk(const String& text, double& x, double wrapWidth, bool wrap, NewLine newLine, Glyph onGlyph);
    template <class PixelFormat>
    void drawOn(agg::rendering_buffer& buffer, const String& text, Pen& pen, const Rgba& colour);
};

const agg::glyph_cache* AggTextRenderer::Impl::glyph(char16_t code)
{
    // AGG's glyph cache keys 16-bit codes; surrogate halves alone are no
    // characters, and pairs would alias other codes in it.
    if (code >= 0xD800 && code <= 0xDFFF)
        return nullptr;
    const agg::glyph_cache* g = manager->glyph(code);
    if (g != nullptr && g->glyph_index == 0 && !spec.missingGlyphBox)
        return nullptr;
    return g;
}

bool AggTextRenderer::Impl::loadFace(const FontSpec& wanted)
{
    const auto mode = agg::glyph_rendering(wanted.glyphMode);
    if (wanted.faceBytes) {
        const auto& bytes = *wanted.faceBytes;
        if (bytes.empty() || bytes.size() > size_t(LONG_MAX))
            return false;
        auto file = memoryFiles.find(&bytes);
        if (file == memoryFiles.end())
            file = memoryFiles.emplace(&bytes, std::make_pair(wanted.faceBytes, int(memoryFiles.size()))).first;
        // No path starts with a colon: the names never meet those of files.
        const std::string name =
            ":memory:" + std::to_string(file->second.second) + "-" + std::to_string(wanted.faceIndex);
        loadedName = name;
        loadedPath.clear();
        loadedBytes = reinterpret_cast<const char*>(bytes.data());
        loadedSize = long(bytes.size());
        loadedIndex = wanted.faceIndex;
        return engine.load_font(name.c_str(), wanted.faceIndex, mode, loadedBytes, loadedSize);
    }
    auto key = std::make_tuple(wanted.typeface, wanted.weight, wanted.italic);
    auto found = faces.find(key);
    if (found == faces.end())
        found = faces.emplace(std::move(key), findFace(toUtf8(wanted.typeface), wanted.weight, wanted.italic)).first;
    if (!found->second)
        return false;
    loadedPath = found->second->path;
    loadedName = loadedPath + ":" + std::to_string(found->second->index);
    loadedBytes = nullptr;
    loadedSize = 0;
    loadedIndex = unsigned(found->second->index);
    return engine.load_font(found->second->path.c_str(), loadedIndex, mode);
}

AggTextRenderer::Impl::~Impl()
{
    if (library != nullptr)
        FT_Done_FreeType(library);
}

std::optional<CellShape> AggTextRenderer::Impl::loadedCellShape()
{
    auto found = cellShapes.find(loadedName);
    if (found != cellShapes.end())
        return found->second;
    std::optional<CellShape> shape;
    if (library != nullptr || FT_Init_FreeType(&library) == 0) {
        FT_Face face = nullptr;
        const FT_Error error =
            loadedBytes != nullptr
                ? FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(loadedBytes), loadedSize,
                                     FT_Long(loadedIndex), &face)
                : FT_New_Face(library, loadedPath.c_str(), FT_Long(loadedIndex), &face);
        if (error == 0 && face->units_per_EM > 0 && face->ascender - face->descender > 0)
            shape = CellShape{double(face->units_per_EM), double(face->ascender), double(face->descender)};
        if (face != nullptr)
            FT_Done_Face(face);
    }
    cellShapes.emplace(loadedName, shape);
    return shape;
}

// The layout shared by measuring and drawing: line feeds, carriage returns,
// kerning and wrapping, then one glyph at a time.
template <class NewLine, class Glyph>
void AggTextRenderer::Impl::walk(const String& text, double& x, double wrapWidth, bool wrap, NewLine newLine,
                                 Glyph onGlyph)
{
    manager->reset_last_glyph();
    for (const char16_t c : text) {
        if (c == 0)
            break;
        if (c == u'\r')
            continue;
        if (c == u'\n') {
            manager->reset_last_glyph();
            newLine();
            continue;
        }
        const agg::glyph_cache* g = glyph(c);
        if (g == nullptr)
            continue;
        double y = 0;
        if (spec.kerning && manager->perv_glyph() != nullptr && manager->last_glyph() != nullptr) {
            double kx = 0, ky = 0;
            manager->add_kerning(&kx, &ky);
            x += kx;
            y += ky;
        }
        if (wrap && x >= wrapWidth - spec.width) {
            manager->reset_last_glyph();
            newLine();
        }
        onGlyph(*g, y);
    }
}

AggTextRenderer::AggTextRenderer() : impl_(std::make_unique<Impl>())
{
    impl_->engine.flip_y(true);
}

AggTextRenderer::~AggTextRenderer() = default;

bool AggTextRenderer::setFont(const FontSpec& spec)
{
    Impl& d = *impl_;
    if (d.hasFont && spec.sameFont(d.spec))
        return true;
    if (spec.glyphMode < agg::glyph_ren_native_mono || spec.glyphMode > agg::glyph_ren_agg_gray8 ||
        !(spec.height >= 1 && spec.height < 65536) || !(spec.width >= 0 && spec.width < 65536)) {
        d.hasFont = false;
        return false;
    }
    // A failed load leaves the engine without a face: no font until the
    // next one is made.
    d.hasFont = false;
    if (!d.loadFace(spec))
        return false;
    d.engine.hinting(spec.hinting);
    d.engine.flip_y(true);
    const auto& t = spec.transform;
    d.engine.transform(agg::trans_affine(t[0], t[1], t[2], t[3], t[4], t[5]));
    double emHeight = spec.height;
    double emWidth = spec.width;
    std::optional<CellShape> cell;
    if (spec.cellHeight) {
        cell = d.loadedCellShape();
        if (!cell)
            return false;
        // The largest whole em whose ascent and descent, each rounded out to
        // whole pixels as hinted glyphs reach, fit in the cell together.
        const double cellPixels = std::trunc(spec.height);
        const auto fits = [&](double em) {
            return std::ceil(em * cell->ascender / cell->unitsPerEm) +
                       std::ceil(-em * cell->descender / cell->unitsPerEm) <=
                   cellPixels;
        };
        const double scale = cell->unitsPerEm / (cell->ascender - cell->descender);
        emHeight = std::floor(cellPixels * scale);
        while (emHeight > 1 && !fits(emHeight))
            --emHeight;
        emHeight = std::max(1.0, emHeight);
        emWidth = std::max(1.0, std::floor(std::trunc(spec.width) * emHeight / cellPixels));
    }
    if (!d.engine.height(std::trunc(emHeight)) ||
        !d.engine.width(spec.width == spec.height ? 0.0 : std::trunc(emWidth)))
        return false;
    d.spec = spec;
    if (cell) {
        // The base line a whole descent above the cell's bottom.
        d.spec.descent = std::ceil(-emHeight * cell->descender / cell->unitsPerEm);
    } else {
        d.spec.descent = std::fabs(d.engine.descender());
    }
    d.hasFont = true;
    ++d.fontsMade;
    const std::string signature = d.engine.font_signature();
    if (!d.pooledFonts.count(signature)) {
        if (d.pooledFonts.size() >= kPoolFonts) {
            d.manager = std::make_unique<FontManager>(d.engine, kPoolFonts);
            d.pooledFonts.clear();
        }
        d.pooledFonts.insert(signature);
    }
    // Glyphs go into the cache as texts first ask for them: a setup makes a
    // font per gauge style, and most measure a few digits, never the
    // printable range.
    return true;
}

bool AggTextRenderer::hasFont() const noexcept
{
    return impl_->hasFont;
}

const AggTextRenderer::FontSpec& AggTextRenderer::font() const noexcept
{
    return impl_->spec;
}

int AggTextRenderer::fontsMade() const noexcept
{
    return impl_->fontsMade;
}

AggTextRenderer::Extent AggTextRenderer::measure(const String& text, double wrapWidth)
{
    Impl& d = *impl_;
    if (!d.hasFont)
        return {};
    double x = 0;
    double y = d.spec.height - d.spec.descent;
    double widest = 0;
    const bool wrap = d.spec.wrap && wrapWidth >= 0;
    d.walk(
        text, x, wrapWidth, wrap,
        [&] {
            y += d.spec.lineSpacing;
            x = 0;
        },
        [&](const agg::glyph_cache& g, double dy) {
            y += dy;
            x += g.advance_x;
            y += g.advance_y;
            widest = std::max(widest, x);
        });
    return Extent{int(std::ceil(widest)), int(std::ceil(y + d.spec.descent))};
}

void AggTextRenderer::draw(const String& text, AggCanvas& canvas, Pen& pen, const Rgba& colour)
{
    Impl& d = *impl_;
    if (!d.hasFont || canvas.width() == 0 || canvas.height() == 0)
        return;
    agg::rendering_buffer buffer(canvas.pixels(), unsigned(canvas.width()), unsigned(canvas.height()),
                                 canvas.stride());
    if (canvas.format() == AggCanvas::Format::Bgr24)
        d.drawOn<PixelFormatBgr>(buffer, text, pen, colour);
    else
        d.drawOn<PixelFormatRgba>(buffer, text, pen, colour);
}

double AggTextRenderer::descender() const noexcept
{
    return impl_->hasFont ? impl_->engine.descender() : 0.0;
}

// A run on one base line: measuring and drawing share it, so a text is
// measured exactly as it is drawn.
template <class Glyph>
double AggTextRenderer::Impl::walkRun(const String& text, double x, Glyph onGlyph)
{
    manager->reset_last_glyph();
    for (const char16_t c : text) {
        if (c == 0)
            break;
        const agg::glyph_cache* g = glyph(c);
        if (g == nullptr)
            continue;
        double kx = 0, ky = 0;
        if (manager->perv_glyph() != nullptr && manager->last_glyph() != nullptr)
            manager->add_kerning(&kx, &ky);
        x += kx;
        onGlyph(*g, x);
        x += g->advance_x;
    }
    return x;
}

template <class Renderer, class MonoRenderer>
void AggTextRenderer::Impl::paintGlyph(const agg::glyph_cache& g, double x, double y, Renderer& grey,
                                       MonoRenderer& mono)
{
    manager->init_embedded_adaptors(&g, std::round(x), std::round(y));
    // A blank glyph (a space) stores sentinel bounds near the int limits,
    // which AGG would overflow when it moves them to the pen.
    if (g.bounds.x1 > g.bounds.x2)
        return;
    if (g.data_type == agg::glyph_data_gray8)
        agg::render_scanlines(manager->gray8_adaptor(), manager->gray8_scanline(), grey);
    else if (g.data_type == agg::glyph_data_mono)
        agg::render_scanlines(manager->mono_adaptor(), manager->mono_scanline(), mono);
}

template <class Base>
bool AggTextRenderer::Impl::clipToCell(Base& base, double baseline, int left, int right, int top, int bottom) const
{
    const int cell = int(std::trunc(spec.height));
    const int cellTop = int(std::round(baseline) - std::round(spec.height - spec.descent));
    // As AGG takes a box, corners in either order.
    const int cellBottom = cellTop + cell - 1;
    const int from = std::max(top, std::min(cellTop, cellBottom));
    const int to = std::min(bottom, std::max(cellTop, cellBottom));
    base.reset_clipping(true);
    if (to < from || right < left) {
        base.clip_box(1, 1, 0, 0);
        return false;
    }
    return base.clip_box(left, from, right, to);
}

double AggTextRenderer::runWidth(const String& text)
{
    if (!impl_->hasFont)
        return 0.0;
    return impl_->walkRun(text, 0.0, [](const agg::glyph_cache&, double) {});
}

AggTextRenderer::Box AggTextRenderer::drawRun(const String& text, const BgrView& target, double x, double baseline,
                                              const Rgba& colour)
{
    return drawRun(text, target, Box{0, 0, target.width, target.height}, x, baseline, colour);
}

AggTextRenderer::Box AggTextRenderer::drawRun(const String& text, const BgrView& target, const Box& clip, double x,
                                              double baseline, const Rgba& colour)
{
    Impl& d = *impl_;
    Box box;
    if (!d.hasFont || target.pixels == nullptr || target.width <= 0 || target.height <= 0 ||
        target.stride < target.width * 3)
        return box;
    const int left = std::max(clip.x1, 0), right = std::min(clip.x2, target.width) - 1;
    const int top = std::max(clip.y1, 0), bottom = std::min(clip.y2, target.height) - 1;
    if (right < left || bottom < top)
        return box;
    agg::rendering_buffer buffer(target.pixels, unsigned(target.width), unsigned(target.height), target.stride);
    PixelFormatBgr pixels(buffer);
    agg::renderer_base<PixelFormatBgr> base(pixels);
    agg::renderer_scanline_aa_solid<agg::renderer_base<PixelFormatBgr>> grey(base);
    agg::renderer_scanline_bin_solid<agg::renderer_base<PixelFormatBgr>> mono(base);
    const agg::rgba8 paint(colour.red, colour.green, colour.blue, colour.alpha);
    grey.color(paint);
    mono.color(paint);
    if (d.spec.cellHeight ? !d.clipToCell(base, baseline, left, right, top, bottom)
                          : !base.clip_box(left, top, right, bottom))
        return box;
    bool any = false;
    d.walkRun(text, x, [&](const agg::glyph_cache& g, double penX) {
        d.paintGlyph(g, penX, baseline, grey, mono);
        if (g.bounds.x1 > g.bounds.x2 || (g.data_type != agg::glyph_data_gray8 && g.data_type != agg::glyph_data_mono))
            return;
        const int gx = int(std::round(penX));
        const int gy = int(std::round(baseline));
        const int x1 = std::max(base.xmin(), gx + g.bounds.x1);
        const int y1 = std::max(base.ymin(), gy + g.bounds.y1);
        const int x2 = std::min(base.xmax() + 1, gx + g.bounds.x2 + 1);
        const int y2 = std::min(base.ymax() + 1, gy + g.bounds.y2 + 1);
        if (x2 <= x1 || y2 <= y1)
            return;
        box = any ? Box{std::min(box.x1, x1), std::min(box.y1, y1), std::max(box.x2, x2), std::max(box.y2, y2)}
                  : Box{x1, y1, x2, y2};
        any = true;
    });
    return box;
}

template <class PixelFormat>
void AggTextRenderer::Impl::drawOn(agg::rendering_buffer& buffer, const String& text, Pen& pen, const Rgba& colour)
{
    PixelFormat pixels(buffer);
    agg::renderer_base<PixelFormat> base(pixels);
    agg::renderer_scanline_aa_solid<agg::renderer_base<PixelFormat>> solid(base);
    agg::renderer_scanline_bin_solid<agg::renderer_base<PixelFormat>> mono(base);
    solid.color(agg::rgba8(colour.red, colour.green, colour.blue, colour.alpha));
    mono.color(agg::rgba8(colour.red, colour.green, colour.blue, colour.alpha));
    // Wrapping counts from the line start, as measuring counts from 0.
    double lineX = pen.x - pen.lineStartX;
    walk(
        text, lineX, pen.wrapWidth, pen.wrap,
        [&] {
            lineX = 0;
            pen.y += spec.lineSpacing * pen.lineScale;
        },
        [&](const agg::glyph_cache& g, double dy) {
            pen.y += dy;
            if (!spec.cellHeight ||
                clipToCell(base, pen.y, 0, int(base.width()) - 1, 0, int(base.height()) - 1))
                paintGlyph(g, pen.lineStartX + lineX, pen.y, solid, mono);
            lineX += g.advance_x;
            pen.y += g.advance_y;
        });
    pen.x = pen.lineStartX + lineX;
}

} // namespace zarn::raster
