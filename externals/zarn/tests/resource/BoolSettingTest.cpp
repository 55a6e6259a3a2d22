#include "zarn/resource/BoolSetting.h"

#include <gtest/gtest.h>

#include "zarn/resource/AppObject.h"
#include "zarn/base/Exception.h"
#include "zarn/settings/ISettings.h"
#include "zarn/testing/MemorySettings.h"

using zarn::String;
using zarn::Variant;

TEST(BoolSettingTest, WithoutApplicationObject)
{
    ASSERT_EQ(zarn::AppObject::instance(), nullptr);
    try {
        zarn::readBoolSetting(String(u"updates/enabled"));
        FAIL() << "no exception";
    } catch (const zarn::InternalException& e) {
        EXPECT_EQ(e.message(), u"App pointer invalid");
    }
}

TEST(BoolSettingTest, DefaultIsTrue)
{
    zarn::AppObject app;
    app.setUserSettings(std::make_unique<zarn::MemorySettings>());
    zarn::ISettings& settings = app.userSettings();
    EXPECT_TRUE(zarn::readBoolSetting(String(u"updates/enabled")));
    settings.setValue(String(u"updates/enabled"), Variant(false));
    EXPECT_FALSE(zarn::readBoolSetting(String(u"updates/enabled")));
    settings.setValue(String(u"app/hex_can_ids"), Variant(int32_t{0}));
    EXPECT_FALSE(zarn::readBoolSetting(String(u"app/hex_can_ids")));
    settings.setValue(String(u"app/hex_can_ids"), Variant(int32_t{1}));
    EXPECT_TRUE(zarn::readBoolSetting(String(u"app/hex_can_ids")));
}

TEST(BoolSettingTest, NoInstalledStoreIsAnErrorNotAnEmptyStore)
{
    zarn::AppObject app;
    EXPECT_FALSE(app.hasUserSettings());
    EXPECT_THROW(zarn::readBoolSetting(String(u"updates/enabled")), zarn::Exception);
}
