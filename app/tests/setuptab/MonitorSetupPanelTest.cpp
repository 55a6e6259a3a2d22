// The monitored channels page: each entry a gauge of screen page 0 naming its
// channel; Add and Remove one step each, a cell pick renames the entry in
// its own step, a lost channel stays listed in braces and can be removed.

#include "ChannelChooserAnswer.h"
#include "SetupTabTestSupport.h"

#include <channels/model/ChannelFilterModel.h>
#include <channels/model/MonitorChannelModel.h>
#include <channels/pickers/ChannelColumnEditors.h>
#include <channels/pickers/ChannelPicker.h>

#include <setup/channels/Channel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/MonitorGauges.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include "settings/ThemeColours.h"
#include "setuptab/MonitorSetupPanel.h"
#include "setuptab/SetupTab.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/grid/GenericModelEditor.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/TestSupport.h"

namespace {

using namespace setuptab_test;
using vantic::setuptab::MonitorSetupPanel;

// A model with analogue inputs to watch and low-side driver gauges beside them.
constexpr uint16_t kMonitorTestDisplay = 21;

// Each test gets a panel already bound to a fresh setup, and the helpers read it through its
// models, not through painted cells. Two numberings meet here: channel(row) and itemOf(row) count
// the channels the chooser offers, while cell(row), rows() and select() count the entries listed
// on the page. channel(0) is therefore not the channel of list row 0.
class MonitorSetupPanelTest : public SetupTabWindowTest {
protected:
    void SetUp() override
    {
        // The base class goes first, since the frame the panel is placed in comes from it.
        SetupTabWindowTest::SetUp();
        // The pick test later expects createEditor() to give a ChannelPicker, so the editors are
        // installed before any test body runs.
        channels::installChannelColumnEditors();
        panel_ = place(new MonitorSetupPanel(frame_));
        setup_ = newSetup(kMonitorTestDisplay);
        panel_->setSetup(setup_);
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the panel lets go of the setup, then the fixture
        // drops its pointer, then the base tears down the window.
        panel_->setSetup(nullptr);
        setup_.reset();
        SetupTabWindowTest::TearDown();
    }

    channels::ChannelFilterModel& offered() const { return *panel_->chooser()->channelModel(); }
    // Looked up anew at each call, so after a channel is removed the same row may name another
    // one. A test that removes a channel takes what it needs beforehand.
    zarn::GuardedPtr<Channel> channel(int row) const { return offered().item(row); }
    // Follows two pointers unchecked, so the row must hold a live channel.
    zarn::RCPtr<SetupItem> itemOf(int row) const { return channel(row)->partChannel()->item(); }
    int rows() const { return panel_->model().rowCount(); }
    zarn::String cell(int row) const
    {
        return panel_->model().text(zarn::ModelIndex(row, 0), zarn::kDisplayRole);
    }
    static std::string nameOf(const zarn::RCPtr<SetupItem>& item)
    {
        std::string name;
        item->getUtf8(VID_NAME, name);
        return name;
    }
    void idleUntil(const std::function<bool()>& done)
    {
        frame_->Show();
        // The page catches up with the document at idle time, so idle handling is run on each poll
        // until the condition holds. On a timeout the fatal assertion leaves this helper and not
        // the calling test, which goes on with its next line.
        ASSERT_TRUE(zarn::test::waitUntil([&] {
            wxTheApp->ProcessIdle();
            return done();
        }));
    }
    void select(std::initializer_list<int> chosen)
    {
        // An empty list makes an empty selection, which is how a test deselects everything.
        zarn::ModelSelection selection;
        for (int row : chosen)
            selection.add(zarn::ModelIndex(row, 0));
        panel_->grid()->setBaseSelection(selection);
    }

    MonitorSetupPanel* panel_ = nullptr;
    std::shared_ptr<SetupModel> setup_;
};

TEST_F(MonitorSetupPanelTest, OneColumnOverThePagesEntriesWithItsKeys)
{
    // The program's own entries of a new setup, each with its channel found.
    ASSERT_GT(rows(), 0);
    // rfind with start 0 looks at the beginning of the text alone: "{Oil}" gives 0 and fails, "Oil
    // {2}" gives npos and passes.
    for (int row = 0; row < rows(); ++row)
        EXPECT_NE(zarn::toUtf8(cell(row)).rfind("{", 0), 0u) << zarn::toUtf8(cell(row));
    ASSERT_EQ(panel_->model().columnCount(zarn::ModelIndex::invalid()), 1);
    EXPECT_EQ(panel_->model().columnHeaderText(0, zarn::ModelIndex::invalid()), zarn::String(u"Channel"));
    ASSERT_TRUE(panel_->gaugeGroup());
    // More than three, because other tests here take the offered rows 0 to 3.
    EXPECT_GT(offered().rowCount(), 3);
    EXPECT_EQ(gw::queryHelpId(panel_->grid()), "MonitorSetupPanel/grid");
    EXPECT_EQ(gw::queryHelpId(static_cast<wxWindow*>(panel_->editor().button(gw::GenericModelEditor::Add))), "MonitorSetupPanel/addButton");
    EXPECT_EQ(gw::queryHelpId(static_cast<wxWindow*>(panel_->editor().button(gw::GenericModelEditor::Remove))),
              "MonitorSetupPanel/deleteButton");
    EXPECT_FALSE(panel_->chooser()->IsShown());
}

TEST_F(MonitorSetupPanelTest, AddIsOneStepThatUndoTakesBackAtIdle)
{
    // Cleared so that the entry counts below speak of this test's own steps.
    history_.clear();
    // The count before the add is also the zero-based row of the entry to come: with 5 entries
    // listed, the new one is row 5.
    const int start = rows();
    ASSERT_TRUE(panel_->addChannel(channel(0)));
    ASSERT_EQ(history_.entryCount(), 1u);
    EXPECT_EQ(entryText(0), zarn::String(u"Add monitor channel"));
    // After an add the list is right at once, with no idle wait, unlike after the undo and redo
    // below.
    ASSERT_EQ(rows(), start + 1);
    EXPECT_EQ(cell(start), channel(0)->name());
    EXPECT_EQ(panel_->editor().baseSelection().first().row(), start);
    const zarn::RCPtr<SetupItem> entry = panel_->model().item(start);
    uint16_t kind = 0;
    // The value comes back through the pointer; kind starts at 0 so that a read that stores
    // nothing cannot pass for 10.
    EXPECT_TRUE(entry->getValueTP<uint16_t>(VID_GAUGE, &kind));
    EXPECT_EQ(kind, 10);
    // The entry holds its channel twice, as reference 66 and by name, and the two must agree.
    EXPECT_EQ(entry->getReference(66), itemOf(0));
    EXPECT_EQ(nameOf(entry), nameOf(itemOf(0)));
    EXPECT_EQ(entry->parentGroup(), setupgauges::monitorGaugeGroup(*setup_));

    history_.undo();
    // Undo ends the entry's validity in the document immediately, while the row goes at the next
    // idle time. The counted pointer can still be asked after that.
    EXPECT_FALSE(entry->isValid());
    idleUntil([&] { return rows() == start; });
    history_.redo();
    idleUntil([&] { return rows() == start + 1; });
    EXPECT_EQ(cell(start), channel(0)->name());
    // Undo and redo move through the history without adding to it, and refreshing the list in
    // between recorded nothing either.
    EXPECT_EQ(history_.entryCount(), 1u);
}

TEST_F(MonitorSetupPanelTest, TheAddButtonAddsWhatTheChooserGivesAndNothingOnCancel)
{
    history_.clear();
    const int start = rows();
    frame_->Show();
    {
        // The answer has a block of its own, so it is gone before the cancelling one below is
        // made, and its count of openings covers this one call.
        const zarn::GuardedPtr<Channel> third = channel(2);
        ChannelChooserAnswer answer([&](channels::ChannelPicker&) { return third; });
        panel_->addFromChooser();
        EXPECT_EQ(answer.shown, 1);
    }
    ASSERT_EQ(rows(), start + 1);
    EXPECT_EQ(cell(start), channel(2)->name());
    ASSERT_EQ(history_.entryCount(), 1u);
    {
        // The chooser starts empty: a cancel adds nothing, not the last pick again.
        ChannelChooserAnswer answer([](channels::ChannelPicker&) { return zarn::GuardedPtr<Channel>(); });
        panel_->addFromChooser();
        EXPECT_EQ(answer.shown, 1);
    }
    EXPECT_EQ(rows(), start + 1);
    EXPECT_EQ(history_.entryCount(), 1u);
    // No live channel, no entry.
    EXPECT_FALSE(panel_->addChannel({}));
    EXPECT_EQ(history_.entryCount(), 1u);
}

TEST_F(MonitorSetupPanelTest, RemovingThreeSelectedRowsIsOneStep)
{
    // The program's own entries come first, so rows are counted from start and not from 0.
    const int start = rows();
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(panel_->addChannel(channel(i)));
    ASSERT_EQ(rows(), start + 4);
    history_.clear();
    // The gap is deliberate: start + 2, holding channel(2), stays. A removal that went by row
    // number from the top would hit the wrong entries, as each removal moves the later rows up by
    // one.
    select({start, start + 1, start + 3});
    ASSERT_TRUE(panel_->removeSelected());
    ASSERT_EQ(history_.entryCount(), 1u);
    EXPECT_EQ(entryText(0), zarn::String(u"Remove monitor channel"));
    idleUntil([&] { return rows() == start + 1; });
    // Three of the four added rows are gone, so the one left has moved from start + 2 up to start.
    EXPECT_EQ(cell(start), channel(2)->name());
    // Nothing selected: nothing to remove, no step.
    select({});
    EXPECT_FALSE(panel_->removeSelected());
    EXPECT_EQ(history_.entryCount(), 1u);
    history_.undo();
    // One undo brings back all three, which shows that the removal was whole and not just its last
    // row.
    idleUntil([&] { return rows() == start + 4; });
}

TEST_F(MonitorSetupPanelTest, ALostChannelShowsItsNameInBracesAndCanBeRemoved)
{
    const int start = rows();
    ASSERT_TRUE(panel_->addChannel(channel(1)));
    // The item and its name are taken before the removal, since channel(1) may be another channel
    // afterwards.
    const zarn::RCPtr<SetupItem> watched = itemOf(1);
    const std::string name = nameOf(watched);
    {
        const SetupUndoScope scope(*setup_, zarn::String(u"Delete channel"));
        watched->remove();
    }
    // Waiting for the row count would prove nothing here, as it is start + 1 before and after the
    // loss; the dirty flag tells when the list has been read again.
    idleUntil([&] { return !panel_->isDirty(); });
    ASSERT_EQ(rows(), start + 1);
    EXPECT_EQ(zarn::toUtf8(cell(start)), "{" + name + "}");
    // The add and the channel's deletion came before, so the history is emptied to count the
    // entry's removal alone.
    history_.clear();
    select({start});
    ASSERT_TRUE(panel_->removeSelected());
    ASSERT_EQ(history_.entryCount(), 1u);
    EXPECT_EQ(entryText(0), zarn::String(u"Remove monitor channel"));
    idleUntil([&] { return rows() == start; });
}

TEST_F(MonitorSetupPanelTest, APickInTheCellRenamesTheEntryInOneStepAndTheSamePickMakesNone)
{
    // Taken before the add, so it is the row the new entry will get.
    const int row = rows();
    ASSERT_TRUE(panel_->addChannel(channel(0)));
    const zarn::RCPtr<SetupItem> entry = panel_->model().item(row);
    history_.clear();
    // The editor is made directly instead of by opening the cell, so no grid takes charge of it
    // and the test destroys it at the end.
    auto* picker = dynamic_cast<channels::ChannelPicker*>(panel_->model().createEditor(
        panel_->grid(), panel_->model(), zarn::ModelIndex(row, 0), zarn::Variant(), nullptr));
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->getChannel(), channel(0));
    // Picking what is stored again, or emptying the picker, writes nothing.
    picker->setChannel(channel(0));
    // Emptying the picker is no removal: the entry keeps its reference to channel 0, and Remove
    // stays the way to drop an entry.
    picker->clearChannel();
    EXPECT_EQ(history_.entryCount(), 0u);
    EXPECT_EQ(entry->getReference(66), itemOf(0));

    picker->setChannel(channel(3));
    ASSERT_EQ(history_.entryCount(), 1u);
    EXPECT_EQ(entryText(0), zarn::String(u"Set monitor channel"));
    EXPECT_EQ(nameOf(entry), nameOf(itemOf(3)));
    EXPECT_EQ(entry->getReference(66), itemOf(3));
    // The entry itself has changed by now; the text in the list follows at idle time.
    idleUntil([&] { return cell(row) == channel(3)->name(); });
    history_.undo();
    // Name and reference were written in one step, so a single undo must bring back both.
    EXPECT_EQ(nameOf(entry), nameOf(itemOf(0)));
    EXPECT_EQ(entry->getReference(66), itemOf(0));
    picker->Destroy();
}

TEST_F(MonitorSetupPanelTest, GaugesWithoutAChannelReferenceAreNotListed)
{
    const zarn::RCPtr<SetupGroup> group = panel_->gaugeGroup();
    const int start = rows();
    // The low-side drivers' gauges are there, and not listed; nor are the
    // entries of hidden channels.
    int others = 0;
    int hidden = 0;
    for (const zarn::RCPtr<SetupItem>& item : group->items()) {
        // The group holds gauges of other kinds too, so they are sorted out by the panel's own
        // test before the channel is looked up.
        if (!MonitorSetupPanel::isMonitorEntry(*item)) {
            ++others;
            continue;
        }
        const Channel* channel = panel_->model().traits().channelOf(item);
        // A lost channel gives null and counts as not hidden, in keeping with its entry staying
        // listed.
        hidden += channel && (channel->kindFlags() & ChannelKind::Hidden) != 0 ? 1 : 0;
    }
    // At least as many, not exactly: the group may hold further gauges that name no channel this
    // way.
    EXPECT_GE(others, static_cast<int>(setup_->displayTypeInfo().lowSideDrivers.size()));
    // For example, 9 gauges with 3 others and 1 hidden leave 5 rows.
    EXPECT_EQ(start, group->size() - others - hidden);
    {
        const SetupUndoScope scope(*setup_, zarn::String(u"Other gauges"));
        // An output driver's gauge: reference 1, another kind.
        const zarn::RCPtr<SetupItem> driver = group->insertItem(-1);
        driver->setValueT<uint16_t>(VID_GAUGE, 26);
        driver->setReference(1, VID_NAME, itemOf(0));
        ASSERT_TRUE(setupgauges::addMonitorGauge(group, itemOf(1)));
    }
    // Both gauges went straight into the document, past the panel, so the list learns of them at
    // idle time. Two were put in and one row is added.
    idleUntil([&] { return rows() == start + 1; });
    EXPECT_EQ(cell(start), channel(1)->name());
}

TEST_F(MonitorSetupPanelTest, WithoutASetupTheListIsEmpty)
{
    // Taken while the setup is attached. The fixture still holds that setup later, so the refusal
    // below comes from the panel having none and not from a dead channel.
    const zarn::GuardedPtr<Channel> kept = channel(0);
    ASSERT_TRUE(panel_->addChannel(kept));
    panel_->setSetup(nullptr);
    EXPECT_EQ(rows(), 0);
    EXPECT_FALSE(panel_->gaugeGroup());
    EXPECT_FALSE(panel_->addChannel(kept));
    EXPECT_FALSE(panel_->removeSelected());
}

TEST_F(MonitorSetupPanelTest, ThePageInBothThemes)
{
    for (const bool dark : {false, true}) {
        const zarn::test::ScopedTheme theme(dark);
        // Called with this pass's theme in force and before the panel is built, so the picture is
        // taken with matching colours.
        vantic::settings::defineThemeColours();
        // A frame of the test's own for each theme, so this test also has to destroy it.
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Monitored Channels", wxDefaultPosition, wxSize(520, 640));
        frame->SetSizer(new wxBoxSizer(wxVERTICAL));
        auto* panel = new MonitorSetupPanel(frame);
        frame->GetSizer()->Add(panel, 1, wxEXPAND);
        const std::shared_ptr<SetupModel> setup = newSetup(kMonitorTestDisplay);
        panel->setSetup(setup);
        const int start = panel->model().rowCount();
        const zarn::RefCountedGuardedPtr<channels::ChannelFilterModel>& choices = panel->chooser()->channelModel();
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(panel->addChannel(choices->item(i)));
        // The last one lost, as the list shows it.
        {
            const SetupUndoScope scope(*setup, zarn::String(u"Delete channel"));
            choices->item(2)->partChannel()->item()->remove();
        }
        frame->Layout();
        frame->Show();
        ASSERT_TRUE(zarn::test::activate(*frame));
        // The picture must show the lost channel in its braces, so it waits until the list has
        // been read again.
        ASSERT_TRUE(zarn::test::waitUntil([&] {
            wxTheApp->ProcessIdle();
            return !panel->isDirty();
        }));
        panel->grid()->setBaseSelection(zarn::ModelSelection(zarn::ModelIndex(0, 0)));
        zarn::test::drainEvents();
        // The lost entry still counts: three were added and three are listed.
        EXPECT_EQ(panel->model().rowCount(), start + 3);
        EXPECT_TRUE(zarn::test::saveControlPng(*panel, dark ? "MonitorSetupPanel-dark" : "MonitorSetupPanel-light"));
        panel->setSetup(nullptr);
        // Destroy() on a frame queues it for deletion, so events are drained before the next theme
        // starts.
        frame->Destroy();
        zarn::test::drainEvents();
    }
}

TEST_F(MonitorSetupPanelTest, TheSetupTabOffersThePageForEveryDisplay)
{
    auto* tab = place(new vantic::setuptab::SetupTab(frame_));
    // One display with night mode and one without, to show that the page does not depend on that
    // feature.
    for (const uint16_t display : {kNightModeDisplay, kPlainDisplay}) {
        tab->setSetup(newSetup(display));
        ASSERT_TRUE(tab->showPageByKey(u"monitored_channels")) << display;
        EXPECT_EQ(tab->currentPanel(), tab->monitorPanel());
    }
    tab->setSetup(nullptr);
}

} // namespace
