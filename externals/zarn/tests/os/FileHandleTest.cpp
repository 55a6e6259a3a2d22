/*
 * Tries FileHandle, TFileStream and TempFileStream on real files in a temporary folder. The tests
 * cover how the mode bits decide creation, emptying and sharing, how failures turn into exceptions
 * with a code and a text, how reads and seeks move the position, and what copying or closing does
 * to the file on disk. Files are prepared with the fixture's put and looked at afterwards with get
 * or std::filesystem, so the result does not rest on the classes under test.
 */
#include "zarn/os/FileHandle.h"
#include "zarn/io/Stream.h"
#include "zarn/os/FileStream.h"

#include "zarn/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace zarn;
namespace fs = std::filesystem;

namespace {

class FileHandleTest : public zarn::test::TempDirTest {
protected:
    FileHandleTest() : TempDirTest("zarn-filehandle") {}
};

} // namespace

TEST_F(FileHandleTest, OpeningAMissingFileNamesItsPath)
{
    // FAIL() is reached when the open did not throw, and it ends the test there. A try block is
    // used in place of EXPECT_THROW so that the code and the text can be looked at.
    try {
        TFileStream stream(at("missing.bin"), openmode::kReadShared);
        FAIL();
    } catch (const WinApiException& e) {
        EXPECT_EQ(e.errorCode(), 2u);
        const String text = e.message();
        EXPECT_NE(text.find(u"Failed to open file '" + at("missing.bin") + u"'"), String::npos) << toUtf8(text);
    }
    TFileStream created(at("new.bin"), openmode::kCreateWrite);
    EXPECT_TRUE(created.isOpen());
    EXPECT_TRUE(fs::exists(file("new.bin")));
}

// The reason is the system's own, as strerror words it, with Unix line
// ends: a folder is no file, whichever way it is opened, though its code
// is the one a refused file has.
TEST_F(FileHandleTest, AnOpenThatFailsGivesTheSystemsReason)
{
    fs::create_directories(file("folder"));
    const struct {
        const char* name;
        uint32_t mode;
        const char16_t* reason;
        uint32_t code;
    } cases[] = {
        {"missing.bin", openmode::kReadShared, u"No such file or directory", 2},
        {"folder", openmode::kReadShared, u"Is a directory", 5},
        {"folder", openmode::kCreateWrite, u"Is a directory", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.mode));
        try {
            TFileStream stream(at(c.name), c.mode);
            ADD_FAILURE() << "opened";
        } catch (const WinApiException& e) {
            EXPECT_EQ(toUtf8(e.message()),
                      toUtf8(u"Failed to open file '" + at(c.name) + u"'\n\n" + String(c.reason) + u".\n"));
            EXPECT_EQ(e.errorCode(), c.code);
        }
    }
}

TEST_F(FileHandleTest, ReadingAtTheEndOfAFile)
{
    put("four.bin", "abcd");
    TFileStream stream(at("four.bin"), openmode::kReadShared);
    // The second argument picks where the offset counts from: 0 the start, 1 the current position,
    // 2 the end.
    ASSERT_TRUE(stream.seek(0, 2));
    char byte;
    // Asking for no bytes is no error, even at the end of the file.
    EXPECT_NO_THROW(stream.read(&byte, 0));
    try {
        stream.read(&byte, 1);
        FAIL();
    } catch (const EReadError& e) {
        EXPECT_EQ(e.errorCode(), 30u);
        EXPECT_EQ(e.message(), u"Failed to read from stream: End of stream");
    }
    // A short read has moved the pointer by what it got.
    ASSERT_TRUE(stream.seek(2, 0));
    char four[4];
    // From 2 in a file of 4 bytes, two of the four asked for are there; the call throws, and the
    // position is 4 afterwards.
    EXPECT_THROW(stream.read(four, 4), EReadError);
    EXPECT_EQ(stream.position(), 4);
}

// Positional reads: threads share one handle, so the position stays where
// read left it, and the end of the file is the same error as read's.
TEST_F(FileHandleTest, ReadAtLeavesThePositionAndStopsAtTheEnd)
{
    put("ten.bin", "0123456789");
    FileHandle h(at("ten.bin"), openmode::kReadShared);
    ASSERT_TRUE(h.seek(3, 0));
    char two[2];
    EXPECT_EQ(h.readAt(7, two, 2), 2u);
    EXPECT_EQ(std::string(two, 2), "78");
    EXPECT_EQ(h.position(), 3);
    char one;
    // This read takes '3' from position 3, which shows that readAt(7) moved nothing.
    h.read(&one, 1);
    EXPECT_EQ(one, '3');
    char four[4];
    try {
        h.readAt(8, four, 4);
        FAIL();
    } catch (const EReadError& e) {
        EXPECT_EQ(e.errorCode(), 30u);
        EXPECT_EQ(e.message(), u"Failed to read from stream: End of stream");
    }
    FileHandle closed;
    try {
        closed.readAt(0, &one, 1);
        FAIL();
    } catch (const EReadError& e) {
        EXPECT_EQ(e.message(), u"Failed to read from stream: " + formatWinApiError(6));
    }
}

TEST_F(FileHandleTest, SeekAndSize)
{
    put("ten.bin", "0123456789");
    TFileStream stream(at("ten.bin"), openmode::kReadShared);
    EXPECT_EQ(stream.size(), 10);
    EXPECT_TRUE(stream.seek(0, 2));
    EXPECT_EQ(stream.position(), 10);
    // From the current position, 10 - 4 = 6. A target before the start is then refused and the
    // position stays at 6.
    EXPECT_TRUE(stream.seek(-4, 1));
    EXPECT_EQ(stream.position(), 6);
    EXPECT_FALSE(stream.seek(-1, 0));
    EXPECT_EQ(stream.position(), 6);
    EXPECT_FALSE(stream.seek(0, 3));
}

TEST_F(FileHandleTest, SharingFollowsTheModeBits)
{
    struct Case {
        uint32_t first;
        uint32_t second;
        bool secondOpens;
    };
    // Modes 0x01 and 0x15 clash in either order, so the outcome needs the consent of both handles,
    // not just of the one that came first.
    const Case cases[] = {
        {0x01, 0x01, false}, {0x01, 0x15, false}, {0x15, 0x01, false}, {0x15, 0x15, true},
        {0x03, 0x15, false}, {0x07, 0x15, true},  {0x0C, 0x05, true},  {0x05, 0x0A, false},
        {0x114, 0x15, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.first << " then " << c.second);
        put("shared.bin", "content");
        // Opened outside the try block: a failure of the first handle is not to pass for a refusal
        // of the second.
        FileHandle first(at("shared.bin"), c.first);
        try {
            FileHandle second(at("shared.bin"), c.second);
            EXPECT_TRUE(c.secondOpens);
        } catch (const WinApiException& e) {
            EXPECT_FALSE(c.secondOpens);
            EXPECT_EQ(e.errorCode(), 32u);
        }
    }
}

TEST_F(FileHandleTest, ARefusedCreateLeavesTheHolderContentAlone)
{
    put("held.bin", "precious");
    FileHandle holder(at("held.bin"), openmode::kRead);
    // The sharing check has to come before the emptying. If the open itself cut the file to
    // nothing, the refusal would come too late for the holder.
    EXPECT_THROW(FileHandle(at("held.bin"), openmode::kCreateWrite), WinApiException);
    EXPECT_EQ(get("held.bin"), "precious");
}

TEST_F(FileHandleTest, CreationModes)
{
    // Write only without create: an existing file is emptied, a missing one refused.
    put("trunc.bin", "old content");
    {
        FileHandle h(at("trunc.bin"), 0x00);
        h.write("new", 3);
    }
    EXPECT_EQ(get("trunc.bin"), "new");
    EXPECT_THROW(FileHandle(at("absent.bin"), 0x00), WinApiException);

    // Read and write: opened or created, content kept.
    put("keep.bin", "abc");
    {
        FileHandle h(at("keep.bin"), openmode::kReadWrite);
        EXPECT_EQ(h.size(), 3);
        FileHandle made(at("made.bin"), openmode::kReadWrite);
        EXPECT_EQ(made.size(), 0);
    }
    EXPECT_EQ(get("keep.bin"), "abc");

    // Create always: an existing file starts empty.
    {
        FileHandle h(at("keep.bin"), 0x0A);
        EXPECT_EQ(h.size(), 0);
    }
}

TEST_F(FileHandleTest, AFolderCannotBeOpenedAsAFile)
{
    try {
        FileHandle h(root(), openmode::kReadShared);
        FAIL();
    } catch (const WinApiException& e) {
        EXPECT_EQ(e.errorCode(), 5u);
    }
}

TEST_F(FileHandleTest, OpenRemembersThePathAndCloseForgetsIt)
{
    put("a.bin", "a");
    FileHandle h;
    EXPECT_FALSE(h.isOpen());
    h.open(at("a.bin"), openmode::kReadShared);
    EXPECT_TRUE(h.isOpen());
    EXPECT_EQ(h.path(), at("a.bin"));
    // The same file opened by a narrow path: path() is now empty and narrowPath() holds the name,
    // so callers must ask for the form they opened with.
    h.open(file("a.bin"), openmode::kReadShared);
    EXPECT_TRUE(h.path().empty());
    EXPECT_EQ(h.narrowPath(), file("a.bin"));
    // A failed open has already closed the previous file.
    EXPECT_THROW(h.open(at("none.bin"), openmode::kReadShared), WinApiException);
    EXPECT_FALSE(h.isOpen());
    EXPECT_TRUE(h.narrowPath().empty());
    h.close();
    EXPECT_FALSE(h.isOpen());
}

TEST_F(FileHandleTest, TruncateClearAndPosition)
{
    put("t.bin", "0123456789");
    FileHandle h(at("t.bin"), openmode::kReadWrite);
    // Truncating also moves the position, here from 0 to the new end at 4.
    EXPECT_TRUE(h.truncate(4));
    EXPECT_EQ(h.size(), 4);
    EXPECT_EQ(h.position(), 4);
    EXPECT_TRUE(h.clear());
    EXPECT_EQ(h.size(), 0);
    EXPECT_EQ(h.position(), 0);
    h.close();
    // On a closed handle clear() returns false and position() gives 0, while size() throws with
    // code 6. A 0 from position() therefore does not tell an open file from a closed one.
    EXPECT_FALSE(h.clear());
    EXPECT_EQ(h.position(), 0);
    try {
        h.size();
        FAIL();
    } catch (const EReadError& e) {
        EXPECT_EQ(e.errorCode(), 6u);
        EXPECT_TRUE(startsWith(e.message(), u"Failed to get file size: "));
    }
}

TEST_F(FileHandleTest, SystemFailuresCarryTheSystemText)
{
    put("r.bin", "r");
    FileHandle h(at("r.bin"), openmode::kReadShared);
    try {
        // The handle is open but for reading, and the failure still carries code 6, the one a
        // closed handle gives.
        h.write("x", 1);
        FAIL();
    } catch (const EWriteError& e) {
        EXPECT_EQ(e.errorCode(), 6u);
        EXPECT_EQ(e.message(), u"Failed to write to stream: " + formatWinApiError(6));
    }
    FileHandle closed;
    char c;
    try {
        closed.read(&c, 1);
        FAIL();
    } catch (const EReadError& e) {
        EXPECT_EQ(e.message(), u"Failed to read from stream: " + formatWinApiError(6));
    }
}

TEST_F(FileHandleTest, CopiesFindTheFileAgain)
{
    put("data.bin", "payload");
    put("empty.bin", "");
    for (const char* name : {"data.bin", "empty.bin"}) {
        SCOPED_TRACE(name);
        // Opened by path and mode: no remembered path, the name comes from the handle.
        TFileStream original(at(name), openmode::kReadShared);
        TFileStream copy(original);
        ASSERT_TRUE(copy.isOpen());
        EXPECT_EQ(copy.handle().path(), at(name));
        EXPECT_EQ(copy.handle().mode(), openmode::kReadShared);
        std::string content;
        // For empty.bin this asks for 0 bytes, which must pass without an end-of-stream error.
        copy.readString(content, static_cast<size_t>(copy.size()));
        EXPECT_EQ(content, name == std::string("data.bin") ? "payload" : "");
        auto cloned = original.clone();
        EXPECT_TRUE(cloned->isOpen());
    }

    FileHandle remembered;
    remembered.open(file("data.bin"), openmode::kReadShared);
    FileHandle narrowCopy(remembered);
    EXPECT_EQ(narrowCopy.narrowPath(), file("data.bin"));

    const FileHandle closed;
    const FileHandle closedCopy(closed);
    EXPECT_FALSE(closedCopy.isOpen());
}

TEST_F(FileHandleTest, ACopyOfAnUnlinkedFileStaysClosed)
{
    put("gone.bin", "x");
    FileHandle original(at("gone.bin"), openmode::kReadShared);
    // The open handle keeps the file's data, but its name has gone, so the copy has nothing to
    // open and stays closed without an exception.
    fs::remove(file("gone.bin"));
    const FileHandle copy(original);
    EXPECT_FALSE(copy.isOpen());
}

TEST_F(FileHandleTest, ACopyNeverEmptiesTheFileItReopens)
{
    TFileStream writer(at("log.bin"), 0x0C); // shared, created anew
    writer.write("written so far", 14);
    // The copy opens the file again, and repeating the writer's creating mode would empty it. All
    // 14 bytes must still be there.
    TFileStream copy(writer);
    ASSERT_TRUE(copy.isOpen());
    EXPECT_EQ(copy.size(), 14);
    EXPECT_EQ(get("log.bin"), "written so far");
}

TEST_F(FileHandleTest, DeleteOnCloseRemovesTheFile)
{
    FileHandle h(at("doc.bin"), openmode::kCreate | openmode::kDeleteOnClose);
    EXPECT_TRUE(fs::exists(file("doc.bin")));
    h.close();
    EXPECT_FALSE(fs::exists(file("doc.bin")));
}

TEST_F(FileHandleTest, TempFileStreamLivesAsLongAsTheStream)
{
    {
        TempFileStream temp(at("t.tmp"));
        EXPECT_TRUE(temp.isOpen());
        EXPECT_EQ(temp.path(), at("t.tmp"));
        temp.write("abc", 3);
        // Writing left the position at 3; without the step back the read would meet the end of the
        // file.
        temp.seek(0, 0);
        std::string back;
        temp.readString(back, 3);
        EXPECT_EQ(back, "abc");
        EXPECT_TRUE(fs::exists(file("t.tmp")));
        try {
            temp.clone();
            FAIL();
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), u"Can't clone a temporary file stream");
        }
    }
    EXPECT_FALSE(fs::exists(file("t.tmp")));

    // Closing early removes it too; the destructor then has nothing to do.
    TempFileStream early(at("e.tmp"));
    early.close();
    EXPECT_FALSE(fs::exists(file("e.tmp")));
}

TEST_F(FileHandleTest, TempFileStreamNeverDeletesAFileItDidNotCreate)
{
    // The path is given to another file while the stream lives.
    {
        TempFileStream temp(at("swap.tmp"));
        put("other.bin", "someone else's");
        // The rename puts another file under the stream's path while the stream still holds its
        // own, now nameless one. Deleting by name alone would remove the wrong file.
        fs::rename(file("other.bin"), file("swap.tmp"));
    }
    EXPECT_EQ(get("swap.tmp"), "someone else's");

    // The temporary file went away and a new one took its name.
    {
        TempFileStream temp(at("again.tmp"));
        fs::remove(file("again.tmp"));
        put("again.tmp", "new owner");
        // This time the removal goes through close() rather than the destructor. The stream has
        // kept the first file open, so the new one cannot have been given the same inode number,
        // and the two can be told apart.
        temp.close();
    }
    EXPECT_EQ(get("again.tmp"), "new owner");

    // A link planted on the path is not followed.
    put("target.bin", "keep me");
    fs::create_symlink(file("target.bin"), file("link.tmp"));
    // The open fails on the link itself, and target.bin is neither emptied nor replaced.
    EXPECT_THROW(TempFileStream(at("link.tmp")), WinApiException);
    EXPECT_EQ(get("target.bin"), "keep me");
}
