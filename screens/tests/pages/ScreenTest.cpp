// The pages of real setups: ids, titles per display type, creation and its
// refusal, and the page list following undo and redo.
#include "ScreenTestDocument.h"

#include <screens/pages/ScreenNames.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"

#include <algorithm>
#include <vector>

using namespace screentest;
using zarn::String;

namespace {

class ScreenTest : public ScreenDocumentTest {};

// Lets the expected ids be written as a braced list inside EXPECT_EQ, which takes no bare braces.
std::vector<uint16_t> ids(std::initializer_list<uint16_t> list)
{
    return std::vector<uint16_t>(list);
}

TEST_F(ScreenTest, PageIdsAscendWithoutPageZeroWhateverTheItemOrder)
{
    open(8);
    EXPECT_EQ(screen->pageIds(), ids({1, 2, 3, 4, 5, 6, 253}));
    ASSERT_NE(screen->page(0), nullptr);
    // The splash page first and page 1 last in the file.
    {
        SetupUndoSuspension quiet(*model);
        ASSERT_TRUE(page(253).item()->moveTo(0));
        ASSERT_TRUE(page(1).item()->moveTo(screen->pageItems()->size() - 1));
    }
    String path = at("moved");
    // Changes path in place, so saving and reopening use the same full name.
    model->ensureFileExtension(path);
    ASSERT_TRUE(model->saveAs(path));
    // The file now holds 253 first and 1 last, so ascending ids after reopening cannot come from
    // the order of its items.
    reopen(path);
    EXPECT_EQ(screen->pageItems()->item(0)->index(), 0);
    EXPECT_EQ(screen->pageIds(), ids({1, 2, 3, 4, 5, 6, 253}));
}

TEST_F(ScreenTest, LoadingTheSamePagesAgainAnnouncesNothing)
{
    open(2);
    int announced = 0;
    // The counter rises when the set of pages differs, not on every load: creating page 40 gives
    // one announcement, and loading again afterwards adds none.
    screen->pagesChanged.connect([&] { ++announced; });
    screen->loadPages();
    EXPECT_EQ(announced, 0);
    screen->createPage(40);
    EXPECT_EQ(announced, 1);
    screen->loadPages();
    EXPECT_EQ(announced, 1);
}

TEST_F(ScreenTest, CreatingAnExistingPageIsRefusedAndChangesNothing)
{
    open(2);
    // Item count and revision are noted before the refused call, because a creation that stopped
    // halfway could show in them.
    const int items = screen->pageItems()->size();
    const uint32_t revision = page(3).revision();
    try {
        screen->createPage(3);
        FAIL() << "no exception";
    } catch (const zarn::InternalException& e) {
        EXPECT_STREQ(e.what(), "Screen::createPage(3): screen already exists");
    }
    EXPECT_EQ(screen->pageItems()->size(), items);
    EXPECT_EQ(page(3).revision(), revision);
    EXPECT_EQ(history.entryCount(), 0u);
}

TEST_F(ScreenTest, ANewPageGetsTheBuiltInContentInOneUndoStep)
{
    open(2);
    EXPECT_TRUE(page(3).isDefaultContent());
    const zarn::RCPtr<SetupItem> item = screen->createPage(40);
    ASSERT_TRUE(item);
    EXPECT_EQ(lastStep(), "Create Screen 40");
    ScreenPage& made = page(40);
    EXPECT_EQ(made.item().get(), item.get());
    // Beyond the display's 16 screens: colours and font, no page number.
    EXPECT_TRUE(made.isEmpty());
    EXPECT_FALSE(made.isDefaultContent());
    EXPECT_EQ(made.defaultFillColour(), (zarn::Rgba{253, 184, 19, 255}));
    EXPECT_EQ(made.defaultFont().faceName, String(u"Arial"));
    EXPECT_EQ(made.defaultFont().size, 18);
    // Page 40 is sorted in ahead of 253 rather than appended, which also keeps the list fit for
    // the binary search below.
    EXPECT_EQ(screen->pageIds().back(), 253);
    EXPECT_TRUE(std::ranges::binary_search(screen->pageIds(), uint16_t(40)));
}

// Undo took the page's item away but left its page standing over nothing.
TEST_F(ScreenTest, UndoAndRedoOfACreatedPageTakeThePageAlong)
{
    open(2);
    screen->createPage(200);
    ASSERT_NE(screen->page(200), nullptr);
    history.undo();
    EXPECT_EQ(screen->page(200), nullptr);
    EXPECT_FALSE(std::ranges::binary_search(screen->pageIds(), uint16_t(200)));
    history.redo();
    // The page is looked up again after each step and no earlier pointer is kept, because undo
    // took the first page away.
    ASSERT_NE(screen->page(200), nullptr);
    EXPECT_TRUE(screen->page(200)->item()->isValid());
    EXPECT_TRUE(std::ranges::binary_search(screen->pageIds(), uint16_t(200)));
}

TEST_F(ScreenTest, TheDocumentsFontPageAndPageNamesComeFromTheScreen)
{
    open(2);
    const zarn::RCPtr<SetupItem> fonts = model->ensureFontPage();
    ASSERT_TRUE(fonts);
    ASSERT_NE(screen->page(32767), nullptr);
    EXPECT_EQ(screen->page(32767)->item().get(), fonts.get());
    // The second call finds the existing font page and returns the same item rather than making
    // another.
    EXPECT_EQ(model->ensureFontPage().get(), fonts.get());
    EXPECT_TRUE(screen->page(32767)->isEmpty());
    EXPECT_EQ(model->pageName(3), String(u"Screen 3"));
    EXPECT_EQ(model->pageName(253), String(u"Splash Screen"));
    // Id 99 lies beyond the display's 16 screens and has no special title, so its name is empty,
    // not "Screen 99".
    EXPECT_EQ(model->pageName(99), String());
}

TEST_F(ScreenTest, TheLocalFileNameGoesToPageZero)
{
    open(2);
    screen->setLocalFileName(u"race.zvs");
    std::u16string stored;
    ASSERT_TRUE(page(0).item()->getUtf16(VID_LOCAL_FILENAME, stored));
    EXPECT_EQ(stored, u"race.zvs");
}

// An empty userName means that the page is left unnamed; number is the text for the page's id,
// which a user's name does not alter.
struct TitleCase {
    const char* name;
    uint16_t displayType;
    uint16_t id;
    const char16_t* userName;
    const char16_t* title;
    const char16_t* number;
};

class ScreenTitleTest : public ScreenDocumentTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(ScreenTitleTest, TitlesFollowTheDisplayType)
{
    const TitleCase& c = GetParam();
    open(c.displayType);
    // Some cases use ids that a new setup lacks, such as 7 on type 8, and need the page made
    // first.
    if (!screen->page(c.id))
        screen->createPage(c.id);
    if (*c.userName)
        page(c.id).setName(c.userName);
    EXPECT_EQ(screenTitle(*page(c.id).item(), c.id), String(c.title));
    EXPECT_EQ(screenTitleOfId(*model, c.id), String(c.title));
    EXPECT_EQ(screenTitleOfItem(*page(c.id).item()), String(c.title));
    EXPECT_EQ(screenNumberText(*model, c.id), String(c.number));
}

// A user name gives "id: name", even for the splash page: "253: Logo". Without one, special pages
// have fixed titles, ids within the display's count give "Screen 3", and others such as 200 on
// type 2 or 7 on type 8 give nothing. Ids 5 and 6 are special on type 8, while 5 on type 2 is a
// plain screen.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenTitleTest,
    ::testing::Values(TitleCase{"Named", 2, 3, u"Pit", u"3: Pit", u"3"},
                      TitleCase{"Numbered", 2, 3, u"", u"Screen 3", u"3"},
                      TitleCase{"Splash", 2, 253, u"", u"Splash Screen", u"Splash Screen"},
                      TitleCase{"NamedSplash", 2, 253, u"Logo", u"253: Logo", u"Splash Screen"},
                      TitleCase{"BeyondTheCount", 2, 200, u"", u"", u""},
                      TitleCase{"AllScreens", 2, 0, u"", u"All Screens", u"All Screens"},
                      TitleCase{"NoCan", 2, 252, u"", u"No CAN Rx Screen", u"No CAN Rx Screen"},
                      TitleCase{"FiveElsewhere", 2, 5, u"", u"Screen 5", u"5"},
                      TitleCase{"Alarm", 8, 5, u"", u"Alarm Screen", u"Alarm Screen"},
                      TitleCase{"OnChange", 8, 6, u"", u"On Change Screen", u"On Change Screen"},
                      TitleCase{"AboveSixOnType8", 8, 7, u"", u"", u""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
