// The library sources over an open setup: rows and lookups, following the
// page list and page changes, names, thumbnails and the all-screens item.
#include "ScreenLibrarySourcesTestSupport.h"

#include <screens/library/ScreenLibraryItemAllScreens.h>
#include <screens/library/ScreenLibrarySourceNull.h>
#include <screens/library/ScreenLibrarySourceSetup.h>
#include <screens/library/ScreenLibraryThumbnailSupport.h>

#include <wx/image.h>
#include <wx/mstream.h>

#include <opalite/Session.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/os/Path.h"

using namespace librarytest;

namespace {

// Each test writes a setup file, opens it with the base fixture's openSetup and puts a library
// source over the open model. The model stays in a member, so a test can edit its pages afterwards
// and see what the source makes of the change.
class ScreenLibrarySourceSetupTest : public LibrarySourcesTest {
protected:
    // The page list is used twice: makeSetup saves a file with just these pages, and openSetup
    // removes the others again because opening restores them.
    std::shared_ptr<ScreenLibrarySourceSetup> sourceOver(const std::vector<uint16_t>& pages,
                                                         const std::string& name = "pages")
    {
        document = openSetup(makeSetup(name, pages), pages);
        return std::make_shared<ScreenLibrarySourceSetup>(&cache(), document);
    }
    // The id must be that of a page the open document has, since the result is dereferenced at
    // once. A document whose screen is not a Screen throws from the reference cast.
    ScreenPage& page(uint16_t id) { return *dynamic_cast<Screen&>(document->screen()).page(id); }

    std::shared_ptr<SetupModel> document;
};

TEST_F(ScreenLibrarySourceSetupTest, RowsFollowThePageNumbersAndLookUpBothWays)
{
    auto source = sourceOver({1, 2, 5});
    ASSERT_EQ(source->count(), 3u);
    struct RowCase {
        int row;
        uint16_t page;
    };
    // Rows are consecutive while page numbers may have gaps: page 5 sits in row 2.
    for (const RowCase c : {RowCase{0, 1}, RowCase{1, 2}, RowCase{2, 5}}) {
        EXPECT_EQ(source->pageIdFromRow(c.row), c.page) << c.row;
        EXPECT_EQ(source->rowFromPageId(c.page), c.row) << c.page;
        EXPECT_EQ(source->rowOf(source->getItem(c.row).get()), c.row) << c.row;
    }
    // Page 0 is still in the document, as the helpers never remove it, yet it has no row. 3 and 4
    // fall in the gap between the listed pages.
    for (const uint16_t missing : {0, 3, 4, 253})
        EXPECT_EQ(source->rowFromPageId(missing), -1) << missing;
    // Three pages fill rows 0 to 2, so 3 is the first row past the end. A row outside the range
    // gives an empty pointer instead of throwing.
    EXPECT_FALSE(source->getItem(3));
    EXPECT_FALSE(source->getItem(-1));
}

TEST_F(ScreenLibrarySourceSetupTest, RemovingAPageResetsOnceAndKeepsTheOtherItems)
{
    auto source = sourceOver({1, 2, 5});
    // Comparing these pointers after the removal shows that the same item objects live on, not
    // equal copies built anew.
    const auto first = source->getItem(0);
    const auto last = source->getItem(2);
    int resets = 0;
    source->reset.connect([&] { ++resets; });
    // The removal runs inside one batch, and the reset has arrived by the time edit returns,
    // without any pumping of messages.
    edit(*document, [&] { page(2).item()->remove(); });
    EXPECT_EQ(resets, 1);
    ASSERT_EQ(source->count(), 2u);
    EXPECT_EQ(source->getItem(0), first);
    // Page 5 moves up from row 2 to row 1 and keeps its item.
    EXPECT_EQ(source->getItem(1), last);
}

TEST_F(ScreenLibrarySourceSetupTest, RenamingAPageChangesItsRowAndName)
{
    auto source = sourceOver({1, 2, 5});
    std::vector<int> rows;
    source->rowChanged.connect([&](int row) { rows.push_back(row); });
    edit(*document, [&] { page(5).setName(u"Pit lane"); });
    // How often the signal comes is left open; the test needs at least one call, and the last must
    // be for row 2, where page 5 sits.
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back(), 2);
    EXPECT_EQ(zarn::toUtf8(source->getItem(2)->name()), "5: Pit lane");
    // The name is kept in two places, the item and its page entry, and a rename has to reach both.
    EXPECT_EQ(source->getItem(2)->pageEntry().name, source->getItem(2)->name());
}

TEST_F(ScreenLibrarySourceSetupTest, ASinglePageWithoutNameTakesTheFileNameWithoutExtensions)
{
    const zarn::String made = makeSetup("single", {3});
    // The new name carries an inner ending before the real extension. The expected "main display"
    // shows that both are cut off, not just the last. makeSetup has already closed its model, so
    // the file is free to be renamed.
    const zarn::String renamed = at("main display.old" + zarn::toUtf8(zarn::fileExtension(made)));
    std::filesystem::rename(zarn::toUtf8(made), zarn::toUtf8(renamed));
    document = openSetup(renamed, {3});
    auto source = std::make_shared<ScreenLibrarySourceSetup>(&cache(), document);
    ASSERT_EQ(source->count(), 1u);
    // The page numbers are gathered for the failure message alone.
    std::string ids;
    for (uint16_t id : dynamic_cast<Screen&>(document->screen()).pageIds())
        ids += std::to_string(id) + " ";
    // Page 0, which openSetup leaves in place, does not stop this from counting as a single-page
    // document.
    EXPECT_TRUE(source->isSinglePageDocument()) << ids;
    EXPECT_EQ(zarn::toUtf8(source->getItem(0)->name()), "main display");
    // Once the page has a name of its own, the file name gives way to the number and the name.
    edit(*document, [&] { page(3).setName(u"Race"); });
    EXPECT_EQ(zarn::toUtf8(source->getItem(0)->name()), "3: Race");
}

TEST_F(ScreenLibrarySourceSetupTest, SeveralPagesKeepTheirTitlesAndEntries)
{
    auto source = sourceOver({1, 2, 5});
    EXPECT_FALSE(source->isSinglePageDocument());
    const ScreenLibraryPageEntry& entry = source->getItem(1)->pageEntry();
    EXPECT_EQ(entry.page, 2);
    // Nothing has named this page, and its title stands without the "2: " prefix that a page named
    // through setName would show.
    EXPECT_EQ(zarn::toUtf8(entry.name), "Screen 2");
    EXPECT_TRUE(entry.image_hash.empty());
    EXPECT_EQ(entry.is_default, page(2).isDefaultContent());
    EXPECT_EQ(entry.enabled, page(2).isEnabled());
    EXPECT_EQ(source->getItem(1)->filePath(), document->path());
    EXPECT_EQ(source->getItem(1)->modifiedTime(), 0u);
    EXPECT_NE(zarn::toUtf8(source->getItem(1)->toolTip()).find("Tags: none"), std::string::npos);
}

TEST_F(ScreenLibrarySourceSetupTest, TheFullPictureIsDrawnAndAThumbnailOncePerSize)
{
    auto source = sourceOver({1, 2, 5});
    auto item = source->getItem(0);
    wxBitmap full;
    // A size of 0 by 0 asks for the picture at the screen's own size.
    ASSERT_TRUE(item->getThumbnail(full, wxSize(0, 0)));
    const Screen::Size size = page(1).screenSize();
    EXPECT_EQ(full.GetWidth(), int(size.width));
    EXPECT_EQ(full.GetHeight(), int(size.height));
    EXPECT_EQ(source->drawCount(), 1u);

    wxBitmap small;
    // The -1 leaves the height open. The count rises to 2 although the full picture was drawn just
    // before, so the thumbnail is a drawing of its own.
    ASSERT_TRUE(item->getThumbnail(small, wxSize(80, -1)));
    EXPECT_EQ(small.GetWidth(), 80);
    EXPECT_EQ(source->drawCount(), 2u);
    ASSERT_TRUE(item->getThumbnail(small, wxSize(80, -1)));
    EXPECT_EQ(source->drawCount(), 2u) << "the second thumbnail of that size comes from the memory cache";
    ASSERT_TRUE(item->getThumbnail(small, wxSize(40, -1)));
    EXPECT_EQ(source->drawCount(), 3u);
    // An edited page gets a new thumbnail.
    edit(*document, [&] { page(1).setName(u"Edited"); });
    // Width 80 was in the cache before the edit, so the rise from 3 to 4 shows that the old
    // picture is no longer used.
    ASSERT_TRUE(item->getThumbnail(small, wxSize(80, -1)));
    EXPECT_EQ(source->drawCount(), 4u);
}

TEST_F(ScreenLibrarySourceSetupTest, ASelectionListsItsPagesWithTheAllScreensItemFirst)
{
    document = openSetup(makeSetup("pages", {1, 2, 3, 5}), {1, 2, 3, 5});
    auto source = std::make_shared<ScreenLibrarySourceSetupSelection>(&cache(), document);
    EXPECT_EQ(source->count(), 0u);
    // Page 0 stands for all screens and moves to row 0 although it was passed last. Pages 1, 2 and
    // 5 are in the document but stay out of the list.
    source->setPages({3, 0});
    ASSERT_EQ(source->count(), 2u);
    EXPECT_EQ(source->pageIdFromRow(0), 0);
    EXPECT_EQ(source->pageIdFromRow(1), 3);
    EXPECT_NE(dynamic_cast<ScreenLibraryItemAllScreens*>(source->getItem(0).get()), nullptr);
    // Caught by hand so that the message can be compared; the failure inside the block reports a
    // call that does not throw.
    try {
        source->getItem(0)->assignTo(page(5));
        ADD_FAILURE() << "assigned";
    } catch (const zarn::Exception& e) {
        EXPECT_EQ(zarn::toUtf8(e.message()), "Invalid request");
    }
}

TEST_F(ScreenLibrarySourceSetupTest, TheAllScreensItemKeepsItsPictureWhileTheSizeStays)
{
    document = openSetup(makeSetup("pages", {1}));
    ScreenLibraryItemAllScreens item(document);
    EXPECT_EQ(item.pageNumber(), 0);
    EXPECT_EQ(zarn::toUtf8(item.name()), "All Screens");
    EXPECT_EQ(item.toolTip(), item.name());
    EXPECT_TRUE(item.filePath().empty());
    EXPECT_FALSE(item.isDefaultContent());
    EXPECT_TRUE(item.pageEntry().used);
    EXPECT_TRUE(item.pageEntry().enabled);
    wxBitmap a, b, c;
    ASSERT_TRUE(item.getThumbnail(a, wxSize(60, 30)));
    ASSERT_TRUE(item.getThumbnail(b, wxSize(60, 30)));
    // IsSameAs compares the shared bitmap data, not the pixels, so this holds only if the item
    // hands out the picture it kept.
    EXPECT_TRUE(a.IsSameAs(b));
    ASSERT_TRUE(item.getThumbnail(c, wxSize(40, 30)));
    EXPECT_FALSE(c.IsSameAs(a));
    EXPECT_EQ(c.GetSize(), wxSize(40, 30));
}

TEST_F(ScreenLibrarySourceSetupTest, TheAllScreensPictureIsAnAsteriskInTheCentredSquare)
{
    // The square takes the smaller side, 48, and is centred in the width: (96 - 48) / 2 = 24, so
    // it spans x from 24 to 72 with its middle at (48, 24).
    const wxImage image = allScreensThumbnail(wxSize(96, 48)).ConvertToImage();
    ASSERT_TRUE(image.IsOk());
    auto isBackground = [&](int x, int y) {
        return image.GetRed(x, y) == 34 && image.GetGreen(x, y) == 34 && image.GetBlue(x, y) == 34;
    };
    // Outside the square 24..72 nothing is drawn.
    for (int y = 0; y < 48; y += 4) {
        EXPECT_TRUE(isBackground(2, y)) << y;
        EXPECT_TRUE(isBackground(93, y)) << y;
    }
    // The asterisk's middle is filled with its colour.
    EXPECT_EQ(image.GetRed(48, 24), 0x33);
    EXPECT_EQ(image.GetGreen(48, 24), 0x33);
    EXPECT_EQ(image.GetBlue(48, 24), 0x33);
    // An empty size gives an invalid bitmap, which callers have to test with IsOk.
    EXPECT_FALSE(allScreensThumbnail(wxSize(0, 0)).IsOk());
}

TEST_F(ScreenLibrarySourceSetupTest, ALockedSetupShowsItsStoredPictures)
{
    // Saving as PNG needs the handler, and another test in the same process may have added it
    // already.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxImage green(8, 4);
    green.SetRGB(wxRect(0, 0, 8, 4), 0, 180, 0);
    wxMemoryOutputStream png;
    ASSERT_TRUE(green.SaveFile(png, wxBITMAP_TYPE_PNG));
    std::vector<uint8_t> bytes(png.GetSize());
    png.CopyTo(bytes.data(), bytes.size());
    const zarn::String path = at("locked.zvs");
    {
        // The session ends with this block, before openSetup reads the same file.
        Opalite5::LegacySession session;
        OP5_ITEM locked = Opalite5::appendItem(session.root(), 263);
        const uint16_t type = 2;
        ASSERT_EQ(OP5_setValue(locked, VID_DISPLAY_TYPE, &type, sizeof type), 0u);
        const uint16_t id = 1;
        // The page number and the picture bytes go on the same stored item, which ties the picture
        // to page 1.
        OP5_ITEM stored = Opalite5::appendItem(locked, TID_SCREEN_PAGES);
        ASSERT_EQ(OP5_setValue(stored, VID_IDNUM, &id, sizeof id), 0u);
        ASSERT_EQ(OP5_setValue(stored, VID_DATA, bytes.data(), uint32_t(bytes.size())), 0u);
        ASSERT_EQ(session.saveToFile(path), 0u);
    }
    document = openSetup(path);
    ASSERT_EQ(document->setupKind(), 2);
    auto source = std::make_shared<ScreenLibrarySourceSetup>(&cache(), document);
    ASSERT_EQ(source->rowFromPageId(1), 0);
    wxBitmap full;
    ASSERT_TRUE(source->getItem(0)->getThumbnail(full, wxSize(0, 0)));
    // The stored picture comes back in its own 8 by 4 pixels, not in the size of the screen.
    EXPECT_EQ(full.GetSize(), wxSize(8, 4));
    const wxImage shown = full.ConvertToImage();
    EXPECT_EQ(shown.GetGreen(3, 2), 180);
    EXPECT_EQ(shown.GetRed(3, 2), 0);
    EXPECT_EQ(source->drawCount(), 0u) << "nothing is drawn";
}

TEST_F(ScreenLibrarySourceSetupTest, TheNullSourceOffersNothing)
{
    auto source = std::make_shared<ScreenLibrarySourceNull>();
    source->load();
    EXPECT_EQ(source->count(), 0u);
    EXPECT_FALSE(source->getItem(0));
    EXPECT_EQ(source->rowOf(nullptr), -1);
    EXPECT_EQ(source->rowFromPageId(1), -1);
    // An unknown row gives 0, not -1. In a selection source 0 is also the number of the
    // all-screens item, so check the row against count first.
    EXPECT_EQ(source->pageIdFromRow(0), 0);
}

TEST_F(ScreenLibrarySourceSetupTest, TagsOfEveryPageAreCollected)
{
    auto source = sourceOver({1, 2});
    // The tags are set outside edit, so no batch announces them; load is called before they are
    // read.
    page(1).item()->setUtf16(VID_TAGS, u"race;wet");
    page(2).item()->setUtf16(VID_TAGS, u"wet;night");
    source->load();
    std::set<zarn::String> tags;
    source->collectTags(tags);
    // "wet" is on both pages and appears once, since the tags are merged into the caller's set.
    EXPECT_EQ(tags, (std::set<zarn::String>{u"night", u"race", u"wet"}));
    EXPECT_NE(zarn::toUtf8(source->getItem(0)->toolTip()).find("Tags: race, wet"), std::string::npos);
}

} // namespace
