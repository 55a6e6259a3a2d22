/*
 * Builds a setup file in code, saves it into the test's temporary folder and loads it back as a
 * SetupModel, so that imports run against a model read from disk. SetUp installs the parts factory
 * and the error reporter before open() creates the model, and TearDown releases the model before
 * it takes them away. Until open() has run, model is null and the lookups that go through it must
 * not be called. The results are compared mostly as lists of item names.
 */
#pragma once
// A setup on disk with two CAN ports, opened with the channel layer and an
// undo history, for the import tests; and a CAN database built in code.

#include "SetupFileBuilder.h"

#include <can/dbc/Database.h>
#include <can/import/ImportCan.h>
#include <can/import/UserTask.h>

#include <channels/model/ChannelPartsFactory.h>
#include <opalite/ErrorMessage.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include "zarn/command/CommandHistory.h"
#include "zarn/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace importtest {

using zarn::RCPtr;
using zarn::String;

inline std::string utf8(const String& text) { return zarn::toUtf8(std::u16string_view(text)); }

template <class T>
std::optional<T> read(const RCPtr<SetupItem>& item, uint16_t vid)
{
    // Gives nullopt for a null item, an absent value or a failed read, so a test can tell a
    // missing value from a stored zero.
    T value{};
    if (item && item->hasValue(vid) && item->getValueTP(vid, &value))
        return value;
    return std::nullopt;
}

inline std::string nameOf(const RCPtr<SetupItem>& item)
{
    std::string text;
    if (item)
        item->getUtf8(VID_NAME, text);
    return text;
}

// A signal of a frame built in code.
inline sdb::signal* addSignal(sdb::frame& frame, const std::string& name, uint16_t startBit, uint16_t length,
                              const std::function<void(sdb::signal_info&)>& more = {})
{
    sdb::signal* signal = frame.add_signal();
    sdb::signal_info info;
    info.name = name;
    info.start_bit = startBit;
    info.length = length;
    // Runs after the name and bit position are filled in, so it can override them. Calling an
    // empty std::function would throw, hence the test.
    if (more)
        more(info);
    signal->set_info(info);
    return signal;
}

inline sdb::frame* addFrame(sdb::network& network, const std::string& name, uint32_t id, uint16_t dlc = 8,
                            const std::string& transmitter = "ECU")
{
    sdb::frame* frame = network.add_frame();
    frame->set_name(name);
    frame->set_id(id);
    frame->set_dlc(dlc);
    frame->set_transmitter(transmitter);
    return frame;
}

// A conflict handler that answers from a script and records the questions.
struct ScriptedHandler {
    std::vector<can::ImportCan::ResolutionResult> answers;
    std::vector<can::ImportCan::Conflict> asked;

    can::ImportCan::ConflictHandler handler()
    {
        // The lambda holds this, so the ScriptedHandler must stay alive and in place while the
        // handler is in use.
        return [this](const can::ImportCan::Conflict& conflict) {
            asked.push_back(conflict);
            // Question n gets answer n. With one answer scripted, a second question has at == 1
            // and gets Cancel.
            const size_t at = asked.size() - 1;
            return at < answers.size() ? answers[at] : can::ImportCan::ResolutionResult{can::ImportCan::Cancel, false};
        };
    }
};

class ImportFixture : public zarn::test::TempDirTest {
protected:
    ImportFixture() : TempDirTest("can-import") {}

    void SetUp() override
    {
        setupparts::SetupPartsFactory::install(&factory);
        setErrorMessageReporter([this](const String& text) { errors.push_back(utf8(text)); });
    }
    void TearDown() override
    {
        // The handler points at the history member, and others may still share the model, so it is
        // detached before this reference is dropped.
        if (model)
            model->setUndoHandler(nullptr);
        model.reset();
        setErrorMessageReporter({});
        setupparts::SetupPartsFactory::install(nullptr);
        // The default handler is static; one left by a test would answer the next test's
        // conflicts.
        can::ImportCan::setDefaultConflictHandler({});
    }

    // "vx24" has no CAN FD, "vx6-43" has it.
    void open(const char* display = "vx24", const std::function<void(setuptest::FileBuilder&)>& build = {})
    {
        {
            // The builder lives in its own block, so it is gone before the file is opened below.
            setuptest::FileBuilder f;
            f.items["port0"] = f.append(f.session.root(), EQUIP_QL97, nullptr);
            f.items["port1"] = f.append(f.session.root(), EQUIP_QL97, nullptr);
            // The display's CAN port items, at 500k.
            for (const char* connection : {"connection0", "connection1"}) {
                f.items[connection] = f.append(f.setupItem, TID_CONNECTION, nullptr);
                f.set<uint8_t>(connection, VID_CONNECTION, 4);
            }
            // Runs once the ports and connections are in items and before the save, so the
            // callback can look them up by key.
            if (build)
                build(f);
            // A failed ASSERT leaves open() but not the calling test, which then goes on with a
            // null model.
            ASSERT_EQ(f.session.saveToFile(at(std::string("can.") + display + ".zvs")), 0u);
        }
        model = SetupModel::create(at(std::string("can.") + display + ".zvs"));
        ASSERT_TRUE(model);
        model->setUndoHandler(&history);
    }

    // A CAN source with a channel of the same name reading it, on a port.
    static void existingSignal(setuptest::FileBuilder& f, const char* port, const char* name, uint16_t code = 0x2000)
    {
        OP5_ITEM source = f.append(f.items.at(port), TID_SOURCE, nullptr);
        EXPECT_EQ(OP5_setUtf8(source, VID_NAME, name), 0u);
        f.set<uint16_t>(source, VID_CAN_OUTPUT, code);
        // The source is stored under its own key because identityChannel is given the key and not
        // the item.
        const std::string key = std::string(name) + "#source";
        f.items[key] = source;
        f.identityChannel(name, key.c_str());
    }

    can::UserTask task(const char* title = "Import CAN") const { return can::UserTask(String(zarn::fromUtf8(title)), nullptr, model); }

    std::vector<RCPtr<SetupItem>> children(const RCPtr<SetupItem>& parent, uint16_t tid) const
    {
        const zarn::RCPtr<SetupGroup> group = parent ? parent->group(tid, 0) : nullptr;
        return group ? group->items() : std::vector<RCPtr<SetupItem>>();
    }
    std::vector<std::string> namesUnder(const RCPtr<SetupItem>& parent, uint16_t tid) const
    {
        std::vector<std::string> names;
        for (const RCPtr<SetupItem>& item : children(parent, tid))
            names.push_back(nameOf(item));
        return names;
    }
    RCPtr<SetupItem> port(int index) const { return model->canPortItem(index); }
    std::vector<std::string> sources(int index) const { return namesUnder(port(index), TID_SOURCE); }
    std::vector<std::string> displayNames(uint16_t tid) const { return namesUnder(model->rootItem(), tid); }
    RCPtr<SetupItem> source(int index, const char* name) const
    {
        return port(index)->findShallowUtf8(TID_SOURCE, VID_NAME, name);
    }
    RCPtr<SetupItem> displayChild(uint16_t tid, const char* name) const
    {
        return model->rootItem()->findShallowUtf8(tid, VID_NAME, name);
    }
    std::string lastStep() const
    {
        // The position counts the steps done, so at position 3 the last one is entry 2.
        return history.position() > 0
                   ? utf8(history.entryCommand(static_cast<size_t>(history.position()) - 1)->text())
                   : std::string();
    }

    // Members are destroyed in reverse order, so the model goes before the history and factory it
    // uses.
    channels::ChannelPartsFactory factory;
    zarn::CommandHistory history;
    std::shared_ptr<SetupModel> model;
    std::vector<std::string> errors;
};

} // namespace importtest
