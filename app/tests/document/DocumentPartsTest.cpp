// The program's documents: a new setup has its display's built-in items, an
// open repairs a bare one, and opening the saved result again writes nothing.

#include "document/DocumentParts.h"

#include <opalite/Session.h>
#include <screens/pages/Screen.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupModel.h>

#include <opalite5/Identifiers.h>

#include "zarn/testing/TestSupport.h"

#include <gtest/gtest.h>


namespace {

OP5_ITEM eventManager(const SetupModel& setup)
{
    OP5_ITEM display = OP5_getItem(setup.storeRoot(), EQUIP_VX24, 0);
    return display ? OP5_findShallowUtf8(display, TID_OUTPUT, VID_NAME, "EVENT MGR") : nullptr;
}

// Opens the file, saves it elsewhere and opens that: the second open must
// find nothing to repair.
void expectSecondOpenWritesNothing(const zarn::String& path, const zarn::String& resaved)
{
    auto first = SetupModel::create(path);
    ASSERT_TRUE(first->saveAs(resaved));
    auto second = SetupModel::create(resaved);
    EXPECT_FALSE(second->isModified());
    EXPECT_TRUE(second->storeRootItem()->isEqual(*first->storeRootItem()));
}

TEST(DocumentPartsTest, NewSetupsHaveTheBuiltInItemsAndReopeningWritesNothing)
{
    zarn::test::TempDir dir("document-parts-new");
    const zarn::String path = dir.at("new.ovkvx7.zvs");
    {
        DocumentParts parts;
        auto made = SetupModel::createNew(8);
        EXPECT_NE(eventManager(*made), nullptr);
        EXPECT_FALSE(made->isModified());
        ASSERT_TRUE(made->saveAs(path));
        expectSecondOpenWritesNothing(path, dir.at("again.ovkvx7.zvs"));
    }
    // Without the program's parts a new setup is the bare setup item.
    auto bare = SetupModel::createNew(8);
    EXPECT_EQ(eventManager(*bare), nullptr);
}

TEST(DocumentPartsTest, OpeningABareSetupAddsTheItemsOnce)
{
    zarn::test::TempDir dir("document-parts-open");
    Opalite5::Session bare;
    OP5_ITEM setup = Opalite5::appendItem(bare.root(), EQUIP_VX24);
    const uint16_t type = 1;
    const uint32_t compatibility = 1;
    OP5_setValue(setup, VID_DISPLAY_TYPE, &type, sizeof type);
    OP5_setValue(setup, VID_COMPATIBILITY_VERSION, &compatibility, sizeof compatibility);
    const zarn::String path = dir.at("bare.vx24.zvs");
    ASSERT_EQ(bare.saveToFile(path), OP5_OK);

    DocumentParts parts;
    auto opened = SetupModel::create(path);
    EXPECT_NE(eventManager(*opened), nullptr);
    expectSecondOpenWritesNothing(path, dir.at("repaired.vx24.zvs"));
}

TEST(DocumentPartsTest, DocumentsHaveTheirScreenPages)
{
    DocumentParts parts;
    auto made = SetupModel::createNew(8);
    const auto* screen = dynamic_cast<const Screen*>(&made->screen());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->pageIds(), (std::vector<uint16_t>{1, 2, 3, 4, 5, 6, 253}));
    EXPECT_EQ(made->pageName(5), zarn::String(u"Alarm Screen"));
    const zarn::RCPtr<SetupItem> fonts = made->ensureFontPage();
    ASSERT_TRUE(fonts);
    EXPECT_EQ(made->screenPageItem(32767).get(), fonts.get());
}

} // namespace
