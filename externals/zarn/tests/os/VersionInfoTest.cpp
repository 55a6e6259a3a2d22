/*
 * Checks how version numbers, texts and translations are read from a version block, and what a
 * file without one answers.
 */
#include <gtest/gtest.h>

#include "zarn/base/Format.h"
#include "zarn/os/VersionInfo.h"

using namespace zarn;

// Each number is half a word: 0x00020003 gives 2 and 3, 0x01CA0008 gives 8 from its low half, then
// 0x01CA = 458. The translation 0x04B00409 holds the code page in its high half and the language
// in its low one.
TEST(VersionInfoTest, NumbersComeFromTheStoredWords)
{
    // 2.3.8 build 458 as the version block stores it.
    const VersionInfo info(0x00020003, 0x01CA0008, {0x04B00409},
                           {{u"\\StringFileInfo\\040904B0\\LegalCopyright", u"(C) Us"}});
    ASSERT_TRUE(info.isValid());
    const auto n = info.versionNumbers();
    EXPECT_EQ(format(u"%0.%1.%2.%3").arg(n[0]).arg(n[1]).arg(n[2]).arg(n[3]).str(), u"2.3.8.458");
    EXPECT_EQ(info.legalCopyright(), u"(C) Us");
    EXPECT_EQ(info.buildDateTime(), u"");
    EXPECT_EQ(info.stringValue(u""), u"");
    EXPECT_EQ(info.language(), 0x0409);
    EXPECT_EQ(info.codePage(), 0x04B0);
    EXPECT_EQ(info.translationCount(), 1u);
    // There is one translation, so index 1 is past the end and gives 0.
    EXPECT_EQ(info.translationAt(1), 0u);
}

TEST(VersionInfoTest, FilesWithoutABlockAreInvalid)
{
    // The empty translation list alone makes this invalid; the numbers and the text passed with it
    // are then withheld.
    const VersionInfo none(0x00020003, 0x01CA0008, {}, {{u"x", u"y"}});
    EXPECT_FALSE(none.isValid());
    EXPECT_EQ(none.versionNumbers(), (std::array<unsigned, 4>{0, 0, 0, 0}));
    EXPECT_EQ(none.stringValue(u"x"), u"");
    EXPECT_EQ(none.language(), 0);
    EXPECT_FALSE(VersionInfo::forFile(u"/bin/sh")->isValid());
}

TEST(VersionInfoTest, TheProgramsOwnBlockHasItsBuildTexts)
{
    const auto info = VersionInfo::forModule();
    ASSERT_TRUE(info->isValid());
    EXPECT_FALSE(info->legalCopyright().empty());
    EXPECT_FALSE(info->buildDateTime().empty());
    const auto n = info->versionNumbers();
    EXPECT_GT(n[0] + n[1] + n[2] + n[3], 0u);
}
