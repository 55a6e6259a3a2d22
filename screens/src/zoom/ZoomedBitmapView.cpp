/*
 * Shows a bitmap, zoomed and scrolled, on a child canvas that fills the client area. setBitmap
 * passes the bitmap's size to the base window as the content size, and a change of view repaints
 * the canvas. Painting takes the current scale and offset from the base window and draws in a
 * fixed order: background, optional checkerboard and border in window pixels, then the picture
 * under the transform.
 */
#include <screens/zoom/ZoomedBitmapView.h>

#include <screens/zoom/ZoomPaintContext.h>

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/panel.h>

#include "zarn/gui/wx/core/Dpi.h"

namespace screens::zoom {

namespace gw = zarn::gui::wx;

namespace {

// The picture takes no keys (its zoom controls and scroll bars do the
// work): Tab passes it by.
class ZoomedBitmapCanvas : public wxPanel {
public:
    explicit ZoomedBitmapCanvas(wxWindow* parent)
        : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxNO_BORDER | wxTAB_TRAVERSAL, wxS("panel"))
    {
    }
    bool AcceptsFocusFromKeyboard() const override { return false; }
};

} // namespace

ZoomedBitmapView::ZoomedBitmapView(wxWindow* parent, long style) : ZoomedWindow(parent, style)
{
    canvas_ = new ZoomedBitmapCanvas(this);
    // wxAutoBufferedPaintDC in onPaint requires this style on the window it paints; it has to be
    // set before the first paint.
    canvas_->SetBackgroundStyle(wxBG_STYLE_PAINT);
    setTarget(canvas_);
    SetScrollRate(16, 16);
    // The zoom and the fit mode both change the picture.
    viewChanged().connect(this, [this] { canvas_->Refresh(true); });
    updateContentSize();
    // The canvas is the whole visible area; the scrolling moves what it shows.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        canvas_->SetSize(GetClientSize());
        event.Skip();
    });
    canvas_->Bind(wxEVT_PAINT, &ZoomedBitmapView::onPaint, this);
    canvas_->Bind(wxEVT_ERASE_BACKGROUND, &ZoomedBitmapView::onEraseBackground, this);
}

ZoomedBitmapView::~ZoomedBitmapView() = default;

void ZoomedBitmapView::setBitmap(const wxBitmap& bitmap)
{
    // IsSameAs compares the shared data, not the pixels. The size and both refreshes follow even
    // for the same bitmap.
    if (!bitmap_.IsSameAs(bitmap))
        bitmap_ = bitmap;
    updateContentSize();
    Refresh();
    canvas_->Refresh();
}

void ZoomedBitmapView::updateContentSize()
{
    setContentSize(bitmap_.IsOk() ? bitmap_.GetSize() : wxSize(0, 0));
}

void ZoomedBitmapView::onPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(canvas_);
    DoPrepareDC(dc);
    paint(dc);
}

// Left empty so that the system does not erase first: paint clears the whole background itself,
// and a separate erase would flicker.
void ZoomedBitmapView::onEraseBackground(wxEraseEvent&) {}

void ZoomedBitmapView::paint(wxDC& dc)
{
    ZoomPaintContext context(dc);
    const Transform& transform = current();
    context.setTransform(transform.scale, transform.x, transform.y);
    context.clear(GetBackgroundColour());

    const wxRect image(int(transform.x), int(transform.y), int(bitmap_.IsOk() ? bitmap_.GetWidth() * transform.scale : 0),
                       int(bitmap_.IsOk() ? bitmap_.GetHeight() * transform.scale : 0));
    if (showCheckerboard || showBorder) {
        // The fill and the frame are in window pixels, apart from the transform.
        context.resetTransform();
        if (showCheckerboard) {
            // The tile holds two by two squares and grows with the display: 16 pixels at 100%, 24
            // at 150%. For an odd side such as 17 the squares are 8 and 9 wide, so no column is
            // left out.
            const int side = gw::dcScalePercent(dc) * 16 / 100;
            wxBitmap tile(side, side, 24);
            {
                // The inner block ends the memory context, which releases the tile; a bitmap still
                // selected into a context must not be used for the brush.
                wxMemoryDC tileDc(tile);
                tileDc.SetPen(*wxTRANSPARENT_PEN);
                tileDc.SetBrush(wxBrush(wxColour(191, 191, 191)));
                tileDc.DrawRectangle(0, 0, side, side);
                tileDc.SetBrush(*wxWHITE_BRUSH);
                tileDc.DrawRectangle(0, 0, side / 2, side / 2);
                tileDc.DrawRectangle(side / 2, side / 2, side - side / 2, side - side / 2);
            }
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(tile));
            dc.DrawRectangle(image);
        }
        if (showBorder) {
            dc.SetPen(*wxGREY_PEN);
            dc.SetBrush(*wxTRANSPARENT_BRUSH);
            // Inflate changes the rectangle it is called on, so it works on a copy. One pixel on
            // each side puts the frame round the picture, not over its edge.
            dc.DrawRectangle(wxRect(image).Inflate(1, 1));
        }
        // The picture is drawn at 0, 0 in its own pixels and needs the scale and offset back.
        context.setTransform(transform.scale, transform.x, transform.y);
    }
    if (bitmap_.IsOk())
        context.drawBitmap(bitmap_);
}

} // namespace screens::zoom
