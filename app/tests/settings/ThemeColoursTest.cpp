/*
 * Switches the application between dark and light, has the colours and gradients defined anew and
 * reads them back through the shared groups. Those groups live as long as the process, so defining
 * them again must not add names, and a test that overrides a system colour has to put it back. A
 * preference holds its own value or follows a system colour, whose change reaches it through
 * notifyChanged(). The last two tests load a damaged settings file and edit settings through
 * property editors, with the default settings path moved to a temporary folder.
 */
#include "settings/ThemeColours.h"
#include "settings/ThemeGradients.h"
#include "settings/ToolTipTimes.h"
#include "settings/UserSettingsLoader.h"

#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <string>
#include <vector>

#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/ColourGroup.h"
#include "zarn/gui/wx/core/ColourSource.h"
#include "zarn/gui/wx/icons/GradientGroup.h"
#include "zarn/gui/wx/icons/GradientSourceCustom.h"
#include "zarn/os/Folders.h"
#include "zarn/property/PropertyModel.h"
#include "zarn/settings/Settings.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/testing/WxTestApp.h"
#include "zarn/thread/MessageDelegateServer.h"

using namespace vantic::settings;
using namespace zarn::gui::wx;
using zarn::Rgba;
using zarn::String;

namespace {

Rgba themeRgb(uint32_t rgb)
{
    // The casts keep the low eight bits of each shift, so 0xFFCC66 gives 255, 204 and 102. Alpha
    // is always opaque.
    return Rgba{static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb), 255};
}

Rgba preferenceColour(const char16_t* name)
{
    IColourSource* source = findByName(ColourGroupPreferences::instance(), name);
    EXPECT_NE(source, nullptr) << zarn::toUtf8(String(name));
    // An unknown name is reported above and gives a default colour, so the test goes on without
    // dereferencing null.
    return source ? source->value() : Rgba{};
}

IColourSource* systemSource(SystemColour colour)
{
    return ColourGroupSystem::instance().at(systemColourIndex(colour));
}

IGradientSource* preset(const char16_t* name)
{
    // A gradient is looked up by group and name with a slash between: HueShift becomes
    // "Predefined/HueShift".
    return findGradientSource(String(u"Predefined/") + name);
}

class ThemeColoursTest : public zarn::test::WxAppTest<> {
protected:
    void setTheme(bool dark)
    {
        // None of the calls below is told the theme, so the flag has to be set before them.
        App::instance()->setDarkTheme(dark ? 1 : 0);
        applyDarkSystemColours(false);
        defineThemeColours();
        defineThemeGradients();
    }
    // The groups outlive the test, so every test hands the light theme on to the next.
    void TearDown() override { setTheme(false); }
};

} // namespace

// First of the program's suites, and alone in its process under CTest: the
// group does not exist before.
class ThemeGradientGroupTest : public zarn::test::WxAppTest<> {};

TEST_F(ThemeGradientGroupTest, MissingPredefinedGroupIsMadeAndFilled)
{
    // -1 means that there is no group of this name, which holds only while nothing in the process
    // has defined the presets.
    ASSERT_EQ(findGradientGroup(u"Predefined"), -1);
    EXPECT_EQ(definePredefinedGradients(), 23);
    const int index = findGradientGroup(u"Predefined");
    // Index 0 belongs to the Preferences group, as checked below, so the new group can only come
    // after it.
    ASSERT_GE(index, 1);
    EXPECT_EQ(gradientGroupAt(index)->size(), 23u);
    EXPECT_EQ(findGradientGroup(u"Preferences"), 0);
    // A second group of a taken name is refused with -1.
    EXPECT_EQ(addGradientGroup(std::make_unique<GradientGroupCustom>(String(u"Predefined"))), -1);
    // The result is the number of presets added: 23 the first time, none once they are there.
    EXPECT_EQ(definePredefinedGradients(), 0);
}

TEST_F(ThemeColoursTest, DarkThemeReplacesSystemColoursAndTakesDarkValues)
{
    setTheme(true);
    struct Case {
        const char16_t* name;
        uint32_t rgb;
    };
    const Case cases[] = {
        {u"MainTabBackground", 0x1E1E1E}, {u"AltRowColour", 0x2B2B2C},     {u"DockSash", 0x3F3F46},
        {u"StatusBar", 0x2D2D30},         {u"StatusText", 0xF1F1F1},       {u"ToggleHover", 0x3F3F46},
        {u"ScreenLibraryTile", 0x252526}, {u"ScreenLibraryTileHeading", 0xFFCC66},
        {u"FrameCaptionText", 0xFFFFFF},  {u"FrameMdiTabsActive", 0x3F3F46},
    };
    for (const Case& c : cases)
        EXPECT_EQ(preferenceColour(c.name), themeRgb(c.rgb)) << zarn::toUtf8(String(c.name));
    EXPECT_EQ(systemSource(SystemColour::Window)->value(), themeRgb(0x252526));
    // The replaced colours have to reach both readers, the source objects of the group and the
    // wxColour lookup.
    EXPECT_EQ(systemColour(SystemColour::ButtonFace), wxColour(0x2D, 0x2D, 0x30));
}

TEST_F(ThemeColoursTest, LightThemeFollowsTheDesktop)
{
    setTheme(false);
    EXPECT_EQ(preferenceColour(u"AltRowColour"), themeRgb(0xF2F2F2));
    EXPECT_EQ(preferenceColour(u"ScreenLibraryTileHighlight"), themeRgb(0xA8C9E0));
    struct Case {
        const char16_t* name;
        SystemColour follows;
    };
    const Case cases[] = {{u"ToggleHover", SystemColour::ButtonHighlight},
                          {u"DockSash", SystemColour::ButtonFace},
                          {u"StatusBar", SystemColour::ButtonFace},
                          {u"FrameMdiWorkspace", SystemColour::AppWorkspace}};
    for (const Case& c : cases) {
        IColourSource* source = findByName(ColourGroupPreferences::instance(), c.name);
        ASSERT_NE(source, nullptr);
        // The link is compared as well as the value, since a mere copy would have the same value
        // now and miss later changes.
        EXPECT_EQ(source->followedSource(), systemSource(c.follows)) << zarn::toUtf8(String(c.name));
        EXPECT_EQ(source->value(), systemSource(c.follows)->value());
    }
    // A change of the desktop's colour reaches the preference.
    auto* hover = static_cast<ColourSourceSystem*>(systemSource(SystemColour::ButtonHighlight));
    // The override changes the value and notifyChanged() tells the followers, so both calls are
    // made, here and when it is put back.
    setSystemColourOverride(SystemColour::ButtonHighlight, themeRgb(0x123456));
    hover->notifyChanged();
    EXPECT_EQ(preferenceColour(u"ToggleHover"), themeRgb(0x123456));
    // The group is shared by the whole process, so the test's colour must not stay behind.
    setSystemColourOverride(SystemColour::ButtonHighlight, Rgba{0, 0, 0, 0});
    hover->notifyChanged();
}

TEST_F(ThemeColoursTest, EveryThemeRegistersTheSameNamesOnce)
{
    std::vector<std::vector<String>> names;
    // Dark comes twice, so a name added only on coming back to a theme would show as well.
    for (bool dark : {true, false, true}) {
        setTheme(dark);
        auto& group = ColourGroupPreferences::instance();
        std::vector<String> listed;
        for (int i = 0; i < group.size(); ++i) {
            String name;
            group.at(i)->name(name);
            listed.push_back(name);
        }
        names.push_back(listed);
    }
    ASSERT_EQ(names[0].size(), 33u);
    EXPECT_EQ(names[0].front(), u"AltRowColour");
    EXPECT_EQ(names[0].back(), u"FrameMdiTabsActiveLine2");
    // The lists are compared as they stand, so a theme that registers the same names in another
    // order fails too.
    EXPECT_EQ(names[1], names[0]);
    EXPECT_EQ(names[2], names[0]);
}

TEST_F(ThemeColoursTest, PresetsAreListedInOrderWithTheirStops)
{
    setTheme(false);
    const int index = findGradientGroup(u"Predefined");
    ASSERT_GE(index, 0);
    GradientGroup& group = *gradientGroupAt(index);
    const std::vector<std::u16string> expected{
        u"Black",           u"ZarnCharcoalDark",  u"YellowToRed",         u"RedYellowGreen",
        u"GreenOrangeRed",  u"BlackWhite",        u"FadedBlue",           u"WhiteToRed",
        u"HueShift",        u"LightHueShift",     u"BlueWhiteRed",        u"Temperature",
        u"TemperatureDark", u"TemperatureLight",  u"BlueGreenOrange",     u"ZarnActiveCaption",
        u"ZarnInactiveCaption", u"OSActiveCaption", u"OSInactiveCaption", u"WindowActiveCaption",
        u"WindowInactiveCaption", u"Margin",      u"ZarnCharcoalBlend"};
    // Asserted before the loop, which indexes the group by the length of the expected list.
    ASSERT_EQ(group.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        String name;
        group.at(i)->name(name);
        EXPECT_EQ(name, expected[i]);
    }
    EXPECT_EQ(definePredefinedGradients(), 0) << "defined again, nothing is added twice";

    for (const char16_t* solid : {u"Black", u"ZarnCharcoalDark"}) {
        const Gradient g = preset(solid)->gradient();
        // A solid preset is still a gradient: two stops of one colour, tied to a colour source and
        // not to a fixed value.
        ASSERT_EQ(g.stopCount(), 2u);
        EXPECT_EQ(g.entryAt(0).colour.rgba(), g.entryAt(1).colour.rgba());
        EXPECT_NE(g.entryAt(0).colour.source(), nullptr);
    }
    const Gradient light = preset(u"TemperatureLight")->gradient();
    ASSERT_EQ(light.stopCount(), 4u);
    // The comparison is exact, so the stop must hold the very double that 1.0 / 3.0 gives and not
    // a rounded 0.333.
    EXPECT_EQ(light.positionAt(1), 1.0 / 3.0);
    EXPECT_EQ(light.positionAt(2), 2.0 / 3.0);
    const Gradient hue = preset(u"HueShift")->gradient();
    EXPECT_EQ(hue.stopCount(), 5u);

    // The green end is a fixed value, not the named colour.
    const Gradient ryg = preset(u"RedYellowGreen")->gradient();
    EXPECT_EQ(ryg.entryAt(2).colour.source(), nullptr);
    EXPECT_EQ(ryg.entryAt(2).colour.rgba(), themeRgb(0x00FF00));

    const Gradient window = preset(u"WindowActiveCaption")->gradient();
    EXPECT_EQ(window.entryAt(1).colour.source(), systemSource(SystemColour::Window));
    EXPECT_EQ(window.entryAt(0).bias, 0.8);
    const Gradient margin = preset(u"Margin")->gradient();
    const Rgba face = systemSource(SystemColour::ButtonFace)->value();
    // The colour lies halfway from the button face to white, and the cast cuts off the fraction. A
    // red of 200 would give 200 + 55 * 0.5 = 227.5, so 227.
    EXPECT_EQ(margin.entryAt(0).colour.rgba().red, static_cast<uint8_t>(face.red + (255 - face.red) * 0.5f));
    EXPECT_EQ(margin.entryAt(0).bias, 0.6);
}

TEST_F(ThemeColoursTest, BlendsFollowTheMidpoint)
{
    setTheme(false);
    struct Case {
        const char16_t* name;
        double at;
        uint32_t rgb;
    };
    // Green shows the arithmetic. From yellow to red it falls from 255 by a fifth to 204, which is
    // 0xCC. Halfway between two colours 127.5 is cut to 127, which is 0x7F.
    const Case cases[] = {
        {u"YellowToRed", 0.5, 0xFFCC00},   // 20 % of the way from yellow
        {u"BlackWhite", 0.5, 0x7F7F7F},    // the midpoint, truncated
        {u"BlackWhite", 0.0, 0x000000},
        {u"WhiteToRed", 1.0, 0xFF0000},
        {u"RedYellowGreen", 0.5, 0xFFFF00},
        {u"BlueWhiteRed", 0.75, 0xFF7F7F},
    };
    for (const Case& c : cases)
        EXPECT_EQ(preset(c.name)->gradient().colourAt(c.at), themeRgb(c.rgb)) << zarn::toUtf8(String(c.name)) << " at "
                                                                                << c.at;
}

TEST_F(ThemeColoursTest, CaptionGradientsFollowTheTheme)
{
    setTheme(true);
    IGradientSource* caption = findGradientSource(u"Preferences/FrameCaption");
    IGradientSource* inactive = findGradientSource(u"Preferences/FrameCaptionInactive");
    ASSERT_NE(caption, nullptr);
    ASSERT_NE(inactive, nullptr);
    // In the dark theme both stops follow the same system colour, so the caption is a single plain
    // colour.
    EXPECT_EQ(caption->gradient().entryAt(0).colour.source(), systemSource(SystemColour::Highlight));
    EXPECT_EQ(caption->gradient().entryAt(1).colour.source(), systemSource(SystemColour::Highlight));
    EXPECT_EQ(inactive->gradient().entryAt(0).colour.rgba(), themeRgb(0x2D2D30));

    setTheme(false);
    // The same object serves both themes, so a pointer taken under the dark theme still works
    // after the switch.
    EXPECT_EQ(findGradientSource(u"Preferences/FrameCaption"), caption) << "one source per name";
    auto* preference = static_cast<GradientSourcePreference*>(caption);
    // The preference wraps another gradient, and the light theme points it at a preset.
    EXPECT_EQ(preference->inner().source(), preset(u"OSActiveCaption"));
    EXPECT_EQ(caption->gradient(), preset(u"OSActiveCaption")->gradient());
    String key;
    inactive->key(key);
    EXPECT_EQ(key, u"Preferences/FrameCaptionInactive");

    // The desktop's caption colours reach both preference gradients.
    for (SystemColour colour : {SystemColour::ActiveCaption, SystemColour::InactiveCaption}) {
        setSystemColourOverride(colour, themeRgb(0x405060));
        static_cast<ColourSourceSystem*>(systemSource(colour))->notifyChanged();
    }
    EXPECT_EQ(caption->gradient().colourAt(0), themeRgb(0x405060));
    EXPECT_EQ(inactive->gradient().colourAt(0), themeRgb(0x405060));
    // Both colours are put back and announced, so that neither the group nor its followers keep
    // the test's value.
    for (SystemColour colour : {SystemColour::ActiveCaption, SystemColour::InactiveCaption}) {
        setSystemColourOverride(colour, Rgba{0, 0, 0, 0});
        static_cast<ColourSourceSystem*>(systemSource(colour))->notifyChanged();
    }
}

TEST_F(ThemeColoursTest, UnknownKeysGiveTheDefaultGradient)
{
    setTheme(false);
    SmartGradient gradient;
    // A valid source is set first, so the first failing key has something to reset.
    EXPECT_TRUE(gradient.setSourceFromPath(u"Predefined/HueShift"));
    EXPECT_EQ(gradient.source(), preset(u"HueShift"));
    // The keys fail in different ways: an unknown name in a known group, a known name in an
    // unknown group, and a name without a group.
    for (const char16_t* key : {u"Predefined/NoSuchPreset", u"Nowhere/HueShift", u"HueShift"}) {
        EXPECT_FALSE(gradient.setSourceFromPath(key));
        EXPECT_EQ(gradient.source(), &invalidGradientSource()) << "reset to a default gradient";
        EXPECT_EQ(gradient.gradient(), Gradient());
    }
    GradientGroupCustom group(String(u"Scratch"));
    // A null source is refused by an exception, and the group stays empty.
    EXPECT_THROW(group.add(nullptr), zarn::InternalException);
    EXPECT_EQ(group.size(), 0u);
}

TEST_F(ThemeColoursTest, UnreadableSettingsFileIsReportedAndKept)
{
    zarn::test::TempDir folder{"vantic-theme-settings"};
    // The default path is shared by the process, so it is remembered here and put back at the end.
    const String previous = zarn::Settings::defaultPath();
    zarn::Settings::setDefaultPath(folder.at("user_settings.xml"));
    // Both elements are left open, so the text cannot be parsed as XML.
    const String path = folder.put("user_settings.xml", "<user_settings><kvp>");
    String error;
    auto settings = loadUserSettings(path, u"Vantic Studio", error);
    ASSERT_NE(settings, nullptr);
    // The start-up message names the file once and where it went once.
    const std::string message = zarn::toUtf8(error);
    const size_t named = message.find(zarn::toUtf8(path));
    ASSERT_NE(named, std::string::npos) << message;
    // The search starts one character after the first hit, so it finds only a second mention.
    EXPECT_EQ(message.find(zarn::toUtf8(path), named + 1), std::string::npos) << message;
    // rfind with position 0 can match only at the very start, so a result of 0 means that the
    // message begins with this text.
    EXPECT_EQ(message.rfind("Your settings could not be read from \"" + zarn::toUtf8(path) +
                                "\"; Vantic Studio starts with its default settings.\n\n",
                            0),
              0u)
        << message;
    EXPECT_TRUE(message.ends_with("\n\nThe file was moved aside to \"user_settings.xml.unreadable\" in the same "
                                  "folder."))
        << message;
    EXPECT_TRUE(settings->values().empty());
    // The damaged text survives unchanged under the new name, which frees the old path for the
    // next save.
    EXPECT_EQ(folder.get("user_settings.xml.unreadable"), "<user_settings><kvp>");
    EXPECT_FALSE(std::filesystem::exists(zarn::toUtf8(path)));
    EXPECT_EQ(App::instance()->darkTheme(), 1) << "no theme chosen: dark";

    // A save and a second load show that the file moved aside does not get in the way of a new
    // one.
    settings->setValue(u"a", zarn::Variant(1));
    settings->save();
    String none;
    auto again = loadUserSettings(path, u"Vantic Studio", none);
    EXPECT_TRUE(none.empty()) << zarn::toUtf8(none);
    EXPECT_EQ(again->value(u"a", zarn::Variant()), zarn::Variant(1));
    // Calls still waiting are dropped, so that none runs after the objects of this test are gone.
    zarn::MessageDelegateServer::instance().clearPending();
    zarn::Settings::setDefaultPath(previous);
}

TEST_F(ThemeColoursTest, PreferencesAreEditedInTheGrid)
{
    zarn::test::TempDir folder{"vantic-preference-editors"};
    const String previous = zarn::Settings::defaultPath();
    zarn::Settings::setDefaultPath(folder.at("user_settings.xml"));
    auto settings = createUserSettings();
    zarn::PropertyModel model;
    settings->defineProperties(model);
    // The frame is the parent of the editors and deletes them. It is declared after the settings
    // and the model, so it is destroyed before them.
    wxFrame frame(nullptr, wxID_ANY, "preferences");

    zarn::Property* autoSave = model.findByKey(u"auto_save_locked_setup");
    ASSERT_NE(autoSave, nullptr);
    auto* choice = dynamic_cast<wxChoice*>(autoSave->createEditor(&model, &frame));
    ASSERT_NE(choice, nullptr);
    ASSERT_EQ(choice->GetCount(), 3u);
    EXPECT_EQ(choice->GetString(2), "When Programming");
    EXPECT_EQ(choice->GetSelection(), 0);
    // In wx, SetSelection sends no event, so the pick is announced by an event made by hand.
    choice->SetSelection(2);
    wxCommandEvent picked(wxEVT_CHOICE, choice->GetId());
    picked.SetInt(2);
    picked.SetEventObject(choice);
    choice->GetEventHandler()->ProcessEvent(picked);
    // The setting keeps the key "WhenProgramming", not the text "When Programming" that the user
    // sees.
    EXPECT_EQ(settings->value(u"auto_save_locked_setup", zarn::Variant()), zarn::Variant(String(u"WhenProgramming")));

    zarn::Property* show = model.findByKey(u"tooltip_show");
    ASSERT_NE(show, nullptr);
    auto* text = dynamic_cast<wxTextCtrl*>(show->createEditor(&model, &frame));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetValue(), "5");
    for (const char* typed : {"0", "not a number"}) {
        // ChangeValue sends no text event, so the entry takes effect only through the Enter event
        // below.
        text->ChangeValue(typed);
        wxCommandEvent entered(wxEVT_TEXT_ENTER, text->GetId());
        entered.SetEventObject(text);
        text->GetEventHandler()->ProcessEvent(entered);
        // Zero is accepted as a time. The text that is no number leaves the time at 0, and the box
        // shows "0" again.
        EXPECT_EQ(ToolTipTimes::instance().showTime(), 0.0) << typed;
        EXPECT_EQ(text->GetValue(), "0") << typed;
    }
    // The times are shared by the process, so the default is restored for later tests.
    ToolTipTimes::instance().setShowTime(ToolTipTimes::kDefaultShow);
    zarn::MessageDelegateServer::instance().clearPending();
    zarn::Settings::setDefaultPath(previous);
}
