/*
 * Exercises the list and tree models that offer colours for choosing, without showing a picker. A
 * tree model puts action rows and the recent colours ahead of the colour groups, a flat model
 * lines up the same colours for suggestions, and page models hold one group each. All of them draw
 * on the process-wide recent colours, which the fixture empties around each test so that row
 * numbers can be worked out. The last test applies the two action groups directly, answering the
 * system colour dialog in advance.
 */
#include "zarn/gui/wx/colours/ColourModel.h"

#include <gtest/gtest.h>

#include "ColourTestSupport.h"
#include "zarn/gui/wx/colours/ColourModelAutoComplete.h"
#include "zarn/gui/wx/colours/ColourModelGroupModel.h"
#include "zarn/gui/wx/colours/RecentColours.h"
#include "zarn/gui/wx/core/ColourGroup.h"
#include "zarn/gui/wx/core/ColourSource.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

class ColourModelTest : public test::WxAppTest<> {
protected:
    void SetUp() override { RecentColours::instance().clear(); }
    void TearDown() override { RecentColours::instance().clear(); }
    // Gives a colour that follows its source in the Named group, not a copy of its bytes; several
    // checks below depend on that difference.
    static SmartColour named(const char16_t* name) { return SmartColour(findByName(ColourGroupStatic::named(), name)); }
};

TEST_F(ColourModelTest, TheTreeStartsWithTheActionsAndTheRecentColoursThenEveryGroup)
{
    ColourModel model;
    const ModelIndex root = ModelIndex::invalid();
    // Three fixed rows, Custom, Default and Recent, come before the groups, so a group's row is 3
    // plus its place among them: System is 3, Named 4 and Preferences 5.
    ASSERT_EQ(model.rowCount(root), 3 + groupCount());
    const char16_t* expected[] = {u"Custom...", u"Default", u"Recent", u"System", u"Named", u"Preferences"};
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(model.text(model.index(row, 0, root), kDisplayRole), expected[row]) << row;
    EXPECT_FALSE(model.hasChildren(model.index(0, 0, root)));
    EXPECT_FALSE(model.hasChildren(model.index(1, 0, root)));
    EXPECT_EQ(model.rowCount(model.index(1, 0, root)), 0);
    EXPECT_TRUE(model.hasChildren(root));
    EXPECT_EQ(model.flags(root), ModelFlags(ModelFlag::Enabled | ModelFlag::Selectable));

    const ModelIndex namedRow = model.index(4, 0, root);
    ASSERT_TRUE(model.hasChildren(namedRow));
    EXPECT_EQ(model.rowCount(namedRow), ColourGroupStatic::named().size());
    const ModelIndex colour = model.index(2, 0, namedRow);
    ASSERT_TRUE(colour.isValid());
    // The two lookups cover different levels: groupOfColourIndex answers for a colour's index,
    // while groupAtRow answers for a top-level row and gives null for a colour.
    EXPECT_EQ(model.groupOfColourIndex(colour), model.groupAtRow(namedRow));
    EXPECT_EQ(model.groupAtRow(colour), nullptr);
    EXPECT_EQ(model.parent(colour), namedRow);
    EXPECT_EQ(model.parent(namedRow), root);
    EXPECT_EQ(model.rowCount(colour), 0);
    String name;
    ColourGroupStatic::named().at(2)->name(name);
    EXPECT_EQ(model.text(colour, kDisplayRole), name);
    EXPECT_EQ(model.text(colour, kToolTipRole), u"");
    // One past the last row gives an invalid index instead of a row that does not exist, and a
    // colour has no children to index.
    EXPECT_FALSE(model.index(model.rowCount(namedRow), 0, namedRow).isValid());
    EXPECT_FALSE(model.index(0, 0, colour).isValid());
}

TEST_F(ColourModelTest, AddRecentRecordsTheColourAndAnswersTheNewestIndex)
{
    ColourModel model;
    int resets = 0;
    model.selectionChanged.connect([&](const ModelSelection&, const Model*) { ++resets; });
    const ModelIndex newest = model.addRecent(named(u"Gold"));
    // Recording a colour must notify exactly once, even though it changes both the rows and the
    // newest index.
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(model.groupOfColourIndex(newest), model.recentGroup());
    EXPECT_TRUE(model.groupOfColourIndex(newest)->isRecentGroup());
    EXPECT_EQ(newest.row(), 0);
    EXPECT_EQ(model.colourAt(newest), named(u"Gold"));
    EXPECT_EQ(model.rowCount(model.indexOfGroup(model.recentGroup())), 1);
}

TEST_F(ColourModelTest, TheSuggestionsStartWithTheRecentColoursThenTheSystemColours)
{
    // Recorded before the model is built. This single entry takes row 0 and moves the system
    // colours to start at row 1 and the named ones at row 1 + system.
    addRecentColour(named(u"Teal"));
    ColourModelAutoComplete model;
    const int system = ColourGroupSystem::kCount;
    EXPECT_EQ(model.rowCount(ModelIndex::invalid()),
              1 + system + ColourGroupStatic::named().size() + ColourGroupPreferences::instance().size());
    EXPECT_EQ(model.text(ModelIndex(0, 0), kDisplayRole), u"Teal");
    EXPECT_EQ(model.colourAt(0), named(u"Teal"));
    String first;
    ColourGroupSystem::instance().at(0)->name(first);
    EXPECT_EQ(model.text(ModelIndex(1, 0), kDisplayRole), first);
    EXPECT_EQ(model.colourAt(1).source(), ColourGroupSystem::instance().at(0));
    EXPECT_EQ(model.text(ModelIndex(1 + system, 0), kDisplayRole), u"AliceBlue");
    // A row equal to the count is past the end: it yields an unset colour and an empty text, not a
    // failure.
    EXPECT_FALSE(isColourSet(model.colourAt(model.rowCount())));
    EXPECT_EQ(model.text(ModelIndex(model.rowCount(), 0), kDisplayRole), u"");
}

TEST_F(ColourModelTest, PagesAreRecentThenEveryGroupAndFindTheirColours)
{
    std::vector<ColourModelGroupModelPtr> pages;
    buildColourGroupPages(pages);
    // The actions Custom and Default get no page, so there is just one page more than there are
    // groups, and Named is page 2 here but row 4 in the tree.
    ASSERT_EQ(static_cast<int>(pages.size()), 1 + groupCount());
    EXPECT_TRUE(pages[0]->group().isRecentGroup());
    EXPECT_EQ(pages[1]->group().groupName(), u"System");
    EXPECT_EQ(pages[2]->group().groupName(), u"Named");
    EXPECT_EQ(pages[3]->group().groupName(), u"Preferences");

    ColourModelGroupModel& namedPage = *pages[2];
    const ModelIndex found = namedPage.indexOfColour(named(u"Orange"));
    ASSERT_TRUE(found.isValid());
    EXPECT_EQ(namedPage.text(found, kDisplayRole), u"Orange");
    EXPECT_EQ(namedPage.colourAt(found), named(u"Orange"));
    EXPECT_FALSE(namedPage.indexOfColour(SmartColour(named(u"Orange").rgba())).isValid())
        << "a fixed colour is not the named one";
    EXPECT_FALSE(isColourSet(namedPage.colourAt(ModelIndex(namedPage.rowCount(), 0))));
}

TEST_F(ColourModelTest, DefaultAlwaysReportsAChangeAndCustomReportsNoneWhenCancelled)
{
    ColourModel model;
    SmartColour colour(findByName(ColourGroupStatic::named(), u"Navy"));
    // Following another source leaves the default as it was: the colour now shows Red but still
    // has Navy to return to.
    colour.setSource(findByName(ColourGroupStatic::named(), u"Red"));
    EXPECT_TRUE(model.defaultGroup()->applyEntry(nullptr, 0, colour));
    EXPECT_EQ(colour, named(u"Navy"));
    EXPECT_TRUE(model.defaultGroup()->applyEntry(nullptr, 0, colour)) << "even when already the default";

    const test::UiInputLock lock;
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxS("Custom"));
    test::ModalGuard guard;
    // The answer is set up first because applyEntry does not return until the modal dialog has
    // closed. False stands for Cancel, which must report no change and leave Navy.
    test::answerSystemColourDialog(false);
    EXPECT_FALSE(model.pickerGroup()->applyEntry(frame, 0, colour));
    EXPECT_EQ(colour, named(u"Navy"));

    test::answerSystemColourDialog(true, wxColour(10, 20, 30));
    EXPECT_TRUE(model.pickerGroup()->applyEntry(frame, 0, colour));
    // A custom colour follows no source; it keeps its own bytes, with full opacity.
    EXPECT_EQ(colour.source(), nullptr);
    EXPECT_EQ(colour.rgba(), (Rgba{10, 20, 30, 255}));
    frame->Destroy();
    // The answers go once the toolkit has run again.
    test::processPendingEvents();
}

} // namespace
