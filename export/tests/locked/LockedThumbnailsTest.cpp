// Page pictures of real setups: drawn at half the display height, stored as
// JPEG with the page's tags and name, and carried through the locked export.
#include "ScreenTestDocument.h"

#include <export/locked/LockedExportTask.h>
#include <export/locked/LockedSetup.h>
#include <export/locked/LockedThumbnails.h>

#include "zarn/image/ImageReaders.h"
#include "zarn/thread/MessageDelegateServer.h"

using namespace screentest;

namespace {

class LockedThumbnailsTest : public ScreenDocumentTest {
protected:
    void TearDown() override
    {
        // The message server is shared by the whole process, so messages still queued are dropped
        // before the base class takes the document down.
        zarn::MessageDelegateServer::instance().clearPending();
        ScreenDocumentTest::TearDown();
    }

    // Both edits fall into one undo scope, which closes when this returns; a caller that needs
    // them in the file has to save afterwards.
    void paint(uint16_t id, const zarn::Rgba& colour, const char16_t* name)
    {
        SetupUndoScope scope(*model, u"Paint");
        page(id).setScreenColour(colour);
        page(id).setName(name);
    }

    static void expectPicture(const std::vector<uint8_t>& jpeg, int width, int height, const zarn::Rgba& colour)
    {
        const zarn::image::RgbaImage image = zarn::image::readJpeg(jpeg);
        ASSERT_EQ(image.width(), width);
        ASSERT_EQ(image.height(), height);
        // A pixel from the middle stands for a page of one colour. JPEG is lossy, hence the margin
        // of 4 on each channel. The size checks above return early on a mismatch, so the pixel
        // lies inside the image.
        const uint8_t* p = image.pixel(width / 2, height / 2);
        EXPECT_NEAR(p[0], colour.red, 4);
        EXPECT_NEAR(p[1], colour.green, 4);
        EXPECT_NEAR(p[2], colour.blue, 4);
    }
};

TEST_F(LockedThumbnailsTest, EveryPageAtHalfTheDisplayHeightInOrder)
{
    open(8); // 800 by 480
    // A second page is needed to check the order, and it gets its own colour and name so that a
    // swap with the first would show.
    ASSERT_GE(screen->pageIds().size(), 2u);
    const uint16_t second = screen->pageIds()[1];
    paint(second, zarn::Rgba{0, 0, 255, 255}, u"Pit");

    const std::vector<LockedThumbnail> thumbnails = renderLockedThumbnails(model);
    ASSERT_EQ(thumbnails.size(), screen->pageIds().size());
    for (size_t i = 0; i < thumbnails.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(thumbnails[i].pageId, screen->pageIds()[i]);
        EXPECT_EQ(zarn::image::readJpeg(thumbnails[i].jpeg).height(), 240);
    }
    // Both sides are halved, 800 by 480 to 400 by 240, so the page keeps its proportions.
    expectPicture(thumbnails[1].jpeg, 400, 240, zarn::Rgba{0, 0, 255, 255});
    EXPECT_EQ(thumbnails[1].name, zarn::String(u"Pit"));
    EXPECT_EQ(thumbnails[1].tags, page(second).tagsText());
    EXPECT_TRUE(renderLockedThumbnails(nullptr).empty());
}

TEST_F(LockedThumbnailsTest, LockedExportStoresThePictures)
{
    open(8);
    const uint16_t first = screen->pageIds()[0];
    paint(first, zarn::Rgba{255, 0, 0, 255}, u"Main");
    const zarn::String setupPath = model->path();
    // The export and the renderer it is given read the setup from its path, so the new colour and
    // name have to be in the file first.
    ASSERT_TRUE(model->save());

    LockedExportValues values;
    values.sourceCopy = setupPath;
    values.displayType = 8;
    values.setupName = "Thumbs";
    values.outputPath = at("thumbs.zvsp");
    values.thumbnails = renderLockedThumbnailsOfFile;
    std::vector<std::string> lines;
    const auto log = [&](int, const zarn::String& text) { lines.push_back(zarn::toUtf8(text)); };
    ASSERT_EQ(exportLockedSetup(values, std::vector<uint8_t>(64, 7), log), kExportJobSucceeded);
    ASSERT_FALSE(lines.empty());
    // The pictures are started before the export logs anything else.
    EXPECT_EQ(lines.front(), "Generating thumbnails...");

    Opalite5::Session session;
    const std::u16string wide = values.outputPath;
    const OP5_PARAMS params = Opalite5::makeParams(OP5_KIND_PATH, reinterpret_cast<uint64_t>(wide.c_str()));
    ASSERT_EQ(session.open(&params), 0u);
    const std::vector<LockedThumbnail> stored = LockedSetup(session).thumbnails();
    ASSERT_EQ(stored.size(), screen->pageIds().size());
    EXPECT_EQ(stored[0].pageId, first);
    EXPECT_EQ(stored[0].name, zarn::String(u"Main"));
    expectPicture(stored[0].jpeg, 400, 240, zarn::Rgba{255, 0, 0, 255});
}

TEST_F(LockedThumbnailsTest, NoRendererNoPictures)
{
    open(8);
    LockedExportValues values;
    values.sourceCopy = model->path();
    values.outputPath = at("plain.zvsp");
    // No function is set in values.thumbnails; the setup is still built, just without pictures,
    // and is looked at in memory.
    LockedSetup locked = buildLockedSetup(values, std::vector<uint8_t>(64, 7), [](int, const zarn::String&) {});
    EXPECT_TRUE(locked.thumbnails().empty());
}

} // namespace
