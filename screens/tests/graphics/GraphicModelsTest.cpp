// The graphic models on a real setup: the setup's graphics with their one
// source each, the graphics followed by the selector channels, a given list,
// rescaled copies and their names, and the setup's own graphic questions.
#include <screens/graphics/GraphicListModel.h>
#include <screens/graphics/GraphicModel.h>

#include "GraphicSourceTestSupport.h"

#include <screens/graphics/GraphicResizeSettings.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"

#include <initializer_list>
#include <string>
#include <vector>

using zarn::GuardedPtr;
using zarn::RCPtr;

namespace {

// The tests run three models over one setup: the graphics themselves, the inputs model that adds
// the selector channels after them, and lists that hold chosen sources. Models hand out guarded
// pointers to sources they cache, so many checks compare addresses to prove that no second object
// was made, or test a pointer for empty to prove that a source has gone. Changes are made through
// the models, through a graphic or on the setup item directly, and the models must follow in each
// case. Undo scopes mark the steps that belong to one batch.
class GraphicModelsTest : public graphictest::GraphicDocumentTest {
protected:
    void TearDown() override
    {
        // The maker is set by a free function and not on a model, and the thumbnail test installs
        // one that captures its own local vector. Resetting it here keeps a later test from
        // calling into a vector that no longer exists.
        setGraphicThumbnailMaker(nullptr);
        GraphicDocumentTest::TearDown();
    }
    GraphicResizeSettings settings(int width, int height) const
    {
        GraphicResizeSettings resize;
        resize.targetWidth = width;
        resize.targetHeight = height;
        return resize;
    }
    // An empty pointer gives "(none)", so a comparison with an expected name fails with readable
    // text and does not dereference nothing.
    std::string nameOf(const GuardedPtr<GraphicSource>& source) const
    {
        return source ? zarn::toUtf8(source->fullName()) : std::string("(none)");
    }
};

TEST_F(GraphicModelsTest, ANewSetupHasAnEmptyGraphicsGroup)
{
    // With no rows, row 0 is already out of range. The lookups answer with an empty pointer, an
    // empty name or -1, so callers may ask without checking the count first.
    EXPECT_EQ(graphics->rowCount(), 0);
    EXPECT_EQ(graphics->columnCount(zarn::ModelIndex::invalid()), 1);
    EXPECT_TRUE(graphics->tidModel().group());
    EXPECT_FALSE(graphics->sourceAt(0));
    EXPECT_FALSE(graphics->graphicAt(0));
    EXPECT_EQ(graphics->nameAt(0), u"");
    EXPECT_EQ(graphics->rowOfItem(nullptr), -1);
    EXPECT_EQ(graphics->graphicModel(), graphics);
}

TEST_F(GraphicModelsTest, EachGraphicHasOneSource)
{
    const GuardedPtr<GraphicSource> logo = addGraphic("logo.png");
    const GuardedPtr<GraphicSource> pic = addGraphic("pic.png");
    ASSERT_EQ(graphics->rowCount(), 2);
    EXPECT_EQ(graphics->sourceAt(0).get(), logo.get());
    EXPECT_EQ(graphics->sourceAt(1).get(), pic.get());
    EXPECT_EQ(graphics->sourceForItem(pic->item()).get(), pic.get());
    // Two lookups in a row must give one address. The count of 2 that follows shows that looking
    // up by row and by item share one cache entry for a graphic.
    EXPECT_EQ(graphics->sourceForItem(pic->item()).get(), graphics->sourceForItem(pic->item()).get());
    EXPECT_EQ(graphics->cachedCount(), 2u);
    EXPECT_EQ(graphics->rowOfItem(pic->item()), 1);
    EXPECT_EQ(graphics->indexOfGraphic(pic->graphicAt(0)).row(), 1);
    EXPECT_EQ(graphics->indexOfSource(pic).row(), 1);
    EXPECT_EQ(graphics->indexOfName(u"pic.png").row(), 1);
    EXPECT_FALSE(graphics->indexOfName(u"Pic.png").isValid());
    EXPECT_EQ(graphics->text(zarn::ModelIndex(0, 0), 5), u"logo.png");
    EXPECT_FALSE(graphics->isInputAt(0));

    // A graphic made straight from its item is reached through the same cache.
    graphics->clearCache();
    // Clearing destroys the source objects but leaves the setup items alone. The pointer taken
    // earlier therefore reads empty, while the next sourceAt(0) builds a new source from the item,
    // with its picture still 8 wide.
    EXPECT_EQ(graphics->cachedCount(), 0u);
    EXPECT_FALSE(logo) << "cleared sources are gone";
    const GuardedPtr<GraphicSource> again = graphics->sourceAt(0);
    ASSERT_TRUE(again);
    ASSERT_TRUE(again->graphicAt(0));
    EXPECT_EQ(again->graphicAt(0)->width(), 8);
    EXPECT_EQ(graphics->sourceForItem(again->item()).get(), again.get());
}

TEST_F(GraphicModelsTest, NamesAreComparedExactly)
{
    const GuardedPtr<GraphicSource> logo = addGraphic("logo.png");
    const struct {
        const char16_t* name;
        GraphicSource* expected;
    } cases[] = {
        {u"logo.png", logo.get()},
        {u"Logo.png", nullptr},
        {u"logo", nullptr},
        {u"", nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(graphics->sourceByName(c.name).get(), c.name[0] ? c.expected : nullptr) << zarn::toUtf8(zarn::String(c.name));
        // Addresses are compared as void* so that the static type of the returned pointer does not
        // matter. The check passes only if the setup's own lookup leads to the same object as the
        // model's, or to nothing for a name that differs in case, lacks the extension or is empty.
        EXPECT_EQ(static_cast<void*>(model->findGraphic(c.name).get()), static_cast<void*>(c.expected))
            << zarn::toUtf8(zarn::String(c.name));
    }
    EXPECT_EQ(static_cast<void*>(model->graphicForItem(logo->item()).get()), static_cast<void*>(logo.get()));
}

TEST_F(GraphicModelsTest, TheSetupStoresAGraphicOfAFileName)
{
    const zarn::String path = writeImage("made.png", 5, 4);
    // The first call reads the file and adds a row, and the second finds that row by the same
    // path. The count of 1 below proves that asking twice stores one graphic.
    const GuardedPtr<setupparts::GraphicSourceBase> made = model->graphicForName(path);
    ASSERT_TRUE(made);
    EXPECT_EQ(static_cast<void*>(model->graphicForName(path).get()), static_cast<void*>(made.get()))
        << "found the second time";
    EXPECT_EQ(graphics->rowCount(), 1);
    EXPECT_THROW(model->graphicForName(at("missing.png")), zarn::Exception);
    EXPECT_EQ(graphics->rowCount(), 1) << "a file that does not read adds nothing";
}

TEST_F(GraphicModelsTest, RemovingAGraphicDropsItsSource)
{
    const GuardedPtr<GraphicSource> logo = addGraphic("logo.png");
    const GuardedPtr<GraphicSource> pic = addGraphic("pic.png");
    const GuardedPtr<Graphic> held = pic->graphicAt(0);
    const RCPtr<SetupItem> gauge = gaugeItem();
    // The gauge is made to refer to pic before the removal, so that the test can see the reference
    // cleared along with the graphic.
    pic->storeIn(gauge);

    {
        // The inner block ends the undo batch before the checks run, so they see the state after
        // the whole step and not one from the middle of it.
        SetupUndoScope scope(*model, zarn::String(u"Delete graphics"));
        held->removeFromSetup();
    }
    EXPECT_FALSE(pic) << "a picker's pointer reads empty";
    EXPECT_FALSE(held);
    EXPECT_FALSE(gauge->getReference(69));
    EXPECT_EQ(graphics->rowCount(), 1);
    EXPECT_EQ(graphics->cachedCount(), 1u);
    EXPECT_EQ(graphics->sourceAt(0).get(), logo.get());

    // Removed outside a batch: the graphic may die inside its own removal.
    const GuardedPtr<GraphicSource> third = addGraphic("third.png");
    third->graphicAt(0)->removeFromSetup();
    EXPECT_FALSE(third);
    EXPECT_EQ(graphics->rowCount(), 1);

    // Removed straight from the item.
    logo->item()->remove();
    EXPECT_FALSE(logo);
    EXPECT_EQ(graphics->cachedCount(), 0u);
}

TEST_F(GraphicModelsTest, ARestoredImageIsReloadedAndReported)
{
    const GuardedPtr<GraphicSource> logo = addGraphic("logo.png", 8, 6);
    // The raw pointer is kept to compare identity after the undo: the picture must change inside
    // the same Graphic object, because others may hold pointers to it. The width goes 8, 20 and
    // back to 8.
    Graphic* graphic = logo->graphicAt(0).get();
    ASSERT_TRUE(graphic);
    const std::string original = graphic->hash();
    const zarn::String wide = writeImage("wide.png", 20, 4, 30);
    {
        SetupUndoScope scope(*model, zarn::String(u"Replace graphic"));
        graphic->setFileName(wide);
    }
    ASSERT_EQ(graphic->width(), 20);
    // Graphic::fromItem reads a separate graphic from the stored data, so a width of 20 here shows
    // that the item was written and not merely the object in memory.
    EXPECT_EQ(Graphic::fromItem(logo->item())->width(), 20) << "the new picture is what was stored";

    int changes = 0;
    // Connected only after the replacement, so the counter sees nothing but the signals that the
    // undo and the reload cause.
    graphics->selectionChanged.connect([&](const zarn::ModelSelection&, const zarn::Model*) { ++changes; });
    history.undo();
    EXPECT_EQ(logo->graphicAt(0).get(), graphic) << "the same graphic, reloaded";
    EXPECT_EQ(graphic->width(), 8);
    EXPECT_EQ(graphic->hash(), original);
    EXPECT_GT(changes, 0);

    // A dithering choice leaves the image as it was.
    graphic->setDithered(false);
    EXPECT_EQ(graphic->hash(), original);
    EXPECT_EQ(graphic->width(), 8);
}

TEST_F(GraphicModelsTest, AReplaceOutsideABatchStoresTheNewPicture)
{
    const GuardedPtr<GraphicSource> logo = addGraphic("logo.png", 8, 6);
    Graphic* graphic = logo->graphicAt(0).get();
    ASSERT_TRUE(graphic);
    // No undo scope is open here, so the new picture must reach the item within this call. The
    // graphic read back from the item is compared by height and hash.
    graphic->setFileName(writeImage("tall.png", 3, 11, 60));
    EXPECT_EQ(graphic->height(), 11);
    const std::unique_ptr<Graphic> stored = Graphic::fromItem(logo->item());
    EXPECT_EQ(stored->height(), 11);
    EXPECT_EQ(stored->hash(), graphic->hash());
    EXPECT_EQ(logo->name(), u"logo.png") << "until the source is refreshed";
    // The source keeps the name it read earlier. Replacing the file behind the graphic does not
    // change it, and refresh() is what takes over the new one.
    logo->refresh();
    EXPECT_EQ(logo->name(), u"tall.png");
}

TEST_F(GraphicModelsTest, SelectorChannelsFollowTheGraphics)
{
    for (const char* name : {"a.png", "b.png", "c.png"})
        addGraphic(name);
    const RCPtr<SetupItem> gear = addSelector(u"Gear icon");
    const RCPtr<SetupItem> flag = addSelector(u"Flag icon");
    ASSERT_TRUE(gear && flag);
    // Three graphics and two selectors give five rows. Rows 0 to 2 are the graphics in order, then
    // gear is row 3 and flag is row 4, so a channel's row is its position plus graphicRows().
    ASSERT_EQ(inputs->rowCount(), 5);
    EXPECT_EQ(inputs->graphicRows(), 3);
    EXPECT_EQ(inputs->columnCount(zarn::ModelIndex::invalid()), 1);
    EXPECT_EQ(inputs->columnHeaderText(0, zarn::ModelIndex::invalid()), u"Graphic/Input");
    EXPECT_EQ(static_cast<unsigned>(inputs->flags(zarn::ModelIndex(4, 0))), 5u);
    EXPECT_FALSE(inputs->parent(zarn::ModelIndex(4, 0)).isValid());
    EXPECT_EQ(inputs->graphicModel(), graphics);
    EXPECT_FALSE(inputs->addFromFile(u"x.png", u"x.png"));

    const struct {
        int row;
        bool input;
        const char16_t* name;
        // Rows 5 and -1 lie just outside both ends. They must read as no input, no name and no
        // source.
        bool hasSource;
    } rows[] = {
        {0, false, u"a.png", true},     {2, false, u"c.png", true},    {3, true, u"Gear icon", true},
        {4, true, u"Flag icon", true}, {5, false, u"", false},        {-1, false, u"", false},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(inputs->isInputAt(r.row), r.input) << r.row;
        EXPECT_EQ(inputs->nameAt(r.row), r.name) << r.row;
        EXPECT_EQ(bool(inputs->sourceAt(r.row)), r.hasSource) << r.row;
    }
    EXPECT_EQ(inputs->itemAt(3).get(), gear.get());
    // For a graphic row the inputs model passes on the source of the graphics model and makes none
    // of its own. For a channel row it keeps its own source, the same one that inputSourceFor
    // returns.
    EXPECT_EQ(inputs->sourceAt(0).get(), graphics->sourceAt(0).get());
    EXPECT_EQ(inputs->sourceAt(3).get(), inputs->inputSourceFor(gear).get());
    EXPECT_EQ(inputs->sourceForItem(flag).get(), inputs->sourceAt(4).get());
    EXPECT_FALSE(inputs->sourceForItem(model->rootItem()));
    EXPECT_EQ(inputs->indexOfName(u"Flag icon").row(), 4);
    EXPECT_EQ(inputs->indexOfSource(inputs->sourceAt(3)).row(), 3);

    // A channel that goes takes its source with it.
    const GuardedPtr<GraphicSource> gone = inputs->sourceAt(4);
    {
        SetupUndoScope scope(*model, zarn::String(u"Delete channel"));
        flag->remove();
    }
    // The rows are brought up to date before the checks. One cached source is left, the one for
    // gear, which also shows that the three graphics' sources are not counted in this cache.
    inputs->refreshInputs();
    EXPECT_FALSE(gone);
    EXPECT_EQ(inputs->cachedCount(), 1u);
}

TEST_F(GraphicModelsTest, RescaledCopiesAreNamedForTheirSize)
{
    const GuardedPtr<GraphicSource> logo = addGraphic("logo.png", 32, 16);
    const GuardedPtr<GraphicSource> pic = addGraphic("pic.tar.png", 32, 16);
    const struct {
        GuardedPtr<GraphicSource> from;
        const char* expected;
    } cases[] = {
        {logo, "logo-64x32.png"},
        {logo, "logo-64x32-1.png"},
        {logo, "logo-64x32-2.png"},
        {pic, "pic-64x32.png"},
    };
    for (const auto& c : cases) {
        // The position is read before the copy is made. Going up by exactly one means that a
        // single undo takes back the graphic together with its recorded origin.
        const int before = history.position();
        const GuardedPtr<GraphicSource> made = graphics->addRescaledGraphic(settings(64, 32), c.from->graphicAt(0));
        ASSERT_TRUE(made) << c.expected;
        EXPECT_EQ(nameOf(made), c.expected);
        EXPECT_EQ(history.position(), before + 1) << "one step";
        EXPECT_EQ(lastStep(), "Add Rescaled Graphic");
        ASSERT_TRUE(made->graphicAt(0));
        EXPECT_EQ(made->graphicAt(0)->width(), 64);
        // The copy remembers what it was made from: the origin item carries the file name of the
        // source graphic and the resize settings, here read back with a target width of 64.
        const RCPtr<SetupItem> origin = made->graphicAt(0)->rescaleOrigin();
        ASSERT_TRUE(origin) << c.expected;
        std::u16string from;
        origin->getUtf16(VID_FILE_NAME, from);
        EXPECT_EQ(from, c.from->fullName());
        GraphicResizeSettings kept;
        kept.load(*origin);
        EXPECT_EQ(kept.targetWidth, 64);
    }
    // The folder is cut off, and a name without an extension gets none: /some/where/logo at 3 by 2
    // becomes logo-3x2.
    EXPECT_EQ(graphics->rescaledName(u"/some/where/logo", 3, 2), u"logo-3x2");
}

TEST_F(GraphicModelsTest, AListHoldsTheSourcesItWasGiven)
{
    const GuardedPtr<GraphicSource> logo = addGraphic("logo.png");
    const GuardedPtr<GraphicSource> pic = addGraphic("pic.png");
    const RCPtr<SetupItem> gear = addSelector(u"Gear icon");
    GraphicListModel list(*graphics);
    int inserted = 0;
    // Rows are counted from first to last inclusive, so the sum is right whether rows are
    // announced singly or as a range. Two appends make 2, and the later assign of two sources
    // makes 4.
    list.rowsInserted.connect([&](const zarn::ModelIndex&, int first, int last) { inserted += last - first + 1; });
    list.append(pic);
    list.append(inputs->inputSourceFor(gear));
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_EQ(inserted, 2);
    EXPECT_EQ(list.nameAt(0), u"pic.png");
    EXPECT_EQ(list.nameAt(1), u"Gear icon");
    EXPECT_EQ(list.text(zarn::ModelIndex(0, 0), 5), u"pic.png");
    EXPECT_EQ(list.text(zarn::ModelIndex(0, 0), 17), u"pic.png");
    zarn::Variant path;
    EXPECT_TRUE(list.roleData(zarn::ModelIndex(0, 0), 17, &path));
    EXPECT_FALSE(list.isInputAt(0));
    EXPECT_TRUE(list.isInputAt(1));
    EXPECT_FALSE(list.isInputAt(2));
    EXPECT_EQ(list.sourceForItem(pic->item()).get(), pic.get());
    // The logo is in the setup and in the model behind the list, but it was not added to the list,
    // so the list must not find it.
    EXPECT_FALSE(list.sourceForItem(logo->item()));
    EXPECT_EQ(list.indexOfSource(pic).row(), 0);
    EXPECT_FALSE(list.indexOfSource(logo).isValid());
    EXPECT_EQ(list.indexOfName(u"Gear icon").row(), 1);
    EXPECT_EQ(list.graphicModel(), graphics);
    EXPECT_FALSE(list.sourceAt(2));
    EXPECT_FALSE(list.addFromFile(u"x.png", u"x.png"));

    // assign replaces the rows and does not add to them: the count stays 2 and row 0 is now logo.
    list.assign({logo, pic});
    EXPECT_EQ(list.rowCount(), 2);
    EXPECT_EQ(list.sourceAt(0).get(), logo.get());
    EXPECT_EQ(inserted, 4);

    // The source model's changes reach the list's views.
    int changes = 0;
    list.selectionChanged.connect([&](const zarn::ModelSelection&, const zarn::Model*) { ++changes; });
    addGraphic("more.png");
    EXPECT_GT(changes, 0);
}

// The list's rows as the list templates keep them: edits outside the rows
// answer false and add nothing, moves keep the selected rows together, a
// removal goes highest first with one reset.
TEST_F(GraphicModelsTest, AListsRowsMoveAndGoAsTheListsDo)
{
    GraphicListModel list(*graphics);
    std::vector<GuardedPtr<GraphicSource>> sources;
    for (const char* name : {"a.png", "b.png", "c.png", "d.png"})
        sources.push_back(addGraphic(name));
    list.assign(sources);
    GraphicListModel::List& rows = list.list();
    // Takes the first letter of each name, so the order of the rows reads as one short string such
    // as "abcd".
    const auto names = [&list] {
        std::string out;
        for (int r = 0; r < list.rowCount(); ++r)
            out += zarn::toUtf8(list.nameAt(r)).substr(0, 1);
        return out;
    };
    const auto selectionOf = [&rows](std::initializer_list<int> picked) {
        zarn::ModelSelection selection;
        for (int row : picked)
            selection.add(rows.index(row, 0, zarn::ModelIndex::invalid()));
        return selection;
    };
    int inserted = 0;
    rows.rowsInserted.connect([&](const zarn::ModelIndex&, int, int) { ++inserted; });
    // Row 4 is the place just after the last row, where a grid could offer a new entry, while 5
    // and -1 are plainly outside. The edit is refused for these three rows and no insertion is
    // signalled.
    for (const int row : {4, 5, -1})
        EXPECT_FALSE(rows.setValue(zarn::ModelIndex(row, 0), zarn::kEditRole, zarn::Variant(zarn::String(u"x"))))
            << row;
    EXPECT_EQ(inserted, 0);
    EXPECT_EQ(list.rowCount(), 4);
    EXPECT_EQ(rows.createEditor(nullptr, rows, zarn::ModelIndex(4, 0), zarn::Variant(), nullptr), nullptr)
        << "the name column edits nothing, not even the row being added";

    // Starting from abcd, b at row 1 and d at row 3 each go up by one, past a and c, which gives
    // badc.
    EXPECT_TRUE(rows.moveRows(selectionOf({1, 3}), -1));
    EXPECT_EQ(names(), "badc");
    EXPECT_FALSE(rows.moveRows(selectionOf({0, 1}), -1)) << "a block at the edge moves nothing";
    EXPECT_EQ(names(), "badc");
    EXPECT_TRUE(rows.moveRows(selectionOf({2}), 1)) << "one row moves too, as Move Down asks";
    EXPECT_EQ(names(), "bacd");
    // The target counts rows as they stand before the move. In bacd, b and a are taken out and put
    // in front of old row 3, which holds d, giving cbad. The answer 1 is the row where the moved
    // block now starts.
    EXPECT_EQ(rows.moveRowsTo(selectionOf({0, 1}), 3), 1);
    EXPECT_EQ(names(), "cbad");

    std::vector<int> removed;
    int resets = 0;
    rows.rowsRemoved.connect([&](const zarn::ModelIndex&, int first, int) { removed.push_back(first); });
    rows.selectionChanged.connect([&](const zarn::ModelSelection& selection, const zarn::Model*) {
        if (selection.isEmpty())
            ++resets;
    });
    // Row 2 is picked twice but removed once. Going from the highest row down keeps the lower
    // numbers valid: in cbad, a at row 2 goes first, then c at row 0, and bd is left.
    EXPECT_TRUE(rows.removeRows(selectionOf({0, 2, 2})));
    EXPECT_EQ(removed, (std::vector<int>{2, 0}));
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(names(), "bd");
}

TEST_F(GraphicModelsTest, ThumbnailsComeFromTheInstalledMaker)
{
    const GuardedPtr<GraphicSource> logo = addGraphic("logo.png", 30, 20);
    const RCPtr<SetupItem> gear = addSelector(u"Gear icon");
    EXPECT_TRUE(graphics->thumbnailAt(0, 10, 10).isNull()) << "no maker";

    std::vector<std::pair<const Graphic*, int>> asked;
    setGraphicThumbnailMaker([&](const Graphic& graphic, int width, int height) {
        // Width and height are packed into one number so that a single comparison covers both: 12
        // by 9 becomes 12 * 1000 + 9 = 12009. The maker returns the width, which lets the test
        // trace each answer back to its request.
        asked.emplace_back(&graphic, width * 1000 + height);
        return zarn::Variant(int32_t(width));
    });
    GraphicListModel list(*graphics);
    list.append(logo);
    list.append(inputs->inputSourceFor(gear));
    EXPECT_EQ(graphics->thumbnailAt(0, 12, 9).toInt(), 12);
    EXPECT_EQ(inputs->thumbnailAt(0, 13, 9).toInt(), 13);
    EXPECT_EQ(list.thumbnailAt(0, 14, 9).toInt(), 14);
    EXPECT_EQ(graphicSourcePreview(logo, 15, 9).toInt(), 15);
    EXPECT_TRUE(graphics->thumbnailAt(1, 10, 10).isNull()) << "no row";
    EXPECT_TRUE(inputs->thumbnailAt(1, 10, 10).isNull()) << "a selector without graphics";
    EXPECT_TRUE(list.thumbnailAt(1, 10, 10).isNull());
    EXPECT_TRUE(graphicSourcePreview(GraphicSourceNull::instance(), 10, 10).isNull());
    // Four requests reached the maker. The calls that gave null were answered before it, since
    // they had no row or no graphic to pass on.
    ASSERT_EQ(asked.size(), 4u);
    for (const auto& [graphic, size] : asked)
        EXPECT_EQ(graphic, logo->graphicAt(0).get());
    EXPECT_EQ(asked[0].second, 12009);
}

} // namespace
