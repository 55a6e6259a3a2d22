/*
 * Checks the application log's messages and the process-wide list that keeps them. One test builds
 * messages directly and checks their level names and text. The other posts through the free
 * functions and through the list itself, then compares three results: the lines in a memory
 * logger, the signals the list sends, and the rows it ends with.
 */
#include <gtest/gtest.h>

#include "log/AppLogMessage.h"
#include "zarn/model/ModelIndex.h"
#include "zarn/testing/LoggerTestSupport.h"

using zarn::String;
using namespace vantic::log;

namespace {

// Column 0 holds the time, 1 the level name and 2 the message text.
String cell(const AppLogMessageList& list, int row, int column)
{
    return list.text(zarn::ModelIndex(row, column), zarn::kDisplayRole);
}

TEST(AppLogMessageTest, LevelNamesAndTexts)
{
    // Levels outside 1 to 4, here 0 and 7, have an empty name.
    const std::pair<int, const char16_t*> levels[] = {{1, u"Error"}, {2, u"Warning"}, {3, u"Info"},
                                                      {4, u"Debug"}, {0, u""},        {7, u""}};
    for (const auto& [level, name] : levels) {
        SCOPED_TRACE(level);
        const AppLogMessage message(level, u"gauge");
        EXPECT_EQ(message.levelName(), name);
        // The separators stay when the name is empty: level 0 gives the time followed by ": :
        // gauge".
        EXPECT_EQ(message.toText(), message.timeText() + u": " + String(name) + u": gauge");
        EXPECT_FALSE(message.timeText().empty());
    }
    EXPECT_EQ(AppLogMessage().timeText(), u"") << "no time, no text";
    EXPECT_EQ(AppLogMessage::error(u"x").level, 1);
    EXPECT_EQ(AppLogMessage::warning(u"x").level, 2);
}

TEST(AppLogMessageTest, PostingWritesTheLogThenAddsARow)
{
    AppLogMessageList& list = appLogMessages();
    // Other tests in the process may already have added rows, so rows are counted from here.
    const int before = list.rowCount(zarn::ModelIndex::invalid());
    std::vector<String> added;
    std::vector<std::pair<int, int>> inserted;
    // The list lives as long as the process: the slots go with the test.
    struct Slots {
        zarn::SignalConnection messages;
        zarn::SignalConnection rows;
        // The slots capture locals by reference; this also disconnects them when an ASSERT returns
        // early.
        ~Slots()
        {
            messages.disconnect();
            rows.disconnect();
        }
    } watched{list.messageAdded.connect([&](const AppLogMessage& m) { added.push_back(m.text); }),
            list.rowsInserted.connect(
                [&](const zarn::ModelIndex&, int first, int last) { inserted.emplace_back(first, last); })};

    // Before the log exists: a row, no line.
    postAppLogMessage(u"Could not find copy data root");
    {
        zarn::test::ScopedMemoryLogger log(2);
        postAppLogWarning(u"Group with null UUID detected on page Pit");
        postAppLogWarning(u"Group with null UUID detected on page Pit");
        list.add(AppLogMessage(3, u"Ünïcode"));
        const auto lines = log.lines();
        // Three lines for four messages, as the first was posted before this logger existed.
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_NE(lines[0].find("<Warning> :Group with null UUID detected on page Pit"), std::string::npos) << lines[0];
        // The literal is split because "c" is a hex digit and would otherwise join the \xaf
        // escape.
        EXPECT_NE(lines[2].find("<Info> :\xc3\x9cn\xc3\xaf" "code"), std::string::npos) << "UTF-8, nothing lost";
        EXPECT_EQ(log.flushes(), 2) << "warnings flushed at level 2, the Info line not";
    }
    ASSERT_EQ(list.rowCount(zarn::ModelIndex::invalid()), before + 4);
    EXPECT_EQ(cell(list, before, 1), u"Error");
    EXPECT_EQ(cell(list, before, 2), u"Could not find copy data root");
    EXPECT_EQ(cell(list, before + 1, 1), u"Warning");
    EXPECT_EQ(cell(list, before + 2, 2), cell(list, before + 1, 2)) << "the same text twice gives two rows";
    EXPECT_EQ(cell(list, before + 3, 1), u"Info");
    EXPECT_FALSE(cell(list, before, 0).empty());
    EXPECT_EQ(added.size(), 4u);
    ASSERT_EQ(inserted.size(), 4u);
    // A single added row is reported with first equal to last, both the old row count.
    EXPECT_EQ(inserted[0], std::make_pair(before, before));
    EXPECT_EQ(list.columnCount(zarn::ModelIndex::invalid()), 3);
}

} // namespace
