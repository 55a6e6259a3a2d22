#pragma once
// zarn::gui::wx::BufferedPaintDC: paints a window without flicker through a
// back buffer that the window keeps between paint events. Made on the stack
// in a paint handler; drawing goes to the buffer, which is copied to the
// window when the context goes out of scope (a scrolled window may prepare
// it with its scroll position first). The buffer grows with the
// window and never shrinks; it is made again only when the window outgrows
// it or its content scale changes.

#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>

namespace zarn::gui::wx {

class BufferedPaintDC : public wxMemoryDC {
public:
    // The smallest buffer side, so that tiny windows do not reallocate.
    static constexpr int kMinimumSide = 16;

    BufferedPaintDC(wxBitmap& buffer, wxWindow* window);
    ~BufferedPaintDC() override;

    BufferedPaintDC(const BufferedPaintDC&) = delete;
    BufferedPaintDC& operator=(const BufferedPaintDC&) = delete;

    // Makes the buffer fit the window (larger of the two sides, at least
    // kMinimumSide) at the window's content scale; returns it.
    static wxBitmap& prepare(wxBitmap& buffer, const wxWindow* window);

private:
    wxPaintDC paintDC_;
};

} // namespace zarn::gui::wx
