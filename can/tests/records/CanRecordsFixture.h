/*
 * Builds a document on disk, opens it through SetupModel and records its edits in a
 * CommandHistory, so a test can check both what an edit stored and which undo step it left. SetUp
 * installs the parts factory first; the item and channel lookups, undo and redo go through model
 * and so need openFile to have succeeded. storedValue reads an item directly, past the record
 * classes. Teardown unhooks the history, drops the model and then the factory.
 */
#pragma once
// A real document with its channel layer and undo history, for the tests of
// the CAN records that write through undo steps.
#include "SetupFileBuilder.h"

#include <channels/model/ChannelPartsFactory.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>

#include <opalite5/Identifiers.h>

#include "zarn/command/CommandHistory.h"
#include "zarn/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace cantest {

template <class T>
std::optional<T> storedValue(const zarn::RCPtr<SetupItem>& item, uint16_t vid)
{
    T value{};
    // A missing item, an absent value and a failed read all give nullopt, so a stored 0 stays
    // distinct from nothing stored.
    if (item && item->hasValue(vid) && item->getValueTP(vid, &value))
        return value;
    return std::nullopt;
}

inline std::string utf8Of(const zarn::String& text) { return zarn::toUtf8(std::u16string_view(text)); }

class CanRecordsTest : public zarn::test::TempDirTest {
protected:
    explicit CanRecordsTest(const char* folder) : TempDirTest(folder) {}
    void SetUp() override { setupparts::SetupPartsFactory::install(&factory); }
    void TearDown() override
    {
        if (model)
            model->setUndoHandler(nullptr);
        model.reset();
        setupparts::SetupPartsFactory::install(nullptr);
    }
    // The file holds two equipment items and the channel "Engine Speed", then
    // what build adds; it opens with the history as its undo handler.
    void openFile(const std::string& name, const std::function<void(setuptest::FileBuilder&)>& build)
    {
        {
            setuptest::FileBuilder f;
            f.append(f.session.root(), EQUIP_QL97, nullptr);
            f.append(f.session.root(), EQUIP_QL97, nullptr);
            f.output("Engine Speed");
            if (build)
                build(f);
            // ASSERT macros return from the enclosing function, which therefore has to be void.
            ASSERT_EQ(f.session.saveToFile(at(name)), 0u);
        }
        model = SetupModel::create(at(name));
        ASSERT_TRUE(model);
        model->setUndoHandler(&history);
    }
    std::string lastStep() const
    {
        // The position counts the steps done, so after three steps the latest is entry 2; at 0
        // there is no entry to ask for.
        return history.position() > 0
                   ? utf8Of(history.entryCommand(static_cast<size_t>(history.position()) - 1)->text())
                   : std::string();
    }
    zarn::RCPtr<SetupItem> channelItem(const char* name) const
    {
        return model->findItemNamed(TID_OUTPUT, std::string(name));
    }
    zarn::GuardedPtr<Channel> channel(const char* name) const
    {
        return zarn::GuardedPtr<Channel>(model->channelOfItem(channelItem(name)).get());
    }
    void undo()
    {
        history.undo();
        model->flushChannelChanges();
    }
    void redo()
    {
        history.redo();
        model->flushChannelChanges();
    }

    channels::ChannelPartsFactory factory;
    zarn::CommandHistory history;
    std::shared_ptr<SetupModel> model;
};

} // namespace cantest
