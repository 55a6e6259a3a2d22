// A new gauge taken from the palette in the real main frame, as a person
// takes it: a bar tacho dragged onto the page arrives at its kind's size, and
// its range follows the first input picked in the form (the range the
// simulator offers that channel) until a range is typed; each pick is one
// undo step with the range it brought.

#include "DesignTestSupport.h"
#include "GaugePanelsTestSupport.h"
#include "../setuptab/MainFrameProgramTest.h"

#include <filesystem>
#include <string>

#include <channels/pickers/ChannelPicker.h>

#include <screens/gauges/BarBaseGauge.h>
#include <screens/gauges/GaugeModel.h>
#include <screens/pages/ScreenPage.h>
#include <setup/channels/Channel.h>
#include <setup/document/SetupModel.h>

#include <wx/textentry.h>
#include <wx/uiaction.h>

#include "design/GaugeListPanel.h"
#include "design/ScreenPanel.h"
#include "design/ScreensTabPanel.h"
#include "frame/AppMainFrame.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/drag/DragEventHandler.h"
#include "zarn/testing/GridInput.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/testing/UiWait.h"

namespace designtest {
namespace {

using vantic::design::ScreenPanel;
using vantic::design::ScreensTabPanel;

class NewGaugeProgramTest : public setuptab_test::MainFrameProgramTest {
protected:
    NewGaugeProgramTest() { frameSize_ = wxSize(1280, 800); }

    // The demo of every kind open on the Design page.
    ScreensTabPanel* openDemo()
    {
        const zarn::String path = dir_.at("gauges-demo.vx6-43.zvs");
        std::filesystem::copy_file(std::filesystem::path(VANTIC_APP_TEST_DATA) / "gauges-demo.vx6-43.zvs",
                                   zarn::toUtf8(path));
        return openOnDesignPage(*mainFrame_, path);
    }
    // The text of the form's field in the row under the key.
    static std::string fieldText(ScreensTabPanel& tab, const char* key)
    {
        const gw::PropertyForm::PropertyRow* row = formRowOf(*tab.propertyForm(), key);
        const auto* entry = row != nullptr ? dynamic_cast<const wxTextEntry*>(row->editor.get()) : nullptr;
        return entry != nullptr ? std::string(entry->GetValue().utf8_str()) : std::string("<no field>");
    }
    // The channel's name typed into the form's Input picker and Enter.
    static void pickInput(ScreensTabPanel& tab, const char* name)
    {
        ASSERT_TRUE(zarn::test::waitUntil([&] { return formRowOf(*tab.propertyForm(), "gauge/input") != nullptr; }));
        auto* picker =
            dynamic_cast<channels::ChannelPicker*>(formRowOf(*tab.propertyForm(), "gauge/input")->editor.get());
        ASSERT_NE(picker, nullptr);
        ASSERT_TRUE(zarn::test::focus(*picker->textEdit()));
        picker->textEdit()->SelectAll();
        zarn::test::typeKeys(name);
        zarn::test::pressKey(WXK_RETURN);
        ASSERT_TRUE(zarn::test::waitUntil(
            [&] { return picker->getChannel().get() != nullptr && picker->getChannel()->name() == zarn::fromUtf8(name); }));
        zarn::test::drainEvents();
    }

    zarn::test::TempDir dir_{"new-gauge-program"};
};

TEST_F(NewGaugeProgramTest, ABarTachoFromThePaletteArrivesAtItsSizeAndTakesItsInputsRange)
{
    ScreensTabPanel* tab = openDemo();
    ASSERT_NE(tab, nullptr);
    ScreenPanel& canvas = *tab->screenPanel();
    ScreenPage* page = canvas.page();
    ASSERT_NE(page, nullptr);
    SetupModel& setup = *mainFrame_->setup();
    // The engine's speed is offered over 0 to 8000 (its channel page's range).
    const zarn::GuardedPtr<Channel> engine = setup.findChannelAs(u"Engine Speed", ChannelKind::NumericOutput);
    const zarn::GuardedPtr<Channel> wheel = setup.findChannelAs(u"Wheel Speed", ChannelKind::NumericOutput);
    ASSERT_TRUE(engine && wheel) << "the demo's channels";
    engine->setEditorRange({0, 8000});
    ASSERT_EQ(wheel->editorRange(), (Channel::Range{0, 10}));
    const zarn::CommandHistory& history = zarn::CommandHistory::instance();

    // Dragged from the palette onto the page.
    vantic::design::GaugeListPanel& palette = *tab->gaugeList();
    const size_t gauges = page->gaugeModel().size();
    const GaugePoint point{20, 20};
    const wxPoint to = canvas.ClientToScreen(canvas.view().pageToWindow(wxRect(point.x, point.y, 1, 1)).GetPosition());
    wxUIActionSimulator sim;
    beginPaletteDrag(sim, palette, BarBaseGauge::kBarTachoCode);
    ASSERT_TRUE(gw::DragEventHandler::instance().isDragging(&palette));
    finishPaletteDrag(sim, palette, BarBaseGauge::kBarTachoCode, to);
    ASSERT_TRUE(zarn::test::waitUntil([&] { return page->gaugeModel().size() == gauges + 1; }));
    zarn::test::drainEvents();
    auto* tacho = dynamic_cast<BarBaseGauge*>(canvas.selection().current());
    ASSERT_NE(tacho, nullptr);
    EXPECT_EQ(tacho->typeCode(), BarBaseGauge::kBarTachoCode);
    EXPECT_EQ(tacho->rect(), (GaugeRect{20, 20, 100, 80})) << "the bar tacho's own size";
    EXPECT_EQ(fieldText(*tab, "gauge/width"), "100");
    EXPECT_EQ(fieldText(*tab, "gauge/height"), "80");
    EXPECT_TRUE(zarn::test::saveControlPng(*mainFrame_, "NewGauge-bar-tacho"));
    const double placedEnd = tacho->endValue();

    // Its first input brings its range, in ten segments, in the same step.
    const int steps = history.position();
    pickInput(*tab, "Engine Speed");
    EXPECT_EQ(history.position(), steps + 1);
    EXPECT_EQ(tacho->startValue(), 0);
    EXPECT_EQ(tacho->endValue(), 8000);
    EXPECT_EQ(tacho->segmentSize(), 800);
    EXPECT_EQ(fieldText(*tab, "gauge/endValue"), "8000");
    EXPECT_TRUE(zarn::test::saveControlPng(*mainFrame_, "NewGauge-bar-tacho-input"));
    // Undo takes the input and its range back together; redo brings both.
    ASSERT_TRUE(zarn::test::focus(canvas));
    ASSERT_TRUE(trigger("actions/undo"));
    zarn::test::drainEvents();
    EXPECT_EQ(tacho->inputChannel().get(), nullptr);
    EXPECT_EQ(tacho->endValue(), placedEnd);
    ASSERT_TRUE(trigger("actions/redo"));
    zarn::test::drainEvents();
    EXPECT_EQ(tacho->endValue(), 8000);

    // Another input before a range is typed: its range.
    pickInput(*tab, "Wheel Speed");
    EXPECT_EQ(tacho->endValue(), 10);
    // A range typed in the form is the person's: the next input keeps it.
    gw::PropertyForm::PropertyRow* end = formRowOf(*tab->propertyForm(), "gauge/endValue");
    ASSERT_NE(end, nullptr);
    ASSERT_NE(end->editor.get(), nullptr);
    typeIntoControl(*end->editor.get(), "9000");
    EXPECT_EQ(tacho->endValue(), 9000);
    pickInput(*tab, "Engine Speed");
    EXPECT_EQ(tacho->endValue(), 9000);
    EXPECT_EQ(tacho->startValue(), 0);
}

} // namespace
} // namespace designtest
