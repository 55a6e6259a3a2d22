#pragma once
// Finds the shown controls that a window cuts off: a child that lies partly
// outside the visible area of its parent. A window that scrolls shows the
// whole of its scrolled area, so its children are measured against that.
// It also finds text cut inside a control that lies whole in its parent: a
// label whose lines need more than the label's own size, and a check box,
// radio button or button given less than it needs for its text.

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include <wx/anybutton.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/scrolbar.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/scrolwin.h>
#include <wx/toplevel.h>
#include <wx/window.h>

namespace zarn::test {

// "channels::ChannelEditorPageLinear" rather than the mangled name.
inline std::string windowTypeName(const wxWindow& window)
{
    const char* mangled = typeid(window).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(mangled);
}

// The type, and the label or name when it has one: what a reader finds it by.
inline std::string describeWindow(const wxWindow& window)
{
    std::string text = windowTypeName(window);
    const wxString label = window.GetLabel();
    if (!label.empty())
        text += " \"" + label.utf8_string() + "\"";
    return text;
}

// The part of its parent a child may take: the client area, grown to the
// scrolled area in the directions the parent scrolls.
inline wxRect visibleAreaFor(const wxWindow& parent)
{
    wxRect area(wxPoint(0, 0), parent.GetClientSize());
    const auto* scrolled = dynamic_cast<const wxScrollHelperBase*>(&parent);
    // A window that scrolls another (a grid its viewport) keeps its own children still.
    if (scrolled != nullptr && scrolled->GetTargetWindow() == &parent) {
        int unitX = 0, unitY = 0;
        scrolled->GetScrollPixelsPerUnit(&unitX, &unitY);
        const wxSize virtualSize = parent.GetVirtualSize();
        const wxPoint origin = scrolled->CalcScrolledPosition(wxPoint(0, 0));
        if (unitX > 0) {
            area.x = origin.x;
            area.width = std::max(area.width, virtualSize.x);
        }
        if (unitY > 0) {
            area.y = origin.y;
            area.height = std::max(area.height, virtualSize.y);
        }
    }
    return area;
}

// A frame's status and tool bars lie outside its client area, and a window's
// own scroll bars along its edges: they are the window's frame, not its content.
inline bool isWindowChrome(const wxWindow& parent, const wxWindow& child)
{
    if (const auto* frame = dynamic_cast<const wxFrame*>(&parent))
        if (&child == frame->GetStatusBar() || &child == frame->GetToolBar())
            return true;
    return dynamic_cast<const wxScrollBar*>(&child) != nullptr || windowTypeName(child).ends_with("ScrollBar") ||
           child.GetName() == wxS("scrollCorner");
}

inline std::string sizeText(const wxSize& size)
{
    return std::to_string(size.x) + "x" + std::to_string(size.y);
}

// What the control's text lacks, or empty when it shows whole. A label
// draws its lines (as wrapped) in its client area; a check box, radio button
// or button with text shows it whole only at its best size, which the toolkit
// measures with the box or the button's frame.
inline std::string textCut(const wxWindow& control)
{
    if (const auto* label = dynamic_cast<const wxStaticTextBase*>(&control)) {
        // An ellipsized label shortens its text on purpose.
        if ((label->GetWindowStyleFlag() & wxST_ELLIPSIZE_MASK) != 0)
            return {};
        const wxString text = label->GetLabelText();
        if (text.empty())
            return {};
        wxClientDC dc(const_cast<wxStaticTextBase*>(label));
        dc.SetFont(label->GetFont());
        wxCoord width = 0, height = 0;
        dc.GetMultiLineTextExtent(text, &width, &height);
        const wxSize has = label->GetClientSize();
        if (width > has.x || height > has.y)
            return "text needs " + sizeText(wxSize(width, height)) + " of " + sizeText(has);
        return {};
    }
    const bool texted = dynamic_cast<const wxCheckBox*>(&control) != nullptr ||
                        dynamic_cast<const wxRadioButton*>(&control) != nullptr ||
                        dynamic_cast<const wxAnyButton*>(&control) != nullptr;
    if (!texted || control.GetLabel().empty())
        return {};
    const wxSize needs = control.GetBestSize();
    const wxSize has = control.GetSize();
    if (has.x < needs.x || has.y < needs.y)
        return "text needs " + sizeText(needs) + " of " + sizeText(has);
    return {};
}

// Each shown control under window (not window itself, nor other top-level
// windows) that its parent cuts off, as "<control> in <parent>: <rect> outside
// <area>". skip leaves a window and everything under it out.
template <class Skip>
void collectCutControls(const wxWindow& window, std::vector<std::string>& cut, const Skip& skip)
{
    const wxRect area = visibleAreaFor(window);
    for (const wxWindow* child : window.GetChildren()) {
        if (child->IsTopLevel() || !child->IsShown() || isWindowChrome(window, *child) || skip(*child))
            continue;
        const wxRect rect = child->GetRect();
        if (rect.width <= 0 || rect.height <= 0) {
            // A control with text and no room shows none of it.
            if (const std::string lacks = textCut(*child); !lacks.empty())
                cut.push_back(describeWindow(*child) + " in " + describeWindow(window) + ": " + lacks);
            continue;
        }
        if (!area.Contains(rect)) {
            cut.push_back(describeWindow(*child) + " in " + describeWindow(window) + ": (" + std::to_string(rect.x) +
                          "," + std::to_string(rect.y) + " " + std::to_string(rect.width) + "x" +
                          std::to_string(rect.height) + ") outside (" + std::to_string(area.x) + "," +
                          std::to_string(area.y) + " " + std::to_string(area.width) + "x" +
                          std::to_string(area.height) + ")");
            continue;
        }
        if (const std::string lacks = textCut(*child); !lacks.empty())
            cut.push_back(describeWindow(*child) + " in " + describeWindow(window) + ": " + lacks);
        collectCutControls(*child, cut, skip);
    }
}

inline std::vector<std::string> cutControls(const wxWindow& window)
{
    std::vector<std::string> cut;
    collectCutControls(window, cut, [](const wxWindow&) { return false; });
    return cut;
}

// Whether a top-level window lies whole on the screen's work area.
inline bool fitsOnScreen(const wxTopLevelWindow& window, const wxRect& workArea)
{
    return workArea.Contains(window.GetScreenRect());
}

} // namespace zarn::test
