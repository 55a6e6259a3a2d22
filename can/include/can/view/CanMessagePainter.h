#pragma once
// One repaint of the message layout view on its canvas bitmap, in four
// passes: the signal bands (straight into the bitmap's pixels, anti-aliased),
// the grid with byte labels and bit numbers, the selected signal's outline,
// and the signal names. The bands also record which signal owns each bit.
// Lives on the stack for one paint.

#include <can/layout/CanBitRange.h>
#include <can/layout/CanMessageLayout.h>

#include "platform/raster/AggCanvas.h"
#include "zarn/base/String.h"

#include <optional>

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/dcmemory.h>
#include <wx/rawbmp.h>

namespace can {

class CanMessageView;

class CanMessagePainter {
public:
    // A the background, B the foreground, C the shade of unused rows, D the
    // selected name's backdrop, E the grid, as the view's colours and the
    // theme make them.
    struct Colours {
        wxColour background;
        wxColour foreground;
        wxColour shade;
        wxColour nameContrast;
        wxColour grid;
        wxColour highlight;
        bool dark = false;

        static Colours of(const wxWindow& view);
        // The selected signal's opaque fill: half-way from the highlight to A.
        zarn::Rgba selectedFill() const noexcept;
    };

    // Selects the bitmap, takes colours, font and geometry from the view,
    // clears the bitmap and every owner.
    CanMessagePainter(wxBitmap& bitmap, CanMessageView& view, CanMessageLayout& layout);
    ~CanMessagePainter();
    CanMessagePainter(const CanMessagePainter&) = delete;
    CanMessagePainter& operator=(const CanMessagePainter&) = delete;

    // Rows past the data length shaded, then every signal in paint order.
    void fillSignals();
    // Draws one signal's runs, one per row, and records it as their owner.
    void insertSignalIndex(int index);
    // With the DC's pen: column and row lines, "Byte %0" labels and bit numbers.
    void drawGrid();
    void outlineSelected();
    // Each signal's label in its first run.
    void drawNames();

    // The bitmap in the DC again, for a pass through it.
    void selectBitmap();
    void setSolidPen(const wxColour& colour);
    CanMessageLayout::Rect cellRect(int column, int row) const { return layout_.cellRect(column, row); }

    const Colours& colours() const noexcept { return colours_; }
    // "Byte %0" with the row, translated.
    static zarn::String rowLabel(int row);
    // The signal's name, and where its bits lie when they run out of a
    // message of so many bytes ("Speed: 8 bits before byte 0").
    static zarn::String signalLabel(const CanMessageSignalRef& signal, int bytes);
    // The label as a label cell width wide shows it: whole, or the byte's
    // number alone where the whole label does not fit within the margins.
    static zarn::String shownRowLabel(wxDC& dc, int row, int width, int margin);

private:
    // The bitmap out of the DC and its pixels under the surface; false when
    // the bitmap gives none.
    bool beginPixels();
    void endPixels() noexcept;
    // In the DC's font and text colour, top left at (x, y).
    void drawText(const wxString& text, int x, int y);
    // Rows that reach into the bitmap; the others are drawn nowhere.
    bool rowShown(const CanMessageLayout::Rect& row) const noexcept;

    wxBitmap& bitmap_;
    CanMessageView& view_;
    CanMessageLayout& layout_;
    wxMemoryDC dc_;
    std::optional<wxNativePixelData> pixels_;
    zarn::raster::AggCanvas surface_;
    Colours colours_;
    bool dcHoldsBitmap_ = false;
    int rows_ = 8;
    // Looked up once: the selection stays while a paint runs.
    int selectedIndex_ = -1;
    wxSize labelExtent_;
    // The room the bit number takes at a cell's right: marker + "8888".
    int bitNumberAllowance_ = 0;
};

} // namespace can
