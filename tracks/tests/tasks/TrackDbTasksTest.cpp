// The track database tasks on a simulated display: a display without a track
// database, a format the writer refuses, and a write then read round trip;
// the temporary file goes when the task ends.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "devices/drivers/DriverFactory.h"
#include "devices/service/DriverService.h"
#include "devices/service/DriverServiceThread.h"
#include "devices/simdisplay/SimDisplay.h"
#include "devices/simdisplay/SimDisplayLinks.h"
#include "devices/simdisplay/SimLinkFactory.h"
#include "devices/testing/FakeDriver.h"
#include "tracks/model/Geodesy.h"
#include "tracks/model/TrackDbModel.h"
#include "tracks/model/TrackDefinition.h"
#include "tracks/tasks/GetTrackDbTask.h"
#include "tracks/tasks/ProgramTrackDbTask.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/thread/MessageDelegateServer.h"
#include "zarn/thread/Thread.h"

namespace {

using Display::Error;
using zarn::logging::Level;

// Codes compared with the first element of the request headers the simulated display records.
// kUploadTrackDb is also the code stored with an upload, and kDownloadTrackDb is the one
// setDownload prepares an answer for.
constexpr int kUploadTrackDb = 22;
constexpr int kDownloadTrackDb = 23;
constexpr int kDeviceInfo = 14;
constexpr int kBootCode = 19;

// A model whose track database takes the given format ("" for none).
class TrackDbTestModel : public Display::testing::FakeDriverInfo {
public:
    explicit TrackDbTestModel(std::string version) : version_(std::move(version)) {}
    NumberPair trackDbVersion(const Display::DeviceInfo&) const override
    {
        // An empty version gives a default NumberPair instead of parsing empty text; the tasks
        // then report that the display has no track database.
        return version_.empty() ? NumberPair() : NumberPair(version_);
    }

private:
    std::string version_;
};

using TrackDbTestLinkFactory = Display::simdisplay::SimLinkFactory;

// Runs a task against a simulated display through a real service thread. Tests build arguments
// with args, run the task to its end with run, then inspect the task, the display's requests and
// uploads, and the logged lines.
class TrackDbTasksTest : public zarn::test::TempDirTest {
protected:
    TrackDbTasksTest() : TempDirTest("tracks-trackdb-tasks") {}

    void SetUp() override
    {
        // The test's thread is marked as the main one before the service thread starts, and the
        // mark is removed last in TearDown.
        zarn::Thread::setMainThread();
        thread.start();
        // The round trip test checks the uploaded bytes and feeds them back as a download, so the
        // display has to keep them.
        display->setKeepUploadBytes(true);
    }
    void TearDown() override
    {
        // The service thread is stopped first, then delegates still queued are run while this
        // thread is still marked as main.
        thread.stop();
        zarn::MessageDelegateServer::instance().manualDispatcher().pump();
        zarn::Thread::clearMainThread();
    }

    // The result points at the fixture's service and callback, so it must not outlive the fixture.
    // Each call also replaces the callback's factory.
    Display::TaskArgs args(const std::string& version, const char16_t* title)
    {
        // The factory is built on the link current at this moment: a test that swaps display and
        // link must do so before calling args.
        callback.factory = std::make_shared<TrackDbTestLinkFactory>(std::make_shared<TrackDbTestModel>(version), *link);
        Display::TaskArgs made;
        made.service = &service;
        made.callback = &callback;
        made.info.title = title;
        return made;
    }

    template <typename T>
    std::shared_ptr<T> run(std::shared_ptr<T> task)
    {
        // Connected before start, so that the task's first lines are not missed. Lines pile up
        // over several runs unless the test clears them.
        task->message.connect([this](Level, const zarn::String& text) { lines.push_back(zarn::toUtf8(text)); });
        task->start();
        task->wait();
        return task;
    }

    // Keeps the order of the requests, so comparing with a whole list also catches an extra,
    // missing or misplaced one.
    std::vector<int> requests() const
    {
        std::vector<int> codes;
        for (const auto& header : display->requests())
            codes.push_back(header[0]);
        return codes;
    }

    // Matches a whole line, not a part of it.
    bool saw(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }

    static std::shared_ptr<tracks::TrackDbModel> twoTracks()
    {
        auto model = std::make_shared<tracks::TrackDbModel>();
        model->setDatabaseName("club");
        // Points are longitude then latitude in radians: 53.18 degrees becomes about 0.9282.
        const double deg = std::numbers::pi / 180.0;
        for (const char16_t* name : {u"Oulton", u"Brands"}) {
            auto track = std::make_shared<tracks::TrackDefinition>();
            track->name = name;
            tracks::TrackSplit split;
            split.kind = tracks::TrackPathKind::StartFinish;
            split.first = {-2.6 * deg, 53.18 * deg, 0};
            split.second = {-2.6 * deg, 53.1801 * deg, 0};
            // Needs both ends of the split set first. The projection is built from the split's own
            // first point.
            split.computeGeometry(tracks::LocalProjection(tracks::Ellipsoid(), split.first));
            track->splits.push_back(split);
            model->append({track, true});
        }
        return model;
    }

    // Order matters: members are built top down and destroyed in reverse, so the service exists
    // before the thread that refers to it, and the display before its link.
    Display::DriverService service;
    Display::DriverServiceThread thread{service};
    std::shared_ptr<Display::simdisplay::SimDisplay> display = std::make_shared<Display::simdisplay::SimDisplay>();
    std::unique_ptr<Display::simdisplay::SimDisplayLink> link = Display::simdisplay::makeLink("pty", display);
    Display::testing::FakeTaskCallback callback;
    std::vector<std::string> lines;
};

TEST_F(TrackDbTasksTest, ADisplayWithoutATrackDatabaseFailsBothTasksBeforeAnyTransfer)
{
    const struct {
        const char* what;
        bool write;
    } cases[] = {{"read", false}, {"write", true}};
    for (const auto& c : cases) {
        // A new display starts with no recorded requests, so the same two codes are expected in
        // both cases.
        display = std::make_shared<Display::simdisplay::SimDisplay>();
        link = Display::simdisplay::makeLink("pty", display);
        lines.clear();
        std::shared_ptr<Display::TrackDbTask> task;
        if (c.write)
            task = run(std::make_shared<Display::ProgramTrackDbTask>(args("", u"Program Track Database"), twoTracks()));
        else
            task = run(std::make_shared<Display::GetTrackDbTask>(args("", u"Read Track Database"),
                                                                 std::make_shared<tracks::TrackDbModel>()));
        EXPECT_EQ(task->result().code, Error::Failed) << c.what;
        EXPECT_EQ(zarn::toUtf8(task->errorText()), "Track database is not supported by the display") << c.what;
        EXPECT_EQ(requests(), (std::vector<int>{kBootCode, kDeviceInfo})) << c.what;
        // The device record was logged first.
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("Firmware: ", 0) == 0; }))
            << c.what;
        EXPECT_FALSE(saw("Exporting Track Database")) << c.what;
        // The task gave up before it named a temporary file, unlike the refused format below.
        EXPECT_TRUE(task->tempPath().empty()) << c.what;
    }
}

TEST_F(TrackDbTasksTest, AFormatTheWriterRefusesSendsNothing)
{
    // The model reports 01V01, so the task gets past the support check and fails only when the
    // file is written.
    auto task = run(std::make_shared<Display::ProgramTrackDbTask>(args("01V01", u"Program Track Database"), twoTracks()));
    EXPECT_EQ(task->result().code, Error::Failed);
    EXPECT_EQ(zarn::toUtf8(task->errorText()), "Unsupported track database version: 01V01");
    EXPECT_TRUE(saw("Exporting Track Database"));
    EXPECT_TRUE(display->uploads().empty());
    EXPECT_EQ(requests(), (std::vector<int>{kBootCode, kDeviceInfo}));
    // A path must have been set, or the check that the file is gone would prove nothing.
    ASSERT_FALSE(task->tempPath().empty());
    EXPECT_FALSE(std::filesystem::exists(zarn::toUtf8(task->tempPath())));
}

TEST_F(TrackDbTasksTest, WhatIsProgrammedReadsBackAndNoTemporaryFileStays)
{
    auto write = run(std::make_shared<Display::ProgramTrackDbTask>(args("01V00", u"Program Track Database"), twoTracks()));
    ASSERT_EQ(write->state().load(), Job::Succeeded) << zarn::toUtf8(write->errorText());
    // Device information is asked for a second time after the upload.
    EXPECT_EQ(requests(), (std::vector<int>{kBootCode, kDeviceInfo, kUploadTrackDb, kDeviceInfo}));
    EXPECT_EQ(lines.back(), "Waiting for device.  This may take as long as a minute...");
    const auto uploads = display->uploads();
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].code, kUploadTrackDb);
    // A file of whole 64-byte records goes out with one byte more (the wire's length rule).
    const size_t fileBytes = 64u + 2 * 64u;
    // One header record and two tracks make 64 + 128 = 192 bytes, so 193 are uploaded.
    ASSERT_EQ(uploads[0].bytes.size(), fileBytes + 1);
    EXPECT_EQ(std::string(uploads[0].bytes.begin(), uploads[0].bytes.begin() + 12), "TRACKDB01V00");
    EXPECT_FALSE(std::filesystem::exists(zarn::toUtf8(write->tempPath())));

    // Only the first 192 bytes are handed back, leaving out the extra one.
    display->setDownload(kDownloadTrackDb,
                         std::vector<uint8_t>(uploads[0].bytes.begin(), uploads[0].bytes.begin() + fileBytes));
    // Otherwise the export line logged by the write would be counted against the read.
    lines.clear();
    auto readBack = std::make_shared<tracks::TrackDbModel>();
    auto read = run(std::make_shared<Display::GetTrackDbTask>(args("01V00", u"Read Track Database"), readBack));
    ASSERT_EQ(read->state().load(), Job::Succeeded) << zarn::toUtf8(read->errorText());
    // Reading says so: nothing is exported.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Exporting Track Database"), 0);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Reading track database"), 1);
    ASSERT_EQ(readBack->rowCount(), 2);
    EXPECT_EQ(readBack->databaseName(), "club");
    EXPECT_FALSE(std::filesystem::exists(zarn::toUtf8(read->tempPath())));
}

TEST_F(TrackDbTasksTest, AFileTheReaderRefusesEndsWithItsTextAndGoes)
{
    // One record's length, but without the TRACKDB start, so the download arrives and the reader
    // then refuses the file.
    display->setDownload(kDownloadTrackDb, std::vector<uint8_t>(64, 'x'));
    auto read = run(std::make_shared<Display::GetTrackDbTask>(args("01V00", u"Read Track Database"),
                                                              std::make_shared<tracks::TrackDbModel>()));
    EXPECT_EQ(read->result().code, Error::Failed);
    // Only the start of the text is fixed here; the reader's own reason follows it.
    EXPECT_EQ(zarn::toUtf8(read->errorText()).rfind("Error loading track database: ", 0), 0u)
        << zarn::toUtf8(read->errorText());
    ASSERT_FALSE(read->tempPath().empty());
    EXPECT_FALSE(std::filesystem::exists(zarn::toUtf8(read->tempPath())));
}

} // namespace
