// The on-change page and its inputs editor driven as a user would: the
// defaults a channel gets when shown, the clamped times written to all three
// places in one step, inputs added and removed through the editor with the
// OnChangeRevert companion following, and pictures in both themes.

#include "InputPagesSupport.h"

#include <channels/model/UnifiedChannel.h>
#include <channels/pages/ChannelEditorPageOnChange.h>
#include <channels/pages/ChannelInputSourcesEditor.h>

#include <setup/channels/SetupChannel.h>

#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/text/DoubleEdit.h"

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

using zarn::ModelIndex;

namespace onchangepage_test {

using inputpages_test::InputPageTest;

// Tests bind the page to Display Wake and compare the document, the two time fields and the undo
// history after each action. The page's parent is the frame from makeFrame(), and in wxWidgets a
// parent deletes its child windows, so page_ is a plain pointer that no test deletes.
class ChannelEditorPageOnChangeTest : public InputPageTest {
protected:
    // The channel is bound before the page is shown. Display Wake starts with a scalar sensor, so
    // binding already makes one undo step; a test that counts steps has to take its starting
    // position after this call.
    channels::ChannelEditorPageOnChange& openPage()
    {
        open([](channeltest::FileBuilder& f) { inputpages_test::vehicle(f); });
        page_ = new channels::ChannelEditorPageOnChange(makeFrame());
        page_->setChannel(pick(u"Display Wake"));
        show(*page_);
        return *page_;
    }
    channels::UnifiedChannel& wake() { return unified(u"Display Wake"); }
    // The channel item, its sensor and the companion's sensor.
    std::array<zarn::RCPtr<SetupItem>, 3> targets()
    {
        SetupChannel* revert = wake().revertChannel().get();
        return {wake().primaryChannel()->item(), wake().sensor(), revert ? revert->sensor() : nullptr};
    }
    template <class T>
    std::vector<int> valuesOf(uint16_t vid)
    {
        // The result keeps the order of targets(). An entry is -1 when the item is null or holds
        // no such value, which cannot be mistaken for a stored one, since the tests read unsigned
        // 8-bit and 16-bit values.
        std::vector<int> values;
        for (const zarn::RCPtr<SetupItem>& item : targets()) {
            T value{};
            values.push_back(item && item->getValueTP(vid, &value) ? value : -1);
        }
        return values;
    }
    static void type(zarn::gui::wx::DoubleEdit& edit, const char* text)
    {
        // WriteText replaces the selection, so without SelectAll the new text would be inserted
        // into the old number. The value is handed over in the last call, and the tests look for
        // the write after that.
        edit.SelectAll();
        edit.WriteText(text);
        edit.TransferDataFromWindow();
    }
    bool add(std::initializer_list<const char16_t*> chosen)
    {
        channels::ChannelInputSourcesEditor& editor = page_->inputsEditor();
        // The dialog getter and the click are both passed as callables, so answerDialog decides
        // when each of them runs. The lambdas capture the editor by reference, which is fine as
        // long as they are used during this call.
        return answerDialog([&editor] { return editor.selectionDialog(); }, chosen,
                            [&editor] { editor.button(zarn::gui::wx::GenericModelEditor::Add)->clicked().emit(); });
    }

    channels::ChannelEditorPageOnChange* page_ = nullptr;
};

TEST_F(ChannelEditorPageOnChangeTest, ShowingAChannelGivesItTheDefaultsInTheConversionStep)
{
    openPage();
    ASSERT_EQ(wake().sensor()->tid(), TID_ON_CHANGE);
    ASSERT_TRUE(wake().revertChannel());
    ASSERT_TRUE(targets()[2]) << "the companion has a sensor";
    // Both times are kept in milliseconds on all three items and shown in seconds, so 3000 appears
    // as 3.0 and 2000 as 2.0 in the fields below.
    EXPECT_EQ(valuesOf<uint16_t>(VID_MILLISECS), (std::vector<int>{3000, 3000, 3000}));
    EXPECT_EQ(valuesOf<uint16_t>(VID_TIME_DELAY_MS), (std::vector<int>{2000, 2000, 2000}));
    // The direction is where the companion differs: its sensor holds 1, while the channel item and
    // its own sensor hold 0.
    EXPECT_EQ(valuesOf<uint8_t>(VID_DIRECTION), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(page_->revertTimeoutEdit()->getValue(), 3.0);
    EXPECT_EQ(page_->initialDelayEdit()->getValue(), 2.0);
    // The new sensor type, the companion and the default times share one undo step, so the single
    // undo below brings back the scalar sensor.
    EXPECT_EQ(history.position(), 1);
    // Showing it again writes nothing.
    page_->setChannel(pick(u"Display Wake"));
    EXPECT_EQ(history.position(), 1);
    history.undo();
    EXPECT_EQ(wake().sensor()->tid(), TID_SCALAR);
}

TEST_F(ChannelEditorPageOnChangeTest, DefaultsWrittenLaterKeepTheHistory)
{
    open([](channeltest::FileBuilder& f) {
        inputpages_test::vehicle(f);
        // This sensor already has the page's type but no times, so binding has nothing to convert
        // and the missing times are what is left to write.
        f.append(f.setupItem, TID_ON_CHANGE, "idle on change");
        f.output("Idle Wake");
        f.link("Idle Wake", 65, "idle on change");
    });
    // An earlier edit stays undoable after the page wrote the missing times.
    unified(u"Gear").setName(zarn::String(u"Gear Position"));
    // The rename is step 1. It must survive the binding below, which writes to the document
    // without a conversion.
    ASSERT_EQ(history.position(), 1);
    page_ = new channels::ChannelEditorPageOnChange(makeFrame());
    page_->setChannel(pick(u"Idle Wake"));
    show(*page_);
    const zarn::RCPtr<SetupItem> sensor = unified(u"Idle Wake").sensor();
    uint16_t timeout = 0;
    ASSERT_TRUE(sensor->getValueTP(VID_MILLISECS, &timeout));
    EXPECT_EQ(timeout, 3000);
    EXPECT_EQ(page_->revertTimeoutEdit()->getValue(), 3.0);
    // The lower bound leaves open whether the late defaults form a step of their own. What counts
    // is that the rename can still be reached by undo.
    ASSERT_GE(history.position(), 1);
    undoTo(0);
    // The channel is found under its old name again, so undoing to 0 really took the rename back.
    EXPECT_TRUE(channels->findByName(zarn::String(u"Gear")));
}

TEST_F(ChannelEditorPageOnChangeTest, TimesAreClampedAndWrittenToAllThreeInOneStep)
{
    struct Case {
        const char* typed;
        bool revert;
        int stored;
        double shown;
    };
    // Typed seconds become milliseconds that must fit 16 bits: 70 s is 70000 ms and stops at
    // 65535, -1 s stops at 0, and 1.2345 s is 1234.5 ms, stored as 1234. The field then shows the
    // stored value, 1.234, and not the typed text.
    const Case cases[] = {
        {"70", true, 65535, 65.535}, {"-1", true, 0, 0.0},     {"1.2345", true, 1234, 1.234},
        {"70", false, 65535, 65.535}, {"-1", false, 0, 0.0},   {"1.2345", false, 1234, 1.234},
    };
    openPage();
    for (const Case& c : cases) {
        const uint16_t vid = c.revert ? VID_MILLISECS : VID_TIME_DELAY_MS;
        const int old = c.revert ? 3000 : 2000;
        zarn::gui::wx::DoubleEdit& edit = c.revert ? *page_->revertTimeoutEdit() : *page_->initialDelayEdit();
        // The position is read in each round, and each round ends with an undo, so every case
        // starts from the defaults 3000 and 2000.
        const int position = history.position();
        type(edit, c.typed);
        // All three copies must agree after one step; a copy left behind would show up here as the
        // old value.
        EXPECT_EQ(valuesOf<uint16_t>(vid), (std::vector<int>{c.stored, c.stored, c.stored})) << c.typed;
        EXPECT_DOUBLE_EQ(edit.getValue(), c.shown) << c.typed;
        EXPECT_EQ(history.position(), position + 1) << c.typed;
        EXPECT_EQ(lastStep(), c.revert ? "Set revert timeout on Display Wake" : "Set initial delay on Display Wake");
        history.undo();
        EXPECT_EQ(valuesOf<uint16_t>(vid), (std::vector<int>{old, old, old})) << c.typed;
        // The field follows the undo without a new binding, as 3.0 or 2.0 seconds.
        EXPECT_DOUBLE_EQ(edit.getValue(), old / 1000.0) << c.typed;
    }
    // Not-a-number passes ordinary range comparisons unnoticed, and converting it to an integer is
    // undefined in C++, so its result of 0 is checked separately.
    EXPECT_EQ(channels::ChannelEditorPageOnChange::millisecondsOf(std::nan("")), 0);
}

TEST_F(ChannelEditorPageOnChangeTest, WithoutACompanionTheOtherTwoAreWritten)
{
    openPage();
    SetupChannel* revert = wake().revertChannel().get();
    ASSERT_TRUE(revert);
    // The companion is removed behind the page's back, then the channel is bound again. That
    // second binding must not be needed for the two remaining items to be written.
    revert->remove();
    ASSERT_FALSE(wake().revertChannel());
    page_->setChannel(pick(u"Display Wake"));
    type(*page_->revertTimeoutEdit(), "5");
    // 5 s is stored as 5000 on the channel item and its sensor. The -1 stands for the companion
    // that is gone.
    EXPECT_EQ(valuesOf<uint16_t>(VID_MILLISECS), (std::vector<int>{5000, 5000, -1}));
    // Unbound, an edit writes nothing.
    page_->setChannel({});
    // Taken after unbinding, so the comparison covers the typing alone.
    const int position = history.position();
    type(*page_->revertTimeoutEdit(), "9");
    EXPECT_EQ(history.position(), position);
}

TEST_F(ChannelEditorPageOnChangeTest, InputsAreAddedAndRemovedWithTheCompanionFollowing)
{
    openPage();
    channels::ChannelInputSourcesEditor& editor = page_->inputsEditor();
    // The items are held by counted pointers, so the same two can be compared after each edit and
    // undo.
    const zarn::RCPtr<SetupItem> item = wake().primaryChannel()->item();
    const zarn::RCPtr<SetupItem> revert = wake().revertChannel()->item();
    const int position = history.position();

    EXPECT_TRUE(add({u"Throttle", u"Gear"}));
    EXPECT_EQ(history.position(), position + 1);
    EXPECT_EQ(lastStep(), "Add input(s) to Display Wake");
    // Inputs fill the slots in the order chosen. The companion must hold the same list, and both
    // lists are written in the one step counted above.
    EXPECT_EQ(inputsOf(item, 2), (std::vector<std::string>{"Throttle", "Gear"}));
    EXPECT_EQ(inputsOf(revert, 2), inputsOf(item, 2));
    EXPECT_EQ(editor.grid()->model()->text(ModelIndex(1, 0), zarn::kDisplayRole), zarn::String(u"Gear"));

    // An answer with nothing chosen goes through but adds no undo step.
    EXPECT_TRUE(add({}));
    EXPECT_EQ(history.position(), position + 1);

    // Row 0 is Throttle. Removing it moves Gear up from the second slot to the first and leaves
    // the second empty, shown as "-", so the list keeps no gap.
    editor.grid()->setBaseSelection(rows({0}));
    editor.button(zarn::gui::wx::GenericModelEditor::Remove)->clicked().emit();
    EXPECT_EQ(lastStep(), "Remove input(s) from Display Wake");
    EXPECT_EQ(inputsOf(item, 2), (std::vector<std::string>{"Gear", "-"}));
    EXPECT_EQ(inputsOf(revert, 2), inputsOf(item, 2));
    // This takes back two steps, the removal and the addition. The companion's first slot and the
    // grid must both be empty again.
    undoTo(position);
    EXPECT_EQ(inputsOf(revert, 1), std::vector<std::string>{"-"});
    EXPECT_EQ(editor.grid()->model()->rowCount(ModelIndex::invalid()), 0);
}

TEST_F(ChannelEditorPageOnChangeTest, TheEditorWantsCreateFirst)
{
    channels::ChannelInputSourcesEditor editor;
    // The default constructor does not yet create the window. Until that is done even an empty
    // channel is refused with an exception, and the editor stays unbound.
    EXPECT_THROW(editor.setChannel({}), std::logic_error);
    EXPECT_FALSE(editor.getChannel());
}

TEST_F(ChannelEditorPageOnChangeTest, PicturesInBothThemes)
{
    open([](channeltest::FileBuilder& f) {
        inputpages_test::vehicle(f);
        // The inputs are linked in the file itself, so the grid has two rows to draw without going
        // through the dialog.
        f.link("Display Wake", 1, "Throttle");
        f.link("Display Wake", 2, "Gear");
    });
    for (const bool dark : {false, true}) {
        // The theme has to be set before the page is built, and it lasts until the end of the
        // round, so the page is also destroyed under it.
        const zarn::test::ScopedTheme theme(dark);
        page_ = new channels::ChannelEditorPageOnChange(makeFrame());
        page_->setChannel(pick(u"Display Wake"));
        show(*page_);
        pictures(*page_, dark ? "ChannelEditorPageOnChange-dark" : "ChannelEditorPageOnChange-light");
        // wxWidgets delays the deletion of a top-level window, so the events are drained before
        // the next round builds its own. Clearing frame_ keeps a pointer to the destroyed frame
        // from being used again.
        frame_->Destroy();
        frame_ = nullptr;
        zarn::test::drainEvents();
    }
}

} // namespace onchangepage_test
