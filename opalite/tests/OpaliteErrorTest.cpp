/*
 * Checks the helpers around store errors: the exception that carries a session's last error, the
 * scope that switches undo off, the reading of data buffers and the texts for identifiers and
 * logging. The tests provoke a real failure or a damaged value in a fresh Session and compare the
 * outcome with what the store itself reports.
 */
#include <opalite/OpaliteError.h>

#include "zarn/testing/LoggerTestSupport.h"

#include <gtest/gtest.h>

using Opalite5::Session;

TEST(OpaliteErrorTest, CarriesTheStoreTextAndNumber)
{
    Session session;
    const char garbage[] = "not a store";
    const uint32_t status = session.openFromMemory(garbage, sizeof garbage);
    ASSERT_NE(status, 0u);
    // Fetched right after the failure, as the exceptions built below take their text and number
    // from the session's last error.
    const std::string storeText = session.lastErrorString();
    ASSERT_FALSE(storeText.empty());

    const OpaliteError prefixed(u"Reading the copy", session);
    EXPECT_EQ(prefixed.message(), zarn::String(u"Reading the copy: ") + zarn::fromUtf8(storeText));
    EXPECT_EQ(prefixed.code(), static_cast<int32_t>(status));
    const OpaliteError plain(session);
    EXPECT_EQ(plain.message(), zarn::String(u"Opalite Error: ") + zarn::fromUtf8(storeText));
    const OpaliteError copy(plain);
    EXPECT_EQ(copy.code(), plain.code());
    EXPECT_EQ(copy.message(), plain.message());

    // Without a session the prefix and its colon remain, the store text is empty and the code is
    // 0.
    const OpaliteError none(u"Nothing", static_cast<OP5_SESSION>(nullptr));
    EXPECT_EQ(none.message(), zarn::String(u"Nothing: "));
    EXPECT_EQ(none.code(), 0);
}

TEST(OpaliteErrorTest, UndoSuspendScopeRestoresTheFlagItFound)
{
    Session session;
    // Both starting states are needed: a scope that simply switched undo on at its end would pass
    // with true alone.
    for (bool initial : {false, true}) {
        OP5_enableUndo(session.handle(), initial);
        {
            Opalite5::UndoSuspendScope scope(session);
            EXPECT_FALSE(OP5_isUndoEnabled(session.handle()));
        }
        EXPECT_EQ(OP5_isUndoEnabled(session.handle()), initial);
    }
}

TEST(OpaliteErrorTest, ReadDataBufferNeedsTheSizeValue)
{
    Session session;
    ASSERT_EQ(OP5_appendItems(session.root(), 150, 2), 0u);
    OP5_ITEM withData = OP5_getItem(session.root(), 150, 0);
    OP5_ITEM dataOnly = OP5_getItem(session.root(), 150, 1);
    const char bytes[] = {1, 2, 3, 4, 5};
    const OP5_PARAMS source = Opalite5::makeParams(OP5_KIND_MEMORY, reinterpret_cast<uint64_t>(bytes), 5);
    ASSERT_EQ(OP5_insertData(withData, &source, 0), 0u);
    // Stores the block without its size value, unlike insertData above. Reading it is refused and
    // also empties the buffer, which still held the five bytes of the first item.
    ASSERT_EQ(OP5_setValue(dataOnly, OP5_VID_DATA, bytes, 5), 0u);

    zarn::ByteBuffer buffer;
    ASSERT_TRUE(readDataBuffer(withData, buffer));
    ASSERT_EQ(buffer.size(), 5u);
    EXPECT_EQ(buffer.data()[4], 5);
    EXPECT_FALSE(readDataBuffer(dataOnly, buffer));
    EXPECT_TRUE(buffer.empty());

    // A damaged count never reads past the stored block.
    const uint32_t damaged = 0xFFFFFFFFu;
    ASSERT_EQ(OP5_setValue(withData, OP5_VID_DATA_SIZE, &damaged, sizeof damaged), 0u);
    ASSERT_TRUE(readDataBuffer(withData, buffer));
    EXPECT_EQ(buffer.size(), 5u);
}

TEST(OpaliteErrorTest, IdentifierTextsAndDeleteLogLine)
{
    EXPECT_EQ(vidText(1063), zarn::String(u"VID: 1063"));
    EXPECT_EQ(tidText(167), zarn::String(u"TID: 167"));

    zarn::test::ScopedMemoryLogger log;
    logCouldNotDeleteItem(u"TID: 167", 3);
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Could not delete item: TID: 167: 3"), std::string::npos);
    EXPECT_EQ(log.flushes(), 1);
}
