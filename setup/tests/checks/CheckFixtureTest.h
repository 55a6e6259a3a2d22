#pragma once
// Opens a check fixture of tests/data/checks (a copy in the test's own
// folder) with the checks a test registers, and reads back what one check
// filed: level, text, the name of the item it points at, stickiness.

#include <setup/checks/SetupCheckAlgorithm.h>
#include <setup/checks/SetupCheckModel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include "zarn/command/CommandHistory.h"
#include "zarn/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <typeinfo>
#include <vector>

#ifndef VANTIC_CHECK_FIXTURES_DIR
#define VANTIC_CHECK_FIXTURES_DIR VANTIC_TEST_DATA_DIR "/checks"
#endif

namespace checktest {

inline constexpr int kError = 1;
inline constexpr int kWarning = 2;
inline constexpr int kInfo = 3;

struct Finding {
    int level;
    std::string text;
    std::string at; // the VID_NAME of the located item, "" for none
    bool sticky;
    bool operator==(const Finding&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Finding& f)
{
    return out << "{" << f.level << ", \"" << f.text << "\", at \"" << f.at << "\", sticky " << f.sticky << "}";
}

inline Finding info(const std::string& text, const std::string& at = {})
{
    return {kInfo, text, at, true};
}

inline std::string itemName(const SetupItem* item)
{
    std::string name;
    if (item)
        item->getUtf8(VID_NAME, name);
    return name;
}

class CheckFixtureTest : public zarn::test::TempDirTest {
protected:
    CheckFixtureTest() : TempDirTest("check-fixture") {}

    void TearDown() override
    {
        close();
        for (const SetupCheck check : registered_)
            SetupCheckModel::unregisterCheck(check);
    }

    // Registers a check class for the model's slot until the test ends.
    template <class Algorithm>
    void use(SetupCheck check)
    {
        SetupCheckModel::registerCheck<Algorithm>(check);
        registered_.push_back(check);
    }

    // Opens a copy of the fixture with an undo history attached.
    void open(const std::string& file)
    {
        close();
        const std::string copy = zarn::toUtf8(at(file));
        std::filesystem::copy_file(std::string(VANTIC_CHECK_FIXTURES_DIR) + "/" + file, copy,
                                   std::filesystem::copy_options::overwrite_existing);
        extension_ = file.substr(file.find('.'));
        openPath(zarn::fromUtf8(copy));
    }

    // Saves the opened setup and opens the saved file again: its checks run
    // a second time over what the first run left.
    void reopenSaved()
    {
        ASSERT_TRUE(model);
        // The display type's extension, as the opened file has it.
        const zarn::String saved = at("saved-" + std::to_string(++saves_) + extension_);
        ASSERT_TRUE(model->saveAs(saved));
        close();
        openPath(saved);
    }

    void close()
    {
        if (model)
            model->setUndoHandler(nullptr);
        model.reset();
    }

    // What the algorithm of that class filed, in row order.
    template <class Algorithm>
    std::vector<Finding> findings() const
    {
        return findingsWhere([](const SetupCheckAlgorithm* a) { return dynamic_cast<const Algorithm*>(a) != nullptr; });
    }

    std::vector<Finding> findingsWhere(const std::function<bool(const SetupCheckAlgorithm*)>& of) const
    {
        std::vector<Finding> out;
        for (const auto& item : model->setupCheckModel().rows()) {
            if (!of(item->algorithm()))
                continue;
            out.push_back({item->level(), zarn::toUtf8(item->text()), itemName(item->location().nodeAs<SetupItem>()),
                           item->isSticky()});
        }
        return out;
    }

    zarn::RCPtr<SetupItem> output(const char* name) const
    {
        return model->rootItem()->findShallowUtf8(TID_OUTPUT, VID_NAME, name);
    }

    // The store's change count: a run that changes nothing leaves it.
    uint64_t revision() const { return model->proxy().revision(); }

    std::shared_ptr<SetupModel> model;
    zarn::CommandHistory history;

private:
    void openPath(const zarn::String& path)
    {
        model = SetupModel::create(path);
        ASSERT_TRUE(model);
        model->setUndoHandler(&history);
    }

    std::vector<SetupCheck> registered_;
    std::string extension_;
    int saves_ = 0;
};

} // namespace checktest
