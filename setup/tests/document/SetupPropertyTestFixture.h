#pragma once
// A real setup with its undo history and a property set over it; texts the
// properties show the user are collected instead.

#include "SetupTestDocument.h"

#include <opalite/VidPropertyOwner.h>
#include <setup/document/SetupUndoScope.h>

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "zarn/command/CommandHistory.h"
#include "zarn/property/Properties.h"
#include "zarn/property/ShowExceptionMessage.h"
#include "zarn/testing/TestSupport.h"

// Stands in for a gauge: its values live in one item of a real setup, and a
// write joins the open macro or starts "Gauge Property Change".
class TestGaugeOwner : public VidPropertyOwner {
public:
    explicit TestGaugeOwner(zarn::RCPtr<SetupItem> item) : item(std::move(item)) {}
    void writeVidValue(const std::function<void(ValueInterface&)>& write) override
    {
        SetupUndoScope scope = SetupModel::UndoScope(item, "Gauge Property Change");
        write(*item);
    }
    void vidValueChanged() override { ++changes; }

    zarn::RCPtr<SetupItem> item;
    int changes = 0;
};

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
