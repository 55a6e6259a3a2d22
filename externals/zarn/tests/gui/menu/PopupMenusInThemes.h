#pragma once
// For a window test that opens pop-up menus in both themes: the theme, and
// GTK's variant that native menus follow, are set as the fixture is made
// (before its set-up makes any window, as at a start in that theme); each
// menu is opened as a person does, its picture kept as <name>-light or
// <name>-dark; a critical GLib logs meanwhile, or an item given a picture
// that GTK does not hold, fails the case.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PopupMenuWatch.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/GtkCriticalCounter.h"

namespace zarn::test {

class PopupMenusInThemes : public ::testing::WithParamInterface<bool> {
protected:
    static bool dark() { return GetParam(); }

    // Runs open (which opens a pop-up through the watch, false when none
    // opened) and gives the entries GTK showed.
    static std::vector<PopupMenuEntry> openPopupMenu(const std::string& name,
                                                     const std::function<bool(PopupMenuWatch&)>& open)
    {
        const GtkCriticalCounter criticals;
        PopupMenuWatch watch(keepPopupMenuPicture(name + (dark() ? "-dark" : "-light")));
        EXPECT_TRUE(open(watch)) << "the menu " << name << " opened and closed";
        EXPECT_EQ(watch.count(), 1u) << "one click, one menu: " << name;
        EXPECT_EQ(criticals.count(), 0u) << "as the menu " << name << " opened:\n" << criticals.text();
        EXPECT_EQ(entriesWithoutTheirPicture(watch.last()), std::vector<std::string>{}) << name;
        return watch.last();
    }
    // A right click at the point of the screen.
    static std::vector<PopupMenuEntry> rightClickMenu(const std::string& name, const wxPoint& onScreen)
    {
        return openPopupMenu(name, [&](PopupMenuWatch& watch) { return watch.rightClick(onScreen); });
    }
    // A left click in the middle of the control, whose menu drops down.
    static std::vector<PopupMenuEntry> clickMenu(const std::string& name, const wxWindow& control)
    {
        const wxRect rect = control.GetScreenRect();
        return openPopupMenu(name, [&](PopupMenuWatch& watch) {
            return watch.click(rect.GetPosition() + rect.GetSize() / 2);
        });
    }

private:
    ScopedTheme theme_{GetParam()};
    ScopedGtkDarkVariant variant_{GetParam()};
};

// The test names' suffix: Light or Dark.
inline std::string themeName(const ::testing::TestParamInfo<bool>& info)
{
    return info.param ? "Dark" : "Light";
}

} // namespace zarn::test
