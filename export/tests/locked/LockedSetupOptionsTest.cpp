#include <export/locked/LockedSetupOptions.h>

#include <gtest/gtest.h>

namespace {

struct ControlsCase {
    const char* name;
    bool embedName;
    bool embedSource;
    const char16_t* password;
    const char16_t* confirm;
    bool nameEnabled;
    bool passwordEnabled;
    bool okEnabled;
};

TEST(LockedSetupOptionsTest, ControlStates)
{
    const ControlsCase cases[] = {
        {"nothing embedded", true, false, u"", u"", true, false, true},
        {"name off", false, false, u"", u"", false, false, true},
        {"source, empty password", true, true, u"", u"", true, true, false},
        {"source, passwords match", true, true, u"secret", u"secret", true, true, true},
        {"source, passwords differ", true, true, u"secret", u"secrets", true, true, false},
        {"source, case differs", true, true, u"Secret", u"secret", true, true, false},
        {"source off, passwords differ", true, false, u"a", u"b", true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto controls = lockedSetupOptionsControls(c.embedName, c.embedSource, c.password, c.confirm);
        EXPECT_EQ(controls.nameEnabled, c.nameEnabled);
        EXPECT_EQ(controls.passwordEnabled, c.passwordEnabled);
        EXPECT_EQ(controls.okEnabled, c.okEnabled);
        EXPECT_EQ(controls.resetShowPassword, !c.embedSource);
    }
}

TEST(LockedSetupOptionsTest, ValidOnlyWithAPasswordWhenEmbedding)
{
    LockedSetupOptions options;
    EXPECT_TRUE(lockedSetupOptionsValid(options));
    options.embedSource = true;
    EXPECT_FALSE(lockedSetupOptionsValid(options));
    options.password = "pw";
    EXPECT_TRUE(lockedSetupOptionsValid(options));
}

TEST(LockedSetupOptionsTest, MovedFromOptionsHoldNoPassword)
{
    LockedSetupOptions options;
    options.embedSource = true;
    options.password = "secret";
    LockedSetupOptions taken(std::move(options));
    EXPECT_EQ(taken.password, "secret");
    EXPECT_TRUE(options.password.empty());
    LockedSetupOptions assigned;
    assigned = std::move(taken);
    EXPECT_EQ(assigned.password, "secret");
    EXPECT_TRUE(taken.password.empty());
}

} // namespace
