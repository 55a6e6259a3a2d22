#pragma once
// Setup files with chosen pages, a cache context over a temporary folder and
// the pumping of its deliveries, for the library sources' window tests.

#include <screens/pages/Screen.h>
#include <screens/pages/ScreenPage.h>
#include <screens/pages/ScreenPartsFactory.h>
#include <screens/pages/ScreenPictureDecoderWx.h>

#include <setup/document/SetupModel.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "zarn/gui/wx/cache/CacheContextDefault.h"
#include "zarn/gui/wx/core/AnimTimer.h"
#include "zarn/testing/LoggerTestSupport.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"
#include "zarn/thread/MessageDelegateServer.h"

namespace librarytest {

class LibrarySourcesTest : public zarn::test::WxAppTest<zarn::test::TempDirTest> {
protected:
    LibrarySourcesTest() : WxAppTest("screen-library-sources") {}

    static void TearDownTestSuite()
    {
        zarn::gui::wx::AnimTimer::shutdownAll();
        WxAppTest::TearDownTestSuite();
    }
    void SetUp() override
    {
        setupparts::SetupPartsFactory::install(&factory);
        screens::installScreenPictureDecoder();
        zarn::MessageDelegateServer::instance().clearPending();
    }
    void TearDown() override
    {
        cache_.reset();
        zarn::MessageDelegateServer::instance().clearPending();
        setupparts::SetupPartsFactory::install(nullptr);
    }

    // A setup of display type 2 saved under the name (its extension added)
    // with only the pages listed (page 0 stays).
    zarn::String makeSetup(const std::string& name, const std::vector<uint16_t>& keep,
                           const std::string& folder = "")
    {
        if (!folder.empty())
            std::filesystem::create_directories(dir() / folder);
        zarn::String path = at(folder.empty() ? name : folder + "/" + name);
        {
            const std::shared_ptr<SetupModel> made = SetupModel::createNew(2);
            made->ensureFileExtension(path);
            EXPECT_TRUE(made->saveAs(path));
        }
        const std::shared_ptr<SetupModel> model = SetupModel::create(path);
        EXPECT_TRUE(model);
        Screen* screen = dynamic_cast<Screen*>(&model->screen());
        const std::vector<uint16_t> ids = screen->pageIds();
        for (uint16_t id : ids)
            if (id != 0 && std::find(keep.begin(), keep.end(), id) == keep.end())
                screen->page(id)->item()->remove();
        EXPECT_TRUE(model->save());
        model->close();
        return path;
    }
    // Opening puts back the display's missing screens: the pages not kept
    // are removed again, in memory.
    std::shared_ptr<SetupModel> openSetup(const zarn::String& path, const std::vector<uint16_t>& keep = {})
    {
        std::shared_ptr<SetupModel> model = SetupModel::create(path);
        EXPECT_TRUE(model);
        if (keep.empty())
            return model;
        Screen* screen = dynamic_cast<Screen*>(&model->screen());
        const std::vector<uint16_t> ids = screen->pageIds();
        for (uint16_t id : ids)
            if (id != 0 && std::find(keep.begin(), keep.end(), id) == keep.end())
                screen->page(id)->item()->remove();
        return model;
    }
    // One batch of changes, so that the pages hear of it.
    template <class F>
    static void edit(SetupModel& model, F&& f)
    {
        model.beginInsert();
        f();
        model.endInsert();
    }

    zarn::gui::wx::CacheContextDefault& cache()
    {
        if (!cache_)
            cache_ = std::make_unique<zarn::gui::wx::CacheContextDefault>(at("cache"), 2, 1);
        return *cache_;
    }
    static void deliver()
    {
        zarn::MessageDelegateServer::instance().manualDispatcher().pump();
        zarn::gui::wx::AnimTimer::instance()->onTick();
        zarn::MessageDelegateServer::instance().manualDispatcher().pump();
    }
    // Delivers the cache context's results until done holds.
    template <class Done>
    bool pumpUntil(Done&& done)
    {
        return zarn::test::waitUntil(
            [&] {
                deliver();
                return done();
            },
            std::chrono::milliseconds(20000));
    }
    // Until every background job has run and its result has been delivered.
    bool settle()
    {
        return pumpUntil([&] {
            if (cache().isBusy())
                return false;
            deliver();
            return !cache().isBusy() && zarn::MessageDelegateServer::instance().manualDispatcher().scheduledCount() == 0;
        });
    }

    screens::ScreenPartsFactory factory;
    zarn::test::ScopedMemoryLogger log;

private:
    std::unique_ptr<zarn::gui::wx::CacheContextDefault> cache_;
};

} // namespace librarytest
