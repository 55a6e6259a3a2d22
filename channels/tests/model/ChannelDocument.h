#pragma once
// A setup file built item by item, opened with the channel layer's parts
// factory installed and an undo history attached; channels are found again by
// their names. Refusals shown to the user are collected, not shown.

#include "SetupFileBuilder.h"

#include <channels/model/ChannelPartsFactory.h>
#include <channels/model/UnifiedChannelModel.h>

#include <opalite/ErrorMessage.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>

#include "zarn/command/CommandHistory.h"
#include "zarn/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace channeltest {

using setuptest::FileBuilder;

// An output with a sensor of its own, "<name> sensor", fed by the source when one is given.
inline void outputWithSensor(FileBuilder& f, const char* name, uint16_t tid, const char* source)
{
    const std::string sensor = std::string(name) + " sensor";
    f.append(f.setupItem, tid, sensor.c_str());
    f.output(name);
    f.link(name, 65, sensor.c_str());
    if (source)
        f.link(name, 1, source);
}

class ChannelDocumentTest : public zarn::test::TempDirTest {
protected:
    ChannelDocumentTest() : TempDirTest("channels") {}

    void SetUp() override
    {
        setupparts::SetupPartsFactory::install(&factory);
        setErrorMessageReporter([this](const zarn::String& text) { errors.push_back(zarn::toUtf8(text)); });
    }
    void TearDown() override
    {
        if (model)
            model->setUndoHandler(nullptr);
        model.reset();
        setErrorMessageReporter({});
        setupparts::SetupPartsFactory::install(nullptr);
    }

    // The file's name gives the display type.
    void open(const std::function<void(FileBuilder&)>& build, const std::string& file = "doc.vx24.zvs")
    {
        {
            FileBuilder f;
            build(f);
            ASSERT_EQ(f.session.saveToFile(at(file)), 0u);
        }
        model = SetupModel::create(at(file));
        ASSERT_TRUE(model);
        model->setUndoHandler(&history);
        channels = dynamic_cast<channels::UnifiedChannelModel*>(&model->channelModel());
        ASSERT_TRUE(channels);
    }

    // Row names in model order.
    std::vector<std::string> rows() const
    {
        std::vector<std::string> names;
        for (size_t i = 0; i < channels->size(); ++i)
            names.push_back(zarn::toUtf8(channels->at(i)->name()));
        return names;
    }
    channels::UnifiedChannel& unified(const char16_t* name) const
    {
        channels::UnifiedChannel* found = channels->findByName(zarn::String(name));
        if (!found)
            throw std::runtime_error("no unified channel " + zarn::toUtf8(std::u16string_view(name)));
        return *found;
    }
    SetupChannel* setupChannel(const char16_t* name) const
    {
        return channels->master().findByName(zarn::String(name));
    }
    std::string nameOf(const SetupChannel* channel) const
    {
        return channel ? zarn::toUtf8(channel->name()) : std::string("(none)");
    }
    std::string lastStep() const
    {
        return history.position() > 0
                   ? zarn::toUtf8(history.entryCommand(static_cast<size_t>(history.position()) - 1)->text())
                   : std::string();
    }

    channels::ChannelPartsFactory factory;
    zarn::CommandHistory history;
    std::shared_ptr<SetupModel> model;
    channels::UnifiedChannelModel* channels = nullptr;
    std::vector<std::string> errors;
};

} // namespace channeltest
