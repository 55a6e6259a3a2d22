// The names the program fixes at start-up, each read from the part that owns
// it.

#include <gtest/gtest.h>

#include <string>

#include <wx/frame.h>

#include <can/layout/CanMessageLayout.h>

#include "checks/SetupCheckView.h"
#include "configure/ConfigureTab.h"
#include "files/TempFolder.h"
#include "frame/AppMainFrame.h"
#include "frame/ProgramServices.h"
#include "panels/PropertiesPanel.h"
#include "panels/UndoHistoryPanel.h"
#include "panels/docking/DockComponentRegistry.h"
#include "panels/docking/DockPanel.h"
#include "startup/InstanceLock.h"
#include "zarn/crypto/Uuid.h"
#include "zarn/gui/wx/core/WindowClassRegistry.h"
#include "zarn/gui/wx/tabs/TabBar.h"
#include "zarn/testing/WxTestApp.h"
#include "zarn/text/StandardColours.h"

namespace {

namespace gw = zarn::gui::wx;

// Pins names, ids and colours to literals written out in the tests, so changing one in its owning
// header fails here until the expected value is changed too. The tests work alike: a local table
// of rows pairs a value with its expectation, and a loop compares them with a label that names the
// failing row. They share no data through the fixture, which adds nothing to its wx application
// base. The class-name test fills the registries itself before looking anything up.
class StartupConstantsTest : public zarn::test::WxAppTest<> {};

TEST_F(StartupConstantsTest, ProductTextsAreTheOwnersValues)
{
    struct Row {
        const char* what;
        zarn::String value;
        const char16_t* expected;
    };
    // Read once, so that the prefix test and the text reported on a mismatch concern the same
    // name.
    const zarn::String tempName = vantic::files::tempSubFolderName();
    // The temporary folder's name goes on after the fixed prefix, so only its start is compared: a
    // match becomes the word "prefix", and a mismatch keeps the whole name, which the failure then
    // prints.
    const Row rows[] = {
        {"product display name", AppMainFrame::productTitle(), u"ZARN Vantic Studio"},
        {"main window class", zarn::fromUtf8(AppMainFrame::kWindowName), u"ZarnVanticStudio"},
        {"instance mutex", zarn::String(InstanceLock::kMutexName), u"ZarnVanticStudioMutex"},
        {"temporary folder prefix",
            tempName.starts_with(u"ZVSTMP-CD9A7FEB-30B2-4506-9CF4-3CD5626BD0B6-") ? zarn::String(u"prefix") : tempName,
            u"prefix"},
        {"tab bar start group", zarn::uuidToString(gw::TabBar::ungroupedId()), u"00000000-0000-0000-0000-000000000001"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.value, zarn::String(row.expected)) << row.what;
}

// A stored docking layout names its windows by these class names; each must
// make its window again.
TEST_F(StartupConstantsTest, WindowClassesAreRegisteredByName)
{
    // Both registrations must come before the look-ups below, which find classes by name only once
    // they are registered.
    vantic::frame::installProgramServices();
    vantic::panels::registerDockComponentClasses();
    struct Row {
        const char16_t* name;
        bool window; // a window class, else a dock component
    };
    const Row rows[] = {
        {u"ConfigureTab", true},
        {u"SetupCheckFrame", true},
        {u"PropertiesPanel", true},
        {u"UndoHistoryPanel", true},
        {u"DockDocument", false},
        {u"DockedWindow", false},
        {u"DockSplitter", false},
    };
    // For a window class only the presence of a factory is tested, and no window is built; a dock
    // component is really created and must be valid.
    for (const Row& row : rows) {
        SCOPED_TRACE(zarn::toUtf8(zarn::String(row.name)));
        if (row.window)
            EXPECT_TRUE(static_cast<bool>(gw::windowClassFactory(row.name)));
        else
            EXPECT_TRUE(vantic::panels::DockComponentRegistry::instance().create(row.name).isValid());
    }
    // The opposite direction, from C++ type to name, must give the same text as the name look-up
    // above.
    EXPECT_EQ(
        gw::WindowClassRegistry::dockComponents().className(typeid(vantic::configure::ConfigureTab)), u"ConfigureTab");
    EXPECT_EQ(gw::WindowClassRegistry::dockComponents().className(typeid(vantic::checks::SetupCheckFrame)),
        u"SetupCheckFrame");
    EXPECT_EQ(gw::WindowClassRegistry::dockComponents().className(typeid(vantic::panels::UndoHistoryPanel)),
        u"UndoHistoryPanel");
}

TEST_F(StartupConstantsTest, StandardColoursAreTheFixedOpaqueSixteen)
{
    namespace standard = zarn::standardColours;
    struct Row {
        const char* name;
        zarn::Rgba colour;
        int red, green, blue;
    };
    // Green is the half-bright 0, 128, 0, while lime is the full 0, 255, 0.
    const Row rows[] = {
        {"black", standard::black, 0, 0, 0},
        {"white", standard::white, 255, 255, 255},
        {"teal", standard::teal, 0, 128, 128},
        {"cyan", standard::cyan, 0, 255, 255},
        {"red", standard::red, 255, 0, 0},
        {"orange", standard::orange, 255, 127, 0},
        {"yellow", standard::yellow, 255, 255, 0},
        {"blue", standard::blue, 0, 0, 255},
        {"green", standard::green, 0, 128, 0},
        {"lime", standard::lime, 0, 255, 0},
        {"silver", standard::silver, 192, 192, 192},
        {"magenta", standard::magenta, 255, 0, 255},
        {"charcoal", standard::charcoal, 22, 29, 31},
        {"amber", standard::amber, 253, 184, 19},
        {"dodger blue", standard::dodgerBlue, 30, 144, 255},
        {"dim grey", standard::dimGrey, 105, 105, 105},
    };
    // Components must lie in 0 to 255, as the casts would wrap 256 to 0. The parentheses around
    // the braces keep the macro from splitting its arguments at the commas.
    for (const Row& row : rows)
        EXPECT_EQ(row.colour, (zarn::Rgba{uint8_t(row.red), uint8_t(row.green), uint8_t(row.blue), 255})) << row.name;
}

// Signal i of a message layout takes entry i mod 25, lighter in the dark theme.
TEST_F(StartupConstantsTest, CanSignalPaletteHasTwentyFiveColoursInOrder)
{
    const int palette[25][3] = {
        {255, 0, 0}, {255, 127, 0}, {255, 255, 0}, {0, 255, 0}, {0, 255, 255}, {0, 0, 255}, {192, 192, 192},
        {255, 0, 255}, {220, 20, 60}, {184, 134, 11}, {0, 139, 139}, {85, 107, 47}, {143, 188, 139},
        {0, 206, 209}, {30, 144, 255}, {105, 105, 105}, {218, 165, 32}, {199, 21, 133}, {205, 92, 92},
        {50, 205, 50}, {107, 142, 35}, {255, 69, 0}, {139, 69, 19}, {188, 143, 143}, {216, 191, 216},
    };
    // Stops the test at once on another size, since the wrap at 25 below would no longer apply.
    ASSERT_EQ(can::CanMessageLayout::kPaletteSize, 25);
    // Two rounds, so the wrap is tested too: signal 26 takes entry 1, which is 255, 127, 0.
    for (int i = 0; i < 50; ++i) {
        SCOPED_TRACE(i);
        const int* rgb = palette[i % 25];
        for (const bool dark : {false, true}) {
            // The theme changes only the alpha, 95 in dark and 127 in light; red, green and blue
            // stay the same.
            const zarn::Rgba expected{uint8_t(rgb[0]), uint8_t(rgb[1]), uint8_t(rgb[2]), uint8_t(dark ? 95 : 127)};
            EXPECT_EQ(can::CanMessageLayout::signalColour(i, dark), expected) << (dark ? "dark" : "light");
        }
    }
}

} // namespace
