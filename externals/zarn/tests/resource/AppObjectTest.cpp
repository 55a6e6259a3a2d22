#include "zarn/resource/AppObject.h"

#include <gtest/gtest.h>

#include "zarn/settings/ISettings.h"
#include "zarn/testing/MemorySettings.h"

// The program reaches its settings through the application object and
// through appUserSettings(); both must be the one store it installed.
TEST(AppObjectTest, UserSettingsAndAppUserSettingsAreOneStore)
{
    {
        zarn::AppObject app;
        auto owned = std::make_unique<zarn::MemorySettings>();
        zarn::MemorySettings* store = owned.get();
        app.setUserSettings(std::move(owned));
        EXPECT_EQ(&app.userSettings(), store);
        EXPECT_EQ(zarn::appUserSettings(), store);
        zarn::appUserSettings()->setValueForKey(u"k", zarn::Variant(1));
        EXPECT_EQ(app.userSettings().valueForKey(u"k", zarn::Variant()), zarn::Variant(1));
    }
    // Gone with the application object.
    EXPECT_EQ(zarn::appUserSettings(), nullptr);
    zarn::setAppUserSettingsSource({});
}
