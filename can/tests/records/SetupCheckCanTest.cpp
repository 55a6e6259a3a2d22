// The CAN checks over their fixtures, opened with the channel layer: the
// identifier ranges of the regulated display, multiplex repairs, receive
// signals outside their message, CAN FD data bit rates, and the transmit
// signals' data layout, length and input.

#include "CheckFixtureTest.h"

#include <can/records/CanTransmitMsg.h>
#include <can/records/CanTransmitSignal.h>
#include <can/records/SetupCheckCan.h>
#include <can/records/SetupCheckCanTransmit.h>

#include <channels/model/ChannelPartsFactory.h>

#include <opalite5/Identifiers.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ct = checktest;

namespace {

// Runs the two CAN checks over stored setups and compares the exact findings, in order, as level,
// text, place and stickiness. Each test opens a fixture and reads what the checks have already
// reported by then, so no explicit run is needed first. Most tests then run the checks again to
// show that the repairs made on the first pass leave nothing more to write. Two tests go on to
// edit the opened setup and run the checks by hand, to see which findings stay and which follow
// the new values.
class SetupCheckCanTest : public ct::CheckFixtureTest {
protected:
    void SetUp() override
    {
        // The factory has to be in place before a test body calls open(), since the fixtures are
        // opened with the channel layer.
        setupparts::SetupPartsFactory::install(&factory);
        use<can::SetupCheckCan>(SetupCheck::Can);
        use<can::SetupCheckCanTransmit>(SetupCheck::CanTransmit);
    }
    void TearDown() override
    {
        // The base tears down first, while the factory is still installed. The pointer is then
        // reset because the factory is a member and dies with the fixture.
        CheckFixtureTest::TearDown();
        setupparts::SetupPartsFactory::install(nullptr);
    }
    std::vector<ct::Finding> canFindings() const { return findings<can::SetupCheckCan>(); }
    std::vector<ct::Finding> transmitFindings() const { return findings<can::SetupCheckCanTransmit>(); }
    // A second standard run changes nothing and files nothing new.
    void expectQuietRerun()
    {
        // Both numbers are needed: the revision shows a repeated repair, the row count a repeated
        // message. The list is not cleared in between, so sticky rows must not be doubled either.
        const uint64_t before = revision();
        const size_t rows = model->setupCheckModel().rows().size();
        model->setupCheckModel().runStandardChecks();
        EXPECT_EQ(revision(), before);
        EXPECT_EQ(model->setupCheckModel().rows().size(), rows);
    }

    channels::ChannelPartsFactory factory;
};

// Builds an expected finding whose last field, the sticky flag, is true. Findings that go away
// with their cause are written out with false instead.
ct::Finding sticky(int level, const std::string& text, const std::string& at)
{
    return {level, text, at, true};
}

} // namespace

TEST_F(SetupCheckCanTest, TheRegulatedDisplayTakesOnlyItsIdentifierRanges)
{
    open("can-ids-twb8d.zvs");
    EXPECT_EQ(canFindings(),
              (std::vector<ct::Finding>{
                  sticky(ct::kWarning, "CAN Source 'Below' CAN ID is not in the range 0x400-0x4FF allowed by regulations.",
                         "Below"),
                  sticky(ct::kWarning, "CAN Source 'Above' CAN ID is not in the range 0x400-0x4FF allowed by regulations.",
                         "Above"),
                  sticky(ct::kWarning,
                         "CAN Source 'Ext Bad' Extended CAN ID is not in the range 0x103-0x103 allowed by regulations.",
                         "Ext Bad"),
                  sticky(ct::kWarning, "Fixed multiplex setup on CAN source 'Muxed'", "Muxed"),
              }));
    // The message alone does not prove the repair, so the source itself is looked up and must now
    // hold both multiplex values.
    const zarn::RCPtr<SetupItem> muxed = model->storeRootItem()->item(EQUIP_EXTERNAL, 0)->findShallowUtf8(
        TID_SOURCE, VID_NAME, "Muxed");
    ASSERT_TRUE(muxed);
    EXPECT_TRUE(muxed->hasValue(VID_CAN_MULTIPLEX_START_BIT));
    EXPECT_TRUE(muxed->hasValue(VID_CAN_MULTIPLEX_LENGTH));
    expectQuietRerun();

    // Sticky: a corrected identifier keeps its message until the list is cleared.
    const zarn::RCPtr<SetupItem> below = model->storeRootItem()->item(EQUIP_EXTERNAL, 0)->findShallowUtf8(
        TID_SOURCE, VID_NAME, "Below");
    // The stored value keeps the 11-bit identifier in the upper bits of 16: 0x410 << 5 is 0x8200,
    // which lies inside the allowed 0x400-0x4FF once shifted back.
    below->setValueT<uint16_t>(VID_CAN_OUTPUT, static_cast<uint16_t>(0x410 << 5));
    model->setupCheckModel().runStandardChecks();
    EXPECT_EQ(canFindings().size(), 4u);
    model->setupCheckModel().clear();
    model->setupCheckModel().runStandardChecks();
    // Two of the four messages go: Below now has a valid identifier, and Muxed was already
    // repaired on opening, so a fresh run finds nothing to fix there.
    EXPECT_EQ(canFindings().size(), 2u) << "only Above and Ext Bad are still out of range";
}

TEST_F(SetupCheckCanTest, OtherDisplaysHaveNoIdentifierRanges)
{
    open("can-ids.vx24.zvs");
    EXPECT_EQ(canFindings(),
              (std::vector<ct::Finding>{sticky(ct::kWarning, "Fixed multiplex setup on CAN source 'Muxed'", "Muxed")}));
    expectQuietRerun();
}

TEST_F(SetupCheckCanTest, ADataBitRateBelowTheBitRateIsAnError)
{
    open("can-fd.vx6-43.zvs");
    // The finding belongs to the port and not to a source, so its place is empty.
    EXPECT_EQ(canFindings(), (std::vector<ct::Finding>{{ct::kError,
                                                        "CAN Port 1: Data Bit Rate should match or exceed Bit Rate.",
                                                        "", false}}));
    expectQuietRerun();
}

// A receive signal whose bits run out of its message, before byte 0 or past
// its last byte (8, or 64 on CAN FD), is an error naming the signal and where
// its bits lie; in either byte order the ones inside pass.
TEST_F(SetupCheckCanTest, AReceiveSignalOutsideItsMessageIsAnError)
{
    open("can-layouts.vx6-43.zvs");
    const auto outside = [](const std::string& name, const std::string& where) {
        return ct::Finding{ct::kError, "CAN Source '" + name + "' lies outside its message: " + where + ".", name,
                           false};
    };
    EXPECT_EQ(canFindings(), (std::vector<ct::Finding>{
                                 outside("Motorola Before Byte 0", "8 bits before byte 0"),
                                 outside("Intel Past Byte 7", "4 bits past byte 7"),
                                 outside("FD Intel Past Byte 63", "4 bits past byte 63"),
                                 outside("FD Motorola Before Byte 0", "8 bits before byte 0"),
                             }));
    expectQuietRerun();
}

TEST_F(SetupCheckCanTest, TransmitSignalsAreCompletedAndMeasuredAgainstTheirMessage)
{
    open("can-transmit.vx24.zvs");
    EXPECT_EQ(transmitFindings(),
              (std::vector<ct::Finding>{
                  // One message for the signals that end at 8 and that wrap: the later one's place.
                  {ct::kWarning, "CAN transmit signal exceeds DLC on message 'Tx Status', channel Engine Speed",
                   "wraps", false},
                  sticky(ct::kWarning,
                         "Fixed CAN transmit signal data layout on message 'Tx Status', channel Engine Speed",
                         "bare"),
                  {ct::kError,
                   "CAN transmit signal does not have an input channel, even special values such as 'version' require "
                   "an input channel to be specified even if its value is unused.  Message 'Tx Status', channel ",
                   "no input", false},
              }));
    expectQuietRerun();
}

TEST_F(SetupCheckCanTest, TheLastByteIsCountedWideAgainstTheLength)
{
    open("can-transmit.vx24.zvs");
    const can::CanTransmitMsg message = can::CanTransmitMsg::fromItem(output("Tx Status"), 0);
    ASSERT_FALSE(message.isEmpty());
    // Only the signal "fits" with its 4 bytes stays, moved from case to case.
    for (const char* other : {"wraps", "ends at 8", "bare", "no input"})
        for (uint16_t i = 0; i < message.signalCount(); ++i)
            if (ct::itemName(message.signalAt(i).get()) == other) {
                // Removing shifts the indexes of the signals behind it, so the inner loop stops
                // here and starts again from 0 for the next name.
                message.signalAt(i)->remove();
                break;
            }
    ASSERT_EQ(message.signalCount(), 1);
    const can::CanTransmitSignal signal(message.signalAt(0));
    const struct {
        uint16_t position;
        uint32_t last;
        bool reported;
    } cases[] = {{0, 3, false}, {4, 7, false}, {5, 8, true}, {65532, 65535, true}, {65535, 65538, true}};
    // Opening this fixture already reports this text for another signal. The first case expects it
    // gone, which also shows that a finding that is not sticky disappears on the next run without
    // clear().
    const std::string exceeds = "CAN transmit signal exceeds DLC on message 'Tx Status', channel Engine Speed";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        signal.item()->setValueT<uint16_t>(VID_POS, c.position);
        // The last byte is position + 3 for a 4-byte signal. Position 4 gives 7 and still fits, 5
        // gives 8 and does not. 65535 gives 65538, which in 16 bits would wrap to 2 and pass as
        // fitting.
        EXPECT_EQ(signal.lastBytePosition(), c.last);
        model->setupCheckModel().runStandardChecks();
        const std::vector<ct::Finding> found = transmitFindings();
        // Only the text is compared, so other findings on the message do not affect the result.
        const bool reported =
            std::any_of(found.begin(), found.end(), [&](const ct::Finding& f) { return f.text == exceeds; });
        EXPECT_EQ(reported, c.reported);
    }
}
