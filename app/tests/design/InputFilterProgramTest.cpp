// The program's way to a gauge's input filter: the demo open on the Design
// page, a value gauge clicked on the canvas, its "Input Filter" row's "…"
// opening the dialog, Add making one step, and the frame's undo taking the
// filter back.

#include "DesignTestSupport.h"
#include "../setuptab/MainFrameProgramTest.h"

#include <filesystem>

#include <channels/filters/ChannelFilterListDialog.h>
#include <channels/filters/ChannelFilterListPanel.h>
#include <channels/filters/ChannelFilterListPicker.h>
#include <screens/gauges/GaugeModel.h>
#include <screens/gauges/ValueGauge.h>
#include <screens/pages/ScreenPage.h>
#include <setup/channels/InputModifierChain.h>

#include "configure/ConfigureTab.h"
#include "design/ScreenPanel.h"
#include "design/ScreensTabPanel.h"
#include "frame/AppMainFrame.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/text/TextEdit.h"

namespace designtest {
namespace {

using vantic::design::ScreensTabPanel;

class InputFilterProgramTest : public setuptab_test::SettingsProgramTest {
protected:
    InputFilterProgramTest() { frameSize_ = wxSize(1280, 800); }

    static std::string lastStepText()
    {
        const zarn::CommandHistory& history = zarn::CommandHistory::instance();
        return history.position() > 0
                   ? zarn::toUtf8(history.entryCommand(static_cast<size_t>(history.position()) - 1)->text())
                   : std::string();
    }
    static void clickCentre(wxWindow& window)
    {
        clickAt(window, wxPoint(window.GetClientSize().x / 2, window.GetClientSize().y / 2));
    }
    static size_t filtersOf(const Gauge& gauge)
    {
        return InputModifierChain(gauge.item(), Gauge::kInputRid).filters().size();
    }

    zarn::test::TempDir dir_{"input-filter-program"};
};

TEST_F(InputFilterProgramTest, AFilterAddedToAGaugesInputIsOneStepTheFramesUndoTakesBack)
{
    const zarn::String path = dir_.at("design-demo.zvs");
    std::filesystem::copy_file(std::filesystem::path(VANTIC_APP_TEST_DATA) / "design-demo.zvs", zarn::toUtf8(path));
    ASSERT_TRUE(mainFrame_->openSetupFile(path));
    ASSERT_TRUE(mainFrame_->configureTab()->showPageByKey(u"design"));
    auto* tab = dynamic_cast<ScreensTabPanel*>(mainFrame_->configureTab()->currentPage());
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(zarn::test::activate(*mainFrame_));
    zarn::test::drainEvents();
    ScreenPage* page = tab->screenPanel()->page();
    ASSERT_NE(page, nullptr);
    std::shared_ptr<Gauge> gauge;
    for (const auto& shown : page->gaugeModel().gauges())
        if (dynamic_cast<ValueGauge*>(shown.get()) != nullptr) {
            gauge = shown;
            break;
        }
    ASSERT_NE(gauge, nullptr) << "the demo holds a value gauge";
    ASSERT_EQ(filtersOf(*gauge), 0u);

    // Selected by a click on the canvas, the gauge's form shows the row.
    {
        vantic::design::ScreenPanel& canvas = *tab->screenPanel();
        const GaugeRect r = gauge->rect();
        const wxRect shown = canvas.view().pageToWindow(wxRect(r.x, r.y, r.width, r.height));
        clickAt(canvas, shown.GetPosition() + wxPoint(shown.width / 2, shown.height / 2));
    }
    ASSERT_TRUE(zarn::test::waitUntil([&] { return formRowOf(*tab->propertyForm(), "gauge/inputFilter") != nullptr; }));
    gw::PropertyForm::PropertyRow* row = formRowOf(*tab->propertyForm(), "gauge/inputFilter");
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(row->label);
    EXPECT_EQ(row->label->GetLabel(), wxString("Input Filter"));
    auto* picker = dynamic_cast<ChannelFilterListPicker*>(row->editor.get());
    ASSERT_NE(picker, nullptr);
    tab->propertyForm()->ScrollWindow(0, 0);
    ASSERT_TRUE(zarn::test::waitUntil([&] { return picker->IsShownOnScreen(); }));
    EXPECT_EQ(picker->textBox()->GetValue(), wxString());

    // Its "…" opens the modeless "Input Filter" dialog.
    clickCentre(*picker->button());
    ASSERT_TRUE(zarn::test::waitUntil([&] { return picker->dialog() != nullptr && picker->dialog()->IsShown(); }));
    ChannelFilterListDialog& dialog = *picker->dialog();
    EXPECT_EQ(dialog.GetTitle(), wxString("Input Filter"));
    EXPECT_FALSE(dialog.IsModal());
    ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(dialog); }));

    // Add: one step "Add Filter", shown in the dialog's list and the row.
    const int steps = zarn::CommandHistory::instance().position();
    clickCentre(*dialog.panel()->editor().button(gw::GenericModelEditor::Add));
    ASSERT_TRUE(zarn::test::waitUntil([&] { return filtersOf(*gauge) == 1; }));
    zarn::test::drainEvents();
    EXPECT_EQ(zarn::CommandHistory::instance().position(), steps + 1);
    EXPECT_EQ(lastStepText(), "Add Filter");
    EXPECT_EQ(dialog.panel()->grid()->model()->rowCount(zarn::ModelIndex::invalid()), 1);
    ASSERT_TRUE(zarn::test::waitUntil([&] { return !picker->textBox()->GetValue().empty(); }));
    // The demo's display has no average filter: Add gives its own default kind.
    EXPECT_EQ(picker->textBox()->GetValue(), wxString("Value Reject"));

    // The frame's Edit > Undo takes the filter back, in the dialog and the row.
    mainFrame_->refreshActionStates();
    ASSERT_TRUE(action("actions/undo").isEnabled());
    EXPECT_TRUE(trigger("actions/undo"));
    zarn::test::drainEvents();
    EXPECT_EQ(zarn::CommandHistory::instance().position(), steps);
    EXPECT_EQ(filtersOf(*gauge), 0u);
    EXPECT_EQ(dialog.panel()->grid()->model()->rowCount(zarn::ModelIndex::invalid()), 0);
    ASSERT_TRUE(zarn::test::waitUntil([&] { return picker->textBox()->GetValue().empty(); }));
}

} // namespace
} // namespace designtest
