#pragma once
// Where a top-level window was: one line of nine integers (x, y, width,
// height, display, minimised, maximised, parent's display, DPI percent), and
// the rules that put a window back from it onto the displays present now.

#include <memory>
#include <optional>

#include <wx/gdicmn.h>

#include "zarn/base/String.h"

class wxWindow;

namespace zarn {
class SettingsPropertyLambda;
}

namespace zarn::gui::wx {

struct GeometryFields {
    int x = 0;
    int y = 0;
    int width = -1;
    int height = -1;
    int display = 0;
    int minimised = 0;
    int maximised = 0;
    int parentDisplay = -1;
    // 0: no rescaling.
    int dpiPercent = 0;

    friend bool operator==(const GeometryFields&, const GeometryFields&) = default;
};

String formatGeometry(const GeometryFields& fields);
// Missing or unreadable fields keep their defaults; 0x and 0b select the base.
GeometryFields parseGeometry(const String& text);

// The displays as the placement rules see them.
class DisplayList {
public:
    virtual ~DisplayList() = default;
    virtual unsigned count() const = 0;
    // The display that holds the window; -1 when none does.
    virtual int displayOf(const wxWindow* window) const = 0;
    virtual wxRect clientArea(unsigned index) const = 0;
    // 96 dots per inch is 100.
    virtual int dpiPercent(unsigned index) const = 0;
};

// The toolkit's displays.
const DisplayList& systemDisplays();

// What the rules read of the window and its parent now (screen pixels).
struct WindowFacts {
    bool topLevel = true;
    bool hasParent = false;
    wxRect window;
    int windowDisplay = 0;
    wxRect parent;
    int parentDisplay = -1;
};

struct Placement {
    wxRect rect;
    bool maximise = false;
    int display = 0;
};

// The rectangle to give the window, or nothing when it stays where it is.
std::optional<Placement> placeGeometry(const GeometryFields& stored, const WindowFacts& now,
                                       const DisplayList& displays);

// The rectangle moved, and shrunk where it is larger, so that it lies wholly
// inside the area: right and bottom overflow first, then left and top.
wxRect fitInside(wxRect rect, const wxRect& area);

// Where a top-level window at `now` goes so that it lies inside `area`: one
// that does not fit is shrunk to the area and centred over `over` (its
// parent's rectangle, else the area), then kept inside the area. A window
// already inside, or an empty area, leaves `now` as it is.
wxRect insideWorkArea(const wxRect& now, const wxRect& over, const wxRect& area);

// Keeps a top-level window about to be shown inside the work area of the
// display its parent (else the window) is on: a window that does not fit is
// shrunk to the area, centred over its parent and kept inside the area. A
// window already inside stays where it is.
void keepInsideWorkArea(wxWindow* window, const DisplayList& displays = systemDisplays());

// What keepInsideWorkArea keeps the window inside of: the work area of the
// display its shown parent (else the window) is on, and the rectangle a window
// that does not fit is centred over (that parent's, else the area). An empty
// area when there is no such display.
struct WorkAreaFacts {
    wxRect area;
    wxRect over;
};
WorkAreaFacts workAreaFacts(const wxWindow* window, const DisplayList& displays = systemDisplays());

// Empty for a null window.
String geometryToString(const wxWindow* window, const DisplayList& displays = systemDisplays());
// False for an empty text (nothing changes); true otherwise, also when
// nothing could be moved.
bool applyGeometry(wxWindow* window, const String& text, const DisplayList& displays = systemDisplays());

// A settings property over the window's geometry text; it must not outlive
// the window.
std::shared_ptr<SettingsPropertyLambda> GeometrySetting(const String& key, wxWindow* window);

// Starts remembering the window's last rectangle while it is neither
// maximised nor minimised, which the toolkit cannot report afterwards.
void trackNormalRect(wxWindow* window);

} // namespace zarn::gui::wx
