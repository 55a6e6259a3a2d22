// The names the program fixes at start-up, each read from the part that owns
// it.

#include <gtest/gtest.h>

#include <string>

#include <wx/frame.h>

#include "checks/SetupCheckView.h"
#include "configure/ConfigureTab.h"
#include "files/TempFolder.h"
#include "frame/AppMainFrame.h"
#include "frame/ProgramServices.h"
#include "panels/PropertiesPanel.h"
#include "panels/docking/DockComponentRegistry.h"
#include "panels/docking/DockPanel.h"
#include "startup/InstanceLock.h"
#include "zarn/crypto/Uuid.h"
#include "zarn/gui/wx/core/WindowClassRegistry.h"
#include "zarn/gui/wx/tabs/TabBar.h"
#include "zarn/testing/WxTestApp.h"

namespace {

namespace gw = zarn::gui::wx;

class StartupConstantsTest : public zarn::test::WxAppTest<> {};

TEST_F(StartupConstantsTest, ProductTextsAreTheOwnersValues)
{
    struct Row {
        const char* what;
        zarn::String value;
        const char16_t* expected;
    };
    const zarn::String tempName = vantic::files::tempSubFolderName();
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
        {u"DockDocument", false},
        {u"DockedWindow", false},
        {u"DockSplitter", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(zarn::toUtf8(zarn::String(row.name)));
        if (row.window)
            EXPECT_TRUE(static_cast<bool>(gw::windowClassFactory(row.name)));
        else
            EXPECT_TRUE(vantic::panels::DockComponentRegistry::instance().create(row.name).isValid());
    }
    EXPECT_EQ(
        gw::WindowClassRegistry::dockComponents().className(typeid(vantic::configure::ConfigureTab)), u"ConfigureTab");
    EXPECT_EQ(gw::WindowClassRegistry::dockComponents().className(typeid(vantic::checks::SetupCheckFrame)),
        u"SetupCheckFrame");
}

} // namespace
