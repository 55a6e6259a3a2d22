// The locked-setup auto-save settings in the settings store: stored names in
// any case, unknown and missing entries, and the path switch that is on
// until the user turns it off.
#include <gtest/gtest.h>

#include "panels/LockedSetupAutoSave.h"
#include "zarn/testing/MemorySettings.h"

namespace vantic::panels {
namespace {

struct StoredAutoSave {
    zarn::Variant stored;
    AutoSaveLockedSetup read;
};

class LockedSetupAutoSaveReadTest : public testing::TestWithParam<StoredAutoSave> {};

TEST_P(LockedSetupAutoSaveReadTest, TheStoredNameReadsBack)
{
    zarn::MemorySettings settings;
    settings.setValueForKey(kAutoSaveLockedSetupKey, GetParam().stored);
    EXPECT_EQ(autoSaveLockedSetup(settings), GetParam().read);
}

INSTANTIATE_TEST_SUITE_P(
    Names, LockedSetupAutoSaveReadTest,
    testing::Values(StoredAutoSave{zarn::Variant(zarn::String(u"OnSave")), AutoSaveLockedSetup::OnSave},
                    StoredAutoSave{zarn::Variant(zarn::String(u"onsave")), AutoSaveLockedSetup::OnSave},
                    StoredAutoSave{zarn::Variant(zarn::String(u"ONSAVE")), AutoSaveLockedSetup::OnSave},
                    StoredAutoSave{zarn::Variant(zarn::String(u"whenProgramming")),
                                   AutoSaveLockedSetup::WhenProgramming},
                    // A shown text, another language, a number: none is a stored name.
                    StoredAutoSave{zarn::Variant(zarn::String(u"On Save")), AutoSaveLockedSetup::Never},
                    StoredAutoSave{zarn::Variant(zarn::String(u"Beim Speichern")), AutoSaveLockedSetup::Never},
                    StoredAutoSave{zarn::Variant(2), AutoSaveLockedSetup::Never},
                    StoredAutoSave{zarn::Variant(zarn::String()), AutoSaveLockedSetup::Never}));

TEST(LockedSetupAutoSaveTest, MissingEntriesGiveTheDefaults)
{
    zarn::MemorySettings settings;
    EXPECT_EQ(autoSaveLockedSetup(settings), AutoSaveLockedSetup::Never);
    EXPECT_EQ(overwriteAutoSave(settings), OverwriteAutoSave::AlwaysAsk);
    EXPECT_TRUE(embedSetupPath(settings));
    EXPECT_EQ(settings.size(), 0u);
}

TEST(LockedSetupAutoSaveTest, ChoicesAreStoredByName)
{
    zarn::MemorySettings settings;
    setAutoSaveLockedSetup(settings, AutoSaveLockedSetup::WhenProgramming);
    EXPECT_EQ(settings.valueForKey(kAutoSaveLockedSetupKey, {}).toString(), u"WhenProgramming");
    EXPECT_EQ(autoSaveLockedSetup(settings), AutoSaveLockedSetup::WhenProgramming);
    setOverwriteAutoSave(settings, OverwriteAutoSave::Never);
    EXPECT_EQ(settings.valueForKey(kOverwriteAutoSaveKey, {}).toString(), u"Never");
    EXPECT_EQ(overwriteAutoSave(settings), OverwriteAutoSave::Never);
    setOverwriteAutoSave(settings, OverwriteAutoSave::AlwaysOverwrite);
    EXPECT_EQ(settings.valueForKey(kOverwriteAutoSaveKey, {}).toString(), u"AlwaysOverwrite");
}

TEST(LockedSetupAutoSaveTest, AValueWithoutANameIsStoredEmptyAndReadsAsNever)
{
    zarn::MemorySettings settings;
    setAutoSaveLockedSetup(settings, static_cast<AutoSaveLockedSetup>(7));
    EXPECT_EQ(settings.valueForKey(kAutoSaveLockedSetupKey, {}).toString(), u"");
    EXPECT_EQ(autoSaveLockedSetup(settings), AutoSaveLockedSetup::Never);
}

TEST(LockedSetupAutoSaveTest, ThePathSwitchIsABool)
{
    zarn::MemorySettings settings;
    setEmbedSetupPath(settings, false);
    EXPECT_EQ(settings.valueForKey(kEmbedSetupPathKey, {}).type(), zarn::Variant::TypeBool);
    EXPECT_FALSE(embedSetupPath(settings));
    setEmbedSetupPath(settings, true);
    EXPECT_TRUE(embedSetupPath(settings));
}

TEST(LockedSetupAutoSaveTest, TheShownTextsAreNotTheStoredNames)
{
    const auto autoSave = autoSaveLockedSetupChoices();
    ASSERT_EQ(autoSave.size(), 3u);
    EXPECT_EQ(autoSave[1].first, u"On Save");
    EXPECT_EQ(autoSave[1].second, AutoSaveLockedSetup::OnSave);
    EXPECT_EQ(autoSaveLockedSetupNames().textOf(AutoSaveLockedSetup::OnSave), u"OnSave");
    const auto overwrite = overwriteAutoSaveChoices();
    ASSERT_EQ(overwrite.size(), 3u);
    EXPECT_EQ(overwrite[0].first, u"Always Ask");
    EXPECT_EQ(overwrite[1].first, u"Always Overwrite");
    EXPECT_EQ(overwrite[2].first, u"Never");
    EXPECT_EQ(overwriteAutoSaveNames().textOf(OverwriteAutoSave::AlwaysOverwrite), u"AlwaysOverwrite");
}

} // namespace
} // namespace vantic::panels
