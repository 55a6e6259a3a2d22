// A new gauge taken from the palette in the real main frame, as a person
// takes it: a bar tacho dragged onto the page arrives at its kind's size with
// its labels apart, and its range follows the first input picked in the form
// (the range the simulator offers that channel) until a range is typed, its
// labels spaced again; each pick is one undo step with the range and labels
// it brought.

#include "DesignTestSupport.h"
#include "GaugePanelsTestSupport.h"
#include "../setuptab/MainFrameProgramTest.h"

#include <filesystem>
#include <string>

#include <channels/pickers/ChannelPicker.h>

#include <screens/gauges/BarBaseGauge.h>
#include <screens/tachos/BarTachoGauge.h>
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

    // The labels the page shows under the tacho, each a space apart from the
    // next (or above or below it), and more than the first.
    static void expectLabelsApart(BarTachoGauge& tacho)
    {
        const std::vector<BarTachoLabel> labels = tacho.shownLabels();
        std::string shown;
        for (const BarTachoLabel& label : labels)
            shown += " \"" + zarn::toUtf8(label.text) + "\" at " + std::to_string(label.box.x) + ".." +
                     std::to_string(label.box.right()) + ", " + std::to_string(label.box.y);
        SCOPED_TRACE("labels:" + shown);
        EXPECT_GE(labels.size(), 2u);
        for (size_t i = 1; i < labels.size(); ++i) {
            const GaugeRect& left = labels[i - 1].box;
            EXPECT_FALSE((GaugeRect{left.x, left.y, left.width + 2, left.height}.intersects(labels[i].box)))
                << zarn::toUtf8(labels[i - 1].text) << " and " << zarn::toUtf8(labels[i].text) << " touch";
        }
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
    const int steps0 = history.position();
    const GaugePoint point{20, 20};
    const wxPoint to = canvas.ClientToScreen(canvas.view().pageToWindow(wxRect(point.x, point.y, 1, 1)).GetPosition());
    wxUIActionSimulator sim;
    beginPaletteDrag(sim, palette, BarBaseGauge::kBarTachoCode);
    ASSERT_TRUE(gw::DragEventHandler::instance().isDragging(&palette));
    finishPaletteDrag(sim, palette, BarBaseGauge::kBarTachoCode, to);
    ASSERT_TRUE(zarn::test::waitUntil([&] { return page->gaugeModel().size() == gauges + 1; }));
    zarn::test::drainEvents();
    auto* tacho = dynamic_cast<BarTachoGauge*>(canvas.selection().current());
    ASSERT_NE(tacho, nullptr);
    EXPECT_EQ(tacho->typeCode(), BarBaseGauge::kBarTachoCode);
    EXPECT_EQ(tacho->rect(), (GaugeRect{20, 20, 100, 80})) << "the bar tacho's own size";
    EXPECT_EQ(fieldText(*tab, "gauge/width"), "100");
    EXPECT_EQ(fieldText(*tab, "gauge/height"), "80");
    EXPECT_EQ(history.position(), steps0 + 1) << "one step";
    {
        SCOPED_TRACE("arrived");
        expectLabelsApart(*tacho);
    }
    EXPECT_EQ(fieldText(*tab, "gauge/labelFrequency"), std::to_string(tacho->labelFrequency()));
    EXPECT_TRUE(zarn::test::saveControlPng(canvas, "NewGauge-bar-tacho"));
    const double placedEnd = tacho->endValue();
    const uint16_t placedFrequency = tacho->labelFrequency();

    // Its first input brings its range, in ten segments, in the same step.
    const int steps = history.position();
    pickInput(*tab, "Engine Speed");
    EXPECT_EQ(history.position(), steps + 1);
    EXPECT_EQ(tacho->startValue(), 0);
    EXPECT_EQ(tacho->endValue(), 8000);
    EXPECT_EQ(tacho->segmentSize(), 800);
    EXPECT_EQ(fieldText(*tab, "gauge/endValue"), "8000");
    {
        SCOPED_TRACE("Engine Speed");
        expectLabelsApart(*tacho);
    }
    const uint16_t engineFrequency = tacho->labelFrequency();
    EXPECT_TRUE(zarn::test::saveControlPng(canvas, "NewGauge-bar-tacho-input"));
    // Undo takes the input and its range back together; redo brings both.
    ASSERT_TRUE(zarn::test::focus(canvas));
    ASSERT_TRUE(trigger("actions/undo"));
    zarn::test::drainEvents();
    EXPECT_EQ(tacho->inputChannel().get(), nullptr);
    EXPECT_EQ(tacho->endValue(), placedEnd);
    EXPECT_EQ(tacho->labelFrequency(), placedFrequency);
    ASSERT_TRUE(trigger("actions/redo"));
    zarn::test::drainEvents();
    EXPECT_EQ(tacho->endValue(), 8000);
    EXPECT_EQ(tacho->labelFrequency(), engineFrequency);

    // Another input before a range is typed: its range, labels apart.
    pickInput(*tab, "Wheel Speed");
    EXPECT_EQ(tacho->endValue(), 10);
    {
        SCOPED_TRACE("Wheel Speed");
        expectLabelsApart(*tacho);
    }
    // A label frequency typed is the person's: the next input keeps it.
    gw::PropertyForm::PropertyRow* frequency = formRowOf(*tab->propertyForm(), "gauge/labelFrequency");
    ASSERT_NE(frequency, nullptr);
    ASSERT_NE(frequency->editor.get(), nullptr);
    typeIntoControl(*frequency->editor.get(), "1");
    EXPECT_EQ(tacho->labelFrequency(), 1);
    pickInput(*tab, "Engine Speed");
    EXPECT_EQ(tacho->endValue(), 8000);
    EXPECT_EQ(tacho->labelFrequency(), 1);
    // A range typed in the form is the person's: the next input keeps it.
    gw::PropertyForm::PropertyRow* end = formRowOf(*tab->propertyForm(), "gauge/endValue");
    ASSERT_NE(end, nullptr);
    ASSERT_NE(end->editor.get(), nullptr);
    typeIntoControl(*end->editor.get(), "9000");
    EXPECT_EQ(tacho->endValue(), 9000);
    pickInput(*tab, "Wheel Speed");
    EXPECT_EQ(tacho->endValue(), 9000);
    EXPECT_EQ(tacho->startValue(), 0);
}

} // namespace
} // namespace designtest
