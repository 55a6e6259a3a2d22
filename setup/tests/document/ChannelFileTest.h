#pragma once
// A setup file built item by item, opened with an undo history, and its setup
// channels found by name: the fixture of the channel tests.

#include "SetupFileBuilder.h"

#include <setup/channels/MasterChannelModel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>

#include "zarn/command/CommandHistory.h"
#include "zarn/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace setuptest {

class ChannelFileTest : public zarn::test::TempDirTest {
protected:
    explicit ChannelFileTest(const char* folder) : TempDirTest(folder) {}

    // Saves what `build` puts in a new file under the name and opens it.
    void openBuilt(const char* file, const std::function<void(FileBuilder&)>& build)
    {
        {
            FileBuilder f;
            build(f);
            ASSERT_EQ(f.session.saveToFile(at(file)), 0u);
        }
        model = SetupModel::create(at(file));
        ASSERT_TRUE(model);
        model->setUndoHandler(&history);
        channels = dynamic_cast<MasterChannelModel*>(&model->channelModel());
        ASSERT_TRUE(channels);
    }
    void TearDown() override
    {
        if (model)
            model->setUndoHandler(nullptr);
    }

    SetupChannel& ch(const char* name)
    {
        SetupChannel* channel = channels->findByName(zarn::String(name));
        if (!channel)
            throw std::runtime_error(std::string("no channel ") + name);
        return *channel;
    }
    // Brings every channel up to date, as the document does after an edit.
    void settle()
    {
        model->flushNodeNotifications();
        channels->refresh();
    }
    // The newest step's label; empty without one.
    zarn::String lastLabel() const
    {
        return history.position() > 0 ? history.entryCommand(static_cast<size_t>(history.position()) - 1)->text()
                                      : zarn::String();
    }

    std::shared_ptr<SetupModel> model;
    MasterChannelModel* channels = nullptr;
    zarn::CommandHistory history;
};

} // namespace setuptest
