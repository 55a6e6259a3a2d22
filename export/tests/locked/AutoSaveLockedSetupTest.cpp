#include <export/locked/AutoSaveLockedSetup.h>
#include <export/locked/LockedSetup.h>

#include "zarn/base/Exception.h"
#include "zarn/os/Files.h"
#include "zarn/thread/MessageDelegateServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

namespace fs = std::filesystem;

namespace {

TEST(AutoSaveLockedSetupTest, LockedPathBesideTheSetup)
{
    EXPECT_EQ(lockedSetupPath(u"/data/setups/race.zvs"), zarn::String(u"/data/setups/race.zvsp"));
    EXPECT_EQ(lockedSetupPath(u"/data/setups/race.v2.zvs"), zarn::String(u"/data/setups/race.v2.zvsp"));
    EXPECT_EQ(lockedSetupPath(u"/data/race"), zarn::String(u"/data/race.zvsp"));
}

struct StepCase {
    const char* name;
    const char16_t* path;
    AutoSaveLockedSetup mode;
    OverwriteAutoSave overwrite;
    bool exists;
    AutoSaveSessionAnswers session;
    AutoSaveStep step;
};

TEST(AutoSaveLockedSetupTest, DecisionTable)
{
    using M = AutoSaveLockedSetup;
    using O = OverwriteAutoSave;
    using S = AutoSaveStep;
    const StepCase cases[] = {
        {"never", u"/s/a.zvs", M::Never, O::AlwaysOverwrite, false, {}, S::Ignore},
        {"empty path", u"", M::OnSave, O::AlwaysOverwrite, false, {}, S::Ignore},
        {"own source", u"/s/a.zvsp", M::OnSave, O::AlwaysOverwrite, false, {}, S::Ignore},
        {"new file", u"/s/a.zvs", M::OnSave, O::Never, false, {}, S::Queue},
        {"exists, never", u"/s/a.zvs", M::WhenProgramming, O::Never, true, {}, S::Ignore},
        {"exists, always", u"/s/a.zvs", M::OnSave, O::AlwaysOverwrite, true, {}, S::Queue},
        {"exists, ask", u"/s/a.zvs", M::OnSave, O::AlwaysAsk, true, {}, S::Ask},
        {"remembered overwrite", u"/s/a.zvs", M::OnSave, O::AlwaysAsk, true, {true, true}, S::Queue},
        {"remembered skip", u"/s/a.zvs", M::OnSave, O::AlwaysAsk, true, {true, false}, S::Ignore},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(autoSaveStep(c.path, c.mode, c.overwrite, c.exists, c.session), c.step);
    }
}

TEST(AutoSaveLockedSetupTest, QuestionAnswers)
{
    using A = AutoSaveQuestionAnswer;
    AutoSaveSessionAnswers session;
    EXPECT_EQ(autoSaveAfterQuestion(A::Cancel, true, session), AutoSaveStep::Cancel);
    EXPECT_FALSE(session.dontAsk);
    EXPECT_EQ(autoSaveAfterQuestion(A::Overwrite, false, session), AutoSaveStep::Queue);
    EXPECT_FALSE(session.dontAsk);
    EXPECT_EQ(autoSaveAfterQuestion(A::DontOverwrite, true, session), AutoSaveStep::Ignore);
    EXPECT_EQ(autoSaveStep(u"/s/a.zvs", AutoSaveLockedSetup::OnSave, OverwriteAutoSave::AlwaysAsk, true, session),
              AutoSaveStep::Ignore);
    EXPECT_EQ(autoSaveAfterQuestion(A::Overwrite, true, session), AutoSaveStep::Queue);
    EXPECT_EQ(autoSaveStep(u"/s/a.zvs", AutoSaveLockedSetup::OnSave, OverwriteAutoSave::AlwaysAsk, true, session),
              AutoSaveStep::Queue);
}

class AutoSaveServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = fs::temp_directory_path() / ("autosave_" + std::to_string(::getpid()) + "_" + info->name());
        fs::remove_all(folder);
        fs::create_directories(folder / "setups");
        fs::create_directories(folder / "temp");
        zarn::MessageDelegateServer::instance().clearPending();
    }
    void TearDown() override
    {
        zarn::MessageDelegateServer::instance().clearPending();
        fs::remove_all(folder);
    }

    zarn::String setup(const std::string& name, const std::string& content = "setup bytes")
    {
        const fs::path file = folder / "setups" / name;
        std::ofstream(file, std::ios::binary) << content;
        return zarn::String(file.u16string());
    }

    static std::string text(const zarn::String& path)
    {
        std::ifstream in(fs::path(std::u16string(path)), std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

    static std::vector<uint8_t> binaryOf(const zarn::String& copy)
    {
        std::vector<uint8_t> bytes;
        zarn::readFileBytes(copy, bytes);
        bytes.resize(64, 0xee);
        return bytes;
    }

    static LockedSetup open(const zarn::String& path)
    {
        Opalite5::Session session;
        const std::u16string wide = path;
        const OP5_PARAMS params = Opalite5::makeParams(OP5_KIND_PATH, reinterpret_cast<uint64_t>(wide.c_str()));
        EXPECT_EQ(session.open(&params), 0u);
        return LockedSetup(session);
    }

    AutoSaveLockedSetupService::BinaryMaker plainMaker()
    {
        return [](const zarn::String& copy, AutoSaveLockedSetupService&) {
            return AutoSaveBinary{binaryOf(copy), 0x42, "Race"};
        };
    }

    // A maker that holds the run of one setup until released.
    struct HeldRun {
        std::vector<uint8_t> heldBinary;
        std::promise<void> started;
        std::promise<void> release;
        std::shared_future<void> gate = release.get_future().share();
        bool held = false;
    };
    AutoSaveLockedSetupService::BinaryMaker holdingMaker(HeldRun& run)
    {
        return [&run](const zarn::String& copy, AutoSaveLockedSetupService&) {
            if (!run.held && binaryOf(copy) == run.heldBinary) {
                run.held = true;
                run.started.set_value();
                run.gate.wait();
            }
            return AutoSaveBinary{binaryOf(copy), 1, "S"};
        };
    }

    zarn::String tempFolder() const { return zarn::String((folder / "temp").u16string()) + u"/"; }

    fs::path folder;
    std::vector<zarn::String> saved;
    std::vector<std::pair<int, zarn::String>> notes;
    AutoSaveLockedSetupService::SavedReport onSaved()
    {
        return [this](const zarn::String& path) { saved.push_back(path); };
    }
    AutoSaveLockedSetupService::Notify notify()
    {
        return [this](int level, const zarn::String& text) { notes.emplace_back(level, text); };
    }
};

TEST_F(AutoSaveServiceTest, EachSaveLeavesALockedCopyAndALog)
{
    const zarn::String path = setup("race.zvs");
    {
        AutoSaveLockedSetupService service(plainMaker(), onSaved(), notify(), tempFolder());
        service.enqueue(path, true);
        service.waitUntilIdle();
    }
    zarn::MessageDelegateServer::instance().manualDispatcher().pump();
    const zarn::String lockedPath = lockedSetupPath(path);
    ASSERT_EQ(saved, std::vector<zarn::String>{lockedPath});
    EXPECT_TRUE(notes.empty());

    LockedSetup locked = open(lockedPath);
    std::vector<uint8_t> binary;
    verifyLockedSetupIntegrity(locked, binary);
    std::vector<uint8_t> expected = binaryOf(path);
    expected[10] = 64; // the length, little-endian
    expected[11] = expected[12] = expected[13] = 0;
    EXPECT_EQ(binary, expected);
    EXPECT_EQ(locked.displayType(), 0x42);
    EXPECT_EQ(locked.setupName(), "Race");
    EXPECT_EQ(locked.sourceFileName(), path);
    EXPECT_FALSE(locked.hasEmbeddedSource());
    EXPECT_EQ(locked.sourceMd5().size(), 32u);
    EXPECT_EQ(text(path + u".log"),
              "Info: Building Setup...\nInfo: Embedding source hashes...\nInfo: Exported to " +
                  zarn::toUtf8(lockedPath) + "\n");
    EXPECT_TRUE(fs::is_empty(folder / "temp")) << "the copy of the setup is left behind";
}

TEST_F(AutoSaveServiceTest, TheRendererDrawsTheCopysPages)
{
    const zarn::String path = setup("pictures.zvs", "pictured setup");
    std::vector<std::string> drawn;
    {
        AutoSaveLockedSetupService service(plainMaker(), onSaved(), notify(), tempFolder());
        service.setThumbnailRenderer([&drawn](const zarn::String& copy) {
            drawn.push_back(text(copy));
            return std::vector<LockedThumbnail>{{7, {0xff, 0xd8, 0xff}, u"t", u"Seven"}};
        });
        service.enqueue(path, false);
        service.waitUntilIdle();
    }
    EXPECT_EQ(drawn, std::vector<std::string>{"pictured setup"});
    const std::vector<LockedThumbnail> stored = open(lockedSetupPath(path)).thumbnails();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].pageId, 7);
    EXPECT_EQ(stored[0].name, zarn::String(u"Seven"));
    EXPECT_EQ(text(path + u".log").rfind("Info: Generating thumbnails...\nInfo: Building Setup...\n", 0), 0u);
}

TEST_F(AutoSaveServiceTest, AFailedRunIsLoggedAndTheNextRuns)
{
    const zarn::String bad = setup("bad.zvs", "bad");
    const zarn::String good = setup("good.zvs", "good");
    std::ofstream(fs::path(std::u16string(lockedSetupPath(bad))), std::ios::binary) << "old locked";
    std::ofstream(fs::path(std::u16string(bad + u".log")), std::ios::binary) << "old log";
    {
        AutoSaveLockedSetupService service(
            [&](const zarn::String& copy, AutoSaveLockedSetupService& log) -> AutoSaveBinary {
                if (binaryOf(copy) == binaryOf(bad)) {
                    log.onThreadMessage(2, u"careful");
                    throw zarn::Exception(zarn::String(u"Export failed: no display"));
                }
                return {binaryOf(copy), 1, "Good"};
            },
            onSaved(), notify(), tempFolder());
        service.enqueue(bad, true);
        service.enqueue(good, false);
        service.waitUntilIdle();
    }
    zarn::MessageDelegateServer::instance().manualDispatcher().pump();
    EXPECT_EQ(text(bad + u".log"), "Warning: careful\nError: Export failed: no display\n");
    EXPECT_EQ(text(lockedSetupPath(bad)), "old locked");
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].first, 1);
    EXPECT_EQ(notes[0].second, zarn::String(u"Export failed: no display"));
    EXPECT_EQ(saved, std::vector<zarn::String>{lockedSetupPath(good)});
    EXPECT_TRUE(open(lockedSetupPath(good)).sourceFileName().empty());
    EXPECT_TRUE(fs::is_empty(folder / "temp"));
    for (const auto& entry : fs::directory_iterator(folder / "setups"))
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(AutoSaveServiceTest, QueueKeepsOrderAndEachRequestsEmbedChoice)
{
    const zarn::String first = setup("first.zvs", "first");
    const zarn::String second = setup("second.zvs", "second");
    HeldRun run;
    run.heldBinary = binaryOf(first);
    {
        AutoSaveLockedSetupService service(holdingMaker(run), onSaved(), notify(), tempFolder());
        service.enqueue(first, true);
        run.started.get_future().wait();
        // While the first runs: the second twice (queued once), the first
        // again (it is running, not waiting) with the other setting.
        service.enqueue(second, false);
        service.enqueue(second, false);
        service.enqueue(first, false);
        EXPECT_EQ(service.waiting(), (std::vector<zarn::String>{second, first}));
        run.release.set_value();
        service.waitUntilIdle();
    }
    zarn::MessageDelegateServer::instance().manualDispatcher().pump();
    EXPECT_EQ(saved, (std::vector<zarn::String>{lockedSetupPath(first), lockedSetupPath(second), lockedSetupPath(first)}));
    EXPECT_TRUE(open(lockedSetupPath(second)).sourceFileName().empty());
}

TEST_F(AutoSaveServiceTest, ALaterRequestDoesNotChangeTheRunningOnesChoice)
{
    const zarn::String first = setup("first.zvs", "first");
    const zarn::String second = setup("second.zvs", "second");
    HeldRun run;
    run.heldBinary = binaryOf(first);
    {
        AutoSaveLockedSetupService service(holdingMaker(run), onSaved(), notify(), tempFolder());
        service.enqueue(first, true);
        run.started.get_future().wait();
        service.enqueue(second, false);
        run.release.set_value();
        service.waitUntilIdle();
    }
    EXPECT_EQ(open(lockedSetupPath(first)).sourceFileName(), first);
    EXPECT_TRUE(open(lockedSetupPath(second)).sourceFileName().empty());
}

} // namespace
