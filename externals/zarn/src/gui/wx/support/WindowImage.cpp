/*
 * Copies a window's client area from the screen into a bitmap, and can put that bitmap on the
 * clipboard.
 */
#include "zarn/gui/wx/support/WindowImage.h"

#include <wx/clipbrd.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/window.h>

namespace zarn::gui::wx {

wxBitmap renderWindowToBitmap(wxWindow& window)
{
    const wxSize size = window.GetClientSize();
    if (size.x <= 0 || size.y <= 0)
        return wxBitmap();
    const double scale = window.GetContentScaleFactor();
    wxBitmap bitmap;
    bitmap.CreateWithDIPSize(window.ToDIP(size), scale, 32);
    wxMemoryDC memory(bitmap);
    memory.SetBackground(wxBrush(window.GetBackgroundColour()));
    memory.Clear();
    // Pending paints are carried out first, or the copy would show old content.
    window.Update();
    wxClientDC screen(&window);
    memory.Blit(0, 0, size.x, size.y, &screen, 0, 0);
    // The bitmap is released from the memory DC before the caller uses it.
    memory.SelectObject(wxNullBitmap);
    return bitmap;
}

bool copyWindowImageToClipboard(wxWindow& window)
{
    const wxBitmap bitmap = renderWindowToBitmap(window);
    if (!bitmap.IsOk())
        return false;
    // GTK offers bitmaps on the clipboard as PNG.
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
    wxClipboardLocker lock;
    if (!lock)
        return false;
    // The clipboard takes ownership of the data object, and the locker closes the clipboard on
    // return.
    return wxTheClipboard->SetData(new wxBitmapDataObject(bitmap));
}

} // namespace zarn::gui::wx
