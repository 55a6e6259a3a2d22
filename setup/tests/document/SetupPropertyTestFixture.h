#pragma once
// A real setup with its undo history and a property set over it; texts the
// properties show the user are collected instead.

#include "SetupTestDocument.h"

#include <memory>
#include <string_view>
#include <vector>

#include "zarn/command/CommandHistory.h"
#include "zarn/property/Properties.h"
#include "zarn/property/ShowExceptionMessage.h"
#include "zarn/testing/TestSupport.h"

class SetupPropertyTestFixture : public zarn::test::TempDirTest {
protected:
    explicit SetupPropertyTestFixture(std::string_view prefix) : TempDirTest(prefix) {}

    void SetUp() override
    {
        model = SetupModel::create(writeSetupFile(*this));
        model->setUndoHandler(&history);
        properties = std::make_unique<zarn::Properties>(model.get());
        previousHandler =
            zarn::setExceptionMessageHandler([this](const zarn::String& text) { messages.push_back(text); });
    }
    void TearDown() override
    {
        zarn::setExceptionMessageHandler(previousHandler);
        properties.reset();
        model->setUndoHandler(nullptr);
    }

    zarn::CommandHistory history;
    std::shared_ptr<SetupModel> model;
    std::unique_ptr<zarn::Properties> properties;
    std::vector<zarn::String> messages;
    zarn::ExceptionMessageHandler previousHandler;
};
