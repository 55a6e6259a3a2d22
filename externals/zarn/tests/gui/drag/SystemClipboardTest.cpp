// The system clipboard under zarn::Clipboard: text and custom data read back
// as written, one content at a time, another program's text is no custom
// data, and the clipboard is closed again after every call.

#include "zarn/gui/wx/drag/SystemClipboard.h"

#include <gtest/gtest.h>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

#include <chrono>
#include <string>

using zarn::ByteBuffer;
using zarn::gui::wx::SystemClipboard;

namespace {

const std::string kFormat = "SystemClipboardTest-0001";

ByteBuffer bytesOf(const std::string& text)
{
    ByteBuffer bytes;
    // Pointer and size are passed on, so NUL bytes inside the text count as data.
    bytes.assign(text.data(), text.size());
    return bytes;
}

std::string textOf(const ByteBuffer& bytes)
{
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

class SystemClipboardTest : public zarn::test::WxAppTest<> {
protected:
    // Past the time answers are kept, so that every question asks the toolkit.
    static void forget()
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
        zarn::test::waitUntil([&] { return std::chrono::steady_clock::now() >= until; });
    }
    static bool closedAgain()
    {
        // The locker opens the clipboard when built and closes it when destroyed, and its !
        // operator reports a failed open. A successful open therefore means that the call before
        // left nothing open.
        wxClipboardLocker lock;
        return !!lock;
    }

    SystemClipboard& clipboard = SystemClipboard::instance();
};

} // namespace

TEST_F(SystemClipboardTest, CustomDataAndTextReadBackAsWritten)
{
    // The length is given because the data begins with a NUL. The literal holds 2 + 9 + 1 = 12
    // bytes and 13 takes in its terminator, so a NUL at either end has to survive.
    ASSERT_TRUE(clipboard.write(kFormat, bytesOf(std::string("\0\1copy data\xff", 13))));
    EXPECT_TRUE(clipboard.offers(kFormat));
    ByteBuffer read;
    ASSERT_TRUE(clipboard.read(kFormat, read));
    EXPECT_EQ(textOf(read), std::string("\0\1copy data\xff", 13));
    EXPECT_TRUE(closedAgain());

    ASSERT_TRUE(zarn::writeClipboardText(&clipboard, zarn::String(u"Gänge <opalite/>")));
    // offers() has just said yes for this format, and that answer may still be kept.
    forget();
    EXPECT_FALSE(clipboard.offers(kFormat)) << "the text replaced the custom data";
    EXPECT_EQ(zarn::readClipboardText(&clipboard), zarn::String(u"Gänge <opalite/>"));
    ByteBuffer none = bytesOf("kept");
    EXPECT_FALSE(clipboard.read(kFormat, none));
    EXPECT_EQ(textOf(none), "kept") << "a failed read leaves the bytes";
    EXPECT_TRUE(closedAgain());
}

TEST_F(SystemClipboardTest, AnotherProgramsTextIsNoCustomData)
{
    {
        wxClipboardLocker lock;
        ASSERT_TRUE(!!lock);
        // The clipboard takes ownership of the data object. The block ends before the queries so
        // that the lock is released by then.
        wxTheClipboard->SetData(new wxTextDataObject(wxS("Speed\tRpm")));
    }
    forget();
    EXPECT_FALSE(clipboard.offers(kFormat));
    EXPECT_TRUE(clipboard.offers(zarn::Clipboard::kTextFormat));
    EXPECT_EQ(zarn::readClipboardText(&clipboard), zarn::String(u"Speed\tRpm"));
    EXPECT_TRUE(closedAgain());
}

TEST_F(SystemClipboardTest, InstallingKeepsAClipboardAlreadyInstalled)
{
    zarn::Clipboard* before = zarn::Clipboard::installed();
    // Emptied first, so that the first install has to put the system clipboard in and the second
    // runs with one in place.
    zarn::Clipboard::install(nullptr);
    zarn::gui::wx::installSystemClipboard();
    EXPECT_EQ(zarn::Clipboard::installed(), &clipboard);
    zarn::gui::wx::installSystemClipboard();
    EXPECT_EQ(zarn::Clipboard::installed(), &clipboard);
    // The installed clipboard is global state, so the earlier one is put back. The checks above
    // are EXPECTs, which let a failing test still get here.
    zarn::Clipboard::install(before);
}
