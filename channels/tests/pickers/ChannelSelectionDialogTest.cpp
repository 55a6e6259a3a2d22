// The channel selection dialog (OK, several channels, sort and geometry kept
// in the user settings, placement, "&Add...") and the two-list selector panel.

#include "PickerTestSupport.h"

#include <channels/model/ChannelFilterModel.h>
#include <channels/pickers/ChannelSelectionDialog.h>
#include <channels/pickers/ChannelSelectorPanel.h>

#include <wx/display.h>
#include <wx/settings.h>

#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/VariantWx.h"
#include "zarn/gui/wx/grid/HeaderView.h"
#include "zarn/gui/wx/grid/ZarnWxHeaderItem.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/settings/ISettings.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/GridInput.h"
#include "zarn/testing/MemorySettings.h"
#include "zarn/testing/NamesModel.h"
#include "zarn/testing/SaveControlPng.h"

#include <memory>

using zarn::ModelIndex;
using zarn::ModelSelection;
using zarn::String;

namespace {

using pickertest::PickerWindowTest;

// Drives the channel selection dialog and the two-list selector panel through their grids, signals
// and buttons, in live windows under the base fixture's frame. The fixture puts an in-memory store
// in place of the user settings, so what one dialog writes on closing is read by the next dialog
// of the same test. Dialogs come from one helper that feeds them a filtered channel model and
// counts how often they accept or reject. Tests then select rows, emit an activation or type keys,
// and compare the channels handed back by address. The panel is tested against a recording
// implementation of its interface.
class ChannelSelectionDialogTest : public PickerWindowTest {
protected:
    // The source hands out the address of settings_, so it has to be in place before a test makes
    // its first dialog and is taken back in TearDown before the fixture dies.
    void SetUp() override
    {
        PickerWindowTest::SetUp();
        zarn::setAppUserSettingsSource([this] { return &settings_; });
    }
    void TearDown() override
    {
        // The runner is set through a static function and outlives any dialog. The tests install
        // lambdas that capture their locals by reference, so it is emptied here before another
        // test can call one.
        channels::ChannelSelectionDialog::setAddChannelRunner({});
        zarn::setAppUserSettingsSource({});
        PickerWindowTest::TearDown();
    }
    // All dialogs of a test add to the same two counters, so a test that makes two reads totals.
    // The connections capture the fixture; the dialog is returned as a unique_ptr so that it dies
    // inside the test body, before the fixture.
    std::unique_ptr<channels::ChannelSelectionDialog> makeDialog(int options, uint32_t filter = 0x400)
    {
        auto dialog = std::make_unique<channels::ChannelSelectionDialog>(frame_, channels->getFilterModel(filter), options);
        dialog->accepted().connect([this] { ++accepted_; });
        dialog->rejected().connect([this] { ++rejected_; });
        return dialog;
    }
    // The rows are those of the underlying model, not of the sorted grid, and they are added in
    // the order given. With ascending sort on display, row 0 is still water, the model's first
    // channel, and not Boost.
    static void selectRows(channels::ChannelSelectionDialog& dialog, std::initializer_list<int> rows)
    {
        ModelSelection selection;
        for (const int row : rows)
            selection.add(ModelIndex(row, 0));
        dialog.grid()->setBaseSelection(selection);
    }
    // Reduces guarded pointers to plain addresses, so that a result can be compared with an
    // expected list in one step.
    static std::vector<Channel*> raw(const std::vector<zarn::GuardedPtr<Channel>>& channels)
    {
        std::vector<Channel*> out;
        for (const auto& channel : channels)
            out.push_back(channel.get());
        return out;
    }

    // gtest makes a new fixture for each test, so the store starts empty every time, yet it is
    // shared by all dialogs within one test.
    zarn::MemorySettings settings_;
    int accepted_ = 0;
    int rejected_ = 0;
};

TEST_F(ChannelSelectionDialogTest, OkWaitsForASelectionAndTheNoneRowChoosesNothing)
{
    auto dialog = makeDialog(channels::ChannelSelectionDialog::kShowNone);
    EXPECT_EQ(dialog->GetTitle(), "Channel Selection");
    // The None row in the system's grey.
    EXPECT_EQ(dialog->pickerModel().value(ModelIndex(0, 0), zarn::kTextColourRole),
              zarn::gui::wx::toVariant(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT)));
    EXPECT_FALSE(dialog->okButton()->IsEnabled());
    EXPECT_FALSE(dialog->getChannel().get());
    // Row 0 is the None row. It is a selection, so OK comes on, but it stands for no channel: both
    // getters stay empty, just as they do with nothing selected. The OK button is what tells the
    // two states apart.
    selectRows(*dialog, {0});
    EXPECT_TRUE(dialog->okButton()->IsEnabled());
    EXPECT_FALSE(dialog->getChannel().get());
    EXPECT_TRUE(dialog->getChannels().empty());
    dialog->selectChannel(channel(u"Oil"));
    EXPECT_EQ(dialog->getChannel().get(), &unified(u"Oil"));
    // A channel the list does not offer clears the selection.
    dialog->selectChannel(channel(u"Hid"));
    EXPECT_FALSE(dialog->okButton()->IsEnabled());
    // One row at a time without several-channel mode.
    EXPECT_EQ(dialog->grid()->selectionMode(), zarn::gui::wx::AbstractModelGrid::kSelectSingle);
}

TEST_F(ChannelSelectionDialogTest, SeveralModeReturnsTheRowsInSelectionOrder)
{
    auto dialog = makeDialog(channels::ChannelSelectionDialog::kSeveral);
    EXPECT_TRUE(dialog->isSeveral());
    // Picker rows in model order: water, Oil, Boost, WATER2.
    selectRows(*dialog, {3, 0, 2});
    // Rows 3, 0, 2 come back as WATER2, water, Boost: neither model order (water first) nor the
    // grid's sorted order (Boost first).
    EXPECT_EQ(raw(dialog->getChannels()),
              (std::vector<Channel*>{&unified(u"WATER2"), &unified(u"water"), &unified(u"Boost")}));
    // The single getter returns the first channel of the selection, here row 3, rather than the
    // one with the lowest row.
    EXPECT_EQ(dialog->getChannel().get(), &unified(u"WATER2"));
    dialog->setSeveral(false);
    EXPECT_FALSE(dialog->isSeveral());
}

TEST_F(ChannelSelectionDialogTest, ActivatingARowChoosesExactlyThatRowAndAccepts)
{
    auto dialog = makeDialog(channels::ChannelSelectionDialog::kShowNone | channels::ChannelSelectionDialog::kSeveral);
    dialog->Show();
    // Model rows 1 and 2 are water and Oil, as the None row takes 0. The activation below must
    // replace this pair with the activated row alone, even in several-channel mode.
    selectRows(*dialog, {1, 2});
    // The grid shows the sorted list: {None}, Boost, Oil, water, WATER2.
    dialog->grid()->activated().emit(ModelIndex(2, 0));
    EXPECT_EQ(accepted_, 1);
    EXPECT_EQ(raw(dialog->getChannels()), std::vector<Channel*>{&unified(u"Oil")});
}

TEST_F(ChannelSelectionDialogTest, TheStoredSortOrderKeepsTheNoneRowFirst)
{
    struct Case {
        // The number as it is kept in the settings; the mode next to it is what the dialog must
        // turn it into.
        int stored;
        zarn::ModelSortMode mode;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {2, zarn::ModelSortMode::Descending, {"{None}", "WATER2", "water", "Oil", "Boost"}},
        {1, zarn::ModelSortMode::Ascending, {"{None}", "Boost", "Oil", "water", "WATER2"}},
        {0, zarn::ModelSortMode::None, {"{None}", "water", "Oil", "Boost", "WATER2"}},
    };
    for (const Case& c : cases) {
        // The value is stored before the dialog is made, since each dialog takes its sort order
        // from the settings it finds.
        settings_.setValueForKey(u"ChannelSelectionDialog/sort", zarn::Variant(int32_t{c.stored}));
        auto dialog = makeDialog(channels::ChannelSelectionDialog::kShowNone);
        // Sorting ignores case: water comes before WATER2 as the shorter of two otherwise equal
        // names, while a comparison by character code would put the capitals first. Descending
        // reverses the channels but not the None row.
        EXPECT_EQ(texts(dialog->hidingProxy()), c.rows) << c.stored;
        EXPECT_EQ(dialog->sortingProxy().sortMode(), c.mode);
    }
    // Absent: ascending.
    settings_.clearValueForKey(u"ChannelSelectionDialog/sort");
    EXPECT_EQ(makeDialog(0)->sortingProxy().sortMode(), zarn::ModelSortMode::Ascending);
}

TEST_F(ChannelSelectionDialogTest, ClosingStoresTheGeometryAndTheSortOrder)
{
    // Descending is chosen because it differs from the ascending default, so finding it again
    // later shows that it was kept and not merely defaulted.
    settings_.setValueForKey(u"ChannelSelectionDialog/sort", zarn::Variant(int32_t{2}));
    {
        auto dialog = makeDialog(0);
        dialog->Show();
        dialog->SetSize(wxSize(333, 444));
        // Lets the resize reach the window before it closes, so that the size stored is the new
        // one.
        zarn::test::drainEvents();
        // Leaving by Escape counts as a rejection, and the geometry and sort order must be kept
        // all the same.
        dialog->onEscape();
        EXPECT_EQ(rejected_, 1);
    }
    ASSERT_TRUE(settings_.contains(u"ChannelSelectionDialog/geometry"));
    EXPECT_EQ(settings_.valueForKey(u"ChannelSelectionDialog/sort", zarn::Variant()).toInt(), 2);
    // Made after the inner block has destroyed the first dialog, so size and sort order can have
    // come through settings_ alone.
    auto again = makeDialog(0);
    EXPECT_EQ(again->GetSize(), wxSize(333, 444));
    EXPECT_EQ(again->sortingProxy().sortMode(), zarn::ModelSortMode::Descending);
}

TEST_F(ChannelSelectionDialogTest, CentreOnKeepsTheDialogInsideTheDisplay)
{
    auto dialog = makeDialog(0);
    const wxRect area = wxDisplay(0u).GetClientArea();
    const wxSize size = dialog->GetSize();
    // Centred on a point this near the corner, most of the dialog would hang outside, so it is
    // pushed back. In a client area 1920 wide from 0, GetRight() is 1919, the point lies at 1917
    // and the dialog's last column must be 1918.
    dialog->centreOn(wxPoint(area.GetRight() - 2, area.GetBottom() - 2));
    const wxRect at = dialog->GetRect();
    EXPECT_EQ(at.GetRight(), area.GetRight() - 1);
    EXPECT_EQ(at.GetBottom(), area.GetBottom() - 1);
    dialog->centreOn(area.GetTopLeft());
    EXPECT_EQ(dialog->GetPosition(), area.GetTopLeft());
    // Away from the edges nothing is pushed: the position is the middle less half the dialog's
    // size, with both halves rounded down as integers.
    dialog->centreOn(wxPoint(area.x + area.width / 2, area.y + area.height / 2));
    EXPECT_EQ(dialog->GetPosition(), wxPoint(area.x + area.width / 2 - size.x / 2, area.y + area.height / 2 - size.y / 2));
    // A point on no display leaves the dialog where it is.
    const wxPoint before = dialog->GetPosition();
    dialog->centreOn(wxPoint(-100000, -100000));
    EXPECT_EQ(dialog->GetPosition(), before);
}

TEST_F(ChannelSelectionDialogTest, AddIsOfferedOverAlarmChannelsOnly)
{
    const struct {
        // 0x1000 offers Add, alone or with 0x20000 set. As soon as 0x400 is set too, as in 0x1400,
        // Add is gone.
        uint32_t filter;
        bool add;
    } cases[] = {{0x1000, true}, {0x21000, true}, {0x1400, false}, {0x400, false}};
    for (const auto& c : cases) {
        auto dialog = makeDialog(0, c.filter);
        EXPECT_EQ(dialog->isAddAllowed(), c.add) << std::hex << c.filter;
        // Where adding is not allowed the button is not made at all, so addButton() is null rather
        // than a disabled button.
        EXPECT_EQ(dialog->addButton() != nullptr, c.add) << std::hex << c.filter;
        if (c.add) {
            EXPECT_EQ(dialog->addButton()->GetLabel(), "&Add...");
        }
    }
}

TEST_F(ChannelSelectionDialogTest, AddSelectsTheNewLogicChannelOrCancels)
{
    // No add-channel dialog installed: a cancelled add.
    auto first = makeDialog(0, 0x1000);
    first->Show();
    first->addChannel();
    EXPECT_EQ(rejected_, 1);
    EXPECT_FALSE(first->added());

    int kind = 0;
    channels::ChannelSelectionDialog::setAddChannelRunner(
        [&](wxWindow*, const std::shared_ptr<::Setup>& setup, int asked) -> zarn::GuardedPtr<Channel> {
            kind = asked;
            EXPECT_EQ(setup.get(), static_cast<::Setup*>(model.get()));
            // The channel is created in the same set the dialog lists, so the dialog can find and
            // select it once the runner returns.
            return zarn::GuardedPtr<Channel>(channels->createChannel(asked));
        });
    auto second = makeDialog(0, 0x1000);
    second->Show();
    second->addChannel();
    EXPECT_EQ(kind, channels::ChannelSelectionDialog::kLogicChannelKind);
    EXPECT_TRUE(second->added());
    // The first dialog was rejected and this one accepted, so each counter stands at one.
    EXPECT_EQ(accepted_, 1);
    ASSERT_TRUE(second->getChannel().get());
    EXPECT_EQ(zarn::toUtf8(second->getChannel()->name()), "Logic 1");
}

TEST_F(ChannelSelectionDialogTest, AddWithTheSetupGoneCancelsInsteadOfFailing)
{
    auto dialog = makeDialog(0, 0x1000);
    dialog->Show();
    int runs = 0;
    channels::ChannelSelectionDialog::setAddChannelRunner(
        [&](wxWindow*, const std::shared_ptr<::Setup>&, int) -> zarn::GuardedPtr<Channel> {
            ++runs;
            return {};
        });
    // The fixture lets go of the setup while the dialog is still open. The dialog must not keep it
    // alive: with no setup left, adding has to end as a rejection without calling the runner.
    model->setUndoHandler(nullptr);
    channels = nullptr;
    model.reset();
    EXPECT_NO_THROW(dialog->addChannel());
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(rejected_, 1);
    EXPECT_FALSE(dialog->added());
    // The list reads as empty instead of offering channels that no longer exist.
    EXPECT_EQ(dialog->hidingProxy().rowCount(), 0);
}

// Typing a name's first letters in the list, key by key through the X
// server, selects the first channel that begins with them: more letters of
// the same name stay on it.
TEST_F(ChannelSelectionDialogTest, TypedLettersFindTheFirstChannelBeginningWithThem)
{
    // Replaces the document opened in SetUp. It comes before any dialog is made, because
    // makeDialog takes its filter model from the channels of the open document.
    open(channeltest::speedDocument);
    const std::pair<const char*, const char*> cases[] = {
        {"SPEED", "Speed 1 Raw"}, {"speed 3", "Speed 3 Raw"}, {"gps", "GPS_Speed_2"}, {"Sp", "Speed 1 Raw"},
        {"o", "Oil"},
    };
    for (const auto& [typed, found] : cases) {
        SCOPED_TRACE(typed);
        // A dialog of its own: the typing starts afresh.
        auto dialog = makeDialog(channels::ChannelSelectionDialog::kShowNone);
        // The keys go through the X server to whichever window has the keyboard, so the dialog
        // must be active and its grid focused before typing.
        ASSERT_TRUE(zarn::test::activate(*dialog));
        ASSERT_TRUE(zarn::test::focus(*dialog->grid()->viewport()));
        zarn::test::typeKeys(typed);
        const zarn::GuardedPtr<Channel> picked = dialog->getChannel();
        ASSERT_TRUE(picked);
        EXPECT_EQ(zarn::toUtf8(picked->name()), found);
        // Takes the dialog off the screen before the next case activates its own.
        dialog->Hide();
        zarn::test::drainEvents();
    }
}

TEST_F(ChannelSelectionDialogTest, PicturesInBothThemes)
{
    for (const bool dark : {false, true}) {
        const zarn::test::ScopedTheme theme(dark);
        auto dialog = makeDialog(channels::ChannelSelectionDialog::kShowNone, 0x1000);
        // Created after the dialog, so the list must follow the change or selectChannel finds
        // nothing to select. The second theme's pass adds another channel, and the lookup by name
        // still asks for "Logic 1".
        channels->createChannel(channels::ChannelSelectionDialog::kLogicChannelKind);
        dialog->selectChannel(zarn::GuardedPtr<Channel>(channels->findByName(String(u"Logic 1"))));
        dialog->Show();
        zarn::test::drainEvents();
        ASSERT_TRUE(dialog->header());
        EXPECT_EQ(dialog->header()->GetItemCount(), 1);
        ZarnWxHeaderItem item;
        item.mask = ZARNWX_HEADER_MASK_TEXT;
        ASSERT_TRUE(dialog->header()->GetItem(0, item));
        EXPECT_EQ(wxString(item.text), "Name");
        EXPECT_GT(item.width, 0);
        ASSERT_TRUE(zarn::test::waitUntil([&] { return dialog->header()->GetItemWidth(0) > 0; }));
        dialog->header()->Refresh();
        ASSERT_TRUE(zarn::test::waitUntil(
            [&] { return zarn::test::isPaintedOnScreen(*dialog) && zarn::test::showsText(*dialog->header()); }));
        zarn::test::drainEvents();
        // Every button fits.
        EXPECT_LE(dialog->cancelButton()->GetRect().GetRight(), dialog->GetClientSize().x);
        EXPECT_TRUE(zarn::test::saveControlPng(*dialog, dark ? "ChannelSelectionDialog-dark" : "ChannelSelectionDialog"));
        dialog->Hide();
    }
}

// The lists and moves of a selector, recorded.
class Selector : public channels::ChannelSelectorInterface {
public:
    zarn::Model* availableModel() override { return &available; }
    zarn::Model* selectedModel() override { return &selected; }
    // Each call adds one entry, so the size of the list tells how many moves were made as well as
    // which rows they took.
    void moveToSelected(const ModelSelection& selection) override { toSelected.push_back(rows(selection)); }
    void moveToAvailable(const ModelSelection& selection) override { toAvailable.push_back(rows(selection)); }
    void commit() override {}
    void discard() override {}
    // Sorted, so that a comparison does not depend on the order in which rows were selected.
    static std::vector<int> rows(const ModelSelection& selection)
    {
        std::vector<int> out;
        for (const ModelIndex& index : selection)
            out.push_back(index.row());
        std::sort(out.begin(), out.end());
        return out;
    }

    // The names are out of alphabetical order on purpose of telling rows apart: a and b stand at
    // rows 1 and 3, where a sorted list would have them at 0 and 1.
    zarn::test::NamesModel available{{"c", "a", "d", "b"}};
    zarn::test::NamesModel selected{{"x", "y"}};
    std::vector<std::vector<int>> toSelected;
    std::vector<std::vector<int>> toAvailable;
};

TEST_F(ChannelSelectionDialogTest, TheSelectorPanelMovesExactlyTheSelectedRows)
{
    // The frame is the parent and owns the panel, hence the plain new and the Destroy() at the
    // end.
    auto* panel = new channels::ChannelSelectorPanel(frame_);
    Selector selector;
    // Nothing happens without an interface.
    panel->moveToSelected();
    panel->setInterface(&selector);
    EXPECT_EQ(panel->availableGrid()->model()->rowCount(), 4);
    ModelSelection picked;
    picked.add(ModelIndex(1, 0));
    picked.add(ModelIndex(3, 0));
    panel->availableGrid()->setBaseSelection(picked);
    // Activating one row moves the whole selection, 1 and 3, in a single call. The dialog differs:
    // there an activation narrows the selection to the activated row.
    panel->availableGrid()->activated().emit(ModelIndex(1, 0));
    ASSERT_EQ(selector.toSelected.size(), 1u);
    EXPECT_EQ(selector.toSelected.front(), (std::vector<int>{1, 3}));
    panel->selectedGrid()->setBaseSelection(ModelSelection(ModelIndex(0, 0)));
    panel->moveToAvailable();
    EXPECT_EQ(selector.toAvailable, std::vector<std::vector<int>>{{0}});
    EXPECT_EQ(selector.toSelected.size(), 1u);
    // The selector is a local, so the panel is detached from it before it goes out of scope. From
    // here on a move reaches nobody and the recorded counts stay as they were.
    panel->setInterface(nullptr);
    panel->moveToAvailable();
    EXPECT_EQ(selector.toAvailable.size(), 1u);
    panel->Destroy();
}

} // namespace
