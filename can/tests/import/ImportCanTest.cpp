// The import base over a real setup: what one signal becomes (source,
// channel, conversion), identifiers and layouts in both value forms, CAN FD
// on displays with and without it, duplicate names with every answer, and the
// rollback of a cancelled or failed import.

#include "ImportFixture.h"

#include <can/import/ImportCan.h>
#include <can/import/ImportDbc.h>

#include <opalite/CanSource.h>
#include <opalite/OpaliteUndoCmd.h>
#include <setup/document/SetupUndoScope.h>

#include "zarn/base/ByteBuffer.h"
#include "zarn/base/Exception.h"
#include "zarn/command/MacroCommand.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

using namespace importtest;
using can::ImportCan;

namespace {

// Imports every signal of a database built in code, each frame's
// identifier as a word; optionally fails after the first signal.
class CodeImport : public ImportCan {
public:
    // The handler is moved into the base, which asks it about name conflicts. An empty one is a
    // case of its own: the import then asks the installed default handler, and without a default a
    // conflict ends like a cancel.
    CodeImport(const can::UserTask& task, int port, ConflictHandler handler, bool protectedIds = false)
        : ImportCan(task, port, std::move(handler)), protected_(protectedIds)
    {
    }

    // The case fills db after construction and before run(), because importSelected() reads it
    // only when run() gets there.
    sdb::database db;
    // Makes the import throw once one signal has been stored, so that the rollback has real items
    // to take away.
    bool failAfterFirst = false;
    std::vector<zarn::RCPtr<SetupItem>> channels;

    // Borrows the DBC importer's own conversion, so the identifiers expected in these cases also
    // pin what a DBC import stores: 0x7E8 becomes the word 0xFD00.
    static uint32_t wordOf(const sdb::frame& frame) { return can::ImportDbc::identifierWord(frame); }

protected:
    // Chooses the value form for the whole import: with true, identifier and layout go to the
    // VID_PROTECTED_ values and the plain ones stay absent.
    bool isProtected() const override { return protected_; }
    void importSelected() override
    {
        // Networks, frames and signals are walked in the order they were added. The cases compare
        // source names as ordered lists, so they rely on this order.
        for (size_t n = 0; n < db.network_count(); ++n)
            for (size_t f = 0; f < db.network_at(n)->frame_count(); ++f) {
                const sdb::frame& frame = *db.network_at(n)->frame_at(f);
                for (size_t s = 0; s < frame.signal_count(); ++s) {
                    channels.push_back(importSignal(*frame.signal_at(s), wordOf(frame)));
                    // Thrown after importSignal() has returned, not before: the first signal's
                    // source, channel and scalar are already in the document when the exception
                    // leaves through run().
                    if (failAfterFirst)
                        throw std::runtime_error("store failure");
                }
            }
    }

private:
    bool protected_;
};

// The store commands of a step, its nested macros opened.
void collectCommands(const zarn::Command& command, std::vector<const OpaliteUndoCmd*>& out)
{
    // Walks depth first, so nested commands come out in the order their macros hold them. A
    // command that is neither a macro nor a store command is passed over. The collected pointers
    // are borrowed and last only as long as the step that owns them.
    if (const auto* macro = dynamic_cast<const zarn::MacroCommand*>(&command)) {
        for (const std::unique_ptr<zarn::Command>& child : macro->children())
            collectCommands(*child, out);
    } else if (const auto* stored = dynamic_cast<const OpaliteUndoCmd*>(&command)) {
        out.push_back(stored);
    }
}

// Shared ground of the cases. A case calls open() for a fresh model, then importer(), then fills
// the network and runs the import. A case that loops detaches the undo handler and resets the
// model at the end of each round, so nothing carries over into the next open().
class ImportCanTest : public ImportFixture {
protected:
    // The whole document as the store saves it: equal content, equal bytes.
    std::vector<uint8_t> documentBytes() const
    {
        zarn::ByteBuffer bytes;
        // EXPECT and not ASSERT: a fatal gtest assertion returns without a value, which a function
        // returning a vector does not allow. A failed save is reported and the comparison still
        // runs on whatever was written.
        EXPECT_EQ(model->proxy().session().saveToBuffer(bytes), 0u);
        return std::vector<uint8_t>(bytes.data(), bytes.data() + bytes.size());
    }
    // One network "Bus" with frames made by the case.
    std::unique_ptr<CodeImport> importer(ImportCan::ConflictHandler handler = {}, bool protectedIds = false)
    {
        // Port 0 is the target in all these cases, so a source that a case puts on port 1
        // beforehand is on the other port.
        auto made = std::make_unique<CodeImport>(task(), 0, std::move(handler), protectedIds);
        network = made->db.add_network();
        return made;
    }
    // Owned by the database inside the importer made last. It is valid only while that importer
    // lives, and each call of importer() points it at a new network.
    sdb::network* network = nullptr;
};

// Follows two signals through the import, one with unit and comment and one with neither, and then
// undoes the step to see that source, channel and shared scalar leave together.
TEST_F(ImportCanTest, ASignalBecomesASourceOnThePortAndAChannelReadingIt)
{
    open();
    auto import = importer();
    sdb::frame* engine = addFrame(*network, "Engine", 0x7E8);
    addSignal(*engine, "RPM", 0, 16, [](sdb::signal_info& info) {
        info.unit = "rpm";
        info.comment = "engine speed";
    });
    addSignal(*engine, "Gear", 16, 4);
    const int before = history.position();
    import->run();

    EXPECT_EQ(sources(0), (std::vector<std::string>{"RPM", "Gear"}));
    const RCPtr<SetupItem> rpm = source(0, "RPM");
    // An 11-bit identifier is stored left-aligned in 16 bits: 0x7E8 shifted left by 5 is 0xFD00.
    EXPECT_EQ(read<uint16_t>(rpm, VID_CAN_OUTPUT), 0xFD00);
    EXPECT_EQ(read<uint8_t>(rpm, VID_CAN_DBC_START_BIT), 0);
    EXPECT_EQ(read<uint8_t>(rpm, VID_CAN_DBC_LENGTH), 16);
    EXPECT_EQ(read<uint8_t>(rpm, VID_BOOL), 1);
    // The data type is 1 for an unsigned signal and 0 for a signed one; the signed case is in the
    // layout test below.
    EXPECT_EQ(read<uint8_t>(rpm, VID_CAN_DBC_DATA_TYPE), 1);
    EXPECT_TRUE(rpm->hasValue(VID_CANMASK));
    std::string comment;
    rpm->getUtf8(VID_COMMENT, comment);
    EXPECT_EQ(comment, "engine speed");
    // A classic CAN signal leaves the protocol type out altogether instead of storing a default; a
    // CAN FD signal stores 2.
    EXPECT_FALSE(rpm->hasValue(VID_PROTOCOL_TYPE));

    const RCPtr<SetupItem> channel = displayChild(TID_OUTPUT, "RPM");
    ASSERT_TRUE(channel);
    EXPECT_EQ(read<uint16_t>(channel, VID_OUTPUT_TYPE), 1);
    std::string units;
    channel->getUtf8(VID_UNITS, units);
    // With its quantity, so that its preference reaches it.
    EXPECT_EQ(units, "angular_speed:rpm");
    // Reference 1 of a channel is the source it reads, reference 65 its conversion. Comparing the
    // pointers proves it is the very item on the port and not another of the same name.
    EXPECT_EQ(channel->getReference(1).get(), rpm.get());
    // Factor 1 and offset 0: the one shared "x1 scalar", made once.
    EXPECT_EQ(nameOf(channel->getReference(65)), "x1 scalar");
    EXPECT_EQ(nameOf(displayChild(TID_OUTPUT, "Gear")->getReference(65)), "x1 scalar");
    // A signal of no unit stores none, as a channel the channel list adds.
    EXPECT_FALSE(displayChild(TID_OUTPUT, "Gear")->hasValue(VID_UNITS));
    // Counts by name, since a lookup by name would also succeed if the import had made one scalar
    // per signal.
    int unity = 0;
    for (const std::string& name : displayNames(TID_SCALAR))
        unity += name == "x1 scalar";
    EXPECT_EQ(unity, 1);

    // One step; its undo takes everything away.
    EXPECT_EQ(history.position(), before + 1);
    EXPECT_EQ(lastStep(), "Import CAN data");
    history.undo();
    EXPECT_TRUE(sources(0).empty());
    EXPECT_FALSE(displayChild(TID_OUTPUT, "RPM"));
    EXPECT_FALSE(displayChild(TID_SCALAR, "x1 scalar"));
}

// Runs one signed 12-bit signal through both identifier widths and both value forms. The expected
// words are written out, so a change of shift or width shows at once.
TEST_F(ImportCanTest, IdentifiersAndLayoutTakeThePlainOrTheProtectedValues)
{
    struct Case {
        bool protectedIds;
        uint32_t id;
        uint16_t vid;
        uint32_t stored;
    };
    // The stored words are left-aligned: 0x18DAF110 shifted left by 3 fills 32 bits as 0xC6D78880,
    // and bit 31 of the database identifier, the extended flag, is not part of it. The protected
    // form encodes this already shifted word, not the raw identifier.
    const Case cases[] = {
        {false, 0x80000000u | 0x18DAF110u, VID_EXT_CAN_OUTPUT, 0xC6D78880u},
        {false, 0x7E8, VID_CAN_OUTPUT, 0xFD00},
        {true, 0x80000000u | 0x18DAF110u, VID_PROTECTED_EXT_CAN_CODE, protectedCanCode32(0xC6D78880u)},
        {true, 0x7E8, VID_PROTECTED_CANCODE, protectedCanCode16(0xFD00)},
        // Past 11 bits without the extended flag (written so in real files):
        // kept whole as an extended identifier, not cut to 11 bits.
        {false, 0x18DAF110u, VID_EXT_CAN_OUTPUT, 0xC6D78880u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        open();
        auto import = importer({}, c.protectedIds);
        addSignal(*addFrame(*network, "Frame", c.id), "Speed", 8, 12, [](sdb::signal_info& info) {
            info.is_signed = true;
        });
        import->run();
        const RCPtr<SetupItem> speed = source(0, "Speed");
        ASSERT_TRUE(speed);
        // The width of the read must match the stored value: standard identifiers take 16 bits,
        // extended ones 32, in the plain and in the protected form alike.
        if (c.vid == VID_CAN_OUTPUT || c.vid == VID_PROTECTED_CANCODE)
            EXPECT_EQ(read<uint16_t>(speed, c.vid), c.stored);
        else
            EXPECT_EQ(read<uint32_t>(speed, c.vid), c.stored);
        // Each layout value has a plain and a protected counterpart. VID_BOOL is the plain one for
        // the byte order, despite its general name.
        const uint16_t start = c.protectedIds ? VID_PROTECTED_CAN_DBC_START_BIT : VID_CAN_DBC_START_BIT;
        const uint16_t length = c.protectedIds ? VID_PROTECTED_CAN_DBC_LENGTH : VID_CAN_DBC_LENGTH;
        const uint16_t type = c.protectedIds ? VID_PROTECTED_CAN_DBC_DATA_TYPE : VID_CAN_DBC_DATA_TYPE;
        const uint16_t endian = c.protectedIds ? VID_PROTECTED_LITTLE_ENDIAN : VID_BOOL;
        EXPECT_EQ(read<uint8_t>(speed, start), 8);
        EXPECT_EQ(read<uint8_t>(speed, length), 12);
        EXPECT_EQ(read<uint8_t>(speed, type), 0);
        EXPECT_EQ(read<uint8_t>(speed, endian), 1);
        // A protected import must not leave the plain start bit beside the protected one, or the
        // layout could be read from there.
        EXPECT_EQ(speed->hasValue(VID_CAN_DBC_START_BIT), !c.protectedIds);
        // The handler is detached before the model goes, so the model is not torn down while still
        // tied to the history. The next round then opens a new one.
        model->setUndoHandler(nullptr);
        model.reset();
    }
}

// The same database goes to a display without CAN FD and to one with it. The first must drop and
// count the signals it cannot receive and still import the rest; the second must take them all.
TEST_F(ImportCanTest, CanFdSignalsAreSkippedAndCountedWithoutCanFd)
{
    struct Case {
        const char* display;
        bool protectedIds;
    };
    for (const Case c : {Case{"vx24", false}, Case{"vx6-43", false}, Case{"vx6-43", true}}) {
        SCOPED_TRACE(std::string(c.display) + (c.protectedIds ? " protected" : " plain"));
        open(c.display);
        const bool fd = model->displayTypeInfo().hasCANFD;
        // Pins the display data the case rests on, so that a changed display table fails here and
        // not as a puzzling list of sources further down.
        EXPECT_EQ(fd, std::string(c.display) != "vx24");
        auto import = importer({}, c.protectedIds);
        // The frame's 64 bytes make its signals CAN FD ones, not their position: Near lies in the
        // first byte and would fit a classic frame, yet it is skipped together with Far, which
        // gives the count of 2.
        sdb::frame* big = addFrame(*network, "Big", 0x100, 64);
        addSignal(*big, "Far", 300, 16);
        addSignal(*big, "Near", 0, 8);
        addSignal(*addFrame(*network, "Small", 0x200), "Classic", 0, 8);
        import->run();
        if (!fd) {
            EXPECT_EQ(sources(0), std::vector<std::string>{"Classic"});
            EXPECT_EQ(import->skippedFdSignals(), 2);
        } else {
            EXPECT_EQ(sources(0), (std::vector<std::string>{"Far", "Near", "Classic"}));
            EXPECT_EQ(import->skippedFdSignals(), 0);
            const RCPtr<SetupItem> far = source(0, "Far");
            EXPECT_EQ(read<uint16_t>(far, VID_PROTOCOL_TYPE), 2);
            // Bit 300 does not fit the 8-bit start value, whose largest is 255, so CAN FD signals
            // use 16-bit layout values. These are the same in a protected import, and neither
            // 8-bit start value may stay beside them.
            EXPECT_EQ(read<uint16_t>(far, VID_CAN_DBC_START_BIT_16), 300);
            EXPECT_EQ(read<uint16_t>(far, VID_CAN_DBC_LENGTH_16), 16);
            EXPECT_FALSE(far->hasValue(VID_CAN_DBC_START_BIT));
            EXPECT_FALSE(far->hasValue(VID_PROTECTED_CAN_DBC_START_BIT));
            EXPECT_FALSE(far->hasValue(VID_CAN_DBC_LENGTH));
            EXPECT_FALSE(source(0, "Classic")->hasValue(VID_PROTOCOL_TYPE));
        }
        model->setUndoHandler(nullptr);
        model.reset();
    }
}

// Three signals take the three ways to a conversion: a factor with a reciprocal unit, an offset
// alone, and a value table.
TEST_F(ImportCanTest, ScalingAndValueTablesBecomeConversions)
{
    open();
    auto import = importer();
    sdb::frame* frame = addFrame(*network, "Body", 0x300);
    // This unit text does two things: it sets the reciprocal flag on the scalar, and the channel
    // stores the plain time unit "time:s".
    addSignal(*frame, "Period", 0, 16, [](sdb::signal_info& info) {
        info.factor = 2;
        info.unit = "__r_s";
    });
    // The factor stays 1, but an offset of -40 is enough to need a scalar of its own, named after
    // the signal, instead of the shared "x1 scalar".
    addSignal(*frame, "Temp", 16, 8, [](sdb::signal_info& info) {
        info.offset = -40;
        info.unit = "C";
    });
    // The factor 5 is there to be ignored: the value table takes precedence, and the numeric twin
    // shows the raw value through "x1 scalar".
    addSignal(*frame, "Mode", 24, 2, [](sdb::signal_info& info) {
        info.factor = 5;
        info.value_descriptions = {{0, "Off"}, {1, "On"}};
    });
    import->run();

    const RCPtr<SetupItem> period = displayChild(TID_SCALAR, "Period");
    ASSERT_TRUE(period);
    EXPECT_EQ(read<double>(period, VID_MULTIPLIER), 2.0);
    EXPECT_EQ(read<double>(period, VID_OFFSET), 0.0);
    EXPECT_EQ(read<uint8_t>(period, VID_RECIPROCAL), 1);
    std::string units;
    displayChild(TID_OUTPUT, "Period")->getUtf8(VID_UNITS, units);
    EXPECT_EQ(units, "time:s");
    EXPECT_EQ(displayChild(TID_OUTPUT, "Period")->getReference(65).get(), period.get());
    EXPECT_EQ(read<double>(displayChild(TID_SCALAR, "Temp"), VID_OFFSET), -40.0);
    EXPECT_FALSE(displayChild(TID_SCALAR, "Temp")->hasValue(VID_RECIPROCAL));

    // Mode: a numeric twin on the x1 scalar, a text table, and the text channel.
    const RCPtr<SetupItem> twin = displayChild(TID_OUTPUT, "Mode:Value");
    const RCPtr<SetupItem> text = displayChild(TID_OUTPUT, "Mode");
    const RCPtr<SetupItem> table = displayChild(TID_BIT_STRING, "Mode");
    ASSERT_TRUE(twin && text && table);
    EXPECT_EQ(read<uint16_t>(twin, VID_OUTPUT_TYPE), 1);
    EXPECT_EQ(nameOf(twin->getReference(65)), "x1 scalar");
    // Of no unit it stores none, and it is marked as the channel layer marks
    // the twin it makes, as the setup read back from an export holds them.
    EXPECT_FALSE(twin->hasValue(VID_UNITS));
    EXPECT_EQ(read<uint8_t>(twin, VID_AUTO), 1);
    // Output type 2 marks the text channel, 1 a numeric one. The text channel's reference 65 is
    // the table, in the place where a numeric channel has its scalar.
    EXPECT_EQ(read<uint16_t>(text, VID_OUTPUT_TYPE), 2);
    EXPECT_FALSE(text->hasValue(VID_UNITS));
    EXPECT_EQ(text->getReference(65).get(), table.get());
    EXPECT_EQ(text->getReference(1).get(), source(0, "Mode").get());
    // The pair is linked both ways: cross reference 98 leads from the text channel to its numeric
    // twin, 100 from the twin back.
    EXPECT_EQ(text->crossReference(98).get(), twin.get());
    EXPECT_EQ(twin->crossReference(100).get(), text.get());
    const std::vector<RCPtr<SetupItem>> entries = children(table, TID_GROUP);
    ASSERT_EQ(entries.size(), 2u);
    const char* texts[] = {"Off", "On"};
    for (uint16_t i = 0; i < 2; ++i) {
        // Entries keep the order of the value descriptions. The raw values here are 0 and 1, so
        // position and matched value are the same number.
        EXPECT_EQ(read<uint16_t>(entries[i], VID_PRIORITY), i);
        EXPECT_EQ(read<uint32_t>(entries[i], VID_LONG_BITMASK), i);
        std::string entry;
        entries[i]->getUtf8(VID_VARSTR, entry);
        EXPECT_EQ(entry, texts[i]);
    }
    // The factor of an enumerated signal makes no scalar.
    EXPECT_FALSE(displayChild(TID_SCALAR, "Mode"));

    history.undo();
    EXPECT_FALSE(displayChild(TID_BIT_STRING, "Mode"));
    EXPECT_FALSE(displayChild(TID_SCALAR, "Period"));
    EXPECT_FALSE(displayChild(TID_OUTPUT, "Mode:Value"));
}

// An import of every kind of signal is one step of one command per item it
// adds: what it writes into those items, the channel layer's and the
// multiplexor refresh's writes included, goes with them. Undone, the
// document is what it was; redone, what the import made, to the byte.
TEST_F(ImportCanTest, AnImportRecordsOneCommandPerItemItAddsAndUndoAndRedoTakeItWhole)
{
    // The setup already holds a signal, so the undone document is compared with one that has
    // content of its own.
    open("vx24", [](setuptest::FileBuilder& f) { existingSignal(f, "port1", "RPM"); });
    // Pending notifications are delivered before each snapshot; otherwise a write they trigger
    // could fall between two snapshots and make equal documents differ.
    model->flushNodeNotifications();
    const std::vector<uint8_t> before = documentBytes();
    // Remembers the display's items by address, so that the new ones can be told apart afterwards
    // without relying on names.
    std::set<const SetupItem*> held;
    for (const uint16_t tid : {TID_OUTPUT, TID_SCALAR, TID_BIT_STRING})
        for (const RCPtr<SetupItem>& item : children(model->rootItem(), tid))
            held.insert(item.get());
    const int start = history.position();

    auto import = importer();
    sdb::frame* frame = addFrame(*network, "Engine", 0x100);
    addSignal(*frame, "Speed", 0, 16, [](sdb::signal_info& info) {
        info.unit = "km/h";
        info.comment = "vehicle speed";
    });
    addSignal(*frame, "Temp", 16, 8, [](sdb::signal_info& info) {
        info.factor = 0.5;
        info.offset = -40;
    });
    addSignal(*frame, "Gear", 24, 4, [](sdb::signal_info& info) {
        info.value_descriptions = {{0, "Park"}, {1, "Drive"}, {2, "Sport"}};
    });
    sdb::frame* muxed = addFrame(*network, "Muxed", 0x101);
    addSignal(*muxed, "Selector", 0, 8, [](sdb::signal_info& info) { info.multiplexer = true; });
    addSignal(*muxed, "Page3", 8, 8, [](sdb::signal_info& info) {
        info.multiplexed = true;
        info.multiplex_value = 3;
    });
    import->run();
    model->flushNodeNotifications();
    ASSERT_EQ(history.position(), start + 1);
    EXPECT_EQ(lastStep(), "Import CAN data");
    // Page3 takes the length 8 from Selector. This value is written by the multiplexor refresh, so
    // its presence shows that the refresh ran inside the step.
    EXPECT_EQ(read<uint8_t>(source(0, "Page3"), VID_CAN_MULTIPLEX_LENGTH), 8);
    const std::vector<uint8_t> imported = documentBytes();
    ASSERT_NE(imported, before);

    // The items the import added: the port's sources and the display's new
    // channels and conversions ("x1 scalar" among them).
    std::set<const SetupItem*> added;
    for (const RCPtr<SetupItem>& item : children(port(0), TID_SOURCE))
        added.insert(item.get());
    for (const uint16_t tid : {TID_OUTPUT, TID_SCALAR, TID_BIT_STRING})
        for (const RCPtr<SetupItem>& item : children(model->rootItem(), tid))
            if (!held.contains(item.get()))
                added.insert(item.get());
    // Five sources; six channels, since Gear has a text channel and its twin "Gear:Value"; then
    // "x1 scalar", the scalar of Temp and the text table of Gear. The table's three entries are
    // not counted, as they come with the table.
    EXPECT_EQ(added.size(), 5u + 6u + 1u + 1u + 1u);
    std::vector<const OpaliteUndoCmd*> commands;
    // A step's index is the history position before it was made, so start names the import's own
    // step.
    collectCommands(*history.entryCommand(static_cast<size_t>(start)), commands);
    size_t appends = 0;
    for (const OpaliteUndoCmd* command : commands) {
        // Resolves the item a command acts on and climbs to the root. An added item on that path
        // would mean a write into something the same step appends, for example into an entry of
        // the new Gear table, and so a command too many.
        const RCPtr<SetupItem> at = model->itemForHandle(command->location()->resolve(model->proxy().session().handle()));
        ASSERT_TRUE(at) << utf8(command->text());
        for (RCPtr<SetupItem> up = at; up; up = up->parentItem())
            EXPECT_FALSE(added.contains(up.get())) << utf8(command->text()) << " at " << nameOf(up);
        appends += dynamic_cast<const OpaliteUndoCmdAppendItem*>(command) != nullptr;
    }
    // Together with the climb above this closes the account: one append per new item, and no
    // recorded write inside any of them.
    EXPECT_EQ(appends, added.size());

    // The second round shows that a redo leaves the step in a state that can be undone and redone
    // again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        history.undo();
        model->flushNodeNotifications();
        EXPECT_EQ(documentBytes(), before);
        EXPECT_TRUE(sources(0).empty());
        history.redo();
        model->flushNodeNotifications();
        EXPECT_EQ(documentBytes(), imported);
        EXPECT_EQ(sources(0), (std::vector<std::string>{"Speed", "Temp", "Gear", "Selector", "Page3"}));
        EXPECT_EQ(read<uint8_t>(source(0, "Page3"), VID_CAN_MULTIPLEX_LENGTH), 8);
        EXPECT_EQ(children(displayChild(TID_BIT_STRING, "Gear"), TID_GROUP).size(), 3u);
        // Links between items must come back as well: the text channel has to find the restored
        // twin.
        EXPECT_EQ(displayChild(TID_OUTPUT, "Gear")->crossReference(98).get(),
                  displayChild(TID_OUTPUT, "Gear:Value").get());
    }
}

// The multiplexed signal holds a copy of where its multiplexor lies, start 0 and length 8, next to
// its own index 3. The two must therefore belong to the same frame.
TEST_F(ImportCanTest, AMultiplexedSignalGetsItsMultiplexorsPosition)
{
    open();
    auto import = importer();
    sdb::frame* frame = addFrame(*network, "Muxed", 0x400);
    addSignal(*frame, "Selector", 0, 8, [](sdb::signal_info& info) { info.multiplexer = true; });
    addSignal(*frame, "Page3", 8, 8, [](sdb::signal_info& info) {
        info.multiplexed = true;
        info.multiplex_value = 3;
    });
    import->run();
    EXPECT_EQ(read<uint8_t>(source(0, "Selector"), VID_CAN_DBC_MULTIPLEXOR), 1);
    EXPECT_EQ(read<uint32_t>(source(0, "Page3"), VID_CAN_DBC_MULTIPLEX_INDEX), 3u);
    EXPECT_EQ(read<uint8_t>(source(0, "Page3"), VID_CAN_MULTIPLEX_START_BIT), 0);
    EXPECT_EQ(read<uint8_t>(source(0, "Page3"), VID_CAN_MULTIPLEX_LENGTH), 8);
}

// Sources RPM (port 1) and RPM (1) (port 0) are in the setup; the import
// brings RPM and then Boost twice. Only RPM meets what the setup held: the
// second Boost takes a copy's name without a question, whatever the answer.
TEST_F(ImportCanTest, DuplicateNamesAreResolvedAsAnswered)
{
    using R = ImportCan::ResolutionResult;
    struct Case {
        const char* name;
        R answer;
        std::vector<std::string> port0;
        std::vector<std::string> port1;
    };
    // port0 and port1 are the sources expected afterwards, in order. Replace takes the old RPM
    // away from port 1 and appends the new one to port 0. Rename gives "RPM (2)", because "RPM
    // (1)" is taken: names are compared across both ports.
    const Case cases[] = {
        {"replace", {ImportCan::Replace, false}, {"RPM (1)", "RPM", "Boost", "Boost (1)"}, {}},
        {"replace all", {ImportCan::Replace, true}, {"RPM (1)", "RPM", "Boost", "Boost (1)"}, {}},
        {"skip", {ImportCan::Skip, false}, {"RPM (1)", "Boost", "Boost (1)"}, {"RPM"}},
        {"skip all", {ImportCan::Skip, true}, {"RPM (1)", "Boost", "Boost (1)"}, {"RPM"}},
        {"rename", {ImportCan::Rename, false}, {"RPM (1)", "RPM (2)", "Boost", "Boost (1)"}, {"RPM"}},
        {"rename all", {ImportCan::Rename, true}, {"RPM (1)", "RPM (2)", "Boost", "Boost (1)"}, {"RPM"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open("vx24", [](setuptest::FileBuilder& f) {
            existingSignal(f, "port1", "RPM");
            existingSignal(f, "port0", "RPM (1)");
        });
        ScriptedHandler script;
        script.answers = {c.answer};
        auto import = importer(script.handler());
        sdb::frame* frame = addFrame(*network, "Engine", 0x100);
        addSignal(*frame, "RPM", 0, 16);
        addSignal(*frame, "Boost", 16, 8);
        addSignal(*frame, "Boost", 24, 8);
        import->run();
        // One question in every case, also where the answer does not hold for all, since only RPM
        // meets a name from before the import.
        EXPECT_EQ(script.asked.size(), 1u);
        // Counts the name given without a question, "Boost (1)". An RPM renamed by answer is not
        // included, which is why the count is 1 for rename as well as for skip and replace.
        EXPECT_EQ(import->renamedSignals(), 1);
        ASSERT_FALSE(script.asked.empty());
        const ImportCan::Conflict& first = script.asked.front();
        EXPECT_EQ(utf8(first.title), "Import CAN");
        EXPECT_EQ(utf8(first.instruction), "Resolve Duplicate Channel Name");
        EXPECT_EQ(utf8(first.content), "'RPM' already exists in the setup.");
        EXPECT_EQ(utf8(first.proposedName), "RPM (2)");
        // The old RPM sits on port 1 while the import goes to port 0.
        EXPECT_FALSE(first.onTargetPort);
        EXPECT_EQ(sources(0), c.port0);
        EXPECT_EQ(sources(1), c.port1);
        // Every source has its channel of the same name reading it.
        for (const std::string& name : sources(0)) {
            const RCPtr<SetupItem> channel = displayChild(TID_OUTPUT, name.c_str());
            ASSERT_TRUE(channel) << name;
            EXPECT_EQ(channel->getReference(1).get(), source(0, name.c_str()).get()) << name;
        }
        EXPECT_EQ(lastStep(), "Import CAN data");
        model->setUndoHandler(nullptr);
        model.reset();
    }
}

// A cancel and a missing handler end run() normally, while a failure is passed on to the caller;
// the document must be the same as before in all of them.
TEST_F(ImportCanTest, CancelOrAFailureLeavesNoTrace)
{
    struct Case {
        const char* name;
        std::vector<ImportCan::ResolutionResult> answers;
        bool fail;
        bool noHandler;
    };
    // In "cancel all" RPM is first imported under a new name and Boost then cancels, so an already
    // answered conflict has to be rolled back too.
    const Case cases[] = {
        {"cancel", {{ImportCan::Cancel, false}}, false, false},
        {"cancel all", {{ImportCan::Rename, false}, {ImportCan::Cancel, true}}, false, false},
        {"no handler", {}, false, true},
        {"failure", {}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open("vx24", [](setuptest::FileBuilder& f) {
            existingSignal(f, "port1", "RPM");
            existingSignal(f, "port1", "Boost");
        });
        const int before = history.position();
        const std::vector<std::string> outputs = displayNames(TID_OUTPUT);
        const std::vector<std::string> scalars = displayNames(TID_SCALAR);
        ScriptedHandler script;
        script.answers = c.answers;
        auto import = importer(c.noHandler ? ImportCan::ConflictHandler() : script.handler());
        sdb::frame* frame = addFrame(*network, "Engine", 0x100);
        // Fresh meets no conflict and comes first, so something is always stored before the import
        // stops. Its factor 3 gives it a scalar of its own, which the scalar list below would
        // reveal.
        addSignal(*frame, "Fresh", 0, 8, [](sdb::signal_info& info) { info.factor = 3; });
        addSignal(*frame, "RPM", 8, 16);
        addSignal(*frame, "Boost", 24, 8);
        import->failAfterFirst = c.fail;
        if (c.fail)
            EXPECT_THROW(import->run(), std::runtime_error);
        else
            EXPECT_NO_THROW(import->run());
        EXPECT_EQ(history.position(), before);
        // The abandoned step must be dropped, not merely undone, or a redo could bring the half
        // import back.
        EXPECT_FALSE(history.canRedo());
        EXPECT_TRUE(sources(0).empty());
        EXPECT_EQ(sources(1), (std::vector<std::string>{"RPM", "Boost"}));
        EXPECT_EQ(displayNames(TID_OUTPUT), outputs);
        EXPECT_EQ(displayNames(TID_SCALAR), scalars);
        model->setUndoHandler(nullptr);
        model.reset();
    }
}

TEST_F(ImportCanTest, TheInstalledDefaultHandlerIsAsked)
{
    open("vx24", [](setuptest::FileBuilder& f) { existingSignal(f, "port1", "RPM"); });
    int asked = 0;
    // The importer below is made with an empty handler, so this default is the one asked. It
    // counts its calls, which tells an answered question from a name chosen without one.
    ImportCan::setDefaultConflictHandler([&](const ImportCan::Conflict&) {
        ++asked;
        return ImportCan::ResolutionResult{ImportCan::Rename, false};
    });
    auto import = importer();
    addSignal(*addFrame(*network, "Engine", 0x100), "RPM", 0, 16);
    import->run();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(sources(0), std::vector<std::string>{"RPM (1)"});
}

// Position -1 stands for "no history", which keeps it apart from position 0, a history with
// nothing done.
TEST_F(ImportCanTest, WithoutAHistoryThereIsNoPositionToGoBackTo)
{
    open();
    EXPECT_EQ(model->undoPosition(), history.position());
    model->setUndoHandler(nullptr);
    EXPECT_EQ(model->undoPosition(), -1);
    // Nothing to go back to: the call does nothing.
    model->undoTo(-1);
    EXPECT_EQ(model->canPortItem(0).get(), model->externalEquipmentItem(0).get());
    // Index 2 lies past the two ports and gives a null item instead of the nearest port.
    EXPECT_FALSE(model->canPortItem(2));
}

// A conflict is a matter of source names. Here the only source is "Other", and just its channel is
// called "Speed", so the handler is not asked and the channel gives way to the new one.
TEST_F(ImportCanTest, AChannelOfTheNameIsReplacedWithoutAQuestion)
{
    open("vx24", [](setuptest::FileBuilder& f) {
        f.append(f.items.at("port1"), TID_SOURCE, "Other");
        f.identityChannel("Speed", "Other");
    });
    ScriptedHandler script;
    auto import = importer(script.handler());
    addSignal(*addFrame(*network, "Engine", 0x100), "Speed", 0, 16);
    import->run();
    EXPECT_TRUE(script.asked.empty());
    // Counted by name, because a lookup alone would not notice an old "Speed" left beside the new
    // one.
    int speeds = 0;
    for (const std::string& name : displayNames(TID_OUTPUT))
        speeds += name == "Speed";
    EXPECT_EQ(speeds, 1);
    EXPECT_EQ(displayChild(TID_OUTPUT, "Speed")->getReference(1).get(), source(0, "Speed").get());
}

} // namespace
