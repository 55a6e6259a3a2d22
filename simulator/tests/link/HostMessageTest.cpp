// The host's messages as the program reads them, id by id.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "simulator/link/HostMessage.h"
#include "zarn/testing/LoggerTestSupport.h"

namespace {

using simulator::HostMessage;
using simulator::SimCanFrame;

// Runs a table of raw message bodies through HostMessage::dispatch and checks what reaches the
// sink. This recorder turns each callback into one line of text, so a case can compare order,
// count and arguments in a single vector. A case ends in sink calls, a read error or an unknown
// id, and the recorded calls are compared whichever it is. The log is shared by the whole table
// and examined once at the end.
struct Recorder : simulator::HostMessageSink {
    void onHostClose() override { calls.push_back("close"); }
    void onAlert(int32_t code, const std::string& text) override
    {
        calls.push_back("alert " + std::to_string(code) + " " + text);
    }
    void initSharedMemory(const std::string& name) override { calls.push_back("shm " + name); }
    void onDeviceDescription(const std::string& json) override { calls.push_back("info " + json); }
    void onCanFrame(const SimCanFrame& frame) override
    {
        // Prints the last data byte because it is the final one of the body: a wrong offset in any
        // earlier field would shift it.
        calls.push_back("can " + std::to_string(frame.port) + " " + std::to_string(frame.length) + " " +
                        std::to_string(frame.identifier) + " " + std::to_string(frame.data[7]));
    }
    void onPortData(uint8_t port, const uint8_t* bytes, size_t length) override
    {
        // Takes the text by length, since serial data carries no terminating NUL.
        calls.push_back("serial " + std::to_string(port) + " " + std::string(reinterpret_cast<const char*>(bytes), length));
    }
    std::vector<std::string> calls;
};

std::vector<uint8_t> bytes(std::initializer_list<int> values)
{
    std::vector<uint8_t> out;
    for (int v : values)
        out.push_back(uint8_t(v));
    return out;
}

// Calls also covers messages that are accepted without reaching the sink; their list of calls is
// then empty.
enum class Outcome { Calls, ReadError, UnknownId };

// For the two failing outcomes the list stays empty, which demands that a body is read to its end
// before the sink hears of it.
struct Case {
    const char* name;
    uint16_t id;
    std::vector<uint8_t> body;
    Outcome outcome;
    std::vector<std::string> calls;
};

TEST(HostMessageTest, BodiesAreReadFieldByFieldById)
{
    zarn::test::ScopedMemoryLogger log;
    // Numbers are little-endian: E0 07 00 00 is 0x7E0, recorded as 2016, and FE FF FF FF is -2 as
    // a signed code. Short cases stop one byte early where the size is fixed, as with 13 of a CAN
    // frame's 14 bytes (1 + 1 + 4 + 8). File data has its length at offset 10, so a 3 there asks
    // for more than the two bytes that follow.
    const Case cases[] = {
        {"shutdown, empty", 0, {}, Outcome::Calls, {"close"}},
        {"shutdown ignores extra bytes", 0, bytes({1, 2}), Outcome::Calls, {"close"}},
        {"alert", 1, bytes({7, 0, 0, 0, 'h', 'i', 0}), Outcome::Calls, {"alert 7 hi"}},
        {"alert negative code", 1, bytes({0xFE, 0xFF, 0xFF, 0xFF, 0}), Outcome::Calls, {"alert -2 "}},
        {"alert short code", 1, bytes({7, 0}), Outcome::ReadError, {}},
        {"alert text without NUL", 1, bytes({7, 0, 0, 0, 'h'}), Outcome::ReadError, {}},
        {"shared memory", 2, bytes({'m', 0, 'x'}), Outcome::Calls, {"shm m"}},
        {"shared memory without NUL", 2, bytes({'m'}), Outcome::ReadError, {}},
        {"shared memory empty body", 2, {}, Outcome::ReadError, {}},
        {"device info", 3, bytes({'{', '}', 0}), Outcome::Calls, {"info {}"}},
        {"id 4", 4, bytes({1, 2, 3, 4}), Outcome::Calls, {}},
        {"id 4 short", 4, bytes({1, 2, 3}), Outcome::ReadError, {}},
        {"id 5", 5, {}, Outcome::Calls, {}},
        {"file data", 6, bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 9, 9}), Outcome::Calls, {}},
        {"file data past the body", 6, bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 9, 9}), Outcome::ReadError, {}},
        {"can frame", 7, bytes({1, 8, 0xE0, 7, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}), Outcome::Calls, {"can 1 8 2016 8"}},
        {"can frame on bus 2 is dropped", 7, bytes({2, 8, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), Outcome::Calls, {}},
        {"can frame short", 7, bytes({0, 8, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), Outcome::ReadError, {}},
        {"serial data", 8, bytes({3, 2, 0, 'o', 'k'}), Outcome::Calls, {"serial 3 ok"}},
        {"serial data past the body", 8, bytes({0, 3, 0, 'o', 'k'}), Outcome::ReadError, {}},
        {"id 9", 9, std::vector<uint8_t>(20), Outcome::Calls, {}},
        {"id 9 short", 9, std::vector<uint8_t>(19), Outcome::ReadError, {}},
        {"id 10", 10, std::vector<uint8_t>(4), Outcome::Calls, {}},
        {"id 10 short", 10, std::vector<uint8_t>(3), Outcome::ReadError, {}},
        {"id 11", 11, std::vector<uint8_t>(2), Outcome::Calls, {}},
        {"id 11 short", 11, std::vector<uint8_t>(1), Outcome::ReadError, {}},
        {"id 12", 12, {}, Outcome::UnknownId, {}},
        {"id 65535", 65535, bytes({1}), Outcome::UnknownId, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder sink;
        // The record points into this copy, so the table row keeps its bytes whatever dispatch
        // does with them.
        std::vector<uint8_t> body = c.body;
        // An empty body is passed as two null pointers, so reading must rely on the distance
        // between them being zero.
        zarn::Message::Record record{c.id, uint32_t(body.size()), body.empty() ? nullptr : body.data(),
                                     body.empty() ? nullptr : body.data() + body.size()};
        switch (c.outcome) {
        case Outcome::Calls:
            EXPECT_NO_THROW(HostMessage::dispatch(record, sink));
            break;
        case Outcome::ReadError:
            EXPECT_THROW(HostMessage::dispatch(record, sink), zarn::Message::RecordExceptionRead);
            break;
        case Outcome::UnknownId:
            try {
                // Only a std::runtime_error with exactly this text passes; returning normally is
                // reported as a failure.
                HostMessage::dispatch(record, sink);
                ADD_FAILURE() << "no throw";
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "Unknown message ID");
            }
            break;
        }
        EXPECT_EQ(sink.calls, c.calls);
    }
    // FileData from the host is logged, nothing more.
    size_t warnings = 0;
    // Two cases carry file data but one warning is expected: the body that is too short throws
    // before anything is logged.
    for (const std::string& line : log.lines())
        warnings += line.find("Simulator: Unexpected FileData from client") != std::string::npos;
    EXPECT_EQ(warnings, 1u);
}

} // namespace
