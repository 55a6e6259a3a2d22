/*
 * Paints one model row as a tile in a grid cell, with a framed 5:3 picture on the left and text on
 * the right. Drawing traces the cell back through the grid's proxy models to its row, computes
 * rectangles and fonts for that cell, then paints fill, picture and text. A single layout object
 * serves every cell and is rewritten for each, so its rectangles hold only after the layout pass
 * for the cell at hand. Low cells take a compact form with the name as their only text.
 */
#include <screens/library/ScreenLibraryModelRenderer.h>
#include <screens/library/ScreenLibrarySourceSetup.h>

#include <screens/library/ScreenLibraryModel.h>

#include <wx/control.h>
#include <wx/dc.h>
#include <wx/image.h>
#include <wx/window.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/text/TextElide.h"
#include "zarn/gui/wx/dialog/CustomDialog.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/model/Model.h"
#include "zarn/os/Files.h"

namespace gw = zarn::gui::wx;

namespace {

constexpr int kMargin = 10;
constexpr int kLineSpacing = 5;
constexpr int kNarrowMargin = 2;

gw::Icon themedIcon(const char16_t* name)
{
    return gw::Icon(zarn::findThemedResource(name).source(), name);
}

// The result can still be null, when there is no application object or it has no top window.
const wxWindow* topWindow(const wxWindow* window)
{
    if (window != nullptr)
        return wxGetTopLevelParent(const_cast<wxWindow*>(window));
    return wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
}

wxFont windowFont(const wxWindow* window)
{
    return window != nullptr ? window->GetFont() : *wxNORMAL_FONT;
}

// Puts the dc's own font back, so that measuring a line does not change what the caller draws with
// next. An invalid font measures the dc's current one.
int charHeight(wxDC& dc, const wxFont& font)
{
    if (!font.IsOk())
        return dc.GetCharHeight();
    const wxFont kept = dc.GetFont();
    dc.SetFont(font);
    const int height = dc.GetCharHeight();
    dc.SetFont(kept);
    return height;
}

// A grey half-tone over the whole tile, however large.
void drawGreyWash(wxDC& dc, const wxRect& rect)
{
    if (rect.width <= 0 || rect.height <= 0)
        return;
    // One pixel is enough, since scaling it gives a uniform image of any size. The alpha channel
    // must exist before a single pixel's alpha can be set.
    wxImage wash(1, 1);
    wash.SetRGB(0, 0, 127, 127, 127);
    wash.SetAlpha();
    wash.SetAlpha(0, 0, 127);
    dc.DrawBitmap(wxBitmap(wash.Scale(rect.width, rect.height)), rect.x, rect.y, true);
}

} // namespace

// The heading font and colour are kept apart from the name line because layout overwrites the
// line's own pair for compact cells. Tags and comment copy the date line, so that line has to be
// complete first.
ScreenLibraryTileLayout::ScreenLibraryTileLayout(const wxWindow* window)
    : starFilled(themedIcon(u"tick.png")),
      starBorder(themedIcon(u"label.png")),
      events(themedIcon(u"events.png"))
{
    const wxWindow* top = topWindow(window);
    nameFont_ = gw::mainInstructionFont(top);
    nameColour_ = gw::SmartColour(zarn::String(u"Preferences/ScreenLibraryTileHeading"));
    name.font = nameFont_;
    name.colour = nameColour_;
    file.fit = true;
    file.font = windowFont(top);
    file.colour = gw::SmartColour(gw::SystemColour::WindowText);
    date.font = windowFont(top).Smaller();
    date.colour = gw::SmartColour(gw::SystemColour::WindowText);
    tags = date;
    comment = date;
}

// Needs no layout pass, so hit tests can call it for any cell. layout tests the same kLowCell
// limit for its compact form; change both together, or the margin and the text form would no
// longer match.
wxRect ScreenLibraryTileLayout::tileRectOf(const wxRect& cell, const wxWindow* window)
{
    const bool low = cell.height < gw::scaleByDpi(window, kLowCell);
    return wxRect(cell).Deflate(gw::scaleByDpi(window, low ? kNarrowMargin : kMargin));
}

// The dc must already hold the font and text colour meant for a compact name, because they are
// read back from it here.
void ScreenLibraryTileLayout::layout(const wxRect& cell, const wxWindow* window, wxDC& dc)
{
    int margin = gw::scaleByDpi(window, kMargin);
    const int gap = gw::scaleByDpi(window, kMargin);
    const int spacing = gw::scaleByDpi(window, kLineSpacing);
    // Decided per cell: a taller cell after a low one gets its full tile back.
    compact = cell.height < gw::scaleByDpi(window, kLowCell);
    if (compact) {
        margin = gw::scaleByDpi(window, kNarrowMargin);
        name.font = dc.GetFont();
        name.colour = gw::SmartColour(dc.GetTextForeground());
    } else {
        name.font = nameFont_;
        name.colour = nameColour_;
    }
    // Example for a full tile at 100% scaling, in a cell 505 x 160 at x 0: the tile is 485 x 140
    // at x 10, inner 465 x 120 at x 20, the picture 200 x 120, and its frame 220 x 140, flush with
    // the tile's left edge. The text starts at x 239 and is 465 - 210 - 20 = 235 wide.
    tileRect = tileRectOf(cell, window);
    const wxRect inner = wxRect(tileRect).Deflate(margin);
    thumbnailRect = inner;
    // The 5:3 shape of an 800 x 480 display.
    thumbnailRect.width = thumbnailRect.height * 800 / 480;
    thumbnailFrameRect = wxRect(thumbnailRect).Inflate(margin);
    textRect = inner;
    textRect.width -= thumbnailRect.width + gap;
    textRect.x = thumbnailRect.x + thumbnailRect.width + gap - 1;
    textRect.x += margin;
    textRect.width -= 2 * margin;

    // The name is centred vertically in the text area. The other lines keep their previous
    // rectangles, so they must not be drawn while compact is set.
    if (compact) {
        name.rect = textRect;
        name.rect.height = charHeight(dc, name.font);
        name.rect.y += (textRect.height - name.rect.height) / 2;
        return;
    }
    int y = textRect.y;
    // The order of the place calls is the order on screen, and a line that is not placed leaves no
    // gap.
    auto place = [&](ScreenLibraryTileLine& line) {
        line.rect = wxRect(textRect.x, y, textRect.width, charHeight(dc, line.font));
        y += line.rect.height + spacing;
    };
    place(name);
    if (showFileInfo) {
        place(file);
        place(date);
    }
    place(tags);
    place(comment);
}

ScreenLibraryModelRenderer::ScreenLibraryModelRenderer(const wxWindow* window)
    : layout_(window),
      tileColour_(zarn::String(u"Preferences/ScreenLibraryTile")),
      highlightColour_(zarn::String(u"Preferences/ScreenLibraryTileHighlight")),
      thumbnailColour_(zarn::String(u"Preferences/ScreenLibraryThumbnail")),
      thumbnailTextColour_(zarn::String(u"Preferences/ScreenLibraryThumbnailText"))
{
}

void ScreenLibraryModelRenderer::drawLine(wxDC& dc, const ScreenLibraryTileLine& line, const zarn::String& text)
{
    // The font goes in before the text is shortened, because the shortening measures with the dc.
    // Font and colour stay set afterwards.
    if (line.font.IsOk())
        dc.SetFont(line.font);
    dc.SetTextForeground(line.colour.colour());
    const wxString whole = gw::toWx(text);
    const wxString shown = line.fit ? wxControl::Ellipsize(whole, dc, wxELLIPSIZE_MIDDLE, std::max(0, line.rect.width))
                                    : gw::toWx(gw::elidedRight(text, line.rect.width, dc));
    dc.DrawText(shown, line.rect.x, line.rect.y);
}

void ScreenLibraryModelRenderer::draw(gw::GridCellRenderInfo& info)
{
    prepare(info);
    if (info.dc == nullptr)
        return;
    wxDC& dc = *info.dc;
    if (info.window != nullptr)
        info.background = info.window->GetBackgroundColour();
    drawCellBackground(info);

    // The grid shows the model through its proxies: its cell is a model row.
    const ScreenLibraryModel* model = nullptr;
    int row = -1;
    if (info.grid != nullptr) {
        if (zarn::Model* shown = info.grid->cellModel()) {
            const zarn::ModelIndex index = info.grid->cellIndex(info.row, info.column);
            model = dynamic_cast<const ScreenLibraryModel*>(shown->baseModel(index));
            if (model != nullptr)
                row = shown->mapToBase(index).row();
        }
    }
    // A cell with no model row behind it shows just the background.
    if (model == nullptr || row < 0)
        return;

    if (info.font.IsOk())
        dc.SetFont(info.font);
    // Must come before layout, which takes the compact name's font and colour from the dc.
    dc.SetTextForeground(info.text);
    layout_.layout(info.cellRect, info.window, dc);

    const bool selected = info.selected();
    const wxColour border = gw::blendColour(info.background, *wxBLACK, 0.15);
    const wxColour fill = selected ? highlightColour_.colour() : tileColour_.colour();
    const wxRect& tile = layout_.tileRect;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(fill));
    dc.DrawRectangle(tile);
    dc.SetPen(wxPen(border, 1));
    dc.DrawLine(tile.x + 1, tile.y + tile.height, tile.x + tile.width - 1, tile.y + tile.height);
    // An unselected tile gets a fainter outline and a transparent brush, so the second rectangle
    // leaves the fill alone. A selected one keeps the highlight brush and the darker border pen
    // from above.
    if (!selected) {
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.SetPen(wxPen(gw::blendColour(info.background, *wxBLACK, 0.05), 1));
    }
    dc.DrawRectangle(tile);

    dc.SetBrush(wxBrush(thumbnailColour_.colour()));
    dc.SetPen(wxPen(border, 1));
    dc.DrawRectangle(layout_.thumbnailFrameRect);

    const wxRect& picture = layout_.thumbnailRect;
    // True does not promise a usable bitmap: an invalid one counts as 0 x 0 and is not drawn. A
    // bitmap smaller than the picture area is centred, so 180 in a width of 200 starts 10 pixels
    // in.
    if (model->thumbnail(row, thumbnail_, picture.GetSize())) {
        const int width = thumbnail_.IsOk() ? thumbnail_.GetWidth() : 0;
        const int height = thumbnail_.IsOk() ? thumbnail_.GetHeight() : 0;
        const int x = picture.x + (picture.width - width) / 2;
        const int y = picture.y + (picture.height - height) / 2;
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(*wxBLACK_BRUSH);
        dc.DrawRectangle(x, y, width, height);
        if (thumbnail_.IsOk())
            dc.DrawBitmap(thumbnail_, x, y, false);
    } else {
        if (info.font.IsOk())
            dc.SetFont(info.font);
        const wxString loading = gw::toWx(zarn::translate(u"[loading]").str());
        const wxSize extent = dc.GetTextExtent(loading);
        dc.SetTextForeground(thumbnailTextColour_.colour());
        dc.DrawText(loading, picture.x + (picture.width - extent.x) / 2, picture.y + (picture.height - extent.y) / 2);
    }

    const std::shared_ptr<ScreenLibraryItem> item = model->item(row);
    if (!item)
        return;
    if (layout_.textRect.width > 16)
        drawTextLines(dc, info.window, *model, row);
    // Comes last so that the wash also covers the picture and the text.
    if (!item->pageEntry().enabled)
        drawGreyWash(dc, tile);
}

// The margin around a tile belongs to no tile and shows no tip.
bool ScreenLibraryModelRenderer::showsTipAt(const wxRect& cellRect, const wxPoint& point, const wxWindow* window)
{
    return ScreenLibraryTileLayout::tileRectOf(cellRect, window).Contains(point);
}

// The row must have an item, which draw checks beforehand, and layout must have run for this cell.
void ScreenLibraryModelRenderer::drawTextLines(wxDC& dc, const wxWindow* window, const ScreenLibraryModel& model,
                                               int row)
{
    const std::shared_ptr<ScreenLibraryItem> item = model.item(row);
    const ScreenLibraryPageEntry& entry = item->pageEntry();
    // A copy, because the width is cut for the marker while the layout stays as computed. A marker
    // 16 wide takes 16 + 2 = 18 pixels, also from entries without events, so names end at the same
    // place in either case.
    ScreenLibraryTileLine name = layout_.name;
    if (layout_.showEvents) {
        const wxBitmap marker = gw::iconBitmap(layout_.events, window);
        const int width = marker.IsOk() ? marker.GetWidth() : 0;
        name.rect.width -= width + width / 8;
        if (entry.has_events && marker.IsOk())
            dc.DrawBitmap(marker, name.rect.x + name.rect.width - 1, name.rect.y, true);
    }
    drawLine(dc, name, entry.name);
    if (layout_.compact)
        return;
    if (layout_.fileLinesShown()) {
        drawLine(dc, layout_.file, item->filePath());
        drawLine(dc, layout_.date, zarn::formatFileTime(item->modifiedTime()));
    }
    const wxBitmap star = gw::iconBitmap(entry.favourite ? layout_.starFilled : layout_.starBorder, window);
    ScreenLibraryTileLine tags = layout_.tags;
    // The tags move right by the star's width and a quarter: 20 pixels for a star 16 wide. Without
    // a valid star they keep the whole line.
    if (star.IsOk()) {
        dc.DrawBitmap(star, tags.rect.x, tags.rect.y + (tags.rect.height - star.GetHeight()) / 2, true);
        const int shift = star.GetWidth() * 5 / 4;
        tags.rect.x += shift;
        tags.rect.width -= shift;
    }
    drawLine(dc, tags, screenLibraryTagsText(entry.tags));
    drawLine(dc, layout_.comment, entry.comment);
}
