/*
 * Builds a small setup file with LED groups and rules, saves it to a temporary directory and loads
 * it again as the live model that tests read and change. The free functions fill a FileBuilder;
 * open() runs one of them, writes the file, creates the model from it and attaches the undo
 * history. The parts factory is installed before the model is created and removed after the model
 * is released. The accessors look items up by position on each call, so they follow inserts and
 * moves.
 */
#pragma once
// A setup with LED rules: the predefined group "All Screens" (pages {0}) and
// the group "Shift" (pages {3, 1}) with the rules "Green" (priority 5) and
// "red" (priority 2); channels Speed, Gear and Rpm for the conditions. Opened
// with the channel layer's parts and an undo history.

#include "SetupFileBuilder.h"

#include <channels/model/ChannelPartsFactory.h>

#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include "zarn/command/CommandHistory.h"
#include "zarn/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace ledstest {

using setuptest::FileBuilder;

inline OP5_ITEM ledGroup(FileBuilder& f, const char* name, const char* pages, bool predefined = false)
{
    OP5_ITEM group = f.append(f.setupItem, TID_LED_GROUP, name);
    EXPECT_EQ(OP5_setUtf8(group, VID_CONNECTOR_JSON, pages), 0u);
    // The flag is written only for predefined groups; for others the property is left unset, not
    // stored as 0.
    if (predefined)
        f.set(group, VID_PREDEFINED, uint8_t{1});
    return group;
}

inline OP5_ITEM ledRule(FileBuilder& f, OP5_ITEM group, const char* name, uint16_t priority)
{
    OP5_ITEM rule = f.append(group, TID_LED_RULE, name);
    f.set(rule, VID_PRIORITY, priority);
    f.set(rule, VID_BITMASK_64, uint64_t{0x0F});
    return rule;
}

inline void rulesDocument(FileBuilder& f)
{
    f.items["Speed"] = f.output("Speed");
    f.items["Gear"] = f.output("Gear");
    f.items["Rpm"] = f.output("Rpm");
    ledGroup(f, "All Screens", "{pages:[0]}", true);
    // Becomes group 1. Its rules are stored as 5 before 2, so row order differs from ascending
    // priority.
    OP5_ITEM shift = ledGroup(f, "Shift", "{\"pages\":[3,1]}");
    ledRule(f, shift, "Green", 5);
    ledRule(f, shift, "red", 2);
}

class LedRulesDocumentTest : public zarn::test::TempDirTest {
protected:
    LedRulesDocumentTest() : TempDirTest("leds") {}

    void SetUp() override { setupparts::SetupPartsFactory::install(&factory); }
    void TearDown() override
    {
        // The model was given a raw pointer to history, so it is detached first. The model is null
        // when open() never ran or failed.
        if (model)
            model->setUndoHandler(nullptr);
        model.reset();
        setupparts::SetupPartsFactory::install(nullptr);
    }

    void open(const std::function<void(FileBuilder&)>& build = rulesDocument)
    {
        {
            // The inner block destroys the builder and its session before the saved file is
            // opened.
            FileBuilder f;
            build(f);
            ASSERT_EQ(f.session.saveToFile(at("doc.vx24.zvs")), 0u);
        }
        model = SetupModel::create(at("doc.vx24.zvs"));
        ASSERT_TRUE(model);
        model->setUndoHandler(&history);
    }

    zarn::RCPtr<SetupGroup> groups() const { return model->rootItem()->group(TID_LED_GROUP, 1); }
    zarn::RCPtr<SetupItem> group(int n) const { return groups()->item(n); }
    zarn::RCPtr<SetupItem> rule(int g, int n) const { return group(g)->item(TID_LED_RULE, n); }
    static std::string nameOf(const zarn::RCPtr<SetupItem>& item)
    {
        std::string name;
        if (item)
            item->getUtf8(VID_NAME, name);
        return name;
    }
    std::string lastStep() const
    {
        // The position counts the steps done, so at 3 the last one is entry 2; at 0 there is none
        // and the text is empty.
        return history.position() > 0
                   ? zarn::toUtf8(history.entryCommand(static_cast<size_t>(history.position()) - 1)->text())
                   : std::string();
    }

    channels::ChannelPartsFactory factory;
    zarn::CommandHistory history;
    // Declared last and so destroyed first, before the history and factory it uses.
    std::shared_ptr<SetupModel> model;
};

} // namespace ledstest
