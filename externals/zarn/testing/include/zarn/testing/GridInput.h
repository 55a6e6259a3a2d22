#pragma once
// A grid used as a person uses it: a left click in a cell's middle and keys
// typed one by one, all through the X server to whatever has the focus. The
// caller holds UiInputLock.

#include <string>
#include <string_view>
#include <utility>

#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include "zarn/gui/wx/grid/AbstractGrid.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/testing/UiWait.h"

namespace zarn::test {

// The cell's middle on the screen, scrolled into view first.
inline wxPoint cellOnScreen(gui::wx::AbstractGrid& grid, int row, int column)
{
    grid.ensureCellVisible(row, column);
    drainEvents();
    const wxRect cell = grid.cellRect(row, column);
    return grid.viewport()->ClientToScreen(cell.GetPosition() + cell.GetSize() / 2);
}

// Press and release of the left button in the cell; returns once the
// release has been handled.
inline void clickCell(gui::wx::AbstractGrid& grid, int row, int column)
{
    wxUIActionSimulator sim;
    ASSERT_TRUE(movePointer(sim, cellOnScreen(grid, row, column)));
    InputArrivals arrivals;
    sim.MouseDown();
    ASSERT_TRUE(arrivals.release(sim));
    drainEvents();
}

// Press and release of the left button in the middle of a window (a button,
// a check box); returns once the release has been handled.
inline void clickWindow(wxWindow& window)
{
    wxUIActionSimulator sim;
    const wxPoint middle = window.ClientToScreen(wxPoint(window.GetSize().x / 2, window.GetSize().y / 2));
    ASSERT_TRUE(movePointer(sim, middle));
    InputArrivals arrivals;
    sim.MouseDown();
    ASSERT_TRUE(arrivals.release(sim));
    drainEvents();
}

// The key and whether Shift goes with it that type the character on the US
// layout of the test display: capitals, and the symbols over digits and
// punctuation ("_", ">", "<", ...), need Shift, which the simulator does not
// add by itself.
inline std::pair<int, bool> usLayoutKey(char c)
{
    if (c >= 'A' && c <= 'Z')
        return {c - 'A' + 'a', true};
    constexpr std::string_view shifted = "~!@#$%^&*()_+{}|:\"<>?";
    constexpr std::string_view plain = "`1234567890-=[]\\;',./";
    if (const size_t at = shifted.find(c); at != std::string_view::npos)
        return {plain[at], true};
    return {c, false};
}

// Each character as its own key press (with Shift where the layout needs
// it); returns once the last release has been handled.
inline void typeKeys(const std::string& text)
{
    wxUIActionSimulator sim;
    InputArrivals arrivals;
    for (const char c : text) {
        const auto [key, shift] = usLayoutKey(c);
        ASSERT_TRUE(arrivals.type(sim, key, shift ? wxMOD_SHIFT : wxMOD_NONE)) << c;
    }
    drainEvents();
}

// One key (WXK_RETURN, WXK_ESCAPE, WXK_UP ...) with its modifiers.
inline void pressKey(int key, int modifiers = wxMOD_NONE)
{
    wxUIActionSimulator sim;
    InputArrivals arrivals;
    ASSERT_TRUE(arrivals.type(sim, key, modifiers));
    drainEvents();
}

} // namespace zarn::test
