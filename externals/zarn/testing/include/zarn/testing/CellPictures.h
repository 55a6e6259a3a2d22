#pragma once
// What the cell renderer tests draw with and look at: a grid as renderers ask
// one, solid pictures to stand for icons, and pixel counts of the result.

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/settings.h>

#include "zarn/base/String.h"
#include "zarn/gui/wx/grid/IGridCellRenderer.h"
#include "zarn/model/Model.h"

namespace zarn::test {

// A grid with fixed colours and alignment. Its texts are the shown model's
// display texts, or the fixed text while no model is shown; its cell indexes
// are the shown model's, as a model grid's are.
struct CellHost : gui::wx::IGridCellHost {
    CellHost(wxColour backgroundColour, wxColour textColour) : background(backgroundColour), text(textColour) {}

    Model* shown = nullptr;
    String fixedText;
    wxColour background;
    wxColour text;

    String cellText(int row, int column) const override
    {
        if (shown == nullptr)
            return fixedText;
        return shown->text(cellIndex(row, column), kDisplayRole);
    }
    void cellColours(const gui::wx::GridCellRenderInfo&, wxColour& backgroundOut, wxColour& textOut) const override
    {
        backgroundOut = background;
        textOut = text;
    }
    int columnAlignment(int) const override { return gui::wx::kAlignStart; }
    int verticalAlignment() const override { return gui::wx::kAlignCentre; }
    bool ellipsize() const override { return false; }
    Model* cellModel() const override { return shown; }
    ModelIndex cellIndex(int row, int column) const override
    {
        return shown != nullptr ? shown->index(row, column, ModelIndex::invalid()) : ModelIndex(row, column);
    }
};

// A picture cleared to white with the context of one cell over it: cell
// (0, 0) of the host, drawn in the default GUI font.
struct CellCanvas {
    CellCanvas(const gui::wx::IGridCellHost* host, const wxRect& cell, const wxSize& size)
        : bitmap(size.x, size.y, 24)
    {
        dc.SelectObject(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
        info.grid = host;
        info.dc = &dc;
        info.cellRect = cell;
        info.rect = cell;
        info.row = 0;
        info.column = 0;
        info.font = dc.GetFont();
    }
    CellCanvas(const CellCanvas&) = delete;
    CellCanvas& operator=(const CellCanvas&) = delete;

    // The picture as drawn; the context draws no more after it.
    wxImage image()
    {
        dc.SelectObject(wxNullBitmap);
        return bitmap.ConvertToImage();
    }

    wxBitmap bitmap;
    wxMemoryDC dc;
    gui::wx::GridCellRenderInfo info;
};

// The colour of one pixel.
inline wxColour pixelAt(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// A bitmap of one colour.
inline wxBitmap solidBitmap(int width, int height, const wxColour& colour)
{
    wxImage image(width, height);
    image.SetRGB(wxRect(0, 0, width, height), colour.Red(), colour.Green(), colour.Blue());
    return wxBitmap(image);
}

// How many pixels of the picture have the colour.
inline int countPixels(const wxImage& image, const wxColour& colour)
{
    int count = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            count += pixelAt(image, x, y) == colour ? 1 : 0;
    return count;
}

} // namespace zarn::test
