// The loader on a temporary folder: files added, changed and removed, a
// broken file reported then repaired, empty and cut-short files, requests before the thread wakes run
// as one pass, and a stop in the middle of a listing.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "tracks/model/TrackLoader.h"
#include "zarn/io/ZipWriter.h"
#include "zarn/os/Files.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/thread/MessageDelegateServer.h"

namespace {

namespace fs = std::filesystem;
using tracks::TrackLoader;
using tracks::TrackPtr;

std::string goodKml(const std::string& name)
{
    return "<kml><Folder><name>" + name +
           "</name><Placemark><name>Track</name><LineString><coordinates>10,50 10.01,50 10.01,50.01"
           "</coordinates></LineString></Placemark><Placemark><name>Start</name><LineString>"
           "<coordinates>10,50 10,50.001</coordinates></LineString></Placemark></Folder></kml>";
}

// Runs posted delegates until the condition holds; fails after a generous bound
// (this waits for the loader thread and the folder watcher, it times nothing).
bool pumpUntil(const std::function<bool()>& done)
{
    auto& dispatcher = zarn::MessageDelegateServer::instance().manualDispatcher();
    for (int i = 0; i < 4000; ++i) {
        dispatcher.pump();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// Rewrites a file as editors save: the whole text under another name, then
// renamed over it, so that the loader never reads it half written. Its time
// moves on whatever the file system's time resolution.
void rewrite(const fs::path& path, const std::string& content)
{
    const auto before = fs::exists(path) ? fs::last_write_time(path) : fs::file_time_type::clock::now();
    fs::path part = path;
    part += ".part";
    zarn::test::writeFile(part, content);
    fs::last_write_time(part, before + std::chrono::seconds(2));
    fs::rename(part, path);
}

class TrackLoaderTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        loader_.reset();
        zarn::MessageDelegateServer::instance().manualDispatcher().pump();
    }

    void makeLoader()
    {
        loader_ = std::make_unique<TrackLoader>(zarn::fromUtf8(dir_.dir().native()));
        loader_->trackLoaded.connect([this](TrackPtr track) { loaded_.push_back(track); });
        loader_->trackRemoved.connect([this](TrackPtr track) { removed_.push_back(track); });
        loader_->loadError.connect([this](zarn::String text) { errors_.push_back(zarn::toUtf8(text)); });
    }

    TrackPtr lastLoaded(const std::u16string& name) const
    {
        for (auto it = loaded_.rbegin(); it != loaded_.rend(); ++it) {
            if ((*it)->name == name)
                return *it;
        }
        return nullptr;
    }

    zarn::test::TempDir dir_{"tracks-loader"};
    std::unique_ptr<TrackLoader> loader_;
    std::vector<TrackPtr> loaded_;
    std::vector<TrackPtr> removed_;
    std::vector<std::string> errors_;
};

TEST_F(TrackLoaderTest, AddChangeRemove)
{
    rewrite(dir_.dir() / "a.kml", goodKml("A"));
    zarn::test::writeFile(dir_.dir() / "notes.txt", "not a track");
    makeLoader();
    loader_->start();
    ASSERT_TRUE(pumpUntil([&] { return loaded_.size() == 1 && loader_->completedPasses() >= 1; }));
    const TrackPtr first = lastLoaded(u"A");
    ASSERT_TRUE(first);

    rewrite(dir_.dir() / "b.kml", goodKml("B"));
    ASSERT_TRUE(pumpUntil([&] { return lastLoaded(u"B") != nullptr; }));

    rewrite(dir_.dir() / "a.kml", goodKml("A"));
    ASSERT_TRUE(pumpUntil([&] { return lastLoaded(u"A") != first; }));
    EXPECT_EQ(lastLoaded(u"A")->sourcePath, first->sourcePath);

    const TrackPtr b = lastLoaded(u"B");
    fs::remove(dir_.dir() / "b.kml");
    ASSERT_TRUE(pumpUntil([&] { return !removed_.empty(); }));
    ASSERT_EQ(removed_.size(), 1u);
    EXPECT_EQ(removed_[0], b);
    EXPECT_TRUE(errors_.empty());
}

// A file deleted after the pass listed it but before it read it is gone,
// not broken: no error is reported for it.
TEST_F(TrackLoaderTest, AFileDeletedDuringAPassIsNoError)
{
    rewrite(dir_.dir() / "a.kml", goodKml("A"));
    rewrite(dir_.dir() / "b.kml", goodKml("B"));
    // The first track's icon is made after its file was read and before the
    // other listed file is: delete both there.
    bool deleted = false;
    const fs::path folder = dir_.dir();
    loader_ = std::make_unique<TrackLoader>(zarn::fromUtf8(folder.native()),
                                            [&deleted, folder](const std::shared_ptr<const tracks::TrackOutline>&) {
                                                if (!deleted) {
                                                    deleted = true;
                                                    fs::remove(folder / "a.kml");
                                                    fs::remove(folder / "b.kml");
                                                }
                                                return zarn::Variant();
                                            });
    loader_->trackLoaded.connect([this](TrackPtr track) { loaded_.push_back(track); });
    loader_->loadError.connect([this](zarn::String text) { errors_.push_back(zarn::toUtf8(text)); });
    loader_->start();
    ASSERT_TRUE(pumpUntil([&] { return loader_->completedPasses() >= 1 && loaded_.size() == 1; }));
    EXPECT_TRUE(errors_.empty()) << (errors_.empty() ? std::string() : errors_.front());
}

// A file that holds nothing, or whose text stops inside an element, is no
// KML document; it says so, named, rather than asking for a start line.
TEST_F(TrackLoaderTest, EmptyAndCutShortFilesFailToParse)
{
    const std::string whole = goodKml("Cut");
    const std::vector<std::pair<std::string, std::string>> files = {
        {"empty.kml", ""},
        {"open.kml", "<kml><Folder>"},
        {"half.kml", whole.substr(0, whole.size() / 2)},
        {"last-tag.kml", whole.substr(0, whole.size() - 3)},
        {"no-last-tag.kml", whole.substr(0, whole.size() - std::string("</kml>").size())},
        // Cut inside the root's start tag: no element is open yet, and still no document.
        {"root-tag.kml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kml xmlns=\"http://www.opengis.net/kml/2.2\""},
        {"root-name.kml", "<?xml version=\"1.0\"?>\n<km"},
        {"prolog-only.kml", "<?xml version=\"1.0\"?>\n"},
        {"cut-after-end.kml", whole + "<!-- cut"},
    };
    for (const auto& [name, content] : files)
        rewrite(dir_.dir() / name, content);
    makeLoader();
    loader_->start();
    ASSERT_TRUE(pumpUntil([&] { return loader_->completedPasses() >= 1; }));
    // What the pass posted before it ended.
    zarn::MessageDelegateServer::instance().manualDispatcher().pump();
    std::vector<std::string> expected;
    for (const auto& [name, content] : files)
        expected.push_back(dir_.file(name) + ": Failed to parse kml file.");
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> reported = errors_;
    std::sort(reported.begin(), reported.end());
    EXPECT_EQ(reported, expected);
    EXPECT_TRUE(loaded_.empty());
}

// XML allows a UTF-8 byte-order mark before the document, as editors and
// mapping programs write it; the track is listed as the same file without it.
TEST_F(TrackLoaderTest, FilesStartingWithAByteOrderMarkAreListed)
{
    const std::string bom = "\xEF\xBB\xBF";
    rewrite(dir_.dir() / "marked.kml", bom + "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + goodKml("Marked"));
    rewrite(dir_.dir() / "plain.kml", goodKml("Plain"));
    {
        zarn::ZipWriter zip;
        ASSERT_TRUE(zip.open(zarn::fromUtf8((dir_.dir() / "zipped.kmz").native())));
        const std::string kml = bom + goodKml("Zipped");
        ASSERT_TRUE(zip.addEntry(u"doc.kml", kml.data(), kml.size()));
        ASSERT_TRUE(zip.close());
    }
    makeLoader();
    loader_->start();
    ASSERT_TRUE(pumpUntil([&] { return loader_->completedPasses() >= 1; }));
    zarn::MessageDelegateServer::instance().manualDispatcher().pump();
    EXPECT_EQ(errors_, std::vector<std::string>{});
    std::vector<std::u16string> names;
    for (const TrackPtr& track : loaded_)
        names.push_back(track->name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Marked", u"Plain", u"Zipped"}));
    ASSERT_NE(lastLoaded(u"Marked"), nullptr);
    EXPECT_EQ(lastLoaded(u"Marked")->outlinePoints.size(), lastLoaded(u"Plain")->outlinePoints.size());
}

TEST_F(TrackLoaderTest, BrokenFileIsReportedAndRepaired)
{
    rewrite(dir_.dir() / "good.kml", goodKml("Good"));
    rewrite(dir_.dir() / "bad.kml", goodKml("Bad"));
    makeLoader();
    loader_->start();
    ASSERT_TRUE(pumpUntil([&] { return loaded_.size() == 2; }));
    const size_t passes = static_cast<size_t>(loader_->completedPasses());

    rewrite(dir_.dir() / "bad.kml", "<kml><<");
    ASSERT_TRUE(pumpUntil([&] { return !errors_.empty(); }));
    EXPECT_EQ(errors_[0], dir_.file("bad.kml") + ": Failed to parse kml file.");
    ASSERT_TRUE(pumpUntil([&] { return static_cast<size_t>(loader_->completedPasses()) > passes; }));
    // Its old track stays listed until the file is repaired.
    EXPECT_TRUE(removed_.empty());

    rewrite(dir_.dir() / "bad.kml", goodKml("Repaired"));
    ASSERT_TRUE(pumpUntil([&] { return lastLoaded(u"Repaired") != nullptr; }));
    EXPECT_TRUE(removed_.empty());
}

TEST_F(TrackLoaderTest, RequestsBeforeTheThreadWakesAreOnePass)
{
    for (const char* name : {"a.kml", "b.KML", "c.kmz"})
        rewrite(dir_.dir() / name, goodKml(name));
    makeLoader();
    for (int i = 0; i < 5; ++i)
        loader_->requestRescan();
    loader_->start();
    ASSERT_TRUE(pumpUntil([&] { return loader_->completedPasses() == 1 && loaded_.size() + errors_.size() == 3; }));
    // The zip that is no zip fails; the other two load once each.
    EXPECT_EQ(loaded_.size(), 2u);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0], dir_.file("c.kmz") + ": Failed to unzip kmz file. The file is not a zip archive.");

    // A pass over unchanged files reports nothing but the file it cannot cache.
    loader_->requestRescan();
    ASSERT_TRUE(pumpUntil([&] { return loader_->completedPasses() >= 2 && errors_.size() == 2; }));
    EXPECT_EQ(loaded_.size(), 2u);
    EXPECT_TRUE(removed_.empty());
}

TEST_F(TrackLoaderTest, StopInTheMiddleOfAListing)
{
    for (int i = 0; i < 300; ++i)
        zarn::test::writeFile(dir_.dir() / ("t" + std::to_string(i) + ".kml"), goodKml("T" + std::to_string(i)));
    makeLoader();
    loader_->start();
    loader_->stop();
    loader_->join();
    zarn::MessageDelegateServer::instance().manualDispatcher().pump();
    EXPECT_LE(loaded_.size(), 300u);
    EXPECT_TRUE(removed_.empty());
    // A new start loads what is left and reports no track twice.
    loader_->start();
    ASSERT_TRUE(pumpUntil([&] { return loaded_.size() == 300; }));
    EXPECT_TRUE(removed_.empty());
}

TEST_F(TrackLoaderTest, DestroyedWhileLoading)
{
    for (int i = 0; i < 100; ++i)
        zarn::test::writeFile(dir_.dir() / ("t" + std::to_string(i) + ".kml"), goodKml("T"));
    makeLoader();
    loader_->start();
    loader_.reset();
    const size_t before = loaded_.size();
    zarn::MessageDelegateServer::instance().manualDispatcher().pump();
    // Reports still queued for a loader that is gone reach nobody.
    EXPECT_EQ(loaded_.size(), before);
}

} // namespace
