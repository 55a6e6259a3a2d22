// The audio control page: a channel turned into an audio control gets the
// defaults in the same step, an existing one is shown without a write, the
// repeat rate is for Up/Down only, and each option writes only itself.

#include "ValuePageTestSupport.h"

#include <channels/pages/ChannelEditor.h>
#include <channels/pages/ChannelEditorPageAudioControl.h>
#include <channels/model/ChannelFilterModel.h>
#include <channels/model/UnifiedChannelModel.h>

#include "zarn/command/MacroCommand.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/text/IntEdit.h"

namespace audiocontrol_test {

using channeltest::FileBuilder;
using channels::ChannelEditorPageAudioControl;
using valuepage_test::ValuePageTest;

// Volume Knob is linear on AN4; Volume already is an Up/Down audio control
// repeating every 250 ms; Volume Absolute one of type Absolute.
void audioChannels(FileBuilder& f)
{
    f.append(f.setupItem, TID_SOURCE, "AN4");
    f.identityChannel("Volume Knob", "AN4");
    f.append(f.setupItem, TID_AUDIO_CONTROL, "volume audio");
    f.output("Volume");
    // Reference 65 ties the output to its audio control item and reference 1 to its input. The
    // type and the repeat rate, however, are set on the output itself, which is also where the
    // page's tests read them.
    f.link("Volume", 65, "volume audio");
    f.link("Volume", 1, "AN4");
    f.set("Volume", VID_TYPE, int32_t{0});
    // The rate of 250 differs from the default of 500 on purpose of the checks below: a page that
    // wrote its defaults over an existing control would change it.
    f.set("Volume", VID_MILLISECS, uint16_t{250});
    f.append(f.setupItem, TID_AUDIO_CONTROL, "absolute audio");
    f.output("Volume Absolute");
    f.link("Volume Absolute", 65, "absolute audio");
    f.link("Volume Absolute", 1, "AN4");
    f.set("Volume Absolute", VID_TYPE, int32_t{1});
    f.set("Volume Absolute", VID_MILLISECS, uint16_t{500});
}

class AudioControlPageTest : public ValuePageTest {
protected:
    // The page is a child of the frame, so wxWidgets deletes it along with the frame and the tests
    // need not do so.
    ChannelEditorPageAudioControl* makePage() { return new ChannelEditorPageAudioControl(frame_); }
    std::optional<int32_t> typeOf(const char16_t* name) const { return valueOf<int32_t>(channelItem(name), VID_TYPE); }
    std::optional<uint16_t> rateOf(const char16_t* name) const
    {
        // An empty result means that the item has no such value, which differs from a stored zero.
        // The undo check needs this to tell removed defaults from a type of 0.
        return valueOf<uint16_t>(channelItem(name), VID_MILLISECS);
    }
    // The store changes of the newest step.
    size_t changesInLastStep() const
    {
        // The history position counts the steps done, so the newest one sits at position minus
        // one: after three steps it is entry 2. At least one step must have been done, or there is
        // no such entry.
        const auto* macro = dynamic_cast<const zarn::MacroCommand*>(
            history.entryCommand(static_cast<size_t>(history.position()) - 1));
        // A step with several store changes is a macro with one child for each of them; any other
        // command counts as a single change.
        return macro ? macro->children().size() : 1;
    }
};

TEST_F(AudioControlPageTest, ANewAudioControlGetsItsDefaultsInTheConversionsStep)
{
    open(audioChannels);
    auto* page = makePage();
    const int position = history.position();
    // Binding is what converts the channel: the knob is linear until here, and the page turns it
    // into an audio control and adds both defaults without any further action.
    page->setChannel(channel(u"Volume Knob"));
    EXPECT_EQ(history.position(), position + 1);
    EXPECT_EQ(lastStep(), "Set Channel type to Audio Control");
    EXPECT_EQ(unified(u"Volume Knob").sensor()->tid(), TID_AUDIO_CONTROL);
    EXPECT_EQ(typeOf(u"Volume Knob"), int32_t{0});
    EXPECT_EQ(rateOf(u"Volume Knob"), uint16_t{500});
    EXPECT_EQ(page->typeList()->value(), 0u);
    EXPECT_EQ(page->repeatRateEdit()->getValue(), 500u);

    // One undo has to take back the conversion and both defaults. If the defaults were a step of
    // their own, the sensor would still be an audio control after this.
    history.undo();
    EXPECT_EQ(unified(u"Volume Knob").sensor()->tid(), TID_SCALAR);
    EXPECT_EQ(typeOf(u"Volume Knob"), std::nullopt);
    EXPECT_EQ(rateOf(u"Volume Knob"), std::nullopt);
}

TEST_F(AudioControlPageTest, AnExistingAudioControlIsShownWithoutAWrite)
{
    struct Case {
        const char16_t* channel;
        unsigned type;
        uint64_t rate;
        bool rateEnabled;
    };
    open(audioChannels);
    auto* page = makePage();
    // Both channels go through the same page in this order, so the second binding also has to turn
    // off the rate field that the first one left enabled.
    for (const Case& c : {Case{u"Volume", 0, 250, true}, Case{u"Volume Absolute", 1, 500, false}}) {
        SCOPED_TRACE(zarn::toUtf8(std::u16string_view(c.channel)));
        const int position = history.position();
        page->setChannel(channel(c.channel));
        // The position is read again for each channel, so a write caused by showing either one is
        // reported under that channel's name.
        EXPECT_EQ(history.position(), position);
        EXPECT_EQ(page->typeList()->value(), c.type);
        EXPECT_EQ(page->repeatRateEdit()->getValue(), c.rate);
        EXPECT_EQ(page->repeatRateEdit()->IsEnabled(), c.rateEnabled);
        EXPECT_EQ(page->repeatRateLabel()->IsEnabled(), c.rateEnabled);
    }
}

TEST_F(AudioControlPageTest, ChangingTheTypeWritesOnlyTheTypeAndAbsoluteDisablesTheRepeatRate)
{
    open(audioChannels);
    auto* page = makePage();
    page->setChannel(channel(u"Volume"));
    const int position = history.position();
    // As the user's choice in the list reports it.
    page->typeList()->setValue(ChannelEditorPageAudioControl::Absolute);
    // Setting the list's value runs the page's own handler, so the store, the history and the
    // enabled state can be checked straight away.
    EXPECT_EQ(history.position(), position + 1);
    EXPECT_EQ(lastStep(), "Configure Audio Control: Volume");
    EXPECT_EQ(changesInLastStep(), 1u) << "the repeat rate is not rewritten";
    EXPECT_EQ(typeOf(u"Volume"), int32_t{1});
    // The rate stays at 250 although its field is disabled, so going back to Up/Down finds the old
    // rate again.
    EXPECT_EQ(rateOf(u"Volume"), uint16_t{250});
    EXPECT_FALSE(page->repeatRateEdit()->IsEnabled());
    EXPECT_FALSE(page->repeatRateLabel()->IsEnabled());

    history.undo();
    // The page stands alone here, with no editor around it to refresh it, so it is bound again
    // after the undo to read the store anew.
    page->setChannel(channel(u"Volume"));
    EXPECT_EQ(typeOf(u"Volume"), int32_t{0});
    EXPECT_TRUE(page->repeatRateEdit()->IsEnabled());
}

TEST_F(AudioControlPageTest, TheTypedRepeatRateIsWrittenUnlessEqualClampedAndNeverReadFromText)
{
    open(audioChannels);
    auto* page = makePage();
    page->setChannel(channel(u"Volume"));
    struct Case {
        const char* typed;
        bool written;
        uint16_t stored;
    };
    // The rows build on each other, so their order matters. 250 equals the stored rate and makes
    // no step; 100 is written; 70000 exceeds the 16-bit range and is stored as 65535; "fast" is no
    // number and leaves that 65535 in place.
    const Case cases[] = {
        {"250", false, 250},
        {"100", true, 100},
        {"70000", true, 65535},
        {"fast", false, 65535},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const int position = history.position();
        userTypes(*page->repeatRateEdit(), c.typed);
        EXPECT_EQ(history.position(), position + (c.written ? 1 : 0));
        EXPECT_EQ(rateOf(u"Volume"), c.stored);
        EXPECT_EQ(typeOf(u"Volume"), int32_t{0});
        // The field must show what is stored and not what was typed: after 70000 it reads 65535,
        // and after "fast" it reads 65535 again.
        EXPECT_EQ(page->repeatRateEdit()->getValue(), c.stored);
    }
}

TEST_F(AudioControlPageTest, InTheChannelEditorThePageFollowsUndo)
{
    open(audioChannels);
    // The factory is registered before the editor is made, as the editor builds the page through
    // it once an audio control channel is selected.
    channels::ChannelEditor::setPageFactory(ChannelSensorType::AudioControl,
                                            [](wxWindow* parent) { return new ChannelEditorPageAudioControl(parent); });
    auto* editor = new channels::ChannelEditor(frame_, 0);
    const zarn::RefCountedGuardedPtr<channels::ChannelFilterModel> list = channels->getFilterModel(0x400);
    editor->setChannelModel(list);
    editor->setSetup(model);
    // The selection is an index into this very list, so the editor must have been given the same
    // list first.
    editor->setSelection(zarn::ModelSelection(list->indexOf(channel(u"Volume"))));
    auto* page = dynamic_cast<ChannelEditorPageAudioControl*>(editor->currentPage());
    ASSERT_NE(page, nullptr);
    page->typeList()->setValue(ChannelEditorPageAudioControl::Absolute);
    EXPECT_FALSE(page->repeatRateEdit()->IsEnabled());
    // Unlike in the test of the page alone, nothing binds the page again after the undo. The
    // editor has to refresh it, and that is what this test is about.
    history.undo();
    EXPECT_EQ(page->typeList()->value(), 0u);
    EXPECT_TRUE(page->repeatRateEdit()->IsEnabled());
    editor->Destroy();
    // Factories are kept for the class and not for one editor, so an empty one is put back to keep
    // this test from changing what later ones see.
    channels::ChannelEditor::setPageFactory(ChannelSensorType::AudioControl, {});
}

TEST_F(AudioControlPageTest, AudioControlPagePictures)
{
    open(audioChannels);
    pictures("ChannelEditorPageAudioControl", wxSize(560, 260), [this](wxWindow* parent) {
        auto* page = new ChannelEditorPageAudioControl(parent);
        // The page is built under the parent that the helper passes in and not under frame_, and
        // it is bound before the picture is taken so that the fields are filled.
        page->setChannel(channel(u"Volume"));
        return page;
    });
}

} // namespace audiocontrol_test
