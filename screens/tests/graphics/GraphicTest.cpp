// Stored graphics on a real setup: the current form and the two older ones,
// the one conversion a load may write, stores, references and reloads.
#include <screens/graphics/Graphic.h>

#include <screens/graphics/GraphicConversions.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/image/ImageReaders.h"
#include "zarn/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

using zarn::RCPtr;
using zarn::image::RgbaImage;

namespace {

// Red grows by 16 per column and green by 16 per row, so a pixel tells where it came from. With
// alpha, column 0 is fully transparent and column 5 has 100. The same arguments give the same
// image, so tests build the expected picture afresh to compare with.
RgbaImage graphicTestImage(int width, int height, bool alpha = false)
{
    RgbaImage image(width, height, alpha);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, uint8_t(x * 16), uint8_t(y * 16), 100, alpha ? uint8_t(x * 20) : 255);
    return image;
}

// `history` receives the model's undo entries, so a test can count what a call wrote: a stored
// change adds an entry, and a load that only reads adds none.
class GraphicTest : public zarn::test::TempDirTest {
protected:
    GraphicTest() : TempDirTest("graphic-test") {}
    void SetUp() override
    {
        model = SetupModel::createNew(1);
        model->setUndoHandler(&history);
        root = model->rootItem();
        ASSERT_TRUE(root);
        // Counts start from zero, whatever creating the setup may have recorded.
        history.clear();
    }
    // Members are destroyed in reverse order, `history` before `model`, so the model has to give
    // up its pointer to the history first.
    void TearDown() override { model->setUndoHandler(nullptr); }

    zarn::String writeImageFile(const std::string& name, const RgbaImage& image) const
    {
        const std::vector<uint8_t> png = zarn::image::writePng(image);
        std::ofstream(file(name), std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        return at(name);
    }
    // A bare TID_BITMAP item as older setups have them, written without undo.
    RCPtr<SetupItem> legacyItem(const zarn::String& path, int width, int height, const std::vector<uint8_t>& block)
    {
        RCPtr<SetupItem> item;
        {
            // The suspension lasts to the end of the inner block, so changes the test makes
            // afterwards are recorded again.
            SetupUndoSuspension quiet(*model);
            item = root->appendChild(TID_BITMAP);
            item->setUtf16(VID_FILE_NAME, path.c_str());
            // Width and height are what the item claims. They need not agree with the block or the
            // file, and some tests depend on that difference. An empty block leaves an item with
            // just a name and a size.
            item->setValueT<uint16_t>(VID_SIZEX, uint16_t(width));
            item->setValueT<uint16_t>(VID_SIZEY, uint16_t(height));
            if (!block.empty())
                item->insertData(uint32_t(block.size()), block.data());
        }
        history.clear();
        return item;
    }
    zarn::String entryText(size_t entry) const { return history.entryCommand(entry)->text(); }

    std::shared_ptr<SetupModel> model;
    zarn::CommandHistory history;
    RCPtr<SetupItem> root;
};

std::vector<uint8_t> graphicTestData(const RCPtr<SetupItem>& item)
{
    // The size is read first because the buffer must be large enough before VID_DATA is copied
    // into it. A size of 0 gives an empty vector without a second read.
    uint32_t size = 0;
    item->getValueTP(VID_DATA_SIZE, &size);
    std::vector<uint8_t> bytes(size);
    if (size)
        item->getValue(VID_DATA, bytes.data(), size);
    return bytes;
}

} // namespace

TEST_F(GraphicTest, NewGraphicIsStoredAsPngStream)
{
    const RgbaImage image = graphicTestImage(6, 4, true);
    // The path serves only as the stored name; the pixels come from `image`, so no such file has
    // to exist.
    const auto graphic = Graphic::newFromBitmap(*model, zarn::String(u"/pictures/logo.png"), image);
    ASSERT_EQ(root->itemCount(TID_BITMAP), 1);
    const RCPtr<SetupItem> item = root->childItem(TID_BITMAP, 0);
    EXPECT_EQ(graphic->item(), item);
    std::u16string name;
    item->getUtf16(VID_FILE_NAME, name);
    EXPECT_EQ(name, u"/pictures/logo.png");
    uint16_t width = 0;
    uint16_t height = 0;
    item->getValueTP(VID_SIZEX, &width);
    item->getValueTP(VID_SIZEY, &height);
    EXPECT_EQ(width, 6);
    EXPECT_EQ(height, 4);
    // The picture data belongs to a TID_GRAPHIC_STREAM child. The bitmap item itself holds just
    // the name and size, and data found directly on it marks an older form.
    EXPECT_FALSE(item->hasValue(VID_DATA));
    ASSERT_EQ(item->itemCount(TID_GRAPHIC_STREAM), 1);
    const std::vector<uint8_t> png = graphicTestData(item->childItem(TID_GRAPHIC_STREAM, 0));
    EXPECT_TRUE(isPngData(png));
    EXPECT_EQ(graphic->dataSize(), png.size());
    EXPECT_EQ(graphic->hash().size(), 40u);
    EXPECT_TRUE(graphic->opaqueBitmap().isValid());
    // The source image has an alpha channel, so this shows that the opaque bitmap is a separate
    // form with the alpha taken out.
    EXPECT_FALSE(graphic->opaqueBitmap().hasAlpha());
    // Item, name, size and stream are written as one undo entry, so a single undo takes back the
    // whole graphic.
    ASSERT_EQ(history.entryCount(), 1u);
    EXPECT_EQ(entryText(0), zarn::String(u"Add Graphic"));

    // Loading from the item gives the same pixels and the same hash, and the entry count stays at
    // one, so reading the current form writes nothing.
    const auto again = Graphic::fromItem(item);
    EXPECT_TRUE(again->loadError().empty());
    EXPECT_EQ(again->bitmap(), image);
    EXPECT_EQ(again->hash(), graphic->hash());
    EXPECT_EQ(history.entryCount(), 1u);

    // Storing twice leaves one stream.
    EXPECT_TRUE(again->store());
    EXPECT_TRUE(again->store());
    EXPECT_EQ(item->itemCount(TID_GRAPHIC_STREAM), 1);

    // A graphic without pixels stores nothing and keeps the stream it had.
    again->clear();
    // store() has to find out that there are no pixels before it touches the old stream, or a
    // cleared graphic would wipe the saved picture.
    EXPECT_FALSE(again->store());
    ASSERT_EQ(item->itemCount(TID_GRAPHIC_STREAM), 1);
    EXPECT_EQ(graphicTestData(item->childItem(TID_GRAPHIC_STREAM, 0)), png);
}

TEST_F(GraphicTest, StreamWinsOverAnOlderBlockOnTheItem)
{
    const auto graphic = Graphic::newFromBitmap(*model, zarn::String(u"a.png"), graphicTestImage(3, 3));
    const RCPtr<SetupItem> item = graphic->item();
    const std::vector<uint8_t> older = zarn::image::writePng(graphicTestImage(5, 5));
    // The item now carries a 3 by 3 stream and a 5 by 5 block, so the width alone tells which of
    // them was loaded.
    item->insertData(uint32_t(older.size()), older.data());
    const auto loaded = Graphic::fromItem(item);
    EXPECT_EQ(loaded->width(), 3);
    EXPECT_EQ(loaded->bitmap(), graphicTestImage(3, 3));
}

TEST_F(GraphicTest, OlderFormsLoad)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> block;
        bool fileExists;
        int width;
        bool loads;
    };
    const RgbaImage fileImage = graphicTestImage(7, 2);
    // Raw pixels take two bytes each, so 4 by 2 needs 16 bytes. The short block below has 15, does
    // not fit the stated size, and must not be taken as pixels.
    const std::vector<uint8_t> raw = rgb565Bytes(std::vector<uint16_t>(4 * 2, 0xF800));
    const std::vector<uint8_t> shortRaw(raw.begin(), raw.end() - 1);
    const std::vector<Case> cases = {
        {"image file block", zarn::image::writePng(graphicTestImage(4, 2)), false, 4, true},
        {"raw pixels", raw, false, 4, true},
        {"raw pixels one byte short, file there", shortRaw, true, 7, true},
        {"raw pixels one byte short, no file", shortRaw, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is 7 wide while the item claims 4, so a width of 7 proves that the file was
        // used and that the size comes from the loaded picture.
        const zarn::String path = c.fileExists ? writeImageFile("file.png", fileImage) : at("gone.png");
        // legacyItem also clears the history, so the entry count checked below belongs to this
        // case alone.
        const RCPtr<SetupItem> item = legacyItem(path, 4, 2, c.block);
        const auto graphic = Graphic::fromItem(item);
        EXPECT_EQ(graphic->bitmap().isValid(), c.loads);
        EXPECT_EQ(graphic->width(), c.width);
        if (c.loads) {
            EXPECT_TRUE(graphic->loadError().empty());
        } else {
            EXPECT_EQ(graphic->loadError(), zarn::String(u"Load failed"));
            EXPECT_EQ(graphic->height(), 0);
        }
        if (std::string(c.name) == "raw pixels") {
            // 0xF800 has all five red bits set. 31 shifted up by three is 248, so the low bits
            // stay zero and full red does not become 255.
            EXPECT_EQ(graphic->bitmap().pixel(3, 1)[0], 248);
        }
        // Only a conversion from the file writes anything.
        EXPECT_EQ(history.entryCount(), c.fileExists ? 1u : 0u);
        // A conversion replaces the old block with a stream and so removes VID_DATA. In the other
        // cases the block stays, even when it could not be loaded.
        EXPECT_EQ(item->hasValue(VID_DATA), !c.fileExists);
    }
}

TEST_F(GraphicTest, ItemWithOnlyAFileNameConvertsOnce)
{
    const RgbaImage image = graphicTestImage(5, 3);
    // With an empty block, the file on disk is the only place the pixels can come from.
    const RCPtr<SetupItem> item = legacyItem(writeImageFile("only.png", image), 5, 3, {});
    const auto graphic = Graphic::fromItem(item);
    EXPECT_TRUE(graphic->loadError().empty());
    EXPECT_EQ(graphic->bitmap(), image);
    ASSERT_EQ(item->itemCount(TID_GRAPHIC_STREAM), 1);
    EXPECT_TRUE(isPngData(graphicTestData(item->childItem(TID_GRAPHIC_STREAM, 0))));
    EXPECT_FALSE(item->hasValue(VID_DATA));
    EXPECT_FALSE(item->hasValue(VID_DATA_SIZE));
    ASSERT_EQ(history.entryCount(), 1u);
    EXPECT_EQ(entryText(0), zarn::String(u"Convert Graphic"));

    // The item has its stream now, so a second load reads that and has nothing left to convert.
    // Otherwise every opening of an older setup would add an undo entry.
    EXPECT_TRUE(graphic->load());
    EXPECT_EQ(history.entryCount(), 1u);
}

TEST_F(GraphicTest, DitheringChoice)
{
    const auto graphic = Graphic::newFromBitmap(*model, zarn::String(u"d.png"), graphicTestImage(2, 2));
    // Nothing is stored for a new graphic, and a missing VID_SMOOTH counts as dithered. A
    // temporary graphic starts with the same default.
    EXPECT_FALSE(graphic->item()->hasValue(VID_SMOOTH));
    EXPECT_TRUE(graphic->isDithered());
    graphic->setDithered(false);
    EXPECT_FALSE(graphic->isDithered());
    graphic->setDithered(true);
    EXPECT_TRUE(graphic->isDithered());
    EXPECT_TRUE(Graphic::temporaryFromBitmap(zarn::String(u"t.png"), graphicTestImage(1, 1))->isDithered());
}

TEST_F(GraphicTest, ThumbnailSizes)
{
    struct Case {
        int width, height, requestedWidth, requestedHeight, thumbWidth, thumbHeight;
    };
    // The size shrinks to fit the request and keeps its proportions: 300x100 in 64x64 is scaled by
    // 64/300, giving 64x21, and 100x400 in 48x36 is bound by its height, giving 9x36. 40x30
    // already fits and is not enlarged. 1000x1 would come out at a height of 0.01, so each side is
    // held to at least 1.
    for (const Case& c : std::vector<Case>{{300, 100, 64, 64, 64, 21},
                                           {40, 30, 64, 64, 40, 30},
                                           {1000, 1, 10, 10, 10, 1},
                                           {100, 400, 48, 36, 9, 36}}) {
        const auto [w, h] = Graphic::thumbnailSize(c.width, c.height, c.requestedWidth, c.requestedHeight);
        EXPECT_EQ(w, c.thumbWidth) << c.width << "x" << c.height;
        EXPECT_EQ(h, c.thumbHeight) << c.width << "x" << c.height;
    }
    const auto graphic = Graphic::newFromBitmap(*model, zarn::String(u"k.png"), graphicTestImage(2, 2));
    // The key is built from the size asked for, not from the size the thumbnail gets: this 2x2
    // graphic still has 48x36 in its key.
    EXPECT_EQ(graphic->thumbnailKey(48, 36), graphic->hash() + "-48x36");
}

TEST_F(GraphicTest, FactoryFailures)
{
    // Returns the exception's text, or a fixed phrase if none came, so that a call which wrongly
    // succeeds shows up as a plain text mismatch.
    const auto message = [](const auto& call) {
        try {
            call();
        } catch (const zarn::Exception& e) {
            return e.message();
        }
        return zarn::String(u"no exception");
    };
    EXPECT_EQ(message([&] { Graphic::newFromBitmap(*model, zarn::String(u"x"), RgbaImage()); }),
              zarn::String(u"Invalid bitmap passed to Graphic::newFromBitmap"));
    EXPECT_EQ(message([] { Graphic::temporaryFromBitmap(zarn::String(u"x"), RgbaImage()); }),
              zarn::String(u"Invalid bitmap passed to Graphic::temporaryFromBitmap"));
    auto stored = Graphic::newFromBitmap(*model, zarn::String(u"s.png"), graphicTestImage(1, 1));
    // newFromTemporary takes over the graphic, so it has to be moved in even though the call is
    // expected to refuse it.
    EXPECT_EQ(message([&] { Graphic::newFromTemporary(*model, std::move(stored)); }),
              zarn::String(u"newFromTemporary: graphic is not a temporary"));
    const zarn::String missing = at("missing.png");
    EXPECT_EQ(message([&] { Graphic::temporaryFromFile(missing); }),
              zarn::String(u"Failed to load image from file: ") + missing + u"\nNo such file or directory.");
}

TEST_F(GraphicTest, TemporaryIsStoredLater)
{
    const zarn::String path = writeImageFile("temp.png", graphicTestImage(3, 2));
    auto temporary = Graphic::temporaryFromFile(path);
    EXPECT_TRUE(temporary->isTemporary());
    // A temporary graphic has no item in a setup to write to, so store() reports false and the
    // root stays without a bitmap.
    EXPECT_FALSE(temporary->store());
    EXPECT_EQ(root->itemCount(TID_BITMAP), 0);
    // `temporary` is empty after the move. The raw pointer is kept to show that the same object
    // comes back, so pointers taken to it earlier remain good.
    Graphic* object = temporary.get();
    const auto stored = Graphic::newFromTemporary(*model, std::move(temporary));
    EXPECT_EQ(stored.get(), object);
    EXPECT_FALSE(stored->isTemporary());
    EXPECT_EQ(root->itemCount(TID_BITMAP), 1);
    // Loading afresh from the item proves that the pixels reached the setup and are not just held
    // by the object.
    EXPECT_EQ(Graphic::fromItem(stored->item())->bitmap(), graphicTestImage(3, 2));
}

TEST_F(GraphicTest, ReloadThroughTheRescaleOrigin)
{
    const zarn::String big = writeImageFile("big.png", graphicTestImage(40, 20));
    const auto graphic = Graphic::newFromBitmap(*model, zarn::String(u"small.png"), graphicTestImage(2, 2));
    // The rescale origin is a TID_TEMPLATE_FILE child that holds the path of the larger picture
    // and the resize settings. It has to be complete before reload() uses it.
    const RCPtr<SetupItem> origin = graphic->item()->appendChild(TID_TEMPLATE_FILE);
    origin->setUtf16(VID_FILE_NAME, big.c_str());
    GraphicResizeSettings settings;
    settings.targetWidth = 10;
    settings.targetHeight = 10;
    settings.save(*origin);
    EXPECT_EQ(graphic->rescaleOrigin(), origin);
    // The origin's file comes before the item's own name, so the source is big.png although the
    // graphic is called small.png.
    EXPECT_EQ(graphic->sourceFileName(), big);
    graphic->reload();
    // The 40 by 20 picture becomes exactly 10 by 10 with these settings, not 10 by 5. The fresh
    // load below shows that reload() also stored the result.
    EXPECT_EQ(graphic->width(), 10);
    EXPECT_EQ(graphic->height(), 10);
    EXPECT_EQ(Graphic::fromItem(graphic->item())->width(), 10);

    // Pointing at another file drops the origin.
    const zarn::String other = writeImageFile("other.png", graphicTestImage(6, 6));
    // Setting the name also loads the new file at its own size. Had the origin stayed, the graphic
    // would still be read from big.png and scaled to 10 by 10.
    graphic->setFileName(other);
    EXPECT_FALSE(graphic->rescaleOrigin());
    EXPECT_EQ(graphic->width(), 6);
    EXPECT_EQ(graphic->sourceFileName(), other);
}

TEST_F(GraphicTest, ReferencesAndRemoval)
{
    const auto graphic = Graphic::newFromBitmap(*model, zarn::String(u"used.png"), graphicTestImage(2, 2));
    const RCPtr<SetupItem> gauge = root->appendChild(TID_GAUGE);
    ASSERT_TRUE(graphic->attachTo(gauge));
    // Attaching as entry 1 uses reference 1001, next to the gauge's main graphic reference, so one
    // gauge can point at the same graphic twice.
    ASSERT_TRUE(graphic->attachAsEntry(gauge, 1));
    EXPECT_EQ(gauge->getReference(Graphic::kGraphicReference), graphic->item());
    EXPECT_EQ(gauge->getReference(1001), graphic->item());
    // Removal has to clear both references as well as the item, or the gauge would be left
    // pointing at a graphic that is gone. The gauge itself stays.
    graphic->removeFromSetup();
    EXPECT_EQ(root->itemCount(TID_BITMAP), 0);
    EXPECT_FALSE(gauge->getReference(Graphic::kGraphicReference));
    EXPECT_FALSE(gauge->hasReference(1001));
}

// Files other programs write, added as a user adds them: a run-length encoded
// bitmap (with a delta that skips pixels) becomes a stored graphic with its
// colours; a GIF whose LZW code size no reader of the format takes is
// refused, naming the file and that size.
TEST_F(GraphicTest, ImagesOtherProgramsWriteAreAddedOrRefusedForTheirReason)
{
    // The file header starts with zeros for the file size and pixel offset, since neither is known
    // until the rest has been put together.
    std::vector<uint8_t> bmp = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const std::vector<uint8_t> runs = {0, 3, 1, 2, 3, 0, 2, 4, 0, 0, 0, 2, 1, 1, 4, 5, 0, 1};
    // Appends the lowest byte first, the order BMP uses for its numbers, whatever the byte order
    // of the machine.
    const auto put32 = [&bmp](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bmp.push_back(uint8_t(v >> (8 * i)));
    };
    // Info header: 5 x 3, 8 bits, RLE8, six colours.
    put32(40), put32(5), put32(3), bmp.push_back(1), bmp.push_back(0), bmp.push_back(8), bmp.push_back(0);
    put32(1), put32(uint32_t(runs.size())), put32(2835), put32(2835), put32(6), put32(0);
    // A palette entry is stored as blue, green, red and a zero byte. Colour 1 is written as 40,
    // 170, 10 and so has to come back as red 10, green 170, blue 40.
    for (uint8_t i = 0; i < 6; ++i)
        bmp.insert(bmp.end(), {uint8_t(i * 40), uint8_t(200 - i * 30), uint8_t(i * 10), 0});
    const uint32_t pixelOffset = uint32_t(bmp.size());
    bmp.insert(bmp.end(), runs.begin(), runs.end());
    // Fills in the two header fields. The headers and palette take 14 + 40 + 24 = 78 bytes, which
    // is the pixel offset, and the 18 bytes of runs bring the file to 96.
    for (int i = 0; i < 4; ++i) {
        bmp[2 + size_t(i)] = uint8_t(bmp.size() >> (8 * i));
        bmp[10 + size_t(i)] = uint8_t(pixelOffset >> (8 * i));
    }
    std::ofstream(file("runs.bmp"), std::ios::binary).write(reinterpret_cast<const char*>(bmp.data()), std::streamsize(bmp.size()));
    const auto graphic = Graphic::newFromFile(*model, at("runs.bmp"), zarn::String());
    ASSERT_TRUE(graphic);
    // The checks use a copy loaded from the item, so the colours and transparency have been
    // through the stored form too. `image` refers into `reloaded`, which must stay alive until the
    // last check.
    const auto reloaded = Graphic::fromItem(graphic->item());
    const RgbaImage& image = reloaded->bitmap();
    ASSERT_EQ(image.width(), 5);
    ASSERT_EQ(image.height(), 3);
    // Bottom row: colours 1, 2, 3 then two of 4; the delta skips the rest of it
    // and the middle row; the top row holds four of 5 after one skipped pixel.
    const auto colour = [](int i) { return std::vector<uint8_t>{uint8_t(i * 10), uint8_t(200 - i * 30), uint8_t(i * 40), 255}; };
    // Copies the four bytes red, green, blue and alpha. Row 0 is the top of the picture, while a
    // BMP stores its bottom row first, so the first colours in the file are found at y = 2.
    const auto pixel = [&image](int x, int y) { return std::vector<uint8_t>(image.pixel(x, y), image.pixel(x, y) + 4); };
    EXPECT_EQ(pixel(0, 2), colour(1));
    EXPECT_EQ(pixel(4, 2), colour(4));
    EXPECT_EQ(pixel(1, 0), colour(5));
    EXPECT_EQ(pixel(0, 0)[3], 0) << "a skipped pixel is transparent";
    EXPECT_EQ(pixel(2, 1)[3], 0);

    // One pixel, two colours, then an LZW code size of 11.
    const std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255,
                                      ',', 0, 0, 0, 0, 1, 0, 1, 0, 0, 11, 2, 0x4C, 0x01, 0, ';'};
    std::ofstream(file("wide.gif"), std::ios::binary).write(reinterpret_cast<const char*>(gif.data()), std::streamsize(gif.size()));
    try {
        Graphic::temporaryFromFile(at("wide.gif"));
        FAIL() << "a GIF giflib cannot read was taken";
    } catch (const zarn::Exception& e) {
        // The whole text is compared, because the user needs both the path and the reason. It
        // opens with the same words as the message for a missing file.
        EXPECT_EQ(zarn::toUtf8(e.message()),
                  "Failed to load image from file: " + zarn::toUtf8(at("wide.gif")) +
                      "\nGIF image could not be read: its picture data declares an LZW code size of 11 bits, more than "
                      "the 8 that GIF allows for its 256 colours");
    }
}
