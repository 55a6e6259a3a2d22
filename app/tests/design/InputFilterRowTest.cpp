// A value gauge's "Input Filter" row in the Design page's property form: its
// text follows the chain (nothing, the one filter, "Multiple Filters"), and
// its "…" opens the chain's one modeless "Input Filter" dialog, in both
// themes' pictures.

#include "DesignTestSupport.h"

#include <channels/filters/ChannelFilterListDialog.h>
#include <channels/filters/ChannelFilterListModel.h>
#include <channels/filters/ChannelFilterListPanel.h>
#include <channels/filters/ChannelFilterListPicker.h>
#include <screens/gauges/ValueGauge.h>

#include <opalite5/Identifiers.h>

#include "design/ScreenPanel.h"
#include "design/ScreensTabPanel.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/testing/DarkTheme.h"

#include <string>
#include <vector>

namespace designtest {
namespace {

using vantic::design::ScreensTabPanel;

// One chain and the text its row must show. The kinds are added in the order listed, and name only
// labels a failure.
struct RowCase {
    const char* name;
    std::vector<uint16_t> kinds;
    const char* text;
};

// selectedGauge builds the setup and the panel, and shownPicker then reads the form of that panel,
// so they are called in this order.
class InputFilterRowTest : public DesignWindowTest {
protected:
    void SetUp() override
    {
        DesignWindowTest::SetUp();
        lock_.setCheckable();
    }
    void TearDown() override
    {
        // Null when the test has already destroyed its panel, or never made one.
        if (tab_ != nullptr)
            tab_->setSetup(nullptr);
        setup_.reset();
        DesignWindowTest::TearDown();
    }
    // A value gauge on a new setup's first page, selected; its chain holds
    // filters of the kinds, source side first.
    std::shared_ptr<Gauge> selectedGauge(const std::vector<uint16_t>& kinds)
    {
        // A display that offers the average and timeout filters.
        setup_ = newSetup(setuptab_test::kPlainDisplay);
        // Overwrites tab_ and setup_ without closing earlier ones. A test that calls this in a
        // loop must first detach and destroy the panel of the round before.
        tab_ = place(new ScreensTabPanel(frame_, &lock_));
        tab_->setSetup(setup_);
        showFrame();
        std::shared_ptr<Gauge> gauge = tab_->screenPanel()->addGauge(ValueGauge::kTypeCode, {10, 10, 60, 20});
        if (gauge == nullptr)
            return nullptr;
        // A short-lived list over the gauge's input chain. It goes away on return, while the
        // filters it added stay with the gauge's item.
        ChannelFilter::ListModel list({gauge->item(), Gauge::kInputRid});
        for (const uint16_t kind : kinds)
            list.addFilter(kind);
        // Selects the gauge after its chain is complete, so the form is asked to show it with all
        // its filters in place.
        tab_->navigateTo(gauge->item());
        zarn::test::drainEvents();
        return gauge;
    }
    ChannelFilterListPicker* shownPicker()
    {
        // Null when the row, its label or a picker in it is missing; callers assert that. EXPECT_
        // is used for the checks here because the function returns a value.
        gw::PropertyForm::PropertyRow* row = formRowOf(*tab_->propertyForm(), "gauge/inputFilter");
        if (row == nullptr || !row->label)
            return nullptr;
        EXPECT_EQ(row->label->GetLabel(), wxString("Input Filter"));
        auto* picker = dynamic_cast<ChannelFilterListPicker*>(row->editor.get());
        if (picker == nullptr)
            return nullptr;
        // The row in view, its text as the update pass leaves it.
        tab_->propertyForm()->ScrollWindow(0, 0);
        EXPECT_TRUE(zarn::test::waitUntil([&] { return picker->IsShownOnScreen(); }));
        // wxWidgets normally sends update events in idle time. Asking for a pass over all the
        // children brings the row's text up to date now.
        tab_->propertyForm()->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        zarn::test::drainEvents();
        return picker;
    }

    gw::Action lock_;
    ScreensTabPanel* tab_ = nullptr;
    std::shared_ptr<SetupModel> setup_;
};

TEST_F(InputFilterRowTest, TheRowReadsTheChain)
{
    // Covers the three forms of the text: no filter gives an empty one, a single filter its own
    // name, and two the collective wording, whatever their kinds.
    const RowCase cases[] = {
        {"none", {}, ""},
        {"average", {TID_AVERAGE}, "Average Since Reset"},
        {"value reject", {TID_LIMIT_FILTER}, "Value Reject"},
        {"two", {TID_AVERAGE, TID_TIMEOUT_SSR}, "Multiple Filters"},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<Gauge> gauge = selectedGauge(c.kinds);
        ASSERT_NE(gauge, nullptr);
        ChannelFilterListPicker* picker = shownPicker();
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->textBox()->GetValue(), wxString::FromUTF8(c.text));
        // The box only reports the chain; changes go through the dialog.
        EXPECT_TRUE(picker->textBox()->HasFlag(wxTE_READONLY));
        // The next round builds a new panel in the same frame, so this one is cut from its setup
        // and destroyed first. Setting tab_ to null keeps TearDown from touching the dead window.
        tab_->setSetup(nullptr);
        tab_->Destroy();
        tab_ = nullptr;
        zarn::test::drainEvents();
    }
}

TEST_F(InputFilterRowTest, ItsButtonOpensTheOneInputFilterDialogInBothThemes)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        // Set before the panel is built and kept to the end of the round, so the form and the
        // dialog are both created and pictured in this theme.
        const zarn::test::ScopedTheme theme(dark);
        std::shared_ptr<Gauge> gauge = selectedGauge({TID_AVERAGE, TID_TIMEOUT_SSR});
        ASSERT_NE(gauge, nullptr);
        ChannelFilterListPicker* picker = shownPicker();
        ASSERT_NE(picker, nullptr);
        ASSERT_EQ(picker->textBox()->GetValue(), wxString("Multiple Filters"));
        // Counted after the chain was built, since only opening the dialog must leave the history
        // alone.
        const int steps = history_.position();

        clickCentre(*picker->button());
        ASSERT_TRUE(zarn::test::waitUntil([&] { return picker->dialog() != nullptr && picker->dialog()->IsShown(); }));
        ChannelFilterListDialog* dialog = picker->dialog();
        EXPECT_EQ(dialog->GetTitle(), wxString("Input Filter"));
        EXPECT_FALSE(dialog->IsModal());
        // The chain from the source side, the first filter's form below.
        const zarn::Model* rows = dialog->panel()->grid()->model();
        ASSERT_NE(rows, nullptr);
        ASSERT_EQ(rows->rowCount(zarn::ModelIndex::invalid()), 2);
        EXPECT_EQ(rows->text(zarn::ModelIndex(0, 0), zarn::kDisplayRole), zarn::String(u"Average Since Reset"));
        // rfind with position 0 finds the prefix only at the very start, so this means "begins
        // with"; the rest of the text is left open.
        EXPECT_EQ(zarn::toUtf8(rows->text(zarn::ModelIndex(1, 0), zarn::kDisplayRole)).rfind("Timeout: ", 0), 0u);
        // A second click raises the same dialog.
        clickCentre(*picker->button());
        // The same pointer as before, so the second click made no second dialog.
        EXPECT_EQ(picker->dialog(), dialog);
        ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(*dialog); }));
        zarn::test::drainEvents();
        EXPECT_EQ(history_.position(), steps) << "opening writes nothing";

        const std::string suffix = dark ? "-dark" : "-light";
        EXPECT_TRUE(zarn::test::saveControlPng(*tab_->propertyForm(), "PropertyForm-input-filter" + suffix));
        EXPECT_TRUE(zarn::test::saveControlPng(*dialog, "InputFilterDialog-gauge" + suffix));

        // The dialog goes with the form's row.
        const wxWeakRef<wxWindow> open(dialog);
        tab_->setSetup(nullptr);
        tab_->Destroy();
        tab_ = nullptr;
        // wxWidgets may put off deleting a top-level window until idle time, so the test waits for
        // it.
        ASSERT_TRUE(zarn::test::waitUntil([&] { return !open; }));
    }
}

} // namespace
} // namespace designtest
