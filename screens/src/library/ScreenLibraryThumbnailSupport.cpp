/*
 * Passes thumbnails to a source's cache and draws the picture of the all-screens entry, an
 * asterisk on a dark ground. Storing and requesting do nothing for a source without a cache
 * context, so callers need not check for one.
 */
#include <screens/library/ScreenLibraryThumbnailSupport.h>

#include <screens/library/ScreenLibrarySource.h>

#include <wx/dcmemory.h>

#include "zarn/gui/wx/icons/SvgDrawing.h"

void storeThumbnail(const ScreenLibrarySource& source, const std::string& key, const wxBitmap& bitmap)
{
    if (zarn::gui::wx::CacheContext* context = source.cacheContext())
        context->setMemoryBitmap(key, bitmap);
}

void requestThumbnail(const ScreenLibrarySource& source, const zarn::gui::wx::AsyncDiskCacheRequest& request)
{
    if (zarn::gui::wx::CacheContext* context = source.cacheContext()) {
        zarn::gui::wx::AsyncDiskCacheRequest copy = request;
        context->requestBitmap(std::move(copy));
    }
}

wxBitmap allScreensThumbnail(const wxSize& size)
{
    if (size.x <= 0 || size.y <= 0)
        return wxBitmap();
    wxBitmap bitmap(size.x, size.y, 24);
    {
        // The inner scope ends the device context before the asterisk is rendered, because a
        // bitmap still selected into a wxMemoryDC must not be used elsewhere.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(wxColour(34, 34, 34)));
        dc.Clear();
    }
    static const std::string asterisk =
        "m 10.198857,3.6173535 v 6.191582 L 4.3082515,7.8993065 3.1982325,11.320107 c 1.959812,0.64071 "
        "3.919562,1.281498 5.879375,1.922207 l -3.636426,5.010587 c 0.974215,0.709895 1.948402,1.419849 "
        "2.922617,2.129745 1.212077,-1.669974 2.4238995,-3.339714 3.6359765,-5.009687 1.212092,1.669994 "
        "2.424334,3.339694 3.636425,5.009687 0.974216,-0.709896 1.948402,-1.419851 2.922618,-2.129745 l "
        "-3.636875,-5.010587 5.879824,-1.922207 C 20.431716,10.17975 20.061798,9.0396625 19.691747,7.8993065 "
        "l -5.890605,1.909629 v -6.191582 z";
    zarn::gui::wx::SvgDrawing::Holder drawing = zarn::gui::wx::SvgDrawing::create();
    drawing->setBounds(0, 0, 24, 24);
    drawing->addPath(asterisk, zarn::Rgba{0x33, 0x33, 0x33, 0xFF});
    // A square as high as the bitmap, centred across it: 160 by 100 puts it at x 30, while 60 by
    // 100 starts it at -20.
    drawing->render(bitmap, wxRect((size.x - size.y) / 2, 0, size.y, size.y), 1.0);
    return bitmap;
}
