// The ECU text page: turning a channel into an ECU text channel (one step
// that drops an input without CAN data and writes the default length), a
// channel that already is one, and the length as the user types it.

#include "ValuePageTestSupport.h"

#include <channels/pages/ChannelEditorPageEcuText.h>

#include <setup/channels/SetupChannel.h>

#include "zarn/gui/wx/text/IntEdit.h"

namespace ecutext_test {

using channeltest::FileBuilder;
using valuepage_test::ValuePageTest;

// Gear Text is linear on the analogue input AN3, Dash Text linear on the
// CAN input ECU Gear; Lap Message already shows ECU text of 12 characters.
void ecuTextChannels(FileBuilder& f)
{
    f.append(f.setupItem, TID_SOURCE, "AN3");
    f.append(f.setupItem, TID_MOTEC_CAN_SOURCE, "ECU Gear");
    f.identityChannel("Gear Text", "AN3");
    f.identityChannel("Dash Text", "ECU Gear");
    f.append(f.setupItem, TID_COMSTR, "lap comstr");
    f.set("lap comstr", VID_COUNT, uint16_t{12});
    f.output("Lap Message");
    f.set("Lap Message", VID_OUTPUT_TYPE, uint16_t{2});
    f.link("Lap Message", 65, "lap comstr");
    f.link("Lap Message", 1, "ECU Gear");
}

class EcuTextPageTest : public ValuePageTest {
protected:
    channels::ChannelEditorPageEcuText* makePage() { return new channels::ChannelEditorPageEcuText(frame_); }
    std::string inputOf(const char16_t* name) const { return nameOf(unified(name).source(1).get()); }
    std::optional<uint16_t> lengthOf(const char16_t* name) const
    {
        return valueOf<uint16_t>(*unified(name).sensor(), VID_COUNT);
    }
};

TEST_F(EcuTextPageTest, AsksForChannelsThatCarryCanData)
{
    EXPECT_EQ(makePage()->inputFilterFlags(), 0x10000u);
}

TEST_F(EcuTextPageTest, TurningALinearChannelIntoEcuTextIsOneStepThatUndoesWhole)
{
    struct Case {
        const char16_t* channel;
        const char* inputAfter;
    };
    // An analogue input cannot feed ECU text; a CAN input stays.
    for (const Case& c : {Case{u"Gear Text", "(none)"}, Case{u"Dash Text", "ECU Gear"}}) {
        SCOPED_TRACE(zarn::toUtf8(std::u16string_view(c.channel)));
        open(ecuTextChannels);
        const std::string inputBefore = inputOf(c.channel);
        const zarn::RCPtr<SetupItem> scalar = unified(c.channel).sensor();
        auto* page = makePage();
        const int position = history.position();
        page->setChannel(channel(c.channel));
        EXPECT_EQ(history.position(), position + 1);
        EXPECT_EQ(lastStep(), "Change sensor type on channel " + zarn::toUtf8(std::u16string_view(c.channel)));
        EXPECT_EQ(unified(c.channel).sensor()->tid(), TID_COMSTR);
        EXPECT_EQ(inputOf(c.channel), c.inputAfter);
        EXPECT_EQ(lengthOf(c.channel), uint16_t{8});
        EXPECT_EQ(page->lengthEdit()->getValue(), 8u);

        history.undo();
        EXPECT_EQ(unified(c.channel).sensor(), scalar);
        EXPECT_EQ(inputOf(c.channel), inputBefore);
        page->Destroy();
    }
}

TEST_F(EcuTextPageTest, AnEcuTextChannelIsShownWithoutAWrite)
{
    open(ecuTextChannels);
    auto* page = makePage();
    const int position = history.position();
    page->setChannel(channel(u"Lap Message"));
    page->setChannel(channel(u"Lap Message"));
    EXPECT_EQ(history.position(), position);
    EXPECT_EQ(page->lengthEdit()->getValue(), 12u);
    EXPECT_EQ(inputOf(u"Lap Message"), "ECU Gear");
}

TEST_F(EcuTextPageTest, TheTypedLengthIsWrittenUnlessEqualClampedAndNeverReadFromText)
{
    open(ecuTextChannels);
    auto* page = makePage();
    page->setChannel(channel(u"Lap Message"));
    struct Case {
        const char* typed;
        bool written;
        uint16_t stored;
        const char* shown;
    };
    const Case cases[] = {
        {"12", false, 12, "12"},
        {"20", true, 20, "20"},
        // Beyond 16 bits it stops at the top instead of keeping the low bits (4464).
        {"70000", true, 65535, "65535"},
        {"65535", false, 65535, "65535"},
        // No number: refused, not written as 0.
        {"ten", false, 65535, "65535"},
        {"", false, 65535, "65535"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const int position = history.position();
        userTypes(*page->lengthEdit(), c.typed);
        EXPECT_EQ(history.position(), position + (c.written ? 1 : 0));
        if (c.written) {
            EXPECT_EQ(lastStep(), "Change ECU text length on Lap Message");
        }
        EXPECT_EQ(lengthOf(u"Lap Message"), c.stored);
        EXPECT_EQ(page->lengthEdit()->GetValue().utf8_string(), c.shown);
    }
    history.undo();
    history.undo();
    EXPECT_EQ(lengthOf(u"Lap Message"), uint16_t{12});
    EXPECT_EQ(page->lengthEdit()->getValue(), 12u) << "the page follows the undo";
}

TEST_F(EcuTextPageTest, EcuTextPagePictures)
{
    open(ecuTextChannels);
    pictures("ChannelEditorPageEcuText", wxSize(360, 110), [this](wxWindow* parent) {
        auto* page = new channels::ChannelEditorPageEcuText(parent);
        page->setChannel(channel(u"Lap Message"));
        return page;
    });
}

} // namespace ecutext_test
