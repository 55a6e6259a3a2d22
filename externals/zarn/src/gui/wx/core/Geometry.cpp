/*
 * Stores a window's place as nine comma-separated integers and restores it on whatever displays
 * exist later. geometryToString gathers the fields; applyGeometry parses them, collects the
 * present facts and lets placeGeometry choose a rectangle before the window is touched. A
 * maximised or iconised window is saved with its last normal rectangle, which comes from a shared
 * map kept up to date by trackNormalRect, so tracking has to begin while the window is still
 * normal. Apart from saving, keepInsideWorkArea shrinks or shifts a top-level window until it fits
 * its display's work area.
 */
#include "zarn/gui/wx/core/Geometry.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include <wx/display.h>
#include <wx/toplevel.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/settings/SettingsProperty.h"
#include "zarn/value/Variant.h"

namespace zarn::gui::wx {

namespace {

// Keeps no state: each query builds a wxDisplay from the index, so callers check the index against
// count() first.
class WxDisplays : public DisplayList {
public:
    unsigned count() const override { return wxDisplay::GetCount(); }
    int displayOf(const wxWindow* window) const override { return wxDisplay::GetFromWindow(window); }
    wxRect clientArea(unsigned index) const override { return wxDisplay(index).GetClientArea(); }
    int dpiPercent(unsigned index) const override
    {
        const double scale = wxDisplay(index).GetScaleFactor();
        // The scale is turned into a rounded DPI first, so the percentage is comparable with the
        // one dpiPercent gives for a window: 1.25 becomes 120 DPI and then 125.
        return percentOfDpi(int(scale * 96 + 0.5));
    }
};

// Last normal rectangle per tracked window; GUI thread only.
std::unordered_map<const wxWindow*, wxRect>& normalRects()
{
    // Never freed, so a window destroyed late in the process's exit can still erase its entry.
    static auto* rects = new std::unordered_map<const wxWindow*, wxRect>;
    return *rects;
}

void rememberNormalRect(wxTopLevelWindow* window)
{
    // While the window is maximised or iconised the old entry stays, and that is the rectangle
    // worth saving.
    if (!window->IsMaximized() && !window->IsIconized())
        normalRects()[window] = wxRect(window->GetPosition(), window->GetSize());
}

int displayOrPrimary(const DisplayList& displays, const wxWindow* window)
{
    const int index = displays.displayOf(window);
    return index < 0 ? 0 : index;
}

} // namespace

const DisplayList& systemDisplays()
{
    static const WxDisplays displays;
    return displays;
}

String formatGeometry(const GeometryFields& f)
{
    // The order of these fields is the stored format; the slots in parseGeometry have to follow
    // it.
    return format(String(u"%0,%1,%2,%3,%4,%5,%6,%7,%8"))
        .arg(f.x)
        .arg(f.y)
        .arg(f.width)
        .arg(f.height)
        .arg(f.display)
        .arg(f.minimised)
        .arg(f.maximised)
        .arg(f.parentDisplay)
        .arg(f.dpiPercent)
        .str();
}

GeometryFields parseGeometry(const String& text)
{
    GeometryFields f;
    std::vector<String> parts;
    splitCommaList(text.data(), text.data() + text.size(), parts);
    int* const slots[] = {&f.x,         &f.y,         &f.width,         &f.height,    &f.display,
                          &f.minimised, &f.maximised, &f.parentDisplay, &f.dpiPercent};
    // Tolerant of short or damaged text: a part that is missing or no number leaves its field at
    // the default, and parts beyond the ninth are ignored. "10,20" sets only x and y.
    for (size_t i = 0; i < parts.size() && i < std::size(slots); ++i) {
        bool ok = false;
        const int value = parts[i].toInt(&ok, -1);
        if (ok)
            *slots[i] = value;
    }
    return f;
}

std::optional<Placement> placeGeometry(const GeometryFields& stored, const WindowFacts& now,
                                       const DisplayList& displays)
{
    bool moved = false;
    int target = stored.display;
    // Only a window saved on the same display as its parent follows the parent; one the user had
    // put on another display keeps its own.
    if (stored.parentDisplay >= 0 && stored.parentDisplay == stored.display && now.hasParent
        && now.parentDisplay != stored.parentDisplay) {
        // The parent went to another display since: follow it.
        moved = true;
        target = now.parentDisplay < 0 ? 0 : now.parentDisplay;
    }
    // The cast turns a negative index into a huge one, so this single test catches both "no
    // display" and a display that has since been unplugged.
    if (!moved && static_cast<unsigned>(target) >= displays.count())
        target = now.windowDisplay < 0 ? 0 : now.windowDisplay;
    if (static_cast<unsigned>(target) >= displays.count())
        target = 0;

    // No placement means the window is left as it is.
    if (!now.topLevel || stored.width < 0 || stored.height < 0)
        return std::nullopt;

    wxRect rect(stored.x, stored.y, stored.width, stored.height);
    bool centred = false;
    if (moved) {
        // The stored position belongs to the old display, so the present one is used. If the
        // window now sits centred over its parent, it is centred again below, once the final size
        // is known.
        rect.SetPosition(now.window.GetPosition());
        centred = (now.parent.width - now.window.width) / 2 + now.parent.x == now.window.x
                  && (now.parent.height - now.window.height) / 2 + now.parent.y == now.window.y;
    }
    const int percentNow = displays.dpiPercent(target);
    // A stored 0 means the scale is unknown, and the size is taken as it is. Otherwise 800 wide
    // saved at 100 percent becomes 1200 at 150; the position is not scaled.
    if (stored.dpiPercent != 0 && stored.dpiPercent != percentNow) {
        const double factor = double(percentNow) / stored.dpiPercent;
        rect.width = int(rect.width * factor);
        rect.height = int(rect.height * factor);
    }
    if (centred) {
        rect.x = now.parent.x + (now.parent.width - rect.width) / 2;
        rect.y = now.parent.y + (now.parent.height - rect.height) / 2;
    }
    const wxRect area = displays.clientArea(target);
    // Even a slight overhang sends the window to the work area's top left corner; it is not slid
    // back by the least distance.
    if (!area.Contains(rect)) {
        rect.SetPosition(area.GetPosition());
        // A size saved on a larger screen would leave the far edges (a frame's
        // status bar, a dialog's buttons) where nobody can reach them.
        if (!area.IsEmpty()) {
            rect.width = std::min(rect.width, area.width);
            rect.height = std::min(rect.height, area.height);
        }
    }
    return Placement{rect, stored.maximised != 0, target};
}

wxRect fitInside(wxRect rect, const wxRect& area)
{
    if (area.IsEmpty())
        return rect;
    rect.width = std::min(rect.width, area.width);
    rect.height = std::min(rect.height, area.height);
    // GetRight() is the last pixel inside, hence the + 1. In an area from 0 to 1920, a rectangle
    // 300 wide at 1800 moves to 1620. The left and top limits are applied last.
    rect.x = std::max(std::min(rect.x, area.GetRight() + 1 - rect.width), area.x);
    rect.y = std::max(std::min(rect.y, area.GetBottom() + 1 - rect.height), area.y);
    return rect;
}

wxRect insideWorkArea(const wxRect& now, const wxRect& over, const wxRect& area)
{
    if (area.IsEmpty() || area.Contains(now))
        return now;
    wxRect rect = now;
    // One side too large is enough to centre both again. In an area 1000 wide at 0, a window 1400
    // wide over a parent at 100 with width 600 becomes 1000 wide at -100, and fitInside then
    // brings it to 0.
    if (rect.width > area.width || rect.height > area.height) {
        rect.width = std::min(rect.width, area.width);
        rect.height = std::min(rect.height, area.height);
        rect.x = over.x + (over.width - rect.width) / 2;
        rect.y = over.y + (over.height - rect.height) / 2;
    }
    return fitInside(rect, area);
}

WorkAreaFacts workAreaFacts(const wxWindow* window, const DisplayList& displays)
{
    if (window == nullptr)
        return {};
    const wxWindow* parent = window->GetParent() != nullptr ? wxGetTopLevelParent(window->GetParent()) : nullptr;
    // A hidden parent says nothing about where the user is looking: the window's own display is
    // used then, and the area itself stands in for the parent's rectangle.
    const bool parentShown = parent != nullptr && parent->IsShown();
    const int index = displayOrPrimary(displays, parentShown ? parent : window);
    // The empty area returned here makes insideWorkArea hand the rectangle back unchanged.
    if (static_cast<unsigned>(index) >= displays.count())
        return {};
    const wxRect area = displays.clientArea(static_cast<unsigned>(index));
    return {area, parentShown ? parent->GetScreenRect() : area};
}

void keepInsideWorkArea(wxWindow* window, const DisplayList& displays)
{
    if (window == nullptr || !window->IsTopLevel())
        return;
    const WorkAreaFacts facts = workAreaFacts(window, displays);
    const wxRect now(window->GetPosition(), window->GetSize());
    const wxRect rect = insideWorkArea(now, facts.over, facts.area);
    if (rect == now)
        return;
    // A minimum size from a larger screen would keep the toolkit from
    // shrinking it.
    const wxSize least = window->GetMinSize();
    const bool shrunk = rect.width < now.width || rect.height < now.height;
    if (shrunk && (least.x > rect.width || least.y > rect.height))
        window->SetMinSize(wxSize(std::min(least.x, rect.width), std::min(least.y, rect.height)));
    window->SetSize(rect);
}

String geometryToString(const wxWindow* window, const DisplayList& displays)
{
    if (window == nullptr)
        return String();
    GeometryFields f;
    const auto* top = dynamic_cast<const wxTopLevelWindow*>(window);
    if (top != nullptr && (top->IsIconized() || top->IsMaximized())) {
        const auto& rects = normalRects();
        const auto it = rects.find(window);
        if (it != rects.end()) {
            f.x = it->second.x;
            f.y = it->second.y;
            f.width = it->second.width;
            f.height = it->second.height;
        }
    } else {
        const wxPoint position = window->GetPosition();
        const wxSize size = window->GetSize();
        f.x = position.x;
        f.y = position.y;
        f.width = size.x;
        f.height = size.y;
    }
    f.display = displays.displayOf(window);
    if (top != nullptr) {
        f.minimised = top->IsIconized() ? 1 : 0;
        f.maximised = top->IsMaximized() ? 1 : 0;
    }
    const wxWindow* parent = window->GetParent();
    // -1 stands for "no parent" and switches off the rule in placeGeometry that follows the
    // parent.
    f.parentDisplay = parent != nullptr ? displays.displayOf(parent) : -1;
    f.dpiPercent = dpiPercent(window);
    return formatGeometry(f);
}

bool applyGeometry(wxWindow* window, const String& text, const DisplayList& displays)
{
    // False means only that there was no stored text; true does not promise that the window was
    // moved.
    if (text.empty())
        return false;
    if (window == nullptr)
        return true;
    const GeometryFields stored = parseGeometry(text);
    WindowFacts now;
    auto* top = dynamic_cast<wxTopLevelWindow*>(window);
    now.topLevel = top != nullptr;
    // Screen coordinates for window and parent alike, as the centring test in placeGeometry
    // compares the two.
    now.window = wxRect(window->GetScreenPosition(), window->GetSize());
    now.windowDisplay = displayOrPrimary(displays, window);
    if (wxWindow* parent = window->GetParent()) {
        now.hasParent = true;
        now.parent = wxRect(parent->GetScreenPosition(), parent->GetSize());
        now.parentDisplay = displayOrPrimary(displays, parent);
    }
    const std::optional<Placement> placement = placeGeometry(stored, now, displays);
    if (!placement)
        return true;
    const bool freeze = !window->IsFrozen();
    if (freeze)
        window->Freeze();
    window->SetSize(placement->rect, wxSIZE_AUTO);
    if (top != nullptr) {
        // Recorded between sizing and maximising, so that a later save finds the restored
        // rectangle and not the maximised one.
        rememberNormalRect(top);
        if (placement->maximise)
            top->Maximize(true);
    }
    if (freeze)
        window->Thaw();
    return true;
}

std::shared_ptr<SettingsPropertyLambda> GeometrySetting(const String& key, wxWindow* window)
{
    trackNormalRect(window);
    // Both lambdas hold the bare window pointer, so the property must not be read or written once
    // the window is gone.
    return std::make_shared<SettingsPropertyLambda>(
        key, [window] { return Variant(geometryToString(window)); },
        [window](const Variant& value) { applyGeometry(window, value.toString()); });
}

void trackNormalRect(wxWindow* window)
{
    auto* top = dynamic_cast<wxTopLevelWindow*>(window);
    if (top == nullptr || normalRects().contains(top))
        return;
    rememberNormalRect(top);
    auto remember = [top](wxEvent& event) {
        rememberNormalRect(top);
        // Skipped so that the window's own size and move handling still runs.
        event.Skip();
    };
    top->Bind(wxEVT_SIZE, remember);
    top->Bind(wxEVT_MOVE, remember);
    top->Bind(wxEVT_DESTROY, [top](wxWindowDestroyEvent& event) {
        // Destroy events of child windows propagate up to here too; only the window's own may drop
        // the entry.
        if (event.GetEventObject() == top)
            normalRects().erase(top);
        event.Skip();
    });
}

} // namespace zarn::gui::wx
