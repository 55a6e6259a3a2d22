/*
 * Tests the helpers of PortBase and the character time of SerialPortBase without a device. A
 * scripted port stands in for the hardware: a test queues answers or sets limits, calls a helper,
 * then compares the result with what the port was asked to do. A counting checker refuses after a
 * set number of questions, which ends a read at a chosen point. The serial stub only makes the
 * abstract serial class constructible.
 */
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

#include "platform/ports/PortBase.h"
#include "platform/ports/SerialPortBase.h"

using namespace zarn;

namespace {

// A port that answers each read from a script: so many bytes and a status.
class PortBaseScriptedPort : public PortBase {
public:
    struct Answer {
        size_t bytes;
        CommsStatus status;
    };
    std::deque<Answer> answers;
    size_t writeLimit = SIZE_MAX;
    CommsStatus writeStatus = 0;
    // The empty write must pass null and 0, so this pointer and the count below start at other
    // values; a helper that skipped the write would be noticed.
    const uint8_t* lastWritePointer = reinterpret_cast<const uint8_t*>(1);
    size_t lastWriteCount = 99;
    int reads = 0;
    uint32_t timeoutMs = 100;
    bool open = true;
    int purges = 0;

    bool isOpen() const override { return open; }
    CommsStatus status() override { return 0; }
    CommsStatus pollStatus(size_t& available) override
    {
        available = 0;
        return 0;
    }
    void purgeInput() override { ++purges; }
    CommsStatus read(uint8_t* buffer, size_t count, size_t& received, PortCanRunChecker&) override
    {
        ++reads;
        received = 0;
        // An exhausted script reports a time-out, so one read too many shows up as a wrong status.
        if (answers.empty())
            return CommsError::Timeout;
        Answer a = answers.front();
        answers.pop_front();
        // A read hands out at most count bytes; what an answer holds beyond that is lost, since it
        // has already left the queue.
        received = std::min(a.bytes, count);
        for (size_t i = 0; i < received; ++i)
            buffer[i] = 0xA0;
        return a.status;
    }
    CommsStatus write(const uint8_t* bytes, size_t count, size_t& written) override
    {
        lastWritePointer = bytes;
        lastWriteCount = count;
        // The status is returned whatever the count, so a test can combine a short write with
        // success or a full one with an error.
        written = std::min(count, writeLimit);
        return writeStatus;
    }
    double msPerCharacter() const override { return 5.0; }
    CommsStatus setTimeout(uint32_t ms) override
    {
        timeoutMs = ms;
        return 0;
    }
    uint32_t timeout() const override { return timeoutMs; }
};

// Refuses after so many questions.
class PortBaseCountingChecker : public PortCanRunChecker {
public:
    explicit PortBaseCountingChecker(int allowed) : allowed_(allowed) {}
    // With allowed 1 the first question gets true and the next ones false.
    bool canRun() override { return allowed_-- > 0; }

private:
    int allowed_;
};

// The overrides give fixed answers or do nothing; msPerCharacter stays as inherited, since it is
// the method under test.
class PortBaseSerialStub : public SerialPortBase {
public:
    using SerialPortBase::SerialPortBase;
    bool isOpen() const override { return false; }
    CommsStatus status() override { return CommsError::NotOpen; }
    CommsStatus pollStatus(size_t&) override { return CommsError::NotOpen; }
    void purgeInput() override {}
    CommsStatus read(uint8_t*, size_t, size_t&, PortCanRunChecker&) override { return CommsError::NotOpen; }
    CommsStatus write(const uint8_t*, size_t, size_t&) override { return CommsError::NotOpen; }
    CommsStatus setTimeout(uint32_t) override { return CommsError::NotOpen; }
    uint32_t timeout() const override { return 0; }
    CommsStatus configure(const SerialPortSettings&) override { return CommsError::NotOpen; }
    CommsStatus setLine(int) override { return CommsError::NotOpen; }
    uint32_t modemStatus() override { return 0; }
};

} // namespace

TEST(PortBaseTest, StatusBitsHaveTheirValues)
{
    EXPECT_EQ(CommsError::Timeout | CommsError::Partial, 0x81000000u);
    EXPECT_EQ(CommsError::NotOpen, 0x10000000u);
    EXPECT_EQ(CommsError::IoFailure, 0x40000000u);
}

TEST(PortBaseTest, ReadAppendKeepsOnlyTheBytesThatCame)
{
    struct Case {
        const char* name;
        std::vector<PortBaseScriptedPort::Answer> answers;
        int checkerAllows;
        size_t expectedSize;  // after the 2 bytes already there
        CommsStatus expectedStatus;
    };
    // The scripted read ignores its checker, so the refusals prove that readAppend itself asks
    // before each read. With one question allowed, 3 bytes arrive, the second question is refused
    // and 2 + 3 = 5 bytes remain with status 0. Bytes that come along with an error are kept too:
    // 2 + 2 + 1 = 5.
    const Case cases[] = {
        {"all at once", {{6, 0}}, 100, 8, 0},
        {"in two pieces", {{2, 0}, {4, 0}}, 100, 8, 0},
        {"refused before the first read", {}, 0, 2, 0},
        {"refused after a piece", {{3, 0}}, 1, 5, 0},
        {"error after a piece", {{2, 0}, {1, CommsError::IoFailure}}, 100, 5, CommsError::IoFailure},
        {"time-out with some", {{4, CommsError::Timeout | CommsError::Partial}}, 100, 6,
         CommsError::Timeout | CommsError::Partial},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PortBaseScriptedPort port;
        port.answers.assign(c.answers.begin(), c.answers.end());
        PortBaseCountingChecker checker(c.checkerAllows);
        std::vector<uint8_t> bytes{1, 2};
        EXPECT_EQ(port.readAppend(bytes, 6, checker), c.expectedStatus);
        ASSERT_EQ(bytes.size(), c.expectedSize);
        EXPECT_EQ(bytes[0], 1);
        for (size_t i = 2; i < bytes.size(); ++i)
            EXPECT_EQ(bytes[i], 0xA0);
    }
}

TEST(PortBaseTest, WriteAllOfAnEmptyVectorPassesNullAndZero)
{
    PortBaseScriptedPort port;
    EXPECT_EQ(port.writeAll({}), 0u);
    EXPECT_EQ(port.lastWritePointer, nullptr);
    EXPECT_EQ(port.lastWriteCount, 0u);
}

TEST(PortBaseTest, WriteAllTurnsAShortWriteIntoPartial)
{
    struct Case {
        size_t limit;
        CommsStatus slotStatus;
        CommsStatus expected;
    };
    // A short count decides the result and replaces even an I/O failure, as the third row shows;
    // in the last row all three bytes went out, so the slot's own status comes through.
    const Case cases[] = {
        {SIZE_MAX, 0, 0},
        {2, 0, CommsError::Partial},
        {0, CommsError::IoFailure, CommsError::Partial},
        {SIZE_MAX, CommsError::Timeout, CommsError::Timeout},
    };
    for (const Case& c : cases) {
        PortBaseScriptedPort port;
        port.writeLimit = c.limit;
        port.writeStatus = c.slotStatus;
        EXPECT_EQ(port.writeAll({1, 2, 3}), c.expected);
    }
}

TEST(PortBaseTest, WriteFrameLockedMarksAShortSuccessfulWritePartial)
{
    PortBaseScriptedPort port;
    uint8_t frame[19] = {};
    EXPECT_EQ(port.writeFrameLocked(frame), 0u);
    EXPECT_EQ(port.lastWriteCount, 19u);
    port.writeLimit = 10;
    EXPECT_EQ(port.writeFrameLocked(frame), CommsError::Partial);
    // Unlike writeAll, a short frame write that also failed keeps the failure status; Partial
    // marks one that the slot reported as success.
    port.writeStatus = CommsError::IoFailure;
    EXPECT_EQ(port.writeFrameLocked(frame), CommsError::IoFailure);
}

TEST(PortBaseTest, LockedHelpersCallTheirSlots)
{
    PortBaseScriptedPort port;
    port.setTimeoutLocked(250);
    EXPECT_EQ(port.timeoutLocked(), 250u);
    EXPECT_EQ(port.statusLocked(), 0u);
    port.answers.push_back({4, 0});
    uint8_t buffer[4];
    size_t received = 9;
    PortCanRunCheckerAlways always;
    EXPECT_EQ(port.readLocked(buffer, 4, received, always), 0u);
    EXPECT_EQ(received, 4u);
}

TEST(PortBaseTest, PurgeIfOpenPurgesOnlyAnOpenPort)
{
    PortBaseScriptedPort port;
    port.purgeIfOpen();
    EXPECT_EQ(port.purges, 1);
    port.open = false;
    port.purgeIfOpen();
    EXPECT_EQ(port.purges, 1);
}

TEST(PortBaseTest, BoolCheckerAnswersTheFlag)
{
    bool go = true;
    PortCanRunCheckerBool checker(&go);
    EXPECT_TRUE(checker.canRun());
    // The checker holds the address, not a copy, so it sees the change; the flag has to outlive
    // it.
    go = false;
    EXPECT_FALSE(checker.canRun());
}

TEST(PortBaseTest, MsPerCharacterCountsTheBitsInWholeMilliseconds)
{
    struct Case {
        uint32_t baud, dataBits, parity, stopBits;
        double expected;
    };
    // Data bits are a code, 0 to 3 for 5 to 8 bits, and any nonzero parity adds one bit. The
    // fourth row makes 1 + 5 + 1 + 2 = 9 bits, and 9000 / 300 = 30.
    const Case cases[] = {
        {9600, 3, 0, 0, 1.0},   // 10 bits
        {9600, 3, 2, 2, 1.0},   // 12 bits: 1.25 cut to 1
        {1200, 3, 0, 0, 8.0},   // 10000 / 1200
        {300, 0, 1, 1, 30.0},   // 5 data bits, parity, one and a half stop bits: 9 bits
        {2000000, 3, 0, 0, 0.0},
        {0, 3, 0, 0, 0.0},      // no baud rate: no time, no division
    };
    for (const Case& c : cases) {
        SerialPortSettings settings;
        settings.baudRate = c.baud;
        settings.dataBits = c.dataBits;
        settings.parity = c.parity;
        settings.stopBits = c.stopBits;
        PortBaseSerialStub port(settings);
        // Exact comparison works because the results are whole numbers.
        EXPECT_EQ(port.msPerCharacter(), c.expected) << c.baud;
    }
}
