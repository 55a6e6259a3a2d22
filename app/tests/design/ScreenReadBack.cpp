// Reads a window's pixels back from the X server; kept out of the unity
// batches because Xlib's names clash with the program's.
#include <wx/image.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace screentest {

wxImage readBackWindow(const wxWindow& window)
{
    Display* display = wxGetX11Display();
    if (display == nullptr)
        return {};
    // The toolkit's drawing requests reach the server before the read.
    XSync(display, False);
    const wxSize size = window.GetClientSize();
    const wxPoint at = window.ClientToScreen(wxPoint(0, 0));
    XImage* image = XGetImage(display, DefaultRootWindow(display), at.x, at.y, unsigned(size.x), unsigned(size.y),
                              AllPlanes, ZPixmap);
    if (image == nullptr)
        return {};
    wxImage pixels(size.x, size.y, false);
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            const unsigned long value = XGetPixel(image, x, y);
            pixels.SetRGB(x, y, (value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
        }
    XDestroyImage(image);
    return pixels;
}

} // namespace screentest
