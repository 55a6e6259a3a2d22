#pragma once
// What the Design page's window tests share: the Setup tab tests' toolkit,
// pictures, help texts and document parts, user settings in memory, and
// helpers that drive the controls as a user would.

#include <wx/uiaction.h>

#include <screens/pages/Screen.h>
#include <screens/pages/ScreenPage.h>

#include "../setuptab/SetupTabTestSupport.h"
#include "configure/ConfigureTab.h"
#include "design/ScreenPanel.h"
#include "design/ScreensTabPanel.h"
#include "frame/AppMainFrame.h"
#include "settings/ThemeColours.h"
#include "zarn/gui/wx/properties/PropertyForm.h"
#include "zarn/property/Property.h"
#include "zarn/settings/ISettings.h"
#include "zarn/testing/MemorySettings.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiInputLock.h"

namespace designtest {

namespace gw = zarn::gui::wx;

// A left click at the window's point, through the X server.
inline void clickAt(wxWindow& window, const wxPoint& at)
{
    wxUIActionSimulator sim;
    ASSERT_TRUE(zarn::test::movePointer(sim, window.ClientToScreen(at)));
    zarn::test::InputArrivals arrivals;
    sim.MouseDown();
    ASSERT_TRUE(arrivals.release(sim));
    zarn::test::drainEvents();
}

// A click on the middle of the gauge as the canvas shows it.
inline void clickGaugeOn(vantic::design::ScreenPanel& canvas, const Gauge& gauge)
{
    const GaugeRect r = gauge.rect();
    const wxRect shown = canvas.view().pageToWindow(wxRect(r.x, r.y, r.width, r.height));
    clickAt(canvas, shown.GetPosition() + wxPoint(shown.width / 2, shown.height / 2));
}

// The page's last top-level gauge of the kind, clicked on the canvas; null
// when the page holds none.
inline std::shared_ptr<Gauge> clickGaugeOfKind(vantic::design::ScreenPanel& canvas, uint16_t kind)
{
    std::shared_ptr<Gauge> found;
    for (const auto& gauge : canvas.page()->gaugeModel().gauges())
        if (gauge->typeCode() == kind)
            found = gauge;
    if (found)
        clickGaugeOn(canvas, *found);
    return found;
}

// The setup file opened in the main frame and shown on its Design page, the
// frame active; null when the page is not the Design page.
inline vantic::design::ScreensTabPanel* openOnDesignPage(AppMainFrame& frame, const zarn::String& path)
{
    EXPECT_TRUE(frame.openSetupFile(path));
    EXPECT_TRUE(frame.configureTab()->showPageByKey(u"design"));
    auto* tab = dynamic_cast<vantic::design::ScreensTabPanel*>(frame.configureTab()->currentPage());
    EXPECT_TRUE(zarn::test::activate(frame));
    zarn::test::drainEvents();
    return tab;
}

// The form's row of the property under the key; null when it shows none.
inline gw::PropertyForm::PropertyRow* formRowOf(const gw::PropertyForm& form, const char* key)
{
    for (const auto& group : form.groups())
        for (const auto& row : group->rows)
            if (const zarn::Property* property = row->property.get(); property && property->key() == zarn::String(key))
                return row.get();
    return nullptr;
}

// Replaces the field's text by typing, then Enter, through the X server.
inline void typeIntoControl(wxWindow& control, const wxString& text)
{
    ASSERT_TRUE(zarn::test::focus(control));
    if (auto* entry = dynamic_cast<wxTextEntry*>(&control))
        entry->SelectAll();
    wxUIActionSimulator sim;
    sim.Text(text.utf8_str());
    zarn::test::InputArrivals arrivals;
    ASSERT_TRUE(arrivals.type(sim, WXK_RETURN));
    zarn::test::drainEvents();
}

// Turns the wheel by notches (up when positive) at the window's point,
// Control held when asked, through the X server.
void wheelAt(wxWindow& window, const wxPoint& at, int notchesUp, bool control);

// The display's keyboard given to the top-level window (a frame, a pop-up),
// as the desktop gives it: a window manager keeps it in the frame while a
// pop-up it does not manage (a drop list) is open over the frame.
void giveKeyboardTo(wxWindow& window);

class DesignWindowTest : public setuptab_test::SetupTabWindowTest {
protected:
    void SetUp() override
    {
        zarn::setAppUserSettingsSource([this] { return &settings_; });
        SetupTabWindowTest::SetUp();
        // The canvas paints with the program's preference colours, as after start-up.
        vantic::settings::defineThemeColours();
        // Inside the virtual screen, so that the pointer reaches every control.
        frame_->SetSize(wxRect(zarn::test::inputAreaFor(wxSize(1100, 700)), wxSize(1100, 700)));
        wxTheApp->SetTopWindow(frame_);
    }
    void TearDown() override
    {
        SetupTabWindowTest::TearDown();
        zarn::setAppUserSettingsSource(nullptr);
    }

    static Screen& screenOf(SetupModel& setup) { return dynamic_cast<Screen&>(setup.screen()); }

    // Shows the frame and lets the layout settle.
    void showFrame()
    {
        frame_->Layout();
        ASSERT_TRUE(zarn::test::activate(*frame_));
        zarn::test::drainEvents();
    }

    // A left click at the window's point, through the X server.
    static void click(wxWindow& window, const wxPoint& at) { clickAt(window, at); }
    static void clickCentre(wxWindow& window)
    {
        const wxSize size = window.GetClientSize();
        click(window, wxPoint(size.x / 2, size.y / 2));
    }
    // Replaces the field's text by typing, then Enter, through the X server.
    static void typeInto(wxWindow& control, const wxString& text) { typeIntoControl(control, text); }

    zarn::test::UiInputLock inputLock_;
    zarn::MemorySettings settings_;
};

} // namespace designtest
