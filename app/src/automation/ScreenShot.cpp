/*
 * Renders a realised window tree off screen and stores the result as an image file. For one
 * snapshot, overrides are registered for the root and its shown children, GTK draws the root into
 * a Cairo surface, the overrides go again, and the premultiplied pixels become a wxImage. The
 * overrides share one table keyed by native widget, which other code can read through
 * PaintOverride while the drawing runs. Saving is a separate step that needs only a valid image
 * and a path, and it goes through a temporary file.
 */
#include "automation/ScreenShot.h"

#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/os/Files.h"
#include "zarn/os/Path.h"

#include <gtk/gtk.h>

#include <wx/imagbmp.h>
#include <wx/imagjpeg.h>
#include <wx/imagpng.h>
#include <wx/popupwin.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <cstdio>
#include <unistd.h>

namespace vantic::automation {

namespace {
std::map<GtkWidget*, PaintOverride*>& overrides()
{
    // Built on first use, so the table exists whatever the order in which static objects are
    // initialised.
    static std::map<GtkWidget*, PaintOverride*> table;
    return table;
}

// One override per shown window of the tree, depth first.
void overrideTree(wxWindow& window, wxWindow& root, std::vector<std::unique_ptr<PaintOverride>>& list)
{
    list.push_back(std::make_unique<PaintOverride>(window, root));
    // A hidden child is left out with all its descendants, and a dialog owned by the window is
    // skipped because it is a top-level window of its own.
    for (wxWindow* child : window.GetChildren())
        if (child->IsShown() && !child->IsTopLevel())
            overrideTree(*child, root, list);
}
} // namespace

PaintOverride::PaintOverride(wxWindow& window, wxWindow& root)
    : window_(window), root_(root), widget_(window.GetHandle())
{
    // A second override for the same widget replaces the first one's entry; the destructor allows
    // for this.
    overrides()[widget_] = this;
}

PaintOverride::~PaintOverride()
{
    auto& table = overrides();
    const auto it = table.find(widget_);
    // The entry may belong to a newer override of the same widget by now; only the override that
    // is still recorded may remove it.
    if (it != table.end() && it->second == this)
        table.erase(it);
}

const std::map<GtkWidget*, PaintOverride*>& PaintOverride::table()
{
    return overrides();
}

wxImage snapshotWindow(wxWindow& window, bool withAlpha)
{
    GtkWidget* widget = window.GetHandle();
    // An unrealised widget has no native window yet and so nothing to draw.
    if (!widget || !gtk_widget_get_realized(widget))
        return {};
    const int width = gtk_widget_get_allocated_width(widget);
    const int height = gtk_widget_get_allocated_height(widget);
    if (width < 1 || height < 1)
        return {};
    // The overrides must be in the table before gtk_widget_draw starts and live until it returns.
    std::vector<std::unique_ptr<PaintOverride>> list;
    overrideTree(window, window, list);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    gtk_widget_draw(widget, cr);
    cairo_destroy(cr);
    // Cairo requires a flush before the pixel memory is read directly.
    cairo_surface_flush(surface);
    list.clear();

    wxImage image(width, height, false);
    if (withAlpha)
        image.InitAlpha();
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // The stride is in bytes and may exceed width * 4, so rows are found by it and not by the
    // width.
    const int stride = cairo_image_surface_get_stride(surface);
    unsigned char* rgb = image.GetData();
    unsigned char* alpha = withAlpha ? image.GetAlpha() : nullptr;
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x) {
            const uint32_t p = row[x];
            // An ARGB32 pixel is one 32-bit word in native byte order with alpha in the top 8
            // bits, so shifts work on either endianness.
            const unsigned a = p >> 24;
            unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            // Cairo keeps colours premultiplied.
            if (a != 0 && a != 255) {
                // Undoes the premultiplication: a stored 64 at alpha 128 becomes 64 * 255 / 128 =
                // 127. Alpha 0 is kept out because it would divide by zero.
                r = r * 255 / a;
                g = g * 255 / a;
                b = b * 255 / a;
            }
            unsigned char* out = rgb + 3 * (static_cast<std::size_t>(y) * width + x);
            if (alpha) {
                out[0] = static_cast<unsigned char>(r);
                out[1] = static_cast<unsigned char>(g);
                out[2] = static_cast<unsigned char>(b);
                alpha[static_cast<std::size_t>(y) * width + x] = static_cast<unsigned char>(a);
            } else {
                // Opaque: what shows through is the white of an empty matte.
                out[0] = static_cast<unsigned char>((r * a + 255 * (255 - a)) / 255);
                // Black at alpha 128 gives 255 * 127 / 255 = 127, a mid grey; alpha 0 gives 255,
                // plain white.
                out[1] = static_cast<unsigned char>((g * a + 255 * (255 - a)) / 255);
                out[2] = static_cast<unsigned char>((b * a + 255 * (255 - a)) / 255);
            }
        }
    }
    cairo_surface_destroy(surface);
    return image;
}

bool saveSnapshot(const wxImage& image, const zarn::String& path)
{
    if (!image.IsOk() || path.empty())
        return false;
    // The endings the member names, whatever handlers the program added so far.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_BMP))
        wxImage::AddHandler(new wxBMPHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
        wxImage::AddHandler(new wxJPEGHandler);
    zarn::String lower = path;
    for (auto& c : lower)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    const auto endsWith = [&](const char16_t* tail) {
        const zarn::String t(tail);
        // The size test comes first, as the subtraction would wrap round for a path shorter than
        // the ending.
        return lower.size() >= t.size() && lower.compare(lower.size() - t.size(), t.size(), t) == 0;
    };
    wxBitmapType type = wxBITMAP_TYPE_ANY;
    if (endsWith(u"png"))
        type = wxBITMAP_TYPE_PNG;
    else if (endsWith(u"bmp"))
        type = wxBITMAP_TYPE_BMP;
    else if (endsWith(u"jpg") || endsWith(u"jpeg"))
        type = wxBITMAP_TYPE_JPEG;
    // Beside the target, so the rename stays on one file system.
    const std::string target = zarn::toUtf8(path);
    // The process id keeps two processes that save to the same target apart. The name no longer
    // ends in the image type, so SaveFile is given the type explicitly.
    const std::string temporary = target + ".part" + std::to_string(::getpid());
    if (type == wxBITMAP_TYPE_ANY) {
        const auto dot = lower.rfind(u'.');
        wxImageHandler* handler =
            dot == zarn::String::npos ? nullptr
                                      : wxImage::FindHandler(zarn::gui::wx::toWx(lower.substr(dot + 1)), wxBITMAP_TYPE_ANY);
        if (!handler)
            return false;
        type = handler->GetType();
    }
    bool saved = false;
    {
        wxLogNull quiet;
        saved = image.SaveFile(wxString::FromUTF8(temporary), type);
    }
    if (saved && std::rename(temporary.c_str(), target.c_str()) == 0)
        return true;
    // Reached when either the save or the rename failed; a partly written temporary must not stay
    // behind.
    std::remove(temporary.c_str());
    return false;
}

wxWindow* findOpenPopupMenu()
{
    for (wxWindow* top : wxTopLevelWindows)
        if (top->IsShown() && dynamic_cast<wxPopupWindow*>(top) && top->GetName().Contains("menu"))
            return top;
    return nullptr;
}

} // namespace vantic::automation
