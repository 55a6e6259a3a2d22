// Undo stays where its step was made: a limiter dragged off the Design page's
// palette onto its page, then Ctrl+Z pressed through the frame's shortcut,
// takes the gauge back and leaves the Design page shown, however the user
// came to it.

#include "DocumentProgramTest.h"

#include <wx/uiaction.h>

#include <screens/pages/ScreenPage.h>
#include <screens/tachos/LimiterGauge.h>

#include "../design/GaugePanelsTestSupport.h"
#include "configure/ConfigureItem.h"
#include "configure/ConfigureTab.h"
#include "design/GaugeListPanel.h"
#include "design/ScreenPanel.h"
#include "design/ScreensTabPanel.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/gui/wx/drag/DragEventHandler.h"
#include "zarn/gui/wx/menu/Action.h"

namespace document_test {
namespace {

namespace gw = zarn::gui::wx;
using vantic::configure::ConfigureTab;

class UndoPlaceProgramTest : public DocumentProgramTest, public ::testing::WithParamInterface<const char*> {
protected:
    ConfigureTab& tab() { return *mainFrame_->configureTab(); }
    std::string shownPage() { return zarn::toUtf8(tab().currentPageKey()); }

    // The kind dragged off the palette with the pointer onto the page.
    void dropKind(vantic::design::ScreensTabPanel& design, uint16_t kind, const GaugePoint& point)
    {
        vantic::design::ScreenPanel& canvas = *design.screenPanel();
        vantic::design::GaugeListPanel& palette = *design.gaugeList();
        ScreenPage& page = *canvas.page();
        const size_t gauges = page.gaugeModel().size();
        const wxPoint to =
            canvas.ClientToScreen(canvas.view().pageToWindow(wxRect(point.x, point.y, 1, 1)).GetPosition());
        wxUIActionSimulator sim;
        designtest::beginPaletteDrag(sim, palette, kind);
        ASSERT_TRUE(gw::DragEventHandler::instance().isDragging(&palette));
        designtest::finishPaletteDrag(sim, palette, kind, to);
        ASSERT_TRUE(zarn::test::waitUntil([&] { return page.gaugeModel().size() == gauges + 1; }));
    }
    // Ctrl+Z typed with the focus where the drop left it.
    void pressUndo() { typeCtrlShortcut("actions/undo", 'Z'); }
};

TEST_P(UndoPlaceProgramTest, CtrlZAfterDroppingALimiterStaysOnTheDesignPage)
{
    openSetup(copyOfTestSetup("design-demo.zvs"));
    // The way the user came to the Design page: the pages shown before it.
    for (const char* key : {"channels", GetParam(), "design"}) {
        if (*key != '\0') {
            ASSERT_TRUE(tab().showPageByKey(zarn::fromUtf8(key))) << key;
        }
        zarn::test::drainEvents();
    }
    auto* design = dynamic_cast<vantic::design::ScreensTabPanel*>(tab().currentPage());
    ASSERT_NE(design, nullptr);
    ScreenPage& page = *design->screenPanel()->page();
    const size_t gauges = page.gaugeModel().size();
    const zarn::CommandHistory& history = zarn::CommandHistory::instance();
    const int steps = history.position();

    dropKind(*design, LimiterGauge::kTypeCode, {180, 90});
    ASSERT_EQ(history.position(), steps + 1);
    ASSERT_EQ(shownPage(), "design");
    pressUndo();
    EXPECT_EQ(page.gaugeModel().size(), gauges);
    EXPECT_EQ(history.position(), steps);
    EXPECT_EQ(shownPage(), "design");
    // Redo puts it back, and the page stays too.
    ASSERT_TRUE(trigger("actions/redo"));
    zarn::test::drainEvents();
    EXPECT_EQ(page.gaugeModel().size(), gauges + 1);
    EXPECT_EQ(shownPage(), "design");
}

INSTANTIATE_TEST_SUITE_P(Routes, UndoPlaceProgramTest, ::testing::Values("", "setup", "can", "logic", "screens"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return *info.param != '\0' ? std::string("Via_") + info.param : std::string("Direct");
                         });

} // namespace
} // namespace document_test
