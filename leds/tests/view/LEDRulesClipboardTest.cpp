// LED rules copy data through the system clipboard: a round trip under the
// carrier's format, a clipboard holding only text, and bytes of the format
// that are no saved document (another program's).

#include <leds/copy/LEDRulesCopyData.h>

#include <opalite/ValueAccessors.h>
#include <opalite5/Identifiers.h>
#include <opalite5/op5.h>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include "zarn/gui/wx/drag/SystemClipboard.h"
#include "zarn/testing/LoggerTestSupport.h"
#include "zarn/testing/WxTestApp.h"

#include <string>

using leds::LEDRulesCopyData;

namespace {

// Sends LED rules through the real system clipboard and reads them back, then tries contents that
// must be refused. SetUp installs the system clipboard as the program's and TearDown puts the
// earlier one back, since that choice is shared beyond a single test. Whoever opens the clipboard
// must close it before the next read or write, so the lockers live in short scopes.
class LEDRulesClipboardTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override
    {
        previous_ = zarn::Clipboard::installed();
        zarn::Clipboard::install(&zarn::gui::wx::SystemClipboard::instance());
    }
    void TearDown() override { zarn::Clipboard::install(previous_); }

    static void putOnClipboard(wxDataObject* data)
    {
        wxClipboardLocker lock;
        ASSERT_TRUE(!!lock);
        // The clipboard takes ownership of data, so callers pass a new object and never delete it.
        ASSERT_TRUE(wxTheClipboard->SetData(data));
    }

private:
    zarn::Clipboard* previous_ = nullptr;
};

} // namespace

TEST_F(LEDRulesClipboardTest, CopiedRulesReadBackUnderTheFormat)
{
    {
        // The copy is destroyed at the end of this block, so what is read later can only come from
        // the clipboard.
        LEDRulesCopyData copy;
        OP5_ITEM group = Opalite5::appendItem(Opalite5::copyDataRoot(copy.session()), TID_LED_GROUP);
        OP5_setUtf8(group, VID_NAME, "Shift");
        OP5_setUtf8(Opalite5::appendItem(group, TID_LED_RULE), VID_NAME, "Shift 1");
        OP5_setUtf8(Opalite5::appendItem(Opalite5::copyDataRoot(copy.session()), TID_LED_RULE), VID_NAME, "Limiter");
        ASSERT_TRUE(copy.writeToClipboard());
    }
    {
        // The block ends the lock before readFromClipboard() needs the clipboard.
        wxClipboardLocker lock;
        EXPECT_TRUE(wxTheClipboard->IsSupported(wxDataFormat(LEDRulesCopyData::kClipboardFormat)));
    }
    zarn::test::ScopedMemoryLogger log;
    LEDRulesCopyData paste;
    ASSERT_TRUE(paste.readFromClipboard());
    EXPECT_TRUE(log.lines().empty());
    OP5_ITEM root = Opalite5::copyDataRoot(paste.session());
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(OP5_getItemCount(root, TID_LED_GROUP), 1u);
    OP5_ITEM group = OP5_getItem(root, TID_LED_GROUP, 0);
    EXPECT_EQ(Opalite5::getUtf8Value(group, VID_NAME), "Shift");
    ASSERT_EQ(OP5_getItemCount(group, TID_LED_RULE), 1u);
    EXPECT_EQ(Opalite5::getUtf8Value(OP5_getItem(group, TID_LED_RULE, 0), VID_NAME), "Shift 1");
    // One and not two: "Shift 1" lies inside the group, and the count takes only direct children
    // of the root.
    ASSERT_EQ(OP5_getItemCount(root, TID_LED_RULE), 1u);
    EXPECT_EQ(Opalite5::getUtf8Value(OP5_getItem(root, TID_LED_RULE, 0), VID_NAME), "Limiter");
    // The clipboard still holds valid rules here, so it is the format name alone that makes this
    // read fail.
    EXPECT_FALSE(LEDRulesCopyData().readFromClipboard("GaugeCopyData-4927AC75E668")) << "another format";
}

TEST_F(LEDRulesClipboardTest, ClipboardWithoutCopyDataGivesFalse)
{
    struct Case {
        const char* what;
        bool text;  // else bytes of the format
        // Null means the read must fail without logging anything; otherwise exactly one line
        // containing this text is expected.
        const char* message;
    };
    const Case cases[] = {
        {"only text", true, nullptr},
        {"bytes of the format that are no document", false, "Opalite could not deserialize data object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.text) {
            putOnClipboard(new wxTextDataObject("Shift\tPit"));
        } else {
            auto* data = new wxCustomDataObject(wxDataFormat(LEDRulesCopyData::kClipboardFormat));
            // Nine bytes are the five of "Shift", the tab and the three of "Pit", without the
            // closing null. The characters match the text case, so only the format differs.
            data->SetData(9, "Shift\tPit");
            putOnClipboard(data);
        }
        // Created after the clipboard is filled, so it records only what the read logs.
        zarn::test::ScopedMemoryLogger log;
        LEDRulesCopyData paste;
        EXPECT_FALSE(paste.readFromClipboard());
        if (c.message) {
            // ASSERT, as the next line indexes the first entry.
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_NE(log.lines()[0].find(c.message), std::string::npos) << log.lines()[0];
        } else {
            EXPECT_TRUE(log.lines().empty());
        }
        // Opening succeeds only if the failed read closed the clipboard behind it.
        wxClipboardLocker lock;
        EXPECT_TRUE(!!lock) << "the clipboard was closed again";
    }
}
