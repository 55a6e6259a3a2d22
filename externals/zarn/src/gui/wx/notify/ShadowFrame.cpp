/*
 * Draws a soft shadow round a window with a second, borderless frame that follows it. An
 * application event filter leads to track(), which brings the shadow's visibility and then its
 * rectangle into line with the decorated window. A changed rectangle gives the frame a new shape,
 * with a hole where the window sits, and a fresh canvas that the paint handler copies. The shadow
 * picture is built once and stretched in nine pieces to fit. ShadowFrame is a frame that creates
 * such a shadow for itself.
 */
#include "zarn/gui/wx/notify/ShadowFrame.h"

#include <algorithm>
#include <vector>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/region.h>

#if defined(__WXGTK__)
#include <gtk/gtk.h>
#endif

#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/Dpi.h"

namespace zarn::gui::wx {

namespace {

// One pass of a stack blur over the alpha channel along a line of n values
// spaced step apart; the weights rise linearly to the centre and fall again.
void shadowBlurLine(unsigned char* alpha, int n, int step, int radius, std::vector<unsigned char>& line)
{
    // The result goes back into alpha, so the pass reads from a copy; otherwise values already
    // blurred would feed into their neighbours.
    line.assign(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; ++i)
        line[static_cast<size_t>(i)] = alpha[static_cast<ptrdiff_t>(i) * step];
    // The sum of the weights: for radius 2 they are 1, 2, 3, 2, 1, which add up to 9 = 3 * 3. A
    // constant line therefore keeps its value.
    const long divisor = static_cast<long>(radius + 1) * (radius + 1);
    for (int i = 0; i < n; ++i) {
        long sum = 0;
        for (int k = -radius; k <= radius; ++k) {
            // Past either end the end value is repeated; n must be at least 1 for the range to be
            // valid.
            const int at = std::clamp(i + k, 0, n - 1);
            sum += static_cast<long>(line[static_cast<size_t>(at)]) * (radius + 1 - std::abs(k));
        }
        alpha[static_cast<ptrdiff_t>(i) * step] = static_cast<unsigned char>(sum / divisor);
    }
}

} // namespace

// The opaque core fills the middle half of a square of side 4 * s, leaving s pixels on each side
// for the blur to spread into. The blur is separable: one pass over the rows and one over the
// columns give the two-dimensional result.
wxImage ShadowDecoratorFrame::makeShadowImage(int size, double strength)
{
    const int s = std::max(size, 1);
    wxImage image(4 * s, 4 * s);
    image.SetRGB(wxRect(0, 0, 4 * s, 4 * s), 0, 0, 0);
    image.InitAlpha();
    unsigned char* alpha = image.GetAlpha();
    // A strength of 0.5 gives 127; anything above 1.0 is capped at 255.
    const int core = std::min(255, static_cast<int>(strength * 255.0));
    const int width = 4 * s;
    for (int y = 0; y < width; ++y)
        for (int x = 0; x < width; ++x)
            alpha[y * width + x] = (x >= s && x < 3 * s && y >= s && y < 3 * s) ? static_cast<unsigned char>(core) : 0;
    const int radius = std::min(s, 254);
    std::vector<unsigned char> line;
    for (int y = 0; y < width; ++y)
        shadowBlurLine(alpha + y * width, width, 1, radius, line);
    for (int x = 0; x < width; ++x)
        shadowBlurLine(alpha + x, width, width, radius, line);
    return image;
}

bool ShadowDecoratorFrame::canDrawTranslucent()
{
#if defined(__WXGTK__)
    GdkScreen* screen = gdk_screen_get_default();
    return screen != nullptr && gdk_screen_is_composited(screen);
#else
    return true;
#endif
}

ShadowDecoratorFrame::ShadowDecoratorFrame(wxWindow* decorated, ShadowStyle shadow)
    : wxFrame(decorated, wxID_ANY, wxS("shadow"), wxDefaultPosition, wxDefaultSize,
              wxBORDER_NONE | wxFRAME_SHAPED | wxFRAME_FLOAT_ON_PARENT | wxFRAME_TOOL_WINDOW | wxFRAME_NO_TASKBAR,
              wxS("frame")),
      decorated_(decorated), shadow_(std::move(shadow))
{
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxPaintDC dc(this);
        if (canvas_.IsOk())
            dc.DrawBitmap(canvas_, 0, 0, true);
    });
    makeClickThrough();
    syncGeometry();
    if (App* app = App::instance()) {
        app->addEventFilter(this, &ShadowDecoratorFrame::filterThunk);
        filterInstalled_ = true;
    }
}

ShadowDecoratorFrame::~ShadowDecoratorFrame()
{
    // The filter was registered with a raw pointer to this frame, so it must go before the frame
    // does. The application object is asked for again because it may already be gone.
    if (filterInstalled_)
        if (App* app = App::instance())
            app->removeEventFilter(this, &ShadowDecoratorFrame::filterThunk);
    canvas_ = wxBitmap();
    shadow_.image = wxBitmap();
}

int ShadowDecoratorFrame::filterThunk(void* object, wxEvent& event)
{
    return static_cast<ShadowDecoratorFrame*>(object)->track(event);
}

int ShadowDecoratorFrame::track(wxEvent&)
{
    syncVisibility();
    syncGeometry();
    // In wxWidgets event filters -1 means carry on: the shadow only watches events and consumes
    // none.
    return -1;
}

void ShadowDecoratorFrame::makeClickThrough()
{
#if defined(__WXGTK__)
    // An empty input shape: every click falls through to the window below.
    if (GtkWidget* widget = GetHandle()) {
        cairo_region_t* empty = cairo_region_create();
        gtk_widget_input_shape_combine_region(widget, empty);
        cairo_region_destroy(empty);
        passesMouse_ = true;
    }
#endif
}

void ShadowDecoratorFrame::syncVisibility()
{
    const bool shown = decorated_ != nullptr && decorated_->IsShownOnScreen();
    // This runs for every filtered event, so only a change of state reaches Show or Hide.
    if (shown == shownState_)
        return;
    shownState_ = shown;
    if (!shown)
        Hide();
    else if (canDrawTranslucent())
        ShowWithoutActivating();
}

void ShadowDecoratorFrame::syncGeometry()
{
    // A window not on screen has no screen rectangle yet.
    if (decorated_ == nullptr || !decorated_->IsShownOnScreen())
        return;
    const wxRect rect(decorated_->GetScreenPosition(), decorated_->GetSize());
    // An unchanged rectangle ends here, which spares a new shape and canvas for each filtered
    // event.
    if (rect == lastRect_)
        return;
    lastRect_ = rect;
    const int s = shadow_.size;
    const wxRect frameRect = wxRect(rect).Inflate(s, s);
    SetSize(frameRect, wxSIZE_AUTO);
    if (canvas_.IsOk() && canvas_.GetSize() != frameRect.GetSize())
        canvas_ = wxBitmap();
    // The window in the frame's own coordinates. With s = 16, a window at (100, 100) of 200 x 50
    // gives a frame at (84, 84) of 232 x 82 and a hole at (16, 16) of 200 x 50.
    hole_ = wxRect(rect.x - frameRect.x, rect.y - frameRect.y, rect.width, rect.height);
    wxRegion shape(0, 0, frameRect.width, frameRect.height);
    shape.Subtract(hole_);
    SetShape(shape);
    render();
}

void ShadowDecoratorFrame::render()
{
    // Nothing can show it without a compositor.
    const wxSize size = GetSize();
    if (size.x <= 0 || size.y <= 0 || !canDrawTranslucent())
        return;
    wxImage blank(size);
    blank.InitAlpha();
    // The canvas starts fully transparent, so whatever the pieces below leave out shows nothing.
    std::fill_n(blank.GetAlpha(), static_cast<size_t>(size.x) * size.y, 0);
    canvas_ = wxBitmap(blank, 32);
    const int s = shadow_.size;
    if (s <= 0)
        return;
    if (!shadow_.image.IsOk())
        shadow_.image = wxBitmap(makeShadowImage(s, shadow_.strength), 32);
    wxMemoryDC source(shadow_.image);
    wxMemoryDC target(canvas_);
    // Cuts for the nine pieces. With s = 16 the source is cut at 0, 31, 33 and 64: the corners are
    // copied at their own size and the two middle pixels stretch along the edges. For a hole at x
    // = 16 that is 200 wide, the targets are 0, 31, 200 and 231.
    const int src[4] = {0, 2 * s - 1, 4 * s - 2 * s + 1, 4 * s};
    const int dx[4] = {hole_.x - s, hole_.x + s - 1, hole_.x + hole_.width - s, hole_.x + hole_.width + s - 1};
    const int dy[4] = {hole_.y - s, hole_.y + s - 1, hole_.y + hole_.height - s, hole_.y + hole_.height + s - 1};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const int w = dx[col + 1] - dx[col], h = dy[row + 1] - dy[row];
            const int sw = src[col + 1] - src[col], sh = src[row + 1] - src[row];
            // A window narrower or lower than 2 * s leaves no room for the middle pieces, and
            // their extent becomes zero or negative.
            if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0)
                continue;
            target.StretchBlit(dx[col], dy[row], w, h, &source, src[col], src[row], sw, sh, wxCOPY, true);
        }
    // A bitmap must be released from its memory DC before it is drawn elsewhere.
    target.SelectObject(wxNullBitmap);
    source.SelectObject(wxNullBitmap);
    applyAlpha(opacity_);
}

void ShadowDecoratorFrame::applyAlpha(double opacity)
{
    if (!canDrawTranslucent())
        return;
    SetTransparent(static_cast<wxByte>(std::clamp(opacity, 0.0, 1.0) * 255));
    Refresh(false);
}

ShadowFrame::~ShadowFrame()
{
    if (shadow_ != nullptr)
        shadow_->Destroy();
}

bool ShadowFrame::Create(wxWindow* parent, const wxString& title, const wxString& name)
{
    if (!wxFrame::Create(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
                         wxBORDER_SIMPLE | wxFRAME_NO_TASKBAR | wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT, name))
        return false;
    // The shadow takes this frame as parent and reads its screen state, so it can only be made
    // once the frame exists.
    ShadowStyle style;
    style.size = scaleByDpi(this, 16);
    shadow_ = new ShadowDecoratorFrame(this, std::move(style));
    return true;
}

} // namespace zarn::gui::wx
