// The brightness pages: unset levels show 100/40/100/40 and the first edit
// writes all four as one step, a later edit only its own, a stored value
// past 100 shows as 100; the input page keeps its channel as reference 3,
// re-picking writes nothing, and an undo elsewhere shows at idle.

#include "SetupTabTestSupport.h"

#include <opalite5/Identifiers.h>

#include <channels/model/ChannelFilterModel.h>
#include <channels/pickers/ChannelPicker.h>

#include <setup/channels/Channel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include "settings/ThemeColours.h"
#include "setuptab/BrightnessSetupPanel.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/values/SpinBox.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"

#include <array>
#include <optional>

namespace {

using namespace setuptab_test;
using vantic::setuptab::BrightnessInputSetupPanel;
using vantic::setuptab::BrightnessSetupPanel;

// Type 8 has the fixed levels; this one a brightness input.
constexpr uint16_t kLevelsDisplay = kNightModeDisplay;
constexpr uint16_t kInputDisplay = kPlainDisplay;
constexpr uint16_t kBrightnessInputTestReference = 3;
// The order is that of the page's spin boxes: shown() and stored() pair index i here with
// spinBox(i), so reordering this list alone breaks the comparisons.
constexpr std::array<uint16_t, 4> kLevelVids{VID_SCREEN_BRIGHT_DAY, VID_SCREEN_BRIGHT_NIGHT,
                                             VID_SHIFTLIGHT_BRIGHT_DAY, VID_SHIFTLIGHT_BRIGHT_NIGHT};

// Gives nullopt for a value that is missing or not one byte wide, which keeps an unset level apart
// from a stored 0. The byte is returned unclamped, so 150 comes back as 150.
std::optional<int> storedLevel(const SetupItem& item, uint16_t vid)
{
    uint8_t value = 0;
    if (item.valueSize(vid) != 1 || !item.getValue(vid, &value, 1))
        return std::nullopt;
    return value;
}

class BrightnessSetupPanelTest : public SetupTabWindowTest {
protected:
    void SetUp() override
    {
        SetupTabWindowTest::SetUp();
        panel_ = place(new BrightnessSetupPanel(frame_));
        setup_ = newSetup(kLevelsDisplay);
        eventManager_ = setup_->findEventManagerOutput();
        // A failure here skips the test body, but TearDown still runs, so panel_ is placed before
        // this check.
        ASSERT_TRUE(eventManager_);
        panel_->setSetup(setup_);
        // Cleared last, so that the entry counts in the tests hold only the edits made there.
        history_.clear();
    }
    void TearDown() override
    {
        // The panel lets go of the setup while the fixture still holds it; only then are the item
        // and the setup released.
        panel_->setSetup(nullptr);
        eventManager_.reset();
        setup_.reset();
        SetupTabWindowTest::TearDown();
    }
    std::array<int, 4> shown() const
    {
        std::array<int, 4> values{};
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = panel_->spinBox(i)->value();
        return values;
    }
    std::array<std::optional<int>, 4> stored() const
    {
        std::array<std::optional<int>, 4> values;
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = storedLevel(*eventManager_, kLevelVids[i]);
        return values;
    }
    // Brings the page up to date after a change made outside its own controls. refreshIfDirty is
    // also called directly, so the result does not hang on whether the one idle pass reached the
    // panel.
    void idle()
    {
        frame_->Show();
        wxTheApp->ProcessIdle();
        panel_->refreshIfDirty();
    }

    BrightnessSetupPanel* panel_ = nullptr;
    std::shared_ptr<SetupModel> setup_;
    zarn::RCPtr<SetupItem> eventManager_;
};

using Stored = std::array<std::optional<int>, 4>;

TEST_F(BrightnessSetupPanelTest, UnsetLevelsShowTheirDefaultsAndTheFirstEditWritesAllFour)
{
    // Nothing is stored yet, so the levels shown next can only be the page's defaults.
    for (const uint16_t vid : kLevelVids)
        ASSERT_FALSE(eventManager_->hasValue(vid)) << vid;
    EXPECT_EQ(shown(), (std::array<int, 4>{100, 40, 100, 40}));
    EXPECT_EQ(gw::queryHelpId(panel_->spinBox(0)), "BrightnessSetupPanel/editScreenNormal");
    EXPECT_TRUE(panel_->infoLabel()->GetLabel().StartsWith("0% equals off.")) << panel_->infoLabel()->GetLabel();

    panel_->spinBox(0)->setValue(80);
    // Only box 0 was edited; the 40, 100 and 40 are the defaults the page was showing, now stored
    // beside the 80.
    EXPECT_EQ(stored(), (Stored{80, 40, 100, 40}));
    ASSERT_EQ(history_.entryCount(), 1u);
    EXPECT_EQ(entryText(0), zarn::String(u"Change brightness setup"));

    // All four stored: an edit writes only its own.
    const uint64_t changes = setup_->changeCount();
    panel_->spinBox(3)->setValue(25);
    EXPECT_EQ(stored(), (Stored{80, 40, 100, 25}));
    EXPECT_EQ(history_.entryCount(), 2u);
    // One change more means that the three untouched levels were not written again with their old
    // values.
    EXPECT_EQ(setup_->changeCount(), changes + 1);

    history_.undo();
    idle();
    EXPECT_EQ(stored(), (Stored{80, 40, 100, 40}));
    EXPECT_EQ(shown(), (std::array<int, 4>{80, 40, 100, 40}));
    history_.undo();
    idle();
    // Stored{} is four nullopts: undoing the first edit removes the values altogether and does not
    // leave the defaults stored.
    EXPECT_EQ(stored(), (Stored{}));
    EXPECT_EQ(shown(), (std::array<int, 4>{100, 40, 100, 40}));
    history_.redo();
    idle();
    // One redo brings back only the first edit, so the last level is 40 and not yet the 25 of the
    // second.
    EXPECT_EQ(shown(), (std::array<int, 4>{80, 40, 100, 40}));
}

TEST_F(BrightnessSetupPanelTest, AStoredValuePastTheRangeShowsAsHundredAndIsNotRewritten)
{
    {
        // The inner block ends the undo scope before the page refreshes and before undo() is
        // called.
        const SetupUndoScope scope(*setup_, zarn::String(u"Elsewhere"));
        eventManager_->setValueT<uint8_t>(VID_SCREEN_BRIGHT_NIGHT, 150);
    }
    idle();
    // Only the second 100 comes from the stored 150; the other three levels are unset and show
    // their defaults.
    EXPECT_EQ(shown(), (std::array<int, 4>{100, 100, 100, 40}));
    // The spin box shows the limited value while lastPercent keeps the one read, 150.
    EXPECT_EQ(panel_->lastPercent(1), 150);
    EXPECT_EQ(storedLevel(*eventManager_, VID_SCREEN_BRIGHT_NIGHT), 150);
    // Undone in another place: the page follows at idle.
    history_.undo();
    idle();
    EXPECT_EQ(shown(), (std::array<int, 4>{100, 40, 100, 40}));
}

TEST_F(BrightnessSetupPanelTest, TheInputPageKeepsItsChannelAsReferenceThree)
{
    auto* page = place(new BrightnessInputSetupPanel(frame_));
    const std::shared_ptr<SetupModel> setup = newSetup(kInputDisplay);
    const zarn::RCPtr<SetupItem> output = setup->findEventManagerOutput();
    ASSERT_TRUE(output);
    page->setSetup(setup);
    history_.clear();
    channels::ChannelPicker& picker = *page->channelPicker();
    EXPECT_FALSE(picker.getChannel());
    ASSERT_GT(picker.channelModel()->rowCount(), 1);
    EXPECT_FALSE(picker.GetToolTipText().empty());

    picker.setChannel(picker.channelModel()->item(0));
    const zarn::RCPtr<SetupItem> first = picker.getChannelItemRef();
    ASSERT_TRUE(first);
    // The pointers are compared, so it must be the very item the picker holds, not one with equal
    // content.
    EXPECT_EQ(output->getReference(kBrightnessInputTestReference).get(), first.get());
    EXPECT_EQ(output->getReferenceVid(kBrightnessInputTestReference), VID_NAME);
    ASSERT_EQ(history_.entryCount(), 1u);
    EXPECT_EQ(entryText(0), zarn::String(u"Change brightness setup"));

    // The same channel again writes nothing.
    const uint64_t changes = setup->changeCount();
    // Both ways of setting the picker are tried, by item and by channel; neither may add a change
    // or an undo step.
    picker.setChannelItem(first);
    picker.setChannel(picker.channelModel()->item(0));
    EXPECT_EQ(setup->changeCount(), changes);
    EXPECT_EQ(history_.entryCount(), 1u);

    picker.clearChannel();
    EXPECT_FALSE(output->getReference(kBrightnessInputTestReference));
    EXPECT_EQ(history_.entryCount(), 2u);
    history_.undo();
    frame_->Show();
    wxTheApp->ProcessIdle();
    page->refreshIfDirty();
    // Undo restores the reference to the same item, which first has kept alive meanwhile.
    EXPECT_EQ(picker.getChannelItemRef().get(), first.get());
    history_.redo();
    wxTheApp->ProcessIdle();
    page->refreshIfDirty();
    EXPECT_FALSE(picker.getChannel());
    // TearDown detaches only panel_, so this page must be detached here, before the local setup
    // goes out of scope.
    page->setSetup(nullptr);
}

TEST_F(BrightnessSetupPanelTest, ThePagesInBothThemes)
{
    for (const bool dark : {false, true}) {
        // The theme holds for one pass of the loop; the colours are defined and the windows made
        // inside it, so that they take up that theme.
        const zarn::test::ScopedTheme theme(dark);
        vantic::settings::defineThemeColours();
        // The maker is a generic parameter because each page comes from its own lambda type.
        // ASSERT_TRUE needs a function returning void, and on failure it leaves only this lambda.
        const auto picture = [&](auto make, uint16_t display, const wxString& name) {
            auto* frame = new wxFrame(nullptr, wxID_ANY, "Brightness", wxDefaultPosition, wxSize(480, 340));
            frame->SetSizer(new wxBoxSizer(wxVERTICAL));
            vantic::setuptab::SetupPanel* panel = make(frame);
            frame->GetSizer()->Add(panel, 1, wxEXPAND);
            const std::shared_ptr<SetupModel> setup = newSetup(display);
            panel->setSetup(setup);
            frame->Layout();
            frame->Show();
            ASSERT_TRUE(zarn::test::activate(*frame));
            zarn::test::drainEvents();
            // The suffix keeps the two themes' pictures of a page apart, as in
            // BrightnessSetupPanel-dark and BrightnessSetupPanel-light.
            EXPECT_TRUE(zarn::test::saveControlPng(*panel, name + (dark ? "-dark" : "-light")));
            // Detached before Destroy, since a top-level window may be deleted later than the
            // call, while the setup here ends with the lambda.
            panel->setSetup(nullptr);
            frame->Destroy();
            zarn::test::drainEvents();
        };
        picture([](wxWindow* parent) { return new BrightnessSetupPanel(parent); }, kLevelsDisplay,
                "BrightnessSetupPanel");
        picture([](wxWindow* parent) { return new BrightnessInputSetupPanel(parent); }, kInputDisplay,
                "BrightnessInputSetupPanel");
    }
}

} // namespace
