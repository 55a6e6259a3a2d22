/*
 * Builds the setup that the page tests work on and takes it down again. SetUp installs the parts
 * factory before a setup is made; a test then calls open(), which saves a new setup, closes it and
 * passes the path to reopen(). That loads the file, connects the undo history and fetches the
 * screen, which page() then searches. TearDown detaches the history, closes the model and removes
 * the factory last.
 */
#pragma once
// A new setup of a real display type, made and reopened with the screens'
// parts factory installed and an undo history attached.

#include <screens/pages/Screen.h>
#include <screens/pages/ScreenPage.h>
#include <screens/pages/ScreenPartsFactory.h>

#include <setup/document/SetupModel.h>

#include "zarn/command/CommandHistory.h"
#include "zarn/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace screentest {

class ScreenDocumentTest : public zarn::test::TempDirTest {
protected:
    ScreenDocumentTest() : TempDirTest("screens-pages") {}

    void SetUp() override { setupparts::SetupPartsFactory::install(&factory); }
    void TearDown() override
    {
        if (model)
            model->setUndoHandler(nullptr);
        model.reset();
        setupparts::SetupPartsFactory::install(nullptr);
    }

    // A new setup of the display type, saved and opened again as a user would.
    void open(uint16_t displayType)
    {
        zarn::String path = at("pages-" + std::to_string(displayType));
        {
            // The block drops the new setup before the file is read, so the test sees what was
            // stored.
            const std::shared_ptr<SetupModel> made = SetupModel::createNew(displayType);
            made->ensureFileExtension(path);
            ASSERT_TRUE(made->saveAs(path));
        }
        reopen(path);
    }
    void reopen(const zarn::String& path)
    {
        if (model)
            model->setUndoHandler(nullptr);
        model.reset();
        model = SetupModel::create(path);
        // A failed ASSERT here leaves this method, not the calling test.
        ASSERT_TRUE(model);
        model->setUndoHandler(&history);
        screen = dynamic_cast<Screen*>(&model->screen());
        ASSERT_NE(screen, nullptr);
    }
    ScreenPage& page(uint16_t id) const
    {
        ScreenPage* found = screen->page(id);
        if (!found)
            throw std::runtime_error("no page " + std::to_string(id));
        return *found;
    }
    std::string lastStep() const
    {
        // position counts the steps done, so at position 1 the last step is entry 0; with
        // everything undone the result is empty.
        return history.position() > 0
                   ? zarn::toUtf8(history.entryCommand(static_cast<size_t>(history.position()) - 1)->text())
                   : std::string();
    }

    screens::ScreenPartsFactory factory;
    zarn::CommandHistory history;
    std::shared_ptr<SetupModel> model;
    Screen* screen = nullptr;
};

} // namespace screentest
