/*
 * Paints a grid cell in layers and measures what the layers need. The background fill comes first,
 * then an optional check box, then a bitmap, colour swatch or gradient swatch, then the text. The
 * layers share one GridCellRenderInfo: a step that uses room at the left cuts it from info.rect,
 * so the next step draws in what remains and the order matters. GridPaintCache saves measuring and
 * drawing the same check boxes again for cell after cell. The bitmap renderer gets its picture
 * through a provider callback and falls back to a blank cell when the data throws.
 */
#include "zarn/gui/wx/grid/GridCellRenderer.h"

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

#include <wx/control.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include "zarn/base/Exception.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/VariantWx.h"
#include "zarn/gui/wx/grid/AbstractBitmapGridCellRenderer.h"
#include "zarn/gui/wx/grid/ColourGridCellRenderer.h"
#include "zarn/gui/wx/grid/GradientGridCellRenderer.h"
#include "zarn/gui/wx/text/TextElide.h"
#include "zarn/gui/wx/icons/IconSourceRef.h"
#include "zarn/gui/wx/icons/IconSourceScaled.h"
#include "zarn/model/Model.h"

namespace zarn::gui::wx {

namespace {

// Removes width from the left of a rectangle, never below zero.
void takeFromLeft(wxRect& rect, int amount)
{
    // The left edge moves by the full amount even when the width runs out: taking 25 from a width
    // of 10 gives width 0 with x 25 further right.
    rect.x += amount;
    rect.width = std::max(0, rect.width - amount);
}

int dpiFive(const wxWindow* window)
{
    return scaleByDpi(window, 5);
}

// Some themes draw an insensitive box like a live one: a veil of the
// cell's colour greys it whatever the theme.
void veilDisabledBox(wxDC& dc, const wxRect& box, const wxColour& under)
{
    dc.SetPen(*wxTRANSPARENT_PEN);
    // Alpha 150 of 255 lets about two fifths of the box show through, so its state stays readable.
    dc.SetBrush(wxBrush(wxColour(under.Red(), under.Green(), under.Blue(), 150)));
    dc.DrawRectangle(box);
}

void drawCheckBox(wxWindow* window, wxDC& dc, const wxRect& box, int flags, const wxColour& under)
{
    // The native renderer needs a window to take its style from.
    if (window != nullptr)
        wxRendererNative::Get().DrawCheckBox(window, dc, box, flags);
    else
        wxRendererNative::GetGeneric().DrawCheckBox(nullptr, dc, box, flags);
    if ((flags & wxCONTROL_DISABLED) != 0)
        veilDisabledBox(dc, box, under);
}

} // namespace

int GridPaintCache::dpiFive()
{
    // A negative value means not measured yet; once a result is held, later calls skip the
    // scaling.
    if (dpiFive_ < 0)
        dpiFive_ = scaleByDpi(window_, 5);
    return dpiFive_;
}

wxSize GridPaintCache::checkBoxSize()
{
    // wxDefaultSize marks a size that has not been asked for yet.
    if (box_ == wxDefaultSize)
        box_ = wxRendererNative::Get().GetCheckBoxSize(window_);
    return box_;
}

// Returns a finished picture of the box for one pair of flags and background. The colour is part
// of the key because it is painted into the bitmap. The reference points into boxes_, so use it
// before the next call, which may add to the list or clear it.
const wxBitmap& GridPaintCache::checkBox(int flags, const wxColour& background)
{
    const wxUint32 rgb = background.GetRGBA();
    for (const Box& made : boxes_)
        if (made.flags == flags && made.background == rgb)
            return made.bitmap;
    // Cells of many colours: start again rather than grow without end.
    constexpr std::size_t kMostBoxes = 64;
    if (boxes_.size() >= kMostBoxes)
        boxes_.clear();
    // Called for its side effect: box_ is read directly below and must be filled by now.
    checkBoxSize();
    Box made;
    made.flags = flags;
    made.background = rgb;
    // A bitmap of zero width or height is invalid, so each side is at least 1.
    made.bitmap = wxBitmap(box_.x > 0 ? box_.x : 1, box_.y > 0 ? box_.y : 1, 32);
    {
        // The inner block ends the memory DC before the bitmap is stored, because a bitmap still
        // selected into a DC must not be used elsewhere.
        wxMemoryDC memory(made.bitmap);
        memory.SetBackground(wxBrush(background));
        memory.Clear();
        drawCheckBox(window_, memory, wxRect(box_), flags, background);
    }
    boxes_.push_back(std::move(made));
    return boxes_.back().bitmap;
}

wxRect IGridCellRenderer::editorRect(const wxRect& cellRect, const GridEditorPlacement& placement)
{
    wxRect rect = cellRect;
    // In mode 1 the editor keeps the cell's left edge; in other modes it starts one scaled gap
    // further right.
    if (placement.mode != 1)
        takeFromLeft(rect, dpiFive(placement.window));
    // Clips to the client area, whose origin is 0,0, so cellRect has to be in client coordinates
    // of that window.
    if (placement.window != nullptr)
        rect.Intersect(wxRect(placement.window->GetClientSize()));
    return rect;
}

// Uses the same formula as drawCellBackground, and the two must change together or the reported
// place leaves the painted box. With rect at 0,0, height 24, a gap of 5 and a 16 by 16 box, the
// result is 5,4 with size 16 by 16.
wxRect IGridCellRenderer::checkBoxRect(const wxRect& rect, const GridCellRenderInfo& info)
{
    const wxSize box = wxRendererNative::Get().GetCheckBoxSize(info.window);
    return wxRect(rect.x + dpiFive(info.window), rect.y + (rect.height - box.y) / 2, box.x, box.y);
}

void IGridCellRenderer::drawDefault(GridCellRenderInfo&)
{
    throw Exception(String(u"IGridCellRenderer::drawDefault not overridden"));
}

bool IGridCellRenderer::showsTipAt(const wxRect&, const wxPoint&, const wxWindow*)
{
    return true;
}

int defaultCharHeight()
{
    // Measured on the first call and kept for the life of the program.
    static const int height = [] {
        wxScreenDC dc;
        dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
        return dc.GetTextExtent(wxS("Tp")).y;
    }();
    return height;
}

int cellTextWidth(wxDC& dc, const String& text)
{
    return dc.GetTextExtent(toWx(text)).x;
}

// The extent depends on the font selected in dc, so set that font before calling.
wxSize cellTextExtent(wxDC& dc, const wxString& text, GridPaintCache* cache)
{
    return cache != nullptr ? cache->textExtent(dc, text) : dc.GetTextExtent(text);
}

// Returns the bold twin of a font from a small list shared by all callers. The list has no lock,
// so call this from the GUI thread only.
wxFont boldFont(const wxFont& font)
{
    // Most recently used first; grids ask for the same one or two fonts per paint.
    static std::vector<std::pair<wxFont, wxFont>> cache;
    constexpr std::size_t kCacheSize = 8;
    auto hit = std::find_if(cache.begin(), cache.end(), [&](const auto& entry) { return entry.first == font; });
    if (hit != cache.end()) {
        // Moves the hit to the front and keeps the order of the rest: A B C with a hit on C
        // becomes C A B.
        std::rotate(cache.begin(), hit, hit + 1);
        return cache.front().second;
    }
    wxFont bold = font;
    bold.SetNumericWeight(wxFONTWEIGHT_BOLD);
    // The last entry is the one unused for longest; dropping it keeps the list at eight.
    if (cache.size() == kCacheSize)
        cache.pop_back();
    cache.emplace(cache.begin(), font, bold);
    return bold;
}

// Remembers the font selected at this moment, so create it after the cell's own font is set and
// before any temporary one.
ScopedFontRestorer::ScopedFontRestorer(wxDC& dc) : font_(dc.GetFont()), dc_(dc) {}

ScopedFontRestorer::~ScopedFontRestorer()
{
    // Setting a font builds its text layout again: skip it when unchanged.
    if (restore_ && !dc_.GetFont().IsSameAs(font_))
        dc_.SetFont(font_);
}

void shrinkByMargins(GridCellRenderInfo& info, int hMargin, int vMargin)
{
    // Each margin comes off both sides: width 100 with hMargin 3 leaves 94. cellRect is untouched,
    // so the background still covers the margins.
    info.rect.Inflate(-hMargin, -vMargin);
}

// Fills the whole cell, then draws the check box if the state asks for one and takes its room from
// info.rect. info.dc must not be null.
void drawCellBackground(GridCellRenderInfo& info)
{
    wxDC& dc = *info.dc;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(info.background));
    dc.DrawRectangle(info.cellRect);
    if ((info.state & kCellCheckBox) == 0)
        return;
    // Copied before the room is taken, as the box is placed from the old left edge. With x 0,
    // width 100, a box of 16 and a gap of 5, the box sits at 5 and info.rect becomes x 26, width
    // 74.
    const wxRect area = info.rect;
    GridPaintCache* cache = info.paintCache;
    const wxSize box = cache != nullptr ? cache->checkBoxSize() : wxRendererNative::Get().GetCheckBoxSize(info.window);
    const int five = cache != nullptr ? cache->dpiFive() : dpiFive(info.window);
    takeFromLeft(info.rect, box.x + 2 * five);
    const wxRect boxRect(area.x + five, area.y + (area.height - box.y) / 2, box.x, box.y);
    // Checked wins when both the checked and the undetermined bits are set.
    int flags = 0;
    if ((info.state & kCellChecked) != 0)
        flags |= wxCONTROL_CHECKED;
    else if ((info.state & kCellUndetermined) != 0)
        flags |= wxCONTROL_UNDETERMINED;
    if ((info.state & kCellDisabled) != 0)
        flags |= wxCONTROL_DISABLED;
    if (info.focused)
        flags |= wxCONTROL_CURRENT;
    if (cache != nullptr)
        dc.DrawBitmap(cache->checkBox(flags, info.background), boxRect.GetTopLeft());
    else
        drawCheckBox(info.window, dc, boxRect, flags, info.background);
}

void drawCellText(GridCellRenderInfo& info)
{
    if (info.dc == nullptr || info.cellText.empty())
        return;
    wxDC& dc = *info.dc;
    if (info.font.IsOk() && !dc.GetFont().IsSameAs(info.font))
        dc.SetFont(info.font);
    // Bold only while this text is drawn; the cells after it keep the font.
    ScopedFontRestorer restorer(dc);
    if (info.bold)
        dc.SetFont(boldFont(dc.GetFont()));
    dc.SetTextBackground(info.background);
    dc.SetTextForeground(info.text);

    const IGridCellHost* grid = info.grid;
    const int horizontal = grid != nullptr ? grid->columnAlignment(info.column) : kAlignStart;
    const int vertical = grid != nullptr ? grid->verticalAlignment() : kAlignStart;
    const bool ellipsize = grid != nullptr && grid->ellipsize();

    wxString text = toWx(info.cellText);
    // Measured after the bold font is selected, since bold changes the width.
    const wxSize extent = cellTextExtent(dc, text, info.paintCache);
    int width = extent.x;
    const int height = extent.y;
    const bool tooWide = width > info.rect.width;
    // Only text that does not fit is shortened. Its new width is measured on dc directly, without
    // the paint cache.
    if (ellipsize && tooWide) {
        String shortened = info.cellText;
        elideRight(shortened, std::max(0, info.rect.width), dc);
        text = toWx(shortened);
        width = dc.GetTextExtent(text).x;
    }

    // Shortened text stays at the left edge under centre alignment. With x 10, width 100 and a
    // text of 40, centre gives 40 and end gives 69, one pixel short of the edge. Without ellipsis,
    // a centred text of 140 starts at -10 and runs over both sides.
    int x = info.rect.x;
    if (horizontal == kAlignCentre && !(ellipsize && tooWide))
        x = info.rect.x + (info.rect.width - width) / 2;
    else if (horizontal == kAlignEnd)
        x = info.rect.x + info.rect.width - width - 1;
    int y = info.rect.y;
    if (vertical == kAlignCentre)
        y = info.rect.y + (info.rect.height - height) / 2;
    else if (vertical == kAlignEnd)
        y = info.rect.y + info.rect.height - height - 1;

    dc.DrawText(text, x, y);
    dc.SetPen(*wxTRANSPARENT_PEN);
}

// Bitmaps.

void BitmapGridCellRenderPolicy::drawDecoration(GridCellRenderInfo& info)
{
    // Must come first: the fill would cover the bitmap, and the check box has to take its room
    // before the bitmap is placed.
    drawCellBackground(info);
    placeBitmap(info);
}

void BitmapGridCellRenderPolicy::placeBitmap(GridCellRenderInfo& info)
{
    const wxSize size = bitmap.IsOk() ? bitmap.GetLogicalSize() : wxSize(0, 0);
    // The reserved room is taken with or without a bitmap, so that the texts
    // of a column line up.
    const int room = std::max(size.x, reservedBitmapWidth);
    // With no bitmap and no reserved room, hMargin is not taken either.
    if (room <= 0)
        return;
    const int top = info.rect.y + (info.rect.height - size.y) / 2;
    int left = info.rect.x;
    if (alignBitmapRight) {
        info.rect.width = std::max(0, info.rect.width - (hMargin + room));
        left = info.rect.x + info.rect.width - 1;
    } else {
        takeFromLeft(info.rect, hMargin + room);
    }
    // The room is taken from info.rect even without a bitmap or DC, so the layout stays the same.
    if (bitmap.IsOk() && info.dc != nullptr)
        info.dc->DrawBitmap(bitmap, left, top, true);
}

wxSize BitmapGridCellRenderPolicy::decorationSize(GridCellRenderInfo&) const
{
    return bitmap.IsOk() ? bitmap.GetLogicalSize() : wxSize(0, 0);
}

void BitmapGridCellRenderPolicy::adjustContentRect(GridCellRenderInfo& info) const
{
    wxRect& rect = info.rect;
    // Reserved room and left margin go first, the right margin comes off what is left. Width 100
    // with 16 reserved and side margins of 2 leaves 80.
    takeFromLeft(rect, reservedBitmapWidth + marginLeft);
    rect.y += marginTop;
    rect.height = std::max(0, rect.height - marginTop - marginBottom);
    rect.width = std::max(0, rect.width - marginRight);
}

Icon iconFromVariant(const Variant& value)
{
    Icon icon;
    // A value that holds an icon source is used as it is; anything else is converted to a bitmap
    // and wrapped.
    if (getIconSourceRef(value, icon))
        return icon;
    return IconSourceScaled::create(toBitmap(value));
}

wxBitmap iconBitmap(const Icon& icon, const wxWindow* window)
{
    // An empty icon gives an invalid bitmap, which placeBitmap treats as no picture.
    return icon.isEmpty() ? wxBitmap() : IconSource::bitmapForWindow(*icon.source(), window);
}

wxBitmap bitmapFromVariant(const Variant& value, const wxWindow* window)
{
    Icon icon;
    if (getIconSourceRef(value, icon))
        return iconBitmap(icon, window);
    return toBitmap(value);
}

void AbstractBitmapGridCellRenderer::setMargins(int left, int top, int right, int bottom)
{
    policy_.marginLeft = left;
    policy_.marginTop = top;
    policy_.marginRight = right;
    policy_.marginBottom = bottom;
}

void AbstractBitmapGridCellRenderer::drawWithBitmap(GridCellRenderInfo& info, const wxBitmap& bitmap)
{
    // The bitmap stays in policy_ after the call, so each cell has to set its own or reset it as
    // drawEmpty does.
    policy_.bitmap = bitmap;
    drawParts(info, kPartMargins | kPartDecoration | kPartText);
}

void AbstractBitmapGridCellRenderer::drawWithIcon(GridCellRenderInfo& info, const Icon& icon)
{
    drawWithBitmap(info, iconBitmap(icon, info.window));
}

void AbstractBitmapGridCellRenderer::drawEmpty(GridCellRenderInfo& info)
{
    policy_.bitmap = wxBitmap();
    info.cellText.clear();
    // Undoes any narrowing done before the failure.
    info.rect = info.cellRect;
    if (info.grid != nullptr) {
        try {
            info.grid->cellColours(info, info.background, info.text);
        } catch (const std::exception&) {
            // The colours the grid filled in stay.
        }
    }
    if (info.dc == nullptr)
        return;
    info.dc->SetPen(*wxTRANSPARENT_PEN);
    info.dc->SetBrush(wxBrush(info.background));
    info.dc->DrawRectangle(info.cellRect);
}

BitmapGridCellRenderer::BitmapGridCellRenderer() : provider_(&BitmapGridCellRenderer::defaultProvider), context_(this)
{
}

BitmapGridCellRenderer::BitmapGridCellRenderer(Provider provider, void* context)
    : provider_(std::move(provider)), context_(context)
{
}

BitmapGridCellRenderer::BitmapGridCellRenderer(BitmapFunction bitmapFn)
{
    // An empty function leaves provider_ empty, and cellBitmap then returns an invalid bitmap
    // instead of calling it.
    if (bitmapFn)
        provider_ = [fn = std::move(bitmapFn)](void*, const GridCellRenderInfo& info, wxBitmap& out) { out = fn(info); };
}

// Exceptions from the provider pass through; draw and bestWidth each catch them.
wxBitmap BitmapGridCellRenderer::cellBitmap(const GridCellRenderInfo& info) const
{
    wxBitmap bitmap;
    if (provider_)
        provider_(context_, info, bitmap);
    return bitmap;
}

void BitmapGridCellRenderer::draw(GridCellRenderInfo& info)
{
    // Text and icon come from the grid's model; a model that throws while
    // asked must not take the paint handler with it.
    wxBitmap bitmap;
    try {
        // Runs before the provider, which receives the same info.
        prepare(info);
        bitmap = cellBitmap(info);
    } catch (const std::exception&) {
        drawEmpty(info);
        return;
    }
    drawWithBitmap(info, bitmap);
}

int BitmapGridCellRenderer::bestWidth(GridCellRenderInfo& info)
{
    const int width = AbstractBitmapGridCellRenderer::bestWidth(info);
    wxBitmap bitmap;
    try {
        bitmap = cellBitmap(info);
    } catch (const std::exception&) {
        // A failing provider costs only the extra bitmap width, not the whole measurement.
        return width;
    }
    if (!bitmap.IsOk())
        return width;
    // Adds just the part wider than the reserved room: a bitmap of 24 with 16 reserved adds 8, one
    // of 16 adds nothing.
    return width + std::max(0, static_cast<int>(bitmap.GetLogicalWidth()) - policy_.reservedBitmapWidth);
}

void BitmapGridCellRenderer::defaultProvider(void*, const GridCellRenderInfo& info, wxBitmap& out)
{
    out = wxBitmap();
    Model* model = info.grid != nullptr ? info.grid->cellModel() : nullptr;
    if (model == nullptr)
        return;
    const ModelIndex index = info.grid->cellIndex(info.row, info.column);
    Variant value;
    // An open item prefers its open icon. A closed item, or an open one without that icon, leaves
    // value empty and falls to the normal icon below.
    if (model->isOpen(index))
        value = model->value(index, zarn::kOpenIconRole);
    if (value.isEmpty() || value.isNull())
        value = model->value(index, zarn::kIconRole);
    out = bitmapFromVariant(value, info.window);
}

// Colour swatches.

int ColourGridCellRenderPolicy::swatchWidth(const wxDC& dc)
{
    return swatchWidthAt(dc.GetPPI().y);
}

int ColourGridCellRenderPolicy::swatchWidthAt(int dpi)
{
    // At 150 percent the swatch is 30 wide.
    return 20 * percentOfDpi(dpi) / 100;
}

void ColourGridCellRenderPolicy::drawDecoration(GridCellRenderInfo& info)
{
    drawCellBackground(info);
    Rgba colour = defaultColour;
    bool show = true;
    if (colourFn)
        colourFn(info, colour, show);
    // A hidden swatch takes no room, so the text starts where the swatch would have been.
    if (!show)
        return;
    wxDC& dc = *info.dc;
    const int width = swatchWidth(dc);
    dc.SetBrush(wxBrush(wxColour(colour.red, colour.green, colour.blue, colour.alpha)));
    dc.SetPen(wxPen(*wxBLACK, 1));
    dc.DrawRectangle(info.rect.x, info.rect.y, width, info.rect.height);
    takeFromLeft(info.rect, hMargin + width);
}

wxSize ColourGridCellRenderPolicy::decorationSize(GridCellRenderInfo& info) const
{
    // Only show matters here; the colour is a throwaway argument for the callback.
    Rgba colour{0, 0, 0, 255};
    bool show = true;
    if (colourFn)
        colourFn(info, colour, show);
    if (!show)
        return wxSize(0, 0);
    // Height 0 asks nothing of the row height. Without a DC the width is the one for 100 percent.
    return wxSize(info.dc != nullptr ? swatchWidth(*info.dc) : 20, 0);
}

// Gradient swatches.

void GradientGridCellRenderPolicy::drawDecoration(GridCellRenderInfo& info)
{
    Gradient gradient;
    // Starts false, so no callback means no swatch, while the colour policy shows its default
    // colour in that case.
    bool show = false;
    // Asked before the background is drawn, so the callback sees info.rect with the check box's
    // room still in it.
    if (gradientFn)
        gradientFn(info, gradient, &show);
    drawCellBackground(info);
    if (!show)
        return;
    const wxRect swatch(info.rect.x, info.rect.y, kSwatchWidth, info.rect.height);
    Gradient::drawGradientSwatch(*info.dc, swatch, gradient, *wxBLACK);
    takeFromLeft(info.rect, hMargin + kSwatchWidth);
}

wxSize GradientGridCellRenderPolicy::decorationSize(GridCellRenderInfo& info) const
{
    Gradient gradient;
    bool show = false;
    if (gradientFn)
        gradientFn(info, gradient, &show);
    // Leaves out hMargin, which drawDecoration takes in addition to the swatch.
    return show ? wxSize(kSwatchWidth, 0) : wxSize(0, 0);
}

} // namespace zarn::gui::wx
